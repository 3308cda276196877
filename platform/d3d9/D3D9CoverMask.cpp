/*
 * Keeps a one-bit-per-pixel mask in rows of 64-bit words: Add sets the bits of a clipped
 * rectangle, and Covers tests whether every bit of one is set. A dirty band of rows [dirtyTop_,
 * dirtyBottom_) bounds where bits can be set. Reset uses the band to zero only those rows when the
 * size is unchanged, and Covers uses it to fail early.
 */
#include "platform/d3d9/D3D9CoverMask.h"

#include <algorithm>

namespace {

// The bits of columns [from, to) within one 64-column word (0 <= from < to <= 64).
uint64_t Bits(int from, int to)
{
    // A shift by 64 is undefined in C++, so a range ending at 64 takes all ones. For example,
    // Bits(3, 10) gives 0x3FF & ~0x7 = 0x3F8, which is columns 3 to 9.
    const uint64_t upper = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return upper & ~((uint64_t{1} << from) - 1);
}

} // namespace

void D3D9CoverMask::Reset(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Rounds up, so a width of 100 takes 2 words per row.
    const int words = (width + 63) / 64;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        wordsPerRow_ = words;
        bits_.assign(static_cast<size_t>(words) * static_cast<size_t>(height), 0);
    } else {
        // Same size: only the rows that Add may have touched hold bits, so only they are zeroed.
        std::fill(bits_.begin() + static_cast<std::ptrdiff_t>(dirtyTop_) * words,
            bits_.begin() + static_cast<std::ptrdiff_t>(dirtyBottom_) * words, 0);
    }
    dirtyTop_ = dirtyBottom_ = 0;
}

D3D9CoverMask::Rect D3D9CoverMask::Clip(const Rect& r) const
{
    return {std::clamp(r[0], 0, width_), std::clamp(r[1], 0, height_), std::clamp(r[2], 0, width_),
        std::clamp(r[3], 0, height_)};
}

bool D3D9CoverMask::Covers(const Rect& rect) const
{
    const Rect r = Clip(rect);
    if (r[0] >= r[2] || r[1] >= r[3])
        return true;
    // Rows outside the dirty band hold no set bits, so a rectangle reaching them cannot be
    // covered.
    if (r[1] < dirtyTop_ || r[3] > dirtyBottom_)
        return false;
    // For columns 60 to 130, the first word is 0 and the last is 2. firstBits is Bits(60, 64),
    // word 1 must be all ones, and lastBits is Bits(0, 2). When one word holds the whole span,
    // firstBits already has both ends and the last-word test is skipped.
    const int firstWord = r[0] / 64, lastWord = (r[2] - 1) / 64;
    const uint64_t firstBits = Bits(r[0] % 64, firstWord == lastWord ? (r[2] - 1) % 64 + 1 : 64);
    const uint64_t lastBits = Bits(0, (r[2] - 1) % 64 + 1);
    for (int y = r[1]; y < r[3]; ++y) {
        const uint64_t* row = bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_);
        if ((row[firstWord] & firstBits) != firstBits)
            return false;
        for (int w = firstWord + 1; w < lastWord; ++w)
            if (row[w] != ~uint64_t{0})
                return false;
        if (lastWord != firstWord && (row[lastWord] & lastBits) != lastBits)
            return false;
    }
    return true;
}

void D3D9CoverMask::Add(const Rect& rect)
{
    const Rect r = Clip(rect);
    if (r[0] >= r[2] || r[1] >= r[3])
        return;
    // Equal bounds mean an empty band, so the first rectangle sets the band rather than widening
    // it from row 0.
    if (dirtyTop_ == dirtyBottom_) {
        dirtyTop_ = r[1];
        dirtyBottom_ = r[3];
    } else {
        dirtyTop_ = std::min(dirtyTop_, r[1]);
        dirtyBottom_ = std::max(dirtyBottom_, r[3]);
    }
    const int firstWord = r[0] / 64, lastWord = (r[2] - 1) / 64;
    const uint64_t firstBits = Bits(r[0] % 64, firstWord == lastWord ? (r[2] - 1) % 64 + 1 : 64);
    const uint64_t lastBits = Bits(0, (r[2] - 1) % 64 + 1);
    for (int y = r[1]; y < r[3]; ++y) {
        uint64_t* row = bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_);
        row[firstWord] |= firstBits;
        for (int w = firstWord + 1; w < lastWord; ++w)
            row[w] = ~uint64_t{0};
        if (lastWord != firstWord)
            row[lastWord] |= lastBits;
    }
}

D3D9CoverMask::Rect D3D9CoverMask::Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
    // Disjoint inputs would give right < left. Raising right and bottom to left and top keeps the
    // result empty: {0,0,10,10} and {20,0,30,10} give {20,0,20,10}.
    r[2] = std::max(r[2], r[0]);
    r[3] = std::max(r[3], r[1]);
    return r;
}

bool D3D9CoverMask::Contains(const Rect& outer, const Rect& inner)
{
    if (inner[0] >= inner[2] || inner[1] >= inner[3])
        return true;
    return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
}
