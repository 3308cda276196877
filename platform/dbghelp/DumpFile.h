#pragma once
// The dump file of the crash report (format: FORMAT.md beside this file):
// its reader and its text form, for tools/dumpreader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dbghelp {

constexpr char kDumpMagic[4] = {'Q', 'D', 'M', 'P'};
constexpr std::uint32_t kDumpVersion = 1;
constexpr std::uint32_t kDumpParameters = 15;
constexpr std::uint32_t kDumpRegisters = 18;
constexpr std::uint32_t kDumpMaxStack = 65536;
constexpr std::uint32_t kDumpMaxModules = 4096;
constexpr std::uint32_t kDumpMaxPath = 1024;
extern const char* const kDumpRegisterNames[kDumpRegisters];

struct DumpModule {
    std::uint64_t start = 0, end = 0, offset = 0;
    std::string path;
};

struct DumpFile {
    std::uint32_t processId = 0, threadId = 0;
    bool hasException = false;
    std::uint32_t exceptionCode = 0, exceptionFlags = 0;
    std::uint64_t exceptionAddress = 0;
    std::vector<std::uint64_t> parameters;
    std::uint64_t registers[kDumpRegisters] = {};
    std::uint64_t stackAddress = 0;
    std::vector<unsigned char> stack;
    std::vector<DumpModule> modules;
};

// False, with the reason, for anything that is not a whole dump file of this
// version (wrong magic or version, counts above their limits, truncation,
// bytes after the end).
bool ReadDumpFile(const unsigned char* data, std::size_t size, DumpFile& dump, std::string& error);

// The dump as text: the exception, the faulting address with its module and
// file offset, the registers, the stack (hexadecimal, 16 bytes a line, with
// the module of every value that points into one) and the modules.
std::string FormatDumpFile(const DumpFile& dump);

} // namespace dbghelp
