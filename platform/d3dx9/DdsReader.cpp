/*
 * Reads the top mip level of a DDS file into a DecodedImage. ReadDds checks the magic and the two
 * record sizes, then copies the header fields into a Header. DataSize then checks the pixel format
 * and works out how many bytes the top level needs, setting hasAlpha; a file shorter than that is
 * refused before any pixel is read. When pixels are wanted, DXT data goes to DecodeBlocks and
 * uncompressed data to DecodePacked. Both write A8R8G8B8 values into an argb vector already sized
 * to width times height, and read their input without bounds checks, relying on that size check.
 */
#include "platform/d3dx9/DdsReader.h"

#include <bit>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 4 + 124; // magic, then the header record
constexpr uint32_t kPixelFormatAlphaPixels = 0x1;
constexpr uint32_t kPixelFormatFourCC = 0x4;
constexpr uint32_t kPixelFormatRgb = 0x40;
constexpr uint32_t kPixelFormatLuminance = 0x20000;

// Little-endian read of four bytes, byte by byte, so the pointer needs no alignment.
uint32_t U32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

// Packs the first four characters the way the header stores its code, so the result compares
// directly with Header::fourCC.
uint32_t FourCC(const char* code)
{
    return U32(reinterpret_cast<const unsigned char*>(code));
}

struct Header {
    uint32_t width = 0, height = 0, mipLevels = 0;
    uint32_t flags = 0, fourCC = 0, bits = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
};

// One channel of a packed pixel, scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    // The mask must be nonzero, which MaskFits ensures for every mask passed here. top is the
    // channel's largest raw value; 64-bit arithmetic keeps value * 255 from overflowing for a full
    // 32-bit mask.
    const int shift = std::countr_zero(mask);
    const uint64_t top = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    // Rounded scaling: a 5-bit mask 0x7c00 gives shift 10 and top 31, so a raw 16 becomes (4080 +
    // 15) / 31 = 132, and 31 becomes 255.
    return static_cast<uint32_t>((value * 255 + top / 2) / top);
}

// The colours of a DXT colour block: two R5G6B5 end points and two
// colours between them; with three-colour mode allowed (DXT1) and
// c0 <= c1, the third is the middle and the fourth transparent black.
void BlockColours(const unsigned char* block, bool threeColourMode, uint32_t colours[4])
{
    const uint32_t c0 = block[0] | (block[1] << 8);
    const uint32_t c1 = block[2] | (block[3] << 8);
    uint32_t rgb[4][3];
    for (int i = 0; i < 2; ++i) {
        const uint32_t c = i == 0 ? c0 : c1;
        const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        // Bit replication widens 5 and 6 bits to 8, so 31 maps to 255 and 0 to 0.
        rgb[i][0] = (r << 3) | (r >> 2);
        rgb[i][1] = (g << 2) | (g >> 4);
        rgb[i][2] = (b << 3) | (b >> 2);
    }
    // Compares the raw 16-bit end points; DXT3 and DXT5 colour blocks always use four colours.
    const bool four = !threeColourMode || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        if (four) {
            rgb[2][k] = (2 * rgb[0][k] + rgb[1][k] + 1) / 3;
            rgb[3][k] = (rgb[0][k] + 2 * rgb[1][k] + 1) / 3;
        } else {
            rgb[2][k] = (rgb[0][k] + rgb[1][k]) / 2;
            rgb[3][k] = 0;
        }
    }
    for (int i = 0; i < 4; ++i)
        colours[i] = 0xff000000u | (rgb[i][0] << 16) | (rgb[i][1] << 8) | rgb[i][2];
    // rgb[3] alone would give opaque black, so the whole value is cleared to make alpha 0.
    if (!four)
        colours[3] = 0;
}

// The sixteen alpha values of a DXT5 alpha block.
void Dxt5Alphas(const unsigned char* block, uint32_t alphas[16])
{
    uint32_t table[8];
    table[0] = block[0];
    table[1] = block[1];
    // When a0 > a1 there are six interpolated steps; otherwise four, plus fixed 0 and 255.
    if (table[0] > table[1]) {
        for (uint32_t i = 1; i < 7; ++i)
            table[i + 1] = ((7 - i) * table[0] + i * table[1] + 3) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i)
            table[i + 1] = ((5 - i) * table[0] + i * table[1] + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // 48 bits of 3-bit indices, pixel i at bits 3i, in row-major order.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alphas[i] = table[(bits >> (3 * i)) & 7];
}

void DecodeBlocks(const unsigned char* data, const Header& h, DecodedImage& image)
{
    const bool dxt1 = h.fourCC == FourCC("DXT1");
    const bool dxt3 = h.fourCC == FourCC("DXT3");
    // DXT3 and DXT5 blocks hold 8 alpha bytes followed by an 8-byte colour block.
    const size_t blockSize = dxt1 ? 8 : 16;
    const uint32_t blocksWide = (h.width + 3) / 4, blocksHigh = (h.height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const unsigned char* block = data + (static_cast<size_t>(by) * blocksWide + bx) * blockSize;
            uint32_t alphas[16];
            // Left at 255 for DXT1, whose alpha comes from the colour table instead.
            for (uint32_t& a : alphas)
                a = 255;
            if (dxt3) {
                for (int i = 0; i < 16; ++i)
                    alphas[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
            } else if (!dxt1) {
                Dxt5Alphas(block, alphas);
            }
            const unsigned char* colourBlock = dxt1 ? block : block + 8;
            uint32_t colours[4];
            BlockColours(colourBlock, dxt1, colours);
            const uint32_t indices = U32(colourBlock + 4);
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks can run past the image: a width of 5 gives 2 blocks, and pixels with
                // x from 5 to 7 are dropped.
                if (x >= h.width || y >= h.height)
                    continue;
                uint32_t pixel = colours[(indices >> (2 * i)) & 3];
                if (!dxt1)
                    pixel = (pixel & 0x00ffffffu) | (alphas[i] << 24);
                image.argb[static_cast<size_t>(y) * h.width + x] = pixel;
            }
        }
    }
}

