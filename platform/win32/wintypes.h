/*
 * Defines the Windows integer aliases, handle types, geometry structs, GUID, HRESULT codes and
 * word-packing macros that Windows-API-style code here compiles against. Fixed-width types pin
 * each alias's size, while the *_PTR aliases and WPARAM, LPARAM and LRESULT follow the platform's
 * pointer width. Each handle kind is a pointer to its own incomplete struct, so one kind does not
 * convert to another without a cast. TRUE, FALSE and MAX_PATH are guarded so that earlier
 * definitions take precedence.
 */
#pragma once
// The basic Windows types, handles and result codes that the engine and the
// other stand-ins (d3d9, dinput8, ...) share. Values follow the documented
// Windows ABI where the engine checks them; sizes follow this platform.
#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using WCHAR = char16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOLEAN = BYTE;
using LPBOOL = BOOL*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPBYTE = BYTE*;
using PVOID = void*;
using SIZE_T = std::size_t;
using COLORREF = DWORD;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Handles are opaque pointers to layer-owned objects.
struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
struct HDC__;
struct HMONITOR__;
struct HGDIOBJ__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;
using HDC = HDC__*;
using HMONITOR = HMONITOR__*;
using HGDIOBJ = HGDIOBJ__*;
using HANDLE = void*;

// The -1 goes through intptr_t so it sign-extends to an all-ones pointer on 64-bit builds. It
// differs from nullptr, so handle checks may need to test for both.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

// right and bottom are edges, not sizes: width is right - left, as CDisplayModes computes it.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct POINTL {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// LowPart sits first in u, so it overlays the low half of QuadPart only on little-endian targets.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// Four fields of 4, 2, 2 and 8 bytes, 16 bytes in all with no padding under usual alignment.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using REFGUID = const GUID&;
using REFIID = const GUID&;

// HRESULT helpers and the generic codes.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// Success or failure is the sign bit alone, so S_FALSE (1) counts as success just as S_OK does.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// Written as unsigned hex and cast, so each code has the sign bit set and FAILED reports it.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// LOWORD takes bits 0-15 and HIWORD bits 16-31; on 64-bit values the upper 32 bits are ignored.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
// MAKELONG(0x1234, 0xABCD) gives 0xABCD1234, which is negative as a LONG.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Going through short keeps the sign: a low word of 0xFFFF gives -1 here, but 65535 from LOWORD.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

#define WINAPI
#define CALLBACK
