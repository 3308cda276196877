/*
 * Builds a crash report without heap allocation. CrashFilter formats the exception name, the
 * address and the containing function into fixed stack buffers through TextBuffer. It writes the
 * text and a minidump into the store's personal folder when that folder is on disk. It then
 * minimises a full-screen window and shows the text in a box. An atomic flag stops a second
 * exception during reporting from starting another report.
 */
#include "core/CrashHandler.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "platform/dbghelp/dbghelp.h"
// Included from a higher floor: a crash report first minimises a full-screen window.
#include "render/CRenderer.h"

namespace {

// Room for a symbol name; it sizes both the SYMBOL_INFO tail and the caller's function buffer.
constexpr std::size_t kMaxNameLength = 2048;
constexpr std::size_t kMaxPath = 4096;

// Set while a filter runs: a second exception meanwhile (the filter
// itself faulting, or another thread crashing) is not reported again.
std::atomic<bool> g_reporting{false};

struct CodeName {
    DWORD code;
    const char* name;
};

// ExceptionCodeName scans this table in order; a code missing from it gets an empty name.
const CodeName kCodeNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, "Access violation"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "Datatype misaligment"},
    {EXCEPTION_BREAKPOINT, "Breakpoint"},
    {EXCEPTION_SINGLE_STEP, "Single step"},
    {EXCEPTION_IN_PAGE_ERROR, "In page error"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "Noncontinuable exeption"},
    {EXCEPTION_INVALID_DISPOSITION, "Invalid disposition"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "Array bounds exceeded"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "Float denormal operand"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "Float divide by zero"},
    {EXCEPTION_FLT_INEXACT_RESULT, "Float inexact result"},
    {EXCEPTION_FLT_INVALID_OPERATION, "Float invalid operation"},
    {EXCEPTION_FLT_OVERFLOW, "Float overflow"},
    {EXCEPTION_FLT_STACK_CHECK, "Float stack check"},
    {EXCEPTION_FLT_UNDERFLOW, "Float underflow"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "Int divide by zero"},
    {EXCEPTION_INT_OVERFLOW, "Int overflow"},
    {EXCEPTION_PRIV_INSTRUCTION, "Privileged instruction"},
    {EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
};

// Appends to a fixed buffer, cutting what does not fit; always terminated.
class TextBuffer {
public:
    TextBuffer(char* text, std::size_t size) : m_text(text), m_size(size)
    {
        if (m_size > 0)
            m_text[0] = '\0';
    }

    TextBuffer& Add(const char* s)
    {
        for (; s && *s; ++s) {
            // Stops one byte short of the size to keep room for the terminator, so a buffer of
            // size 1 holds only the empty string.
            if (m_length + 1 >= m_size)
                break;
            m_text[m_length++] = *s;
        }
        // With size 0 nothing at all is written, not even the terminator.
        if (m_size > 0)
            m_text[m_length] = '\0';
        return *this;
    }

    // At least eight upper-case hexadecimal digits.
    TextBuffer& AddHex(std::uint64_t value)
    {
        // Seventeen bytes hold the sixteen digits of a 64-bit value plus the terminator.
        char digits[17];
        int count = 0;
        do {
            // Digits come out least significant first, and zeros are then padded at the high end
            // before the reversal. Example: 0x1A gives A, 1 and six zeros, which reverse to
            // 0000001A.
            digits[count++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value != 0);
        while (count < 8)
            digits[count++] = '0';
        char reversed[17];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        return Add(reversed);
    }

    std::size_t Length() const { return m_length; }

private:
    char* m_text;
    std::size_t m_size;
    std::size_t m_length = 0;
};

// The full path of a file in a source's folder; false when the source is not
// a folder on disk or the path does not fit.
bool PathIn(CSource* source, const char* name, char* path, std::size_t size)
{
    auto* folder = dynamic_cast<CFileSystemSource*>(source);
    if (!folder)
        return false;
    TextBuffer buffer(path, size);
    buffer.Add(folder->GetRoot().c_str()).Add(name);
    // Fit is checked by length: a cut path is shorter than the root plus the name, so it is
    // refused rather than used.
    return buffer.Length() == folder->GetRoot().size() + std::strlen(name);
}

bool WriteWhole(HANDLE file, const char* bytes, std::size_t size)
{
    DWORD written = 0;
    // A zero-length write succeeds without calling WriteFile; otherwise a short write counts as
    // failure.
    return size == 0 || (WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size);
}

} // namespace