void DecodePacked(const unsigned char* data, const Header& h, DecodedImage& image)
{
    // 2, 3 or 4 bytes per pixel, since DataSize accepts only 16, 24 and 32 bits.
    const size_t bytes = h.bits / 8;
    const bool luminance = (h.flags & kPixelFormatLuminance) != 0;
    for (size_t i = 0; i < image.argb.size(); ++i) {
        uint32_t pixel = 0;
        for (size_t b = 0; b < bytes; ++b)
            pixel |= static_cast<uint32_t>(data[i * bytes + b]) << (8 * b);
        const uint32_t r = Channel(pixel, h.masks[0]);
        const uint32_t g = luminance ? r : Channel(pixel, h.masks[1]);
        const uint32_t b = luminance ? r : Channel(pixel, h.masks[2]);
        // hasAlpha is set only when the alpha mask fits, so the mask is never zero here.
        const uint32_t a = image.hasAlpha ? Channel(pixel, h.masks[3]) : 255;
        image.argb[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

bool MaskFits(uint32_t mask, uint32_t bits)
{
    // The bits == 32 case avoids a 32-bit shift by 32.
    return mask != 0 && (bits == 32 || (mask >> bits) == 0);
}

// The size of the top level's data, or 0 when the pixel format is not one
// this reader decodes.
uint64_t DataSize(const Header& h, bool& hasAlpha)
{
    const uint64_t w = h.width, hgt = h.height;
    if (h.flags & kPixelFormatFourCC) {
        if (h.fourCC == FourCC("DXT1")) {
            hasAlpha = true; // a block may hold transparent black
            return ((w + 3) / 4) * ((hgt + 3) / 4) * 8;
        }
        if (h.fourCC == FourCC("DXT3") || h.fourCC == FourCC("DXT5")) {
            hasAlpha = true;
            return ((w + 3) / 4) * ((hgt + 3) / 4) * 16;
        }
        return 0;
    }
    if (h.bits != 16 && h.bits != 24 && h.bits != 32)
        return 0;
    if (h.flags & kPixelFormatLuminance) {
        if (!MaskFits(h.masks[0], h.bits))
            return 0;
    } else if (!(h.flags & kPixelFormatRgb) || !MaskFits(h.masks[0], h.bits) || !MaskFits(h.masks[1], h.bits)
        || !MaskFits(h.masks[2], h.bits)) {
        return 0;
    }
    hasAlpha = (h.flags & kPixelFormatAlphaPixels) != 0 && MaskFits(h.masks[3], h.bits);
    // 64-bit product of edges already limited to D3D9_MAX_TEXTURE_SIZE; only the top level is
    // counted.
    return w * hgt * (h.bits / 8);
}

} // namespace

bool IsDdsFile(const unsigned char* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool ReadDds(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    if (!IsDdsFile(data, size) || size < kHeaderSize)
        return false;
    const unsigned char* record = data + 4;
    const unsigned char* format = record + 72;
    // Both records must state their own sizes, 124 and 32.
    if (U32(record) != 124 || U32(format) != 32)
        return false;
    Header h;
    // The record stores height before width.
    h.height = U32(record + 8);
    h.width = U32(record + 12);
    h.mipLevels = U32(record + 24);
    h.flags = U32(format + 4);
    h.fourCC = U32(format + 8);
    h.bits = U32(format + 12);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = U32(format + 16 + 4 * i);
    if (h.width == 0 || h.height == 0 || h.width > D3D9_MAX_TEXTURE_SIZE || h.height > D3D9_MAX_TEXTURE_SIZE)
        return false;
    bool hasAlpha = false;
    const uint64_t needed = DataSize(h, hasAlpha);
    // Because size >= kHeaderSize was checked first, the subtraction cannot wrap.
    if (needed == 0 || needed > size - kHeaderSize)
        return false;

    image = DecodedImage{};
    image.width = h.width;
    image.height = h.height;
    // A mip count of 0 is treated as 1.
    image.mipLevels = h.mipLevels == 0 ? 1 : h.mipLevels;
    image.hasAlpha = hasAlpha;
    // The header-only path still requires all the top level's data to be present.
    if (!pixels)
        return true;
    // Zero-filled first; DecodeBlocks then writes only the pixels inside the image, and
    // DecodePacked writes every one.
    image.argb.assign(static_cast<size_t>(h.width) * h.height, 0);
    if (h.flags & kPixelFormatFourCC)
        DecodeBlocks(data + kHeaderSize, h, image);
    else
        DecodePacked(data + kHeaderSize, h, image);
    return true;
}
