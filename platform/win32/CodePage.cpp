// Code pages: Windows-1252 (the ANSI code page here), UTF-8 and UTF-16.
#include <cstring>
#include <string>

#include "platform/win32/Internal.h"
#include "platform/win32/windows.h"

namespace {

// CP_ACP, CP_THREAD_ACP and CP_OEMCP all resolve to this page in ResolvePage.
constexpr UINT kAnsiCodePage = 1252;

// 0x80..0x9F of Windows-1252. The five unassigned bytes map to the C1 control
// of the same value, as Windows' own conversion does, so every byte round-trips.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F equal their UTF-16 unit, so 0xE9 gives U+00E9; only that 32-byte range
// goes through the table.
char16_t Decode1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh1252[byte - 0x80];
    return byte;
}

// -1 when the unit has no 1252 byte.
int Encode1252(char16_t unit)
{
    // The inverse of Decode1252: units that equal their own byte pass through unchanged, and every
    // other unit is searched for in the table.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

// Any other page is returned unchanged and later rejected by both converters unless it is CP_UTF8.
UINT ResolvePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP)
        return kAnsiCodePage;
    return codePage;
}

// UTF-8 -> UTF-16. Malformed sequences become U+FFFD (or fail when strict).
bool DecodeUtf8(const unsigned char* s, std::size_t n, bool strict, std::u16string& out)
{
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        char32_t cp = 0;
        std::size_t len = 0;
        char32_t min = 0;
        // The lead byte gives the sequence length and the smallest code point that length may
        // carry, so the overlong C0 80 decodes to 0, which is below 0x80 and is rejected.
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
            min = 0x10000;
        } else {
            // Stray continuation bytes and lead bytes 0xF8..0xFF are replaced one byte at a time.
            if (strict)
                return false;
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t k = 1;
        // Stops at the first byte that is not a continuation byte or at the end of the input,
        // leaving k at the number of bytes read.
        for (; k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        // Truncated, overlong, out-of-range and surrogate code points are all malformed: E2 82
        // followed by 'A' leaves k = 2 < 3, so one U+FFFD replaces the two bytes and 'A' is
        // decoded next.
        if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (strict)
                return false;
            out.push_back(0xFFFD);
            i += k; // skip the lead byte and the continuation bytes that belonged to it
            continue;
        }
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return true;
}

// UTF-16 -> UTF-8. Lone surrogates become U+FFFD (or fail when strict).
bool EncodeUtf8(const char16_t* s, std::size_t n, bool strict, std::string& out)
{
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = s[i];
        // A high surrogate joins only with a directly following low one; a high surrogate at the
        // end or before any other unit, and a low surrogate on its own, are lone.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict)
                return false;
            cp = 0xFFFD;
        }
        // The range picks one to four bytes; U+00E9 takes the two-byte branch: 0xC0 | 0x03 = 0xC3,
        // then 0x80 | 0x29 = 0xA9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}

} // namespace

char16_t win32::AnsiByteToUnit(unsigned char byte)
{
    return Decode1252(byte);
}

UINT GetACP()
{
    return kAnsiCodePage;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteCount, LPWSTR wideCharStr,
    int wideCharCount)
{
    const UINT page = ResolvePage(codePage);
    // A count of zero or below -1 is invalid, as is an output size with no buffer; wideCharCount 0
    // asks only for the size.
    if (multiByteStr == nullptr || multiByteCount == 0 || multiByteCount < -1 || wideCharCount < 0
        || (wideCharCount > 0 && wideCharStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page != kAnsiCodePage && page != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // For UTF-8 only MB_ERR_INVALID_CHARS is accepted; for 1252 the flags are not looked at.
    if (page == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminating NUL is converted and counted too.
    const std::size_t length = multiByteCount == -1 ? std::strlen(multiByteStr) + 1
                                                    : static_cast<std::size_t>(multiByteCount);
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByteStr);
    std::u16string out;
    out.reserve(length);
    if (page == CP_UTF8) {
        if (!DecodeUtf8(bytes, length, (flags & MB_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        // Each 1252 byte gives exactly one unit, so the result has as many units as input bytes.
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(Decode1252(bytes[i]));
    }
    // The whole conversion runs before the size check, so a size query and the real call return
    // the same count, and a buffer that is too small is left untouched.
    const int needed = static_cast<int>(out.size());
    if (wideCharCount == 0)
        return needed;
    if (needed > wideCharCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Nothing is appended after the units: the output ends in NUL only when the input count was -1
    // or included one.
    std::memcpy(wideCharStr, out.data(), out.size() * sizeof(char16_t));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int wideCharCount, LPSTR multiByteStr,
    int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    const UINT page = ResolvePage(codePage);
    if (wideCharStr == nullptr || wideCharCount == 0 || wideCharCount < -1 || multiByteCount < 0
        || (multiByteCount > 0 && multiByteStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page != kAnsiCodePage && page != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Any non-null defaultChar or usedDefaultChar is refused for UTF-8, since no default character
    // is ever used there.
    if (page == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = 0;
    if (wideCharCount == -1) {
        // With -1 the units are counted up to the NUL, which is then included, so the output ends
        // with a zero byte.
        while (wideCharStr[length] != 0)
            ++length;
        ++length; // the terminating NUL
    } else {
        length = static_cast<std::size_t>(wideCharCount);
    }
    std::string out;
    out.reserve(length);
    if (page == CP_UTF8) {
        if (!EncodeUtf8(wideCharStr, length, (flags & WC_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        // No best-fit mapping: every unit without a byte becomes the default
        // character ('?' unless the caller gives one).
        const char fallback = defaultChar != nullptr ? defaultChar[0] : '?';
        bool used = false;
        for (std::size_t i = 0; i < length; ++i) {
            // Each unit is converted on its own, one byte per unit, so the output has as many
            // bytes as input units.
            const int byte = Encode1252(wideCharStr[i]);
            if (byte < 0) {
                out.push_back(fallback);
                used = true;
            } else {
                out.push_back(static_cast<char>(byte));
            }
        }
        // usedDefaultChar is written only for 1252 and is TRUE when at least one unit fell back to
        // the default character.
        if (usedDefaultChar != nullptr)
            *usedDefaultChar = used ? TRUE : FALSE;
    }
    const int needed = static_cast<int>(out.size());
    // multiByteCount 0 asks only for the size.
    if (multiByteCount == 0)
        return needed;
    if (needed > multiByteCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByteStr, out.data(), out.size());
    return needed;
}
