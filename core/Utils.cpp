/*
 * Small shared helpers: angle and segment geometry, checked number conversions, printf-style
 * formatting into strings, CRC-based name hashes, string splitting and path slashes, and code-page
 * conversion through the Windows API. Each function stands alone and shares no state.
 */
#include "core/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <zlib.h>

#include "core/Vector2.h"
#include "platform/win32/windows.h"

u32 AnsiCodePage()
{
    return GetACP();
}

// fmod keeps the sign of a, so r lies strictly within ±2π; one step of 2π folds it into [-π, π],
// e.g. 5 gives 5 - 2π, about -1.28.
float NormalizeAngle(float a)
{
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    float r = std::fmod(a, twoPi);
    if (r < -std::numbers::pi_v<float>)
        r += twoPi;
    else if (r > std::numbers::pi_v<float>)
        r -= twoPi;
    return r;
}

bool IntersectSegments(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2)
{
    const Vector2 da = a2 - a1;
    const Vector2 db = b2 - b1;
    if (da.Dot(da) < 1e-8f || db.Dot(db) < 1e-8f)
        return false;
    Vector2 na = da;
    na.Normalize();
    Vector2 nb = db;
    nb.Normalize();
    Vector2 n(-da.y, da.x);
    n.Normalize();

    // t is how far b1 lies off the line through segment a, measured along its unit normal n; near
    // 0, b1 is on that line and is itself taken as the meeting point.
    const float t = n.Dot(a1 - b1);
    Vector2 p = b1;
    if (std::fabs(t) >= 1e-4f) {
        // s is the cosine between b's direction and n; near 0 the segments are parallel and, with
        // b1 off a's line, cannot meet. Otherwise moving t / s along b lands on a's line.
        const float s = nb.Dot(n);
        if (std::fabs(s) < 1e-4f)
            return false;
        p = b1 + nb * (t / s);
    }
    // The distances along each segment to the meeting point must fall strictly inside both, 1e-4
    // clear of every end, so segments that only touch at an end do not count.
    const float ua = na.Dot(p - a1);
    const float ub = nb.Dot(p - b1);
    return 1e-4f < ua && ua < da.Length() - 1e-4f && 1e-4f < ub && ub < db.Length() - 1e-4f;
}

float Clamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

i32 TruncToInt(double value)
{
    // Checked before the cast, which is undefined out of range; -2147483648.9 still truncates to
    // INT32_MIN as a valid value.
    if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<i32>(value);
}

int TruncToIntLow32(double value)
{
    if (std::isnan(value) || value >= 9223372036854775808.0 || value <= -9223372036854775808.0)
        return 0;
    // Through 64 bits so that the low half survives, e.g. 4294967297.0 gives 1.
    const i64 wide = static_cast<i64>(value);
    return static_cast<int>(static_cast<u32>(static_cast<u64>(wide)));
}

float ToFloat(double value)
{
    const double limit = 3.4028235677973366e38;
    if (value >= limit)
        return HUGE_VALF;
    if (value <= -limit)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

int ClampInt(int v, int lo, int hi)
{
    if (v < lo)
        return lo;
    return v < hi ? v : hi;
}

std::string Format(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    FormatV(out, format, args);
    va_end(args);
    return out;
}

void FormatV(std::string& out, const char* format, va_list args)
{
    // vsnprintf uses up its va_list, so the length is measured on a copy and args stays intact for
    // the real write; size + 1 leaves room for the closing zero the string already holds.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    out.clear();
    if (length <= 0)
        return;
    out.resize(static_cast<size_t>(length));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
}

u32 NameHash(const void* data, u32 length)
{
    if (!data || length == 0)
        return 0;
    return static_cast<u32>(crc32(0L, static_cast<const Bytef*>(data), length));
}

u32 NameHash(const std::string& name)
{
    return NameHash(name.data(), static_cast<u32>(name.size()));
}

void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    pieces.clear();
    size_t start = 0;
    // Going on while start equals the size reads the piece after the last separator; empty pieces
    // are dropped, so "a;;b;" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string NormalizePath(const std::string& path, bool trailingSlash)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    if (result.empty())
        return result;
    // Only one slash is added or removed, so "a//" without a trailing slash becomes "a/".
    if (trailingSlash) {
        if (result.back() != '/')
            result += '/';
    } else if (result.back() == '/') {
        result.pop_back();
    }
    return result;
}

WString MultiByteToWString(const char* text, u32 codePage)
{
    if (!text)
        return WString();
    return StringToWString(std::string(text), codePage);
}

WString StringToWString(const std::string& text, u32 codePage)
{
    if (text.empty())
        return WString();
    // The first call measures and the second converts; a zero byte in the text converts to a zero
    // character, and the result ends at the first one.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return WString();
    WString result(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    const size_t nul = result.find(u'\0');
    if (nul != WString::npos)
        result.resize(nul);
    return result;
}

std::string WStringToString(const WString& text, u32 codePage)
{
    if (text.empty())
        return std::string();
    // Characters that an ANSI code page cannot hold become '_'; UTF-8 holds
    // every character and takes no replacement.
    const char* replacement = codePage == CODEPAGE_UTF8 ? nullptr : "_";
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
        replacement, nullptr);
    if (length <= 0)
        return std::string();
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), length, replacement,
        nullptr);
    const size_t nul = result.find('\0');
    if (nul != std::string::npos)
        result.resize(nul);
    return result;
}
