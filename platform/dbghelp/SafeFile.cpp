/*
 * Reads files and the process's mapping list with only open, lseek, read and close, into stack
 * buffers. ReadAt seeks and then loops over read until the whole range has arrived. ForEachMapping
 * splits /proc/self/maps into lines in a fixed line buffer. ParseLine breaks each line into a
 * Mapping and hands it to the caller's callback before the buffer is reused.
 */
#include "platform/dbghelp/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dbghelp {

bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size)
{
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(-1))
        return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, out + done, size - done);
        // An interrupted read is retried. End of file before size bytes counts as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

    // Parses a hexadecimal number at *p and moves past it.
    std::uint64_t Hex(const char*& p, const char* end)
    {
        // Stops at the first non-hex character and leaves p on it. For example, for "7f00-7f10", p
        // stops at the '-'.
        std::uint64_t value = 0;
        for (; p < end; ++p) {
            const char c = *p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            value = (value << 4) | static_cast<std::uint64_t>(digit);
        }
        return value;
    }

    void SkipField(const char*& p, const char* end)
    {
        while (p < end && *p != ' ')
            ++p;
        while (p < end && *p == ' ')
            ++p;
    }

    // "start-end perms offset dev inode   path"
    void ParseLine(const char* line, std::size_t length, void (*visit)(const Mapping&, void*), void* context)
    {
        const char* p = line;
        const char* end = line + length;
        Mapping m;
        m.start = Hex(p, end);
        if (p < end && *p == '-')
            ++p;
        m.end = Hex(p, end);
        while (p < end && *p == ' ')
            ++p;
        // In permissions such as "r-xp", the third character is 'x' for executable.
        m.executable = end - p >= 4 && p[2] == 'x';
        SkipField(p, end);
        m.offset = Hex(p, end);
        while (p < end && *p == ' ')
            ++p;
        SkipField(p, end); // device
        SkipField(p, end); // inode
        // The path points into the caller's line buffer and has no terminating zero; pathLength
        // gives its extent.
        m.path = p;
        m.pathLength = static_cast<std::size_t>(end - p);
        visit(m, context);
    }

} // namespace

bool ForEachMapping(void (*visit)(const Mapping& mapping, void* context), void* context)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[4096];
    char line[1024];
    std::size_t used = 0;
    // Reads 4 KiB chunks and hands each complete line to ParseLine at its newline.
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                ParseLine(line, used, visit, context);
                used = 0;
            } else if (used < sizeof line) {
                line[used++] = chunk[i]; // a longer line keeps its numbers; its path is cut
            }
        }
    }
    close(fd);
    return true;
}

} // namespace dbghelp
