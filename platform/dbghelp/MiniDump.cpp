// MiniDumpWriteDump: writes the dump file of FORMAT.md with
// async-signal-safe calls, from fixed buffers.
#include <cstring>

#include "platform/dbghelp/dbghelp.h"
#include "platform/dbghelp/DumpFile.h"
#include "platform/dbghelp/SafeFile.h"

// Where the main thread's stack stood when the process started; above it lie
// the program's arguments and environment (glibc).
extern "C" void* __libc_stack_end;

namespace {

// Collects bytes in a fixed buffer and hands them to WriteFile in pieces.
class Output {
public:
    explicit Output(HANDLE file) : m_file(file) {}

    // Fills the buffer and flushes it whenever it is full. For example, 10000 bytes into an empty
    // buffer give two 4096-byte writes and leave 1808 bytes buffered.
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size > 0) {
            if (m_used == sizeof m_buffer)
                Flush();
            std::size_t n = sizeof m_buffer - m_used;
            if (n > size)
                n = size;
            std::memcpy(m_buffer + m_used, p, n);
            m_used += n;
            p += n;
            size -= n;
        }
    }
    // Little-endian, matching what Reader::Number in DumpFile.cpp expects.
    void U32(std::uint32_t value)
    {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(value >> (8 * i));
        Bytes(b, 4);
    }
    void U64(std::uint64_t value)
    {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<unsigned char>(value >> (8 * i));
        Bytes(b, 8);
    }
    // Bytes straight from memory, past the buffer.
    void Memory(const void* data, std::size_t size)
    {
        // Flushing first keeps the buffered bytes ahead of these in the file. The caller's memory
        // (the stack) is written directly, without copying.
        Flush();
        Write(data, size);
    }
    // Returns false once any write has failed. Failures do not stop later writes; they are only
    // reported here.
    bool Flush()
    {
        Write(m_buffer, m_used);
        m_used = 0;
        return m_ok;
    }

private:
    void Write(const void* data, std::size_t size)
    {
        DWORD written = 0;
        // A zero size skips the call, and a short write counts as failure.
        if (size > 0 && (!WriteFile(m_file, data, static_cast<DWORD>(size), &written, nullptr) || written != size))
            m_ok = false;
    }

    HANDLE m_file;
    // A fixed buffer, so the writer never allocates inside the exception filter.
    unsigned char m_buffer[4096];
    std::size_t m_used = 0;
    bool m_ok = true;
};

// First pass over the mappings: the stack's extent and the module count.
struct Survey {
    std::uint64_t stackPointer = 0;
    std::uint64_t stackEnd = 0;
    std::uint32_t modules = 0;
};

void SurveyMapping(const dbghelp::Mapping& m, void* context)
{
    auto* survey = static_cast<Survey*>(context);
    // The mapping holding the stack pointer gives the end of the stack that is copied.
    if (survey->stackPointer >= m.start && survey->stackPointer < m.end)
        survey->stackEnd = m.end;
    // The count stops at kDumpMaxModules, so the file never exceeds the reader's limit.
    if (m.executable && survey->modules < dbghelp::kDumpMaxModules)
        ++survey->modules;
}

// Second pass: the modules, no more than the first pass counted.
struct ModuleWriter {
    Output* out = nullptr;
    std::uint32_t left = 0;
};

void WriteModule(const dbghelp::Mapping& m, void* context)
{
    auto* writer = static_cast<ModuleWriter*>(context);
    // Non-executable mappings are skipped, as in the count, and no more entries are written than
    // were counted.
    if (!m.executable || writer->left == 0)
        return;
    --writer->left;
    // The path is cut to kDumpMaxPath bytes, the reader's limit.
    const std::size_t length = m.pathLength < dbghelp::kDumpMaxPath ? m.pathLength : dbghelp::kDumpMaxPath;
    writer->out->U64(m.start);
    writer->out->U64(m.end);
    writer->out->U64(m.offset);
    writer->out->U32(static_cast<std::uint32_t>(length));
    writer->out->Bytes(m.path, length);
}

} // namespace

