#pragma once
// One bit per pixel of a render target: the pixels that draws still to
// come replace whatever is drawn there before them. Rectangles are left,
// top, right, bottom in pixels, the ends excluded.
#include <array>
#include <cstdint>
#include <vector>

class D3D9CoverMask {
public:
    using Rect = std::array<int, 4>;

    // An empty mask of width x height pixels.
    void Reset(int width, int height);
    // Whether every pixel of the rectangle (cut to the mask) is set; true
    // for a rectangle with no pixel in the mask.
    bool Covers(const Rect& r) const;
    // Sets the pixels of the rectangle (cut to the mask).
    void Add(const Rect& r);

    // The pixels two rectangles share (empty, but not inverted, when none).
    static Rect Intersect(const Rect& a, const Rect& b);
    // Whether `outer` holds every pixel of `inner` (true for an empty one).
    static bool Contains(const Rect& outer, const Rect& inner);

private:
    Rect Clip(const Rect& r) const;

    int width_ = 0, height_ = 0;
    int wordsPerRow_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0; // the rows that may have bits set
    std::vector<uint64_t> bits_;
};
