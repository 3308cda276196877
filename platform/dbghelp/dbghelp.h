#pragma once
// Debug-help stand-in: the symbol lookup and the dump file of the crash
// report. Both work inside the exception filter, which runs in a signal
// handler: they use only async-signal-safe calls (open, read, lseek, close
// and the file functions of the Windows stand-in, which are safe there too)
// and no allocation.
//
// Symbols come from the executable's own ELF symbol table (/proc/self/exe);
// names are as the linker has them (C++ names mangled). The dump file is our
// own format, not a minidump; FORMAT.md beside this header describes it and
// tools/dumpreader prints one.
#include <cstdint>

#include "platform/win32/windows.h"

using DWORD64 = std::uint64_t;
using PDWORD64 = DWORD64*;
using ULONG64 = std::uint64_t;

struct SYMBOL_INFO {
    ULONG SizeOfStruct;
    ULONG TypeIndex;
    ULONG64 Reserved[2];
    ULONG Index;
    ULONG Size;
    ULONG64 ModBase;
    ULONG Flags;
    ULONG64 Value;
    ULONG64 Address;
    ULONG Register;
    ULONG Scope;
    ULONG Tag;
    ULONG NameLen;
    ULONG MaxNameLen;
    CHAR Name[1];
};
using PSYMBOL_INFO = SYMBOL_INFO*;

// Finds the executable's symbol table; FALSE when it has none.
BOOL SymInitialize(HANDLE hProcess, LPCSTR UserSearchPath, BOOL fInvadeProcess);
// The function containing the address: its name (up to MaxNameLen - 1
// characters and a terminating zero), start address and size, and the
// address's distance from its start. FALSE when no function contains it.
BOOL SymFromAddr(HANDLE hProcess, DWORD64 Address, PDWORD64 Displacement, PSYMBOL_INFO Symbol);

enum MINIDUMP_TYPE : DWORD { MiniDumpNormal = 0 };

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};
using PMINIDUMP_EXCEPTION_INFORMATION = MINIDUMP_EXCEPTION_INFORMATION*;

// Writes the dump of the current process into the open file: the exception
// (when given), the registers, up to 64 KiB of the faulting thread's stack
// from its stack pointer (never the arguments and environment above the
// main thread's frames), and the executable mappings of the process.
BOOL MiniDumpWriteDump(HANDLE hProcess, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE DumpType,
    PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam, PVOID UserStreamParam, PVOID CallbackParam);