BOOL MiniDumpWriteDump(HANDLE, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE,
    PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam, PVOID, PVOID)
{
    // The process handle, dump type, user stream and callback parameters are ignored.
    if (hFile == nullptr || hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    // Any of these may be null. Without a record, the exception fields are written as zero with
    // the flag 0. Without a context, the registers are zero and the stack is empty.
    const EXCEPTION_POINTERS* pointers = ExceptionParam ? ExceptionParam->ExceptionPointers : nullptr;
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    const CONTEXT* context = pointers ? pointers->ContextRecord : nullptr;

    Output out(hFile);
    out.Bytes(dbghelp::kDumpMagic, 4);
    out.U32(dbghelp::kDumpVersion);
    out.U32(ProcessId);
    // Without exception information, the calling thread's id is recorded.
    out.U32(ExceptionParam ? ExceptionParam->ThreadId : GetCurrentThreadId());
    out.U32(record ? 1 : 0);
    out.U32(record ? record->ExceptionCode : 0);
    out.U32(record ? record->ExceptionFlags : 0);
    // The count is clamped to 15, but all 15 slots are written (unused ones as zero), since the
    // reader expects a fixed number.
    const std::uint32_t parameters = record
        ? (record->NumberParameters < dbghelp::kDumpParameters ? record->NumberParameters : dbghelp::kDumpParameters)
        : 0;
    out.U32(parameters);
    out.U64(record ? reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) : 0);
    for (std::uint32_t i = 0; i < dbghelp::kDumpParameters; ++i)
        out.U64(i < parameters ? record->ExceptionInformation[i] : 0);

    out.U32(dbghelp::kDumpRegisters);
    // The same order as kDumpRegisterNames.
    const std::uint64_t registers[dbghelp::kDumpRegisters] = {context ? context->Rax : 0, context ? context->Rbx : 0,
        context ? context->Rcx : 0, context ? context->Rdx : 0, context ? context->Rsi : 0, context ? context->Rdi : 0,
        context ? context->Rbp : 0, context ? context->Rsp : 0, context ? context->R8 : 0, context ? context->R9 : 0,
        context ? context->R10 : 0, context ? context->R11 : 0, context ? context->R12 : 0, context ? context->R13 : 0,
        context ? context->R14 : 0, context ? context->R15 : 0, context ? context->Rip : 0,
        context ? context->EFlags : 0};
    for (std::uint64_t value : registers)
        out.U64(value);

    Survey survey;
    survey.stackPointer = context ? context->Rsp : 0;
    dbghelp::ForEachMapping(SurveyMapping, &survey);
    // The arguments and environment may hold what a player would not send.
    const auto startUp = reinterpret_cast<std::uintptr_t>(__libc_stack_end);
    if (startUp > survey.stackPointer && startUp < survey.stackEnd)
        survey.stackEnd = startUp;
    // If no mapping holds the stack pointer, stackEnd stays 0 and the size is 0. For example, Rsp
    // 0x7ffc0000f000 with a mapping end of 0x7ffc00021000 gives 0x12000 (73728), which is clamped
    // to 65536.
    std::uint64_t stackSize = survey.stackEnd > survey.stackPointer ? survey.stackEnd - survey.stackPointer : 0;
    if (survey.stackPointer == 0 || stackSize > dbghelp::kDumpMaxStack)
        stackSize = survey.stackPointer == 0 ? 0 : dbghelp::kDumpMaxStack;
    out.U64(survey.stackPointer);
    out.U32(static_cast<std::uint32_t>(stackSize));
    // Copies straight from the stack pointer upward, which lies inside the mapping found by the
    // survey.
    out.Memory(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(survey.stackPointer)),
        static_cast<std::size_t>(stackSize));

    // Written as counted: a mapping that appeared meanwhile is left out, one
    // that went away leaves an empty entry.
    out.U32(survey.modules);
    ModuleWriter writer{&out, survey.modules};
    dbghelp::ForEachMapping(WriteModule, &writer);
    // Pads with empty entries (zero addresses and a zero-length path), so the file holds exactly
    // the count written above.
    for (; writer.left > 0; --writer.left) {
        out.U64(0);
        out.U64(0);
        out.U64(0);
        out.U32(0);
    }
    // TRUE only when every write, including this last flush, succeeded.
    return out.Flush() ? TRUE : FALSE;
}
