/*
 * Parses the crash dump's little-endian binary layout into a DumpFile and renders one as text. A
 * private Reader walks the byte buffer with a cursor and refuses any read past its end.
 * ReadDumpFile takes the fields in the order MiniDumpWriteDump writes them: magic, version,
 * exception header, the fifteen parameter slots, registers, stack and modules. It stops at the
 * first truncation or out-of-range count. FormatDumpFile only reads the filled struct, using Where
 * to name the module and file offset of the faulting address and of each 8-byte stack word.
 */
#include "platform/dbghelp/DumpFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace dbghelp {

// The order must match the registers array that MiniDumpWriteDump writes, because the formatter
// pairs names with values only by index.
const char* const kDumpRegisterNames[kDumpRegisters] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP", "R8",
    "R9", "R10", "R11", "R12", "R13", "R14", "R15", "RIP", "EFLAGS"};

namespace {

    class Reader {
    public:
        // The reader does not own the bytes; they must outlive it.
        Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

        bool Bytes(void* out, std::size_t count)
        {
            // The test is written as a subtraction so that a huge count cannot wrap around.
            // Because m_pos never exceeds m_size, the subtraction itself cannot underflow.
            if (m_size - m_pos < count)
                return false;
            // With a zero count, out may be the data() of an empty string or vector, and memcpy
            // with a null pointer is undefined even for zero bytes.
            if (count > 0)
                std::memcpy(out, m_data + m_pos, count);
            m_pos += count;
            return true;
        }
        template <typename T>
        bool Number(T& value)
        {
            unsigned char bytes[sizeof(T)];
            if (!Bytes(bytes, sizeof bytes))
                return false;
            // Assembles the value little-endian whatever the host's byte order. For example, the
            // bytes 34 12 00 00 read as a uint32 give 0x1234.
            value = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
            return true;
        }
        // ReadDumpFile uses this to reject trailing bytes after the last module.
        bool AtEnd() const { return m_pos == m_size; }

    private:
        const unsigned char* m_data;
        std::size_t m_size;
        std::size_t m_pos = 0;
    };

    std::string Hex64(std::uint64_t value)
    {
        char text[24];
        // Always 16 zero-padded upper-case digits; 24 chars leave room for them and the
        // terminator.
        std::snprintf(text, sizeof text, "%016" PRIX64, value);
        return text;
    }

    // "path+0x1234" for an address inside a module, else "".
    std::string Where(const DumpFile& dump, std::uint64_t address)
    {
        for (const DumpModule& m : dump.modules) {
            // The range is half-open. The offset is the file offset: address - start + offset. For
            // example, with start 0x400000, offset 0x1000 and address 0x401234, the result is
            // "+0x2234".
            if (address >= m.start && address < m.end) {
                char offset[32];
                std::snprintf(offset, sizeof offset, "+0x%" PRIx64, address - m.start + m.offset);
                return m.path + offset;
            }
        }
        return "";
    }

} // namespace

