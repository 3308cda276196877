// Crash dump files, as a player may send one: any bytes either read as a
// whole dump, whose text form names every module, or are refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbghelp/DumpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 22)
        return 0;
    dbghelp::DumpFile dump;
    std::string error;
    if (!dbghelp::ReadDumpFile(data, size, dump, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    const std::string text = dbghelp::FormatDumpFile(dump);
    for (const dbghelp::DumpModule& module : dump.modules) {
        if (text.find(module.path) == std::string::npos)
            __builtin_trap();
    }
    return 0;
}
