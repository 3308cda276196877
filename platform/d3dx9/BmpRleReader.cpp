#include "platform/d3dx9/BmpRleReader.h"

#include <cstdint>

namespace {

constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr size_t kInfoHeaderAt = 14; // after the file header
constexpr size_t kSmallestInfoHeader = 40;
constexpr uint64_t kMostPixelsPerByte = 128; // 255 pixels in a run of two bytes, rounded up

uint32_t U16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t U32(const unsigned char* p)
{
    return U16(p) | U16(p + 2) << 16;
}

// Where the decoder puts the pixels: nowhere while only the header is read.
class Canvas {
public:
    Canvas(DecodedImage& image, const uint32_t* palette, uint32_t colours, bool pixels)
        : m_image(image),
          m_palette(palette),
          m_colours(colours),
          m_pixels(pixels)
    {
    }

    // Row counts from the bottom, as the data does.
    void Put(uint64_t x, uint64_t row, uint32_t index)
    {
        if (!m_pixels || x >= m_image.width || row >= m_image.height)
            return;
        const uint64_t y = m_image.height - 1 - row;
        m_image.argb[static_cast<size_t>(y * m_image.width + x)] = index < m_colours ? m_palette[index] : 0xff000000u;
    }

private:
    DecodedImage& m_image;
    const uint32_t* m_palette;
    uint32_t m_colours;
    bool m_pixels;
};

// The pixel of a run at position i: the byte itself, or its nibbles in
// turn, high one first.
uint32_t RunPixel(unsigned char value, uint64_t i, bool rle4)
{
    if (!rle4)
        return value;
    return (i % 2 == 0) ? value >> 4 : value & 0x0fu;
}

// Walks the run-length data from pos to the end of the file. True when it
// ends with its end-of-picture code or once every row has been reached.
bool DecodeRuns(const unsigned char* data, size_t size, size_t pos, bool rle4, const DecodedImage& image,
    Canvas& canvas)
{
    const uint64_t width = image.width;
    const uint64_t height = image.height;
    uint64_t x = 0;
    uint64_t row = 0;
    while (row < height) {
        if (size - pos < 2)
            return row + 1 == height && x >= width; // the last row full, its end code left out
        const unsigned char count = data[pos];
        const unsigned char value = data[pos + 1];
        pos += 2;
        if (count != 0) {
            for (uint64_t i = 0; i < count; ++i)
                canvas.Put(x + i, row, RunPixel(value, i, rle4));
            x += count;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // move right and up
            if (size - pos < 2)
                return false;
            x += data[pos];
            row += data[pos + 1];
            pos += 2;
        } else { // a copy of `value` pixels, padded to a 16-bit boundary
            const size_t bytes = rle4 ? (value + 1u) / 2u : value;
            if (size - pos < bytes)
                return false;
            for (uint64_t i = 0; i < value; ++i)
                canvas.Put(x + i, row, RunPixel(data[pos + (rle4 ? i / 2 : i)], i, rle4));
            x += value;
            pos += bytes;
            if (bytes % 2 != 0 && pos < size)
                ++pos;
        }
    }
    return true;
}

} // namespace

bool IsRleBmpFile(const unsigned char* data, size_t size)
{
    if (size < kInfoHeaderAt + kSmallestInfoHeader || data[0] != 'B' || data[1] != 'M')
        return false;
    if (U32(data + kInfoHeaderAt) < kSmallestInfoHeader)
        return false;
    const uint32_t compression = U32(data + 30);
    return compression == kRle8 || compression == kRle4;
}

bool ReadRleBmp(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    image = DecodedImage{};
    if (!IsRleBmpFile(data, size))
        return false;
    const uint64_t infoSize = U32(data + kInfoHeaderAt);
    const auto width = static_cast<int32_t>(U32(data + 18));
    const auto height = static_cast<int32_t>(U32(data + 22));
    const uint32_t planes = U16(data + 26);
    const uint32_t bits = U16(data + 28);
    const bool rle4 = U32(data + 30) == kRle4;
    uint32_t colours = U32(data + 46);
    const uint64_t dataAt = U32(data + 10);
    // Compressed pictures are stored bottom-up only.
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > D3D9_MAX_TEXTURE_SIZE
        || static_cast<uint32_t>(height) > D3D9_MAX_TEXTURE_SIZE || planes != 1 || bits != (rle4 ? 4u : 8u))
        return false;
    const uint32_t mostColours = 1u << bits;
    if (colours == 0 || colours > mostColours)
        colours = mostColours;
    const uint64_t paletteAt = kInfoHeaderAt + infoSize;
    if (paletteAt + uint64_t{4} * colours > size || dataAt < paletteAt || dataAt > size)
        return false;
    // A run of two bytes holds at most 255 pixels. A picture larger than its
    // data could hold in runs is refused, although codes that skip pixels
    // might describe it: so a few bytes never make a large picture.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMostPixelsPerByte * (size - dataAt))
        return false;
    uint32_t palette[256];
    for (uint32_t i = 0; i < colours; ++i) {
        const unsigned char* entry = data + paletteAt + uint64_t{4} * i; // blue, green, red, unused
        palette[i] = 0xff000000u | static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8
            | entry[0];
    }
    image.width = static_cast<UINT>(width);
    image.height = static_cast<UINT>(height);
    if (pixels)
        image.argb.assign(static_cast<size_t>(image.width) * image.height, palette[0]);
    Canvas canvas(image, palette, colours, pixels);
    if (!DecodeRuns(data, size, static_cast<size_t>(dataAt), rle4, image, canvas)) {
        image = DecodedImage{};
        return false;
    }
    return true;
}