bool ReadDumpFile(const unsigned char* data, std::size_t size, DumpFile& dump, std::string& error)
{
    // Cleared first so nothing from an earlier dump survives. On failure, the fields read so far
    // stay filled in.
    dump = DumpFile{};
    Reader in(data, size);
    char magic[4];
    std::uint32_t version = 0, hasException = 0, parameterCount = 0, registerCount = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kDumpMagic, 4) != 0) {
        error = "not a dump file";
        return false;
    }
    if (!in.Number(version) || version != kDumpVersion) {
        error = "unknown version";
        return false;
    }
    std::uint64_t parameters[kDumpParameters] = {};
    // The && chain stops at the first short read. Later steps are skipped through ok, and
    // truncation is reported once as "truncated", while limit errors return at once.
    bool ok = in.Number(dump.processId) && in.Number(dump.threadId) && in.Number(hasException)
        && in.Number(dump.exceptionCode) && in.Number(dump.exceptionFlags) && in.Number(parameterCount)
        && in.Number(dump.exceptionAddress);
    // All 15 slots are always present in the file; only the first parameterCount are kept.
    for (std::uint32_t i = 0; ok && i < kDumpParameters; ++i)
        ok = in.Number(parameters[i]);
    ok = ok && in.Number(registerCount);
    // hasException must be 0 or 1, and the register count must be exactly 18.
    if (ok && (hasException > 1 || parameterCount > kDumpParameters || registerCount != kDumpRegisters)) {
        error = "damaged header";
        return false;
    }
    for (std::uint32_t i = 0; ok && i < kDumpRegisters; ++i)
        ok = in.Number(dump.registers[i]);
    std::uint32_t stackSize = 0;
    ok = ok && in.Number(dump.stackAddress) && in.Number(stackSize);
    // Checked before the resize, so a damaged size cannot allocate more than 64 KiB.
    if (ok && stackSize > kDumpMaxStack) {
        error = "stack too large";
        return false;
    }
    if (ok) {
        dump.stack.resize(stackSize);
        ok = in.Bytes(dump.stack.data(), stackSize);
    }
    std::uint32_t moduleCount = 0;
    ok = ok && in.Number(moduleCount);
    if (ok && moduleCount > kDumpMaxModules) {
        error = "too many modules";
        return false;
    }
    // Each module is start, end, offset and a path length, followed by that many path bytes with
    // no terminating zero.
    for (std::uint32_t i = 0; ok && i < moduleCount; ++i) {
        DumpModule m;
        std::uint32_t length = 0;
        ok = in.Number(m.start) && in.Number(m.end) && in.Number(m.offset) && in.Number(length);
        if (ok && length > kDumpMaxPath) {
            error = "module path too long";
            return false;
        }
        if (ok) {
            m.path.resize(length);
            ok = in.Bytes(m.path.data(), length);
        }
        // A partly read module is still appended, but ok is then false and the function returns
        // "truncated".
        dump.modules.push_back(std::move(m));
    }
    if (!ok) {
        error = "truncated";
        return false;
    }
    if (!in.AtEnd()) {
        error = "bytes after the end";
        return false;
    }
    // hasException and parameters are set only after the whole file has been accepted.
    dump.hasException = hasException == 1;
    dump.parameters.assign(parameters, parameters + parameterCount);
    return true;
}

std::string FormatDumpFile(const DumpFile& dump)
{
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "Process %" PRIu32 ", thread %" PRIu32 "\n", dump.processId, dump.threadId);
    out += line;
    // Without an exception, the code, address and parameters are left out.
    if (!dump.hasException) {
        out += "No exception recorded\n";
    } else {
        std::snprintf(line, sizeof line, "Exception 0x%08" PRIX32 " (flags 0x%" PRIX32 ")\n", dump.exceptionCode,
            dump.exceptionFlags);
        out += line;
        const std::string where = Where(dump, dump.exceptionAddress);
        out += "Address " + Hex64(dump.exceptionAddress) + (where.empty() ? "" : " " + where) + "\n";
        for (std::size_t i = 0; i < dump.parameters.size(); ++i)
            out += "Parameter " + std::to_string(i) + " " + Hex64(dump.parameters[i]) + "\n";
    }
    out += "Registers\n";
    for (std::uint32_t i = 0; i < kDumpRegisters; ++i) {
        std::snprintf(line, sizeof line, "  %-6s %s\n", kDumpRegisterNames[i], Hex64(dump.registers[i]).c_str());
        out += line;
    }
    out += "Stack (" + std::to_string(dump.stack.size()) + " bytes from " + Hex64(dump.stackAddress) + ")\n";
    // One line per 16 bytes; the last line may be shorter.
    for (std::size_t row = 0; row < dump.stack.size(); row += 16) {
        out += "  " + Hex64(dump.stackAddress + row);
        std::string notes;
        for (std::size_t i = row; i < row + 16 && i < dump.stack.size(); ++i) {
            // An extra space before bytes 0 and 8 shows each line as two groups of eight.
            std::snprintf(line, sizeof line, "%s%02x", (i - row) % 8 == 0 ? "  " : " ", dump.stack[i]);
            out += line;
            // After the eighth byte of a group, those eight bytes are joined little-endian into
            // one value. If it points into a module, the module is noted at the line's end. A
            // final group of fewer than eight bytes is not decoded.
            if ((i - row) % 8 == 7) {
                std::uint64_t value = 0;
                for (std::size_t b = 0; b < 8; ++b)
                    value |= static_cast<std::uint64_t>(dump.stack[i - 7 + b]) << (8 * b);
                const std::string where = Where(dump, value);
                if (!where.empty())
                    notes += "  " + where;
            }
        }
        out += notes + "\n";
    }
    out += "Modules (" + std::to_string(dump.modules.size()) + ")\n";
    for (const DumpModule& m : dump.modules)
        out += "  " + Hex64(m.start) + "-" + Hex64(m.end) + " " + Hex64(m.offset) + " " + m.path + "\n";
    return out;
}

} // namespace dbghelp
