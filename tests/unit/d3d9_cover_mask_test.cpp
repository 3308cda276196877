// The pixel mask that decides which rectangles later ones hide: every
// answer must be the one a plain grid of pixels gives, across the 64-pixel
// words of a row, at the mask's edges and after a reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/d3d9/D3D9CoverMask.h"

namespace {

using Rect = D3D9CoverMask::Rect;

// The same mask as a grid of pixels, with counts of the set ones for the
// questions (`Prepare` after the last `Add`).
struct Grid {
    Grid(int w, int h) : width(w), height(h), set(static_cast<size_t>(w * h), false) {}

    int width, height;
    std::vector<bool> set;
    std::vector<int> sums; // set pixels in [0, x) x [0, y), (width + 1) per row

    void Add(const Rect& r)
    {
        for (int y = std::max(r[1], 0); y < std::min(r[3], height); ++y)
            for (int x = std::max(r[0], 0); x < std::min(r[2], width); ++x)
                set[static_cast<size_t>(y * width + x)] = true;
    }
    void Prepare()
    {
        sums.assign(static_cast<size_t>((width + 1) * (height + 1)), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x + 1, y + 1) = At(x, y + 1) + At(x + 1, y) - At(x, y)
                    + (set[static_cast<size_t>(y * width + x)] ? 1 : 0);
    }
    int& At(int x, int y) { return sums[static_cast<size_t>(y * (width + 1) + x)]; }
    bool Covers(const Rect& r)
    {
        const int x0 = std::clamp(r[0], 0, width), x1 = std::clamp(r[2], 0, width);
        const int y0 = std::clamp(r[1], 0, height), y1 = std::clamp(r[3], 0, height);
        if (x0 >= x1 || y0 >= y1)
            return true;
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0) == (x1 - x0) * (y1 - y0);
    }
};

TEST(D3D9CoverMask, AnswersAsAGridOfPixels)
{
    constexpr int kWidth = 200, kHeight = 40;
    struct Case {
        const char* name;
        std::vector<Rect> added;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"one word", {{3, 2, 60, 30}}},
        {"ending on a word's last column", {{10, 5, 64, 20}}},
        {"ending a column before a word's end", {{0, 0, 63, 40}}},
        {"a lower rectangle, then a higher one", {{5, 20, 150, 40}, {5, 0, 150, 10}}},
        {"starting on a word's first column", {{64, 5, 128, 20}}},
        {"across three words", {{63, 1, 129, 39}}},
        {"two rectangles meeting at a word edge", {{0, 0, 64, 40}, {64, 0, 200, 40}}},
        {"two rectangles with a column between", {{0, 0, 100, 40}, {101, 0, 200, 40}}},
        {"beyond every edge", {{-20, -5, 260, 90}}},
        {"empty and inverted", {{50, 10, 50, 30}, {90, 30, 70, 10}}},
        {"the last partial word", {{190, 0, 200, 40}}},
    };
    // Every rectangle of a few edges in both directions, out of bounds too.
    const int xs[] = {-3, 0, 1, 3, 62, 63, 64, 65, 100, 101, 127, 128, 129, 190, 199, 200, 230};
    const int ys[] = {-2, 0, 1, 5, 20, 29, 30, 39, 40, 45};
    D3D9CoverMask mask;
    for (const Case& c : cases) {
        // The same mask object, reset: nothing of the case before is left.
        mask.Reset(kWidth, kHeight);
        Grid grid(kWidth, kHeight);
        for (const Rect& r : c.added) {
            mask.Add(r);
            grid.Add(r);
        }
        grid.Prepare();
        for (int x0 : xs)
            for (int x1 : xs)
                for (int y0 : ys)
                    for (int y1 : ys) {
                        const Rect r{x0, y0, x1, y1};
                        ASSERT_EQ(mask.Covers(r), grid.Covers(r))
                            << c.name << ": " << x0 << ", " << y0 << " to " << x1 << ", " << y1;
                    }
    }
}

TEST(D3D9CoverMask, ResizedByReset)
{
    D3D9CoverMask mask;
    mask.Reset(64, 8);
    mask.Add({0, 0, 64, 8});
    mask.Reset(130, 10);
    EXPECT_FALSE(mask.Covers({0, 0, 1, 1}));
    mask.Add({0, 0, 130, 10});
    EXPECT_TRUE(mask.Covers({-5, -5, 500, 500}));
    mask.Reset(0, 0);
    EXPECT_TRUE(mask.Covers({0, 0, 10, 10})) << "a mask without pixels: nothing to touch";
}

} // namespace
