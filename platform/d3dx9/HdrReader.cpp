#include "platform/d3dx9/HdrReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The next line without its line feed; false at the end of the data.
bool NextLine(const unsigned char* data, size_t size, size_t& pos, std::string& line)
{
    if (pos >= size)
        return false;
    const void* end = std::memchr(data + pos, '\n', size - pos);
    if (!end)
        return false;
    const size_t length = static_cast<const unsigned char*>(end) - (data + pos);
    line.assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length + 1;
    return true;
}

// "-Y height +X width", both from 1 to the largest texture edge.
bool ParseSize(const std::string& line, UINT& width, UINT& height)
{
    unsigned long h = 0, w = 0;
    char tail = 0;
    if (std::sscanf(line.c_str(), "-Y %lu +X %lu%c", &h, &w, &tail) != 2)
        return false;
    if (w == 0 || h == 0 || w > D3D9_MAX_TEXTURE_SIZE || h > D3D9_MAX_TEXTURE_SIZE)
        return false;
    width = static_cast<UINT>(w);
    height = static_cast<UINT>(h);
    return true;
}

uint32_t ToByte(unsigned mantissa, float scale)
{
    float v = static_cast<float>(mantissa) * scale;
    if (v > 1.0f)
        v = 1.0f;
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

uint32_t RgbeToArgb(const unsigned char* rgbe)
{
    if (rgbe[3] == 0)
        return 0xff000000u;
    const float scale = std::ldexp(1.0f, static_cast<int>(rgbe[3]) - (128 + 8));
    return 0xff000000u | (ToByte(rgbe[0], scale) << 16) | (ToByte(rgbe[1], scale) << 8) | ToByte(rgbe[2], scale);
}

// One run-length encoded scan line: after the 2, 2, width marker, each of
// the four components in turn as runs (count above 128: one byte repeated
// count - 128 times) and literals (count 1 to 128: that many bytes).
bool ReadRleLine(const unsigned char* data, size_t size, size_t& pos, UINT width, unsigned char* line)
{
    if (size - pos < 4 || data[pos] != 2 || data[pos + 1] != 2
        || static_cast<UINT>((data[pos + 2] << 8) | data[pos + 3]) != width)
        return false;
    pos += 4;
    for (int component = 0; component < 4; ++component) {
        UINT x = 0;
        while (x < width) {
            if (pos >= size)
                return false;
            unsigned count = data[pos++];
            const bool run = count > 128;
            if (run)
                count -= 128;
            if (count == 0 || count > width - x)
                return false;
            if (run) {
                if (pos >= size)
                    return false;
                for (unsigned i = 0; i < count; ++i)
                    line[(x + i) * 4 + component] = data[pos];
                ++pos;
            } else {
                if (size - pos < count)
                    return false;
                for (unsigned i = 0; i < count; ++i)
                    line[(x + i) * 4 + component] = data[pos + i];
                pos += count;
            }
            x += count;
        }
    }
    return true;
}

} // namespace

bool IsHdrFile(const unsigned char* data, size_t size)
{
    return (size >= 10 && std::memcmp(data, "#?RADIANCE", 10) == 0)
        || (size >= 6 && std::memcmp(data, "#?RGBE", 6) == 0);
}

bool ReadHdr(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    if (!IsHdrFile(data, size))
        return false;
    size_t pos = 0;
    std::string line;
    NextLine(data, size, pos, line);
    // Header lines up to an empty one; only RGBE colours are read.
    for (;;) {
        if (!NextLine(data, size, pos, line))
            return false;
        if (line.empty())
            break;
        if (line.rfind("FORMAT=", 0) == 0 && line != "FORMAT=32-bit_rle_rgbe")
            return false;
    }
    UINT width = 0, height = 0;
    if (!NextLine(data, size, pos, line) || !ParseSize(line, width, height))
        return false;

    // Scan lines 8 to 32767 pixels wide may be run-length encoded (they
    // start with 2, 2); anything else is flat RGBE, four bytes a pixel.
    const bool rle = width >= 8 && width < 32768 && size - pos >= 2 && data[pos] == 2 && data[pos + 1] == 2;
    if (!rle && (size - pos) / 4 / width < height)
        return false;

    image = DecodedImage{};
    image.width = width;
    image.height = height;
    if (!rle && !pixels)
        return true;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    std::vector<unsigned char> scanLine(static_cast<size_t>(width) * 4);
    for (UINT y = 0; y < height; ++y) {
        const unsigned char* rgbe = data + pos;
        if (rle) {
            if (!ReadRleLine(data, size, pos, width, scanLine.data()))
                return false;
            rgbe = scanLine.data();
        } else {
            pos += static_cast<size_t>(width) * 4;
        }
        for (UINT x = 0; x < width; ++x)
            argb[static_cast<size_t>(y) * width + x] = RgbeToArgb(rgbe + static_cast<size_t>(x) * 4);
    }
    if (pixels)
        image.argb = std::move(argb);
    return true;
}
