/*
 * Turns a plain-text particle effect description into an SEffectDesc tree. Read resets the
 * reader's state and calls Split, which cuts the text into numbered lines of bare or quoted words
 * and drops comments and blank lines. The nested readers then take lines from the shared m_next
 * cursor, each until its own "end": folders hold folders and emitters, emitters hold sub-emitters,
 * sub-emitters hold particle types, and particle types hold frames. m_line is the line being read,
 * and the value helpers (Float, Byte, Choice and others) parse its words by index. The first error
 * is recorded by Fail, and every caller returns false at once.
 */
#include "tools/effecttool/CEffectTextReader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace magic;

// Only the first message is kept, because each caller up the chain also returns false and must not
// overwrite the real cause. The result looks like "source:12: message", with the line part left
// out while m_line is still null.
bool CEffectTextReader::Fail(const std::string& message)
{
    if (m_error.empty()) {
        m_error = m_source;
        if (m_line != nullptr)
            m_error += ":" + std::to_string(m_line->number);
        m_error += ": " + message;
    }
    return false;
}

bool CEffectTextReader::Split(const std::string& text)
{
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        SLine parsed;
        parsed.number = number;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            // '\r' counts as a blank so that files with CRLF line ends read like LF ones.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                std::string word;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    // A backslash takes the next character as it is, so "a\"b" becomes a"b. A
                    // backslash at the very end of the line has no next character and is kept as
                    // is.
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        word += line[i + 1];
                        i += 2;
                    } else if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += line[i++];
                    }
                }
                // m_line is not set during splitting, so the line number is written here directly
                // instead of through Fail.
                if (!closed) {
                    m_error = m_source + ":" + std::to_string(number) + ": unclosed quote";
                    return false;
                }
                parsed.words.push_back(word);
                parsed.quoted.push_back(true);
            } else {
                const std::size_t start = i;
                // A bare word also stops at '#' and '"', so abc"d" gives two words, the second one
                // quoted.
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#'
                    && line[i] != '"')
                    ++i;
                parsed.words.push_back(line.substr(start, i - start));
                parsed.quoted.push_back(false);
            }
        }
        // Only lines that have words are stored, so words[0] exists on every line the readers look
        // at.
        if (!parsed.words.empty())
            m_lines.push_back(std::move(parsed));
    }
    return true;
}

bool CEffectTextReader::Read(const std::string& text, const std::string& sourceName, const std::string& folder,
    SEffectDesc& out)
{
    m_lines.clear();
    m_next = 0;
    m_line = nullptr;
    m_source = sourceName;
    m_folder = folder;
    m_error.clear();
    // The output is cleared so that a reused reader starts empty; after a failure it can still
    // hold the part read before the error.
    out = SEffectDesc{};
    return Split(text) && ReadFolder(out.root, true);
}

// It must be exactly one value, and it must have been quoted: folder abc fails even though it has
// a single word.
bool CEffectTextReader::ExpectName(std::string& name)
{
    if (m_line->words.size() != 2 || !m_line->quoted[1])
        return Fail("expected " + m_line->words[0] + " \"name\"");
    name = m_line->words[1];
    return true;
}

// The keyword is not counted: "life 1 2" has three words and passes ExpectCount(2).
bool CEffectTextReader::ExpectCount(std::size_t count)
{
    if (m_line->words.size() != count + 1)
        return Fail("\"" + m_line->words[0] + "\" takes " + std::to_string(count) + " value(s)");
    return true;
}

// The value is parsed as a double, with all of its checks, and only then narrowed to float.
bool CEffectTextReader::Float(std::size_t index, float& value)
{
    double d = 0;
    if (!Double(index, d))
        return false;
    value = float(d);
    return true;
}

bool CEffectTextReader::Double(std::size_t index, double& value)
{
    const std::string& word = m_line->words[index];
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used ("1.5x" fails). from_chars accepts no leading '+' or spaces, and
    // isfinite turns away the inf and nan that it would otherwise parse.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size() || !std::isfinite(value))
        return Fail("not a number: " + word);
    return true;
}

// from_chars refuses a minus sign for unsigned types and reports values above 4294967295 as out of
// range, so both fail here.
bool CEffectTextReader::Unsigned(std::size_t index, std::uint32_t& value)
{
    const std::string& word = m_line->words[index];
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    if (result.ec != std::errc() || result.ptr != word.data() + word.size())
        return Fail("not a whole number: " + word);
    return true;
}

bool CEffectTextReader::Byte(std::size_t index, std::uint32_t& value)
{
    if (!Unsigned(index, value))
        return false;
    if (value > 255)
        return Fail("not between 0 and 255: " + m_line->words[index]);
    return true;
}

bool CEffectTextReader::YesNo(std::size_t index, bool& value)
{
    int choice = 0;
    if (!Choice(index, {"no", "yes"}, choice))
        return false;
    value = choice == 1;
    return true;
}

