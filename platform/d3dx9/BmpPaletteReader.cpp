/*
 * Decodes uncompressed palette BMPs into opaque ARGB pixels on top of ReadBmpHeader, which has
 * already checked that the palette and every padded row lie inside the file. IsPaletteBmpFile is
 * that same check limited to 8 bits or fewer, and ReadPaletteBmp with pixels false fills only
 * width and height.
 */
#include "platform/d3dx9/BmpPaletteReader.h"

#include "platform/d3dx9/BmpHeader.h"

bool IsPaletteBmpFile(const unsigned char* data, size_t size)
{
    BmpHeader header;
    return ReadBmpHeader(data, size, header) && header.bits <= 8;
}

bool ReadPaletteBmp(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    image = DecodedImage{};
    BmpHeader header;
    if (!ReadBmpHeader(data, size, header) || header.bits > 8)
        return false;
    image.width = header.width;
    image.height = header.height;
    if (!pixels)
        return true;
    // 256 entries suffice: header.colours never exceeds 1 << bits, and bits is at most 8.
    uint32_t palette[256];
    for (uint32_t i = 0; i < header.colours; ++i) {
        const unsigned char* entry = data + header.paletteAt + size_t{header.paletteEntrySize} * i; // blue, green, red
        palette[i] = 0xff000000u | static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8
            | entry[0];
    }
    const uint32_t bits = header.bits;
    const uint32_t indexMask = (1u << bits) - 1u;
    image.argb.resize(size_t{header.width} * header.height);
    for (uint32_t row = 0; row < header.height; ++row) {
        const unsigned char* source = data + header.dataAt + header.rowBytes * row;
        // Bottom-up files store the last image row first, so file row 0 goes to y = height - 1.
        const uint32_t y = header.topDown ? row : header.height - 1 - row;
        uint32_t* target = image.argb.data() + size_t{y} * header.width;
        for (uint32_t x = 0; x < header.width; ++x) {
            // Pixels fill each byte from its high bits down.
            const size_t bit = size_t{x} * bits;
            // At 4 bits, x = 3 gives bit 12: byte 1, shifted by 0, so its low nibble; at 1 bit, x
            // = 0 shifts by 7.
            const uint32_t index = (source[bit / 8] >> (8 - bits - bit % 8)) & indexMask;
            target[x] = index < header.colours ? palette[index] : 0xff000000u;
        }
    }
    return true;
}