void InstallCrashHandler()
{
    SetUnhandledExceptionFilter(CrashFilter);
}

const char* ExceptionCodeName(DWORD code)
{
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code)
            return entry.name;
    }
    return "";
}

void FunctionNameAt(const void* address, char* name, std::size_t size)
{
    if (size == 0)
        return;
    name[0] = '\0';
    // Symbol handling is started on each call; if it cannot start, the name stays empty.
    if (!SymInitialize(GetCurrentProcess(), nullptr, TRUE))
        return;
    // The record with room for a long name behind it, on the stack.
    alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + kMaxNameLength] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    // MaxNameLen matches the kMaxNameLength bytes reserved behind the record in storage.
    symbol->MaxNameLen = kMaxNameLength;
    DWORD64 displacement = 0;
    if (SymFromAddr(GetCurrentProcess(), reinterpret_cast<std::uintptr_t>(address), &displacement, symbol))
        TextBuffer(name, size).Add(symbol->Name);
}

std::size_t FormatCrashReport(const char* name, const void* address, const char* function, char* text, std::size_t size)
{
    TextBuffer buffer(text, size);
    buffer.Add("Exception type: '").Add(name).Add("' \nAddress: '");
    buffer.AddHex(reinterpret_cast<std::uintptr_t>(address)).Add("'\n");
    // An empty function name, as left by a failed lookup, drops the function line.
    if (function && *function)
        buffer.Add("function: '").Add(function).Add("'\n");
    return buffer.Length();
}

bool WriteMiniDump(CSource* source, EXCEPTION_POINTERS* pointers)
{
    char path[kMaxPath];
    // When the source is not a folder on disk, this returns false before any file is created.
    if (!PathIn(source, "Dump.dmp", path, sizeof path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The pointers describe an exception on this thread, the one running the filter. FALSE marks
    // them as addresses in this process. Without pointers the dump carries no exception record.
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), pointers, FALSE};
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal,
        pointers ? &information : nullptr, nullptr, nullptr);
    CloseHandle(file);
    return true;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers)
{
    // exchange returns the previous flag, so only the first entrant reports; any later one passes
    // the exception on at once.
    if (g_reporting.exchange(true))
        return EXCEPTION_CONTINUE_SEARCH;

    // A null pointer or record gives a null address and code 0. Code 0 has no table entry, so its
    // name is empty.
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    const void* address = record ? record->ExceptionAddress : nullptr;
    char function[kMaxNameLength];
    FunctionNameAt(address, function, sizeof function);
    // The 128 extra bytes leave room for the fixed text and the address around the function name.
    char text[kMaxNameLength + 128];
    const std::size_t length = FormatCrashReport(ExceptionCodeName(record ? record->ExceptionCode : 0), address,
        function, text, sizeof text);

    // Without a store nothing is written to disk, but the box is still shown.
    if (g_pStore) {
        CSource* personal = g_pStore->GetPersonalSource();
        char path[kMaxPath];
        if (PathIn(personal, "Dump.txt", path, sizeof path)) {
            HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                WriteWhole(file, text, length);
                CloseHandle(file);
            }
        }
        // The dump is written after the text file is closed.
        WriteMiniDump(personal, pointers);
    }

    // The report is on disk. Minimising the window and a box on screen may
    // take locks and allocate (the box's line on stderr does neither); the
    // platform ends the process if they hang.
    if (g_pRenderer && g_pRenderer->IsFullscreen() && g_pRenderer->GetWindow())
        ShowWindow(g_pRenderer->GetWindow()->GetHandle(), SW_SHOWMINIMIZED);
    MessageBoxA(nullptr, text, "Crash", MB_ICONERROR);
    // Clearing the flag after the box closes lets a later crash be reported again.
    g_reporting.store(false);
    return EXCEPTION_CONTINUE_SEARCH;
}