// Matching is exact and case-sensitive, and the position in names is the value: in {"once",
// "repeat", "forever"} the word repeat gives 1. A miss lists every choice, for example "expected
// one of no, yes, not maybe".
bool CEffectTextReader::Choice(std::size_t index, const std::vector<std::string>& names, int& value)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (m_line->words[index] == names[i]) {
            value = int(i);
            return true;
        }
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return Fail("expected one of " + list + ", not " + m_line->words[index]);
}

bool CEffectTextReader::ReadFolder(SFolderDesc& folder, bool root)
{
    // One name set covers folders and emitters together, so a folder and an emitter in the same
    // folder cannot share a name, while equal names in different folders are allowed.
    std::set<std::string> names;
    while (m_next < m_lines.size()) {
        m_line = &m_lines[m_next++];
        const std::string& key = m_line->words[0];
        // A child folder's "end" is its own closing line. At the root there is nothing for it to
        // close.
        if (key == "end") {
            if (root)
                return Fail("\"end\" without a block");
            return ExpectCount(0);
        }
        if (key == "folder") {
            SFolderDesc child;
            if (!ExpectName(child.name))
                return false;
            if (!names.insert(child.name).second)
                return Fail("name used twice in this folder: " + child.name);
            if (!ReadFolder(child, false))
                return false;
            // entries keeps the order in the file. Each one holds an emitter flag and an index,
            // taken before push_back, so the index is the new element's position in folders or
            // emitters.
            folder.entries.push_back({false, std::uint32_t(folder.folders.size())});
            folder.folders.push_back(std::move(child));
        } else if (key == "emitter") {
            SEmitterDesc emitter;
            if (!ExpectName(emitter.name))
                return false;
            if (!names.insert(emitter.name).second)
                return Fail("name used twice in this folder: " + emitter.name);
            if (!ReadEmitter(emitter))
                return false;
            folder.entries.push_back({true, std::uint32_t(folder.emitters.size())});
            folder.emitters.push_back(std::move(emitter));
        } else {
            return Fail("unknown word in a folder: " + key);
        }
    }
    // Running out of lines is fine only at the root. A child folder must have met its "end" before
    // that.
    if (!root)
        return Fail("missing \"end\" of folder \"" + folder.name + "\"");
    return true;
}

// A keyword may appear more than once, and the last value wins. Sub-emitter names are not checked
// for doubles.
bool CEffectTextReader::ReadEmitter(SEmitterDesc& e)
{
    while (m_next < m_lines.size()) {
        m_line = &m_lines[m_next++];
        const std::string& key = m_line->words[0];
        int choice = 0;
        if (key == "end")
            return ExpectCount(0);
        if (key == "sub") {
            SSubEmitterDesc sub;
            if (!ExpectName(sub.name) || !ReadSubEmitter(sub))
                return false;
            e.subEmitters.push_back(std::move(sub));
        } else if (key == "seed") {
            if (!ExpectCount(1) || !Unsigned(1, e.seed))
                return false;
        } else if (key == "interval1") {
            if (!ExpectCount(1) || !Double(1, e.interval1))
                return false;
        } else if (key == "interval2") {
            if (!ExpectCount(1) || !Double(1, e.interval2))
                return false;
        } else if (key == "loop") {
            if (!ExpectCount(1) || !Choice(1, {"once", "repeat", "forever"}, choice))
                return false;
            e.loopMode = choice;
        } else if (key == "random") {
            if (!ExpectCount(1) || !YesNo(1, e.randomMode))
                return false;
        } else if (key == "interrupt") {
            if (!ExpectCount(1) || !YesNo(1, e.interrupt))
                return false;
        } else if (key == "move_together") {
            if (!ExpectCount(1) || !YesNo(1, e.positionMode))
                return false;
        } else if (key == "rotate_together") {
            if (!ExpectCount(1) || !YesNo(1, e.directionMode))
                return false;
        } else if (key == "color_mode") {
            if (!ExpectCount(1) || !Choice(1, {"mix", "multiply"}, choice))
                return false;
            e.colorMode = choice;
        } else if (key == "tint") {
            std::uint32_t r = 0, g = 0, b = 0;
            if (!ExpectCount(3) || !Byte(1, r) || !Byte(2, g) || !Byte(3, b))
                return false;
            // Red goes in the low byte: tint 255 128 0 gives 0x0080FF. The particle color below is
            // packed the other way round.
            e.tint = r | (g << 8) | (b << 16);
        } else if (key == "tint_strength") {
            if (!ExpectCount(1) || !Float(1, e.tintStrength))
                return false;
        } else if (key == "scale") {
            if (!ExpectCount(1) || !Float(1, e.scale))
                return false;
        } else if (key == "direction") {
            if (!ExpectCount(1) || !Float(1, e.direction))
                return false;
        } else {
            return Fail("unknown word in an emitter: " + key);
        }
    }
    return Fail("missing \"end\" of emitter \"" + e.name + "\"");
}

