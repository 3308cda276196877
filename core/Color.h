#pragma once
#include "core/Types.h"

// An RGBA colour; streams keep the bytes in the order r, g, b, a.
class Color {
public:
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    u8 a = 0;

    Color() = default;
    Color(u8 ar, u8 ag, u8 ab, u8 aa) : r(ar), g(ag), b(ab), a(aa) {}

    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // The device's 0xAARRGGBB form.
    u32 ToARGB() const
    {
        return (static_cast<u32>(a) << 24) | (static_cast<u32>(r) << 16) | (static_cast<u32>(g) << 8) | b;
    }
};
