#pragma once
#include <cstdarg>
#include <string>
#include <vector>

#include "core/Types.h"

class Vector2;

// Code pages the engine converts between.
constexpr u32 CODEPAGE_UTF8 = 65001;
// The system's ANSI code page (Windows-1252 here), used for script text.
u32 AnsiCodePage();

float NormalizeAngle(float a);
bool IntersectSegments(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2);
float Clamp(float v, float lo, float hi);
int ClampInt(int v, int lo, int hi);
// Truncated toward zero to 32 bits; NaN and values outside the range give
// -2147483648 (what the processor's own conversion gives).
i32 TruncToInt(double value);
// Truncated toward zero to 64 bits with the low 32 bits kept; NaN and
// magnitudes of 2^63 or more give 0.
int TruncToIntLow32(double value);
// The nearest float; beyond the largest float plus half a step the
// infinity of that sign.
float ToFloat(double value);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FormatV(std::string& out, const char* format, va_list args);

// CRC-32 (ISO-HDLC, as zlib) of the bytes; 0 for no bytes.
u32 NameHash(const void* data, u32 length);
u32 NameHash(const std::string& name);

void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces);
std::string NormalizePath(const std::string& path, bool trailingSlash);

WString MultiByteToWString(const char* text, u32 codePage);
WString StringToWString(const std::string& text, u32 codePage);
std::string WStringToString(const WString& text, u32 codePage);
