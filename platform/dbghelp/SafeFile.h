#pragma once
// Reading files with async-signal-safe calls only (open, lseek, read,
// close), for the symbol lookup and the dump writer inside the exception
// filter. Nothing here allocates.
#include <cstddef>
#include <cstdint>

namespace dbghelp {

// Reads exactly `size` bytes at `offset`; false on any error or short read.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size);

// One mapping of the process, as /proc/self/maps lists it.
struct Mapping {
    std::uint64_t start = 0, end = 0, offset = 0;
    bool executable = false;
    const char* path = ""; // valid during the callback only; may be cut short
    std::size_t pathLength = 0;
};

// Calls visit(mapping, context) for each mapping of the process in order;
// false when the list cannot be read.
bool ForEachMapping(void (*visit)(const Mapping& mapping, void* context), void* context);

} // namespace dbghelp