// Reads offsets and particle types until "end". Running out of lines first is an error.
bool CEffectTextReader::ReadSubEmitter(SSubEmitterDesc& sub)
{
    while (m_next < m_lines.size()) {
        m_line = &m_lines[m_next++];
        const std::string& key = m_line->words[0];
        if (key == "end")
            return ExpectCount(0);
        if (key == "type") {
            SParticleTypeDesc type;
            if (!ExpectName(type.name) || !ReadParticleType(type))
                return false;
            sub.types.push_back(std::move(type));
        } else if (key == "offset") {
            if (!ExpectCount(2) || !Float(1, sub.offsetX) || !Float(2, sub.offsetY))
                return false;
        } else {
            return Fail("unknown word in a sub-emitter: " + key);
        }
    }
    return Fail("missing \"end\" of sub-emitter \"" + sub.name + "\"");
}

bool CEffectTextReader::ReadParticleType(SParticleTypeDesc& t)
{
    // (word, value count, targets) for the plain number lines.
    struct SNumbers {
        const char* key;
        std::vector<float*> targets;
    };
    // Each keyword takes as many numbers as it has targets, in order: "life 1 2" sets lifeMin to 1
    // and lifeMax to 2.
    const SNumbers numbers[] = {
        {"rate", {&t.rate}},
        {"life", {&t.lifeMin, &t.lifeMax}},
        {"speed", {&t.speedMin, &t.speedMax}},
        {"direction", {&t.direction}},
        {"spread", {&t.spread}},
        {"gravity", {&t.gravityX, &t.gravityY}},
        {"area", {&t.areaWidth, &t.areaHeight}},
        {"size", {&t.sizeMin, &t.sizeMax}},
        {"size_end", {&t.sizeEnd}},
        {"angle", {&t.angleMin, &t.angleMax}},
        {"spin", {&t.spinMin, &t.spinMax}},
    };
    while (m_next < m_lines.size()) {
        m_line = &m_lines[m_next++];
        const std::string& key = m_line->words[0];
        if (key == "end") {
            // A type with no color line gets one default key, so there is always at least one
            // color key.
            if (t.colors.empty())
                t.colors.push_back(SColorKey{});
            return ExpectCount(0);
        }
        bool done = false;
        // The table's keywords differ from each other, so at most one entry matches. done then
        // skips the other keywords below.
        for (const SNumbers& n : numbers) {
            if (key != n.key)
                continue;
            if (!ExpectCount(n.targets.size()))
                return false;
            for (std::size_t i = 0; i < n.targets.size(); ++i)
                if (!Float(i + 1, *n.targets[i]))
                    return false;
            done = true;
        }
        if (done)
            continue;
        int choice = 0;
        if (key == "max_particles") {
            if (!ExpectCount(1) || !Unsigned(1, t.maxParticles))
                return false;
        } else if (key == "blend") {
            if (!ExpectCount(1) || !Choice(1, {"normal", "additive"}, choice))
                return false;
            t.intensive = choice == 1;
        } else if (key == "frames") {
            if (!ExpectCount(1) || !Choice(1, {"random", "animate"}, choice))
                return false;
            t.animate = choice == 1;
        } else if (key == "color") {
            SColorKey color;
            std::uint32_t r = 0, g = 0, b = 0, a = 0;
            if (!ExpectCount(5) || !Float(1, color.t) || !Byte(2, r) || !Byte(3, g) || !Byte(4, b) || !Byte(5, a))
                return false;
            // Alpha goes in the high byte: color 0.5 255 0 0 128 packs to 0x80FF0000, with time
            // 0.5.
            color.argb = (a << 24) | (r << 16) | (g << 8) | b;
            t.colors.push_back(color);
        } else if (key == "frame") {
            std::string path;
            if (!ExpectName(path) || !ReadFrame(path, t))
                return false;
        } else {
            return Fail("unknown word in a particle type: " + key);
        }
    }
    return Fail("missing \"end\" of particle type \"" + t.name + "\"");
}

bool CEffectTextReader::ReadFrame(const std::string& path, SParticleTypeDesc& type)
{
    // A relative path is joined to the effect's folder. An absolute path, an empty path or an
    // empty folder leaves the path as it stands.
    const std::string full = (path.empty() || path[0] == '/' || m_folder.empty()) ? path : m_folder + "/" + path;
    std::ifstream in(full, std::ios::binary);
    if (!in)
        return Fail("cannot open frame image " + full);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0, channels = 0;
    // Decoding with all four channels only proves that the file is a PNG stb can read
    // (STBI_ONLY_PNG). The pixels are freed at once, and the raw file bytes are what go into the
    // frame.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
        &height, &channels, 4);
    if (pixels == nullptr)
        return Fail("frame image " + full + " is not a readable PNG");
    stbi_image_free(pixels);
    // Frames are shared and const, so later copies of the description can point at the same image
    // bytes.
    auto frame = std::make_shared<const CFrame>(std::move(bytes));
    if (!frame->IsValid())
        return Fail("frame image " + full + " has a header the library refuses");
    type.frames.push_back(std::move(frame));
    return true;
}
