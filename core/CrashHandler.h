#pragma once
#include <cstddef>

#include "platform/win32/windows.h"

class CSource;

// The crash report. An exception that nothing handles ends in CrashFilter:
// it writes "Dump.txt" (the report text) and "Dump.dmp" (the dump file)
// into the personal folder, minimises the full-screen game, shows the text
// in a box captioned "Crash" and lets the process end.
//
// The filter runs inside a signal handler (the platform's stand-in for the
// unhandled-exception filter), possibly on a damaged heap: until both files
// are on disk it only makes async-signal-safe calls and allocates nothing,
// so the text is built in a fixed buffer and the files are written straight
// through CreateFileA and WriteFile (safe there), with the store only read.
// The box's text goes to stderr just as safely; only the full-screen window
// minimised and a box drawn on screen may not, and the platform's watchdog
// ends the process should they hang.

// Installs CrashFilter as the unhandled-exception filter.
void InstallCrashHandler();

// Writes the report, shows the box; always EXCEPTION_CONTINUE_SEARCH. A
// fault inside the filter ends the process at once.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers);

// The name of a Windows exception code; "" for codes outside the table.
const char* ExceptionCodeName(DWORD code);

// The name of the function containing the address, cut to fit the buffer
// (size includes the terminating zero); "" when no symbol is found.
void FunctionNameAt(const void* address, char* name, std::size_t size);

// The report text into the buffer (cut to fit, always terminated):
// "Exception type: '<name>' \nAddress: '<address>'\n", then
// "function: '<function>'\n" when a function is given. The address has at
// least eight upper-case hexadecimal digits. Returns the text's length.
std::size_t FormatCrashReport(const char* name, const void* address, const char* function, char* text,
    std::size_t size);

// Writes "Dump.dmp" into the source's folder; false when the file cannot be
// created. Only folders on disk (the store's file-system sources) are used.
bool WriteMiniDump(CSource* source, EXCEPTION_POINTERS* pointers);
