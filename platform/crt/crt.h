#pragma once
// The pieces of the Microsoft C runtime whose behaviour the engine relies on.
//
// Random numbers: the Microsoft generator under names that do not clash with
// the C library's: crt_rand() / crt_srand() and CRT_RAND_MAX (32767).
//   state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF
// The state is per thread, starting at 1 as if crt_srand(1) had been called.
// crt_srand(1) gives 41, 18467, 6334, 26500, 19169, ...
// They have C linkage so C code (Lua's math library) can be pointed at them;
// platform/crt/crt_rand.h is a C header that does that when force-included.
//
// Low-level file I/O (_sopen_s, _read, _write, _lseek, _close, _filelength):
// binary only (_O_TEXT is read as binary), paths resolved like the Windows
// file functions (backslashes are separators, case-insensitive fallback),
// share modes honoured between the opens of this process, errors as errno
// values (ENOENT, EACCES, EEXIST, EMFILE, EINVAL).
//
// Formatting: _vscprintf measures, vsprintf_s / sprintf_s format into a
// sized buffer (C locale, glibc's printf).
#include <cstdarg>
#include <cstddef>

#include "platform/crt/crt_rand.h"

using errno_t = int;

// ---- low-level file I/O
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_APPEND = 0x0008;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_TEXT = 0x4000;
constexpr int _O_BINARY = 0x8000;

constexpr int _SH_DENYRW = 0x10;
constexpr int _SH_DENYWR = 0x20;
constexpr int _SH_DENYRD = 0x30;
constexpr int _SH_DENYNO = 0x40;

constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// Opens a file; *fileHandle = descriptor, or -1 on failure (result = errno value).
errno_t _sopen_s(int* fileHandle, const char* fileName, int openFlag, int shareFlag, int permissionMode);
int _read(int fileHandle, void* buffer, unsigned int count);        // bytes read, 0 at end, -1 on error
int _write(int fileHandle, const void* buffer, unsigned int count); // bytes written, -1 on error
long _lseek(int fileHandle, long offset, int origin);               // SEEK_SET / SEEK_CUR / SEEK_END
long long _lseeki64(int fileHandle, long long offset, int origin);
long _filelength(int fileHandle); // -1 on error
long long _filelengthi64(int fileHandle);
int _close(int fileHandle); // 0, or -1 on error

// ---- path splitting
// Splits "X:/dir/name.ext" into "X:", "/dir/", "name", ".ext" (both '/' and
// '\\' end the folder). A null buffer with size 0 skips that part. A buffer
// too small empties every part and gives ERANGE; bad arguments give EINVAL.
errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
    std::size_t fnameSize, char* ext, std::size_t extSize);
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

// ---- formatting
int _vscprintf(const char* format, va_list args); // length without the terminating NUL, -1 on error
int vsprintf_s(char* buffer, std::size_t size, const char* format,
    va_list args); // -1 when it does not fit (buffer emptied)
int sprintf_s(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
