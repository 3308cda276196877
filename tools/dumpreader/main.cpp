// Prints a crash report's dump file ("Dump.dmp") as text: the exception,
// the faulting address with its module and file offset, the registers, the
// stack and the loaded modules.
//
//   dumpreader Dump.dmp
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dbghelp/DumpFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dumpreader <dump file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "dumpreader: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dbghelp::DumpFile dump;
    std::string error;
    if (!dbghelp::ReadDumpFile(bytes.data(), bytes.size(), dump, error)) {
        std::fprintf(stderr, "dumpreader: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::fputs(dbghelp::FormatDumpFile(dump).c_str(), stdout);
    return 0;
}
