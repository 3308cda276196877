// effecttool: builds particle-effect files (.ptc) from their text
// description and prints or unpacks them back.
//
//   effecttool build <description.txt> <output.ptc>
//   effecttool print <effect.ptc>
//   effecttool unpack <effect.ptc> <folder>
//
// "unpack" writes <folder>/effect.txt and the frame images beside it;
// building that description gives the same file again, byte for byte.
#include "magic/CEffectReader.h"
#include "magic/CEffectWriter.h"
#include "tools/effecttool/CEffectTextReader.h"
#include "tools/effecttool/CEffectTextWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Status 2 marks wrong usage; every other failure returns 1.
int Usage()
{
    std::cerr << "usage: effecttool build <description.txt> <output.ptc>\n"
                 "       effecttool print <effect.ptc>\n"
                 "       effecttool unpack <effect.ptc> <folder>\n";
    return 2;
}

// Reads the whole file byte for byte; false only if it cannot be opened or the stream goes bad,
// since reaching end of file does not count.
bool ReadFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Closing before the check makes a failed final flush count as a failed write.
bool WriteFile(const std::string& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, std::streamsize(size));
    out.close();
    return bool(out);
}

// Shared by print and unpack; every error is printed after the file's path.
bool LoadEffect(const std::string& path, magic::SEffectDesc& effect)
{
    std::vector<char> bytes;
    if (!ReadFile(path, bytes)) {
        std::cerr << path << ": cannot read\n";
        return false;
    }
    magic::CEffectReader reader;
    if (!reader.Read(bytes.data(), bytes.size(), effect)) {
        std::cerr << path << ": " << reader.GetError() << "\n";
        return false;
    }
    return true;
}

int Build(const std::string& input, const std::string& output)
{
    std::vector<char> text;
    if (!ReadFile(input, text)) {
        std::cerr << input << ": cannot read\n";
        return 1;
    }
    magic::SEffectDesc effect;
    CEffectTextReader parser;
    // Relative frame paths resolve against the description's own folder, not the working
    // directory.
    const std::string folder = std::filesystem::path(input).parent_path().string();
    if (!parser.Read(std::string(text.begin(), text.end()), input, folder, effect)) {
        std::cerr << parser.GetError() << "\n";
        return 1;
    }
    const std::vector<char> bytes = magic::CEffectWriter().Write(effect);
    // The library is the judge: what it refuses is never written.
    magic::SEffectDesc check;
    // The bytes just written are parsed again; the parsed result is discarded, and only success
    // decides whether the output is written.
    magic::CEffectReader reader;
    if (!reader.Read(bytes.data(), bytes.size(), check)) {
        std::cerr << input << ": " << reader.GetError() << "\n";
        return 1;
    }
    // Written last, so a failed build leaves any earlier output file untouched.
    if (!WriteFile(output, bytes.data(), bytes.size())) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    return 0;
}

int Print(const std::string& input)
{
    magic::SEffectDesc effect;
    if (!LoadEffect(input, effect))
        return 1;
    // Only the text is printed; frame images are not written.
    std::cout << CEffectTextWriter().Write(effect);
    return 0;
}

int Unpack(const std::string& input, const std::string& folder)
{
    magic::SEffectDesc effect;
    if (!LoadEffect(input, effect))
        return 1;
    std::error_code error;
    // This overload does not throw; an existing folder is accepted, and one that cannot be made
    // shows up as the write of effect.txt failing.
    std::filesystem::create_directories(folder, error);
    CEffectTextWriter writer;
    const std::string text = writer.Write(effect);
    const std::string textPath = folder + "/effect.txt";
    if (!WriteFile(textPath, text.data(), text.size())) {
        std::cerr << textPath << ": cannot write\n";
        return 1;
    }
    // The pointers lead to bytes in effect, which lives to the end of this function. The names
    // match the frame lines in effect.txt. The loop stops at the first failed write and leaves
    // earlier files in place.
    for (const auto& [name, bytes] : writer.GetFrames()) {
        const std::string path = folder + "/" + name;
        if (!WriteFile(path, bytes->data(), bytes->size())) {
            std::cerr << path << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Holds the arguments without the program name, so "build" is args[0]; a wrong count or
    // unknown command ends in Usage.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build")
        return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "print")
        return Print(args[1]);
    if (args.size() == 3 && args[0] == "unpack")
        return Unpack(args[1], args[2]);
    return Usage();
}
