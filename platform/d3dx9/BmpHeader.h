#pragma once
// The header of an uncompressed BMP (BI_RGB, or BI_BITFIELDS at 16 and 32
// bits per pixel) with an OS/2 core header (12 bytes) or a
// BITMAPINFOHEADER or one of its later versions (40, 56, 108, 124 bytes).
// Reading it checks that it describes an image and that the file holds all
// the pixel data it promises, so decoding never makes up pixels for bytes
// that are not there.
#include <cstddef>
#include <cstdint>

struct BmpHeader {
    uint32_t headerSize = 0;
    uint32_t width = 0;
    uint32_t height = 0; // rows, whatever their order
    bool topDown = false;
    uint32_t bits = 0; // 1, 4, 8 (palette), 16, 24 or 32
    uint32_t compression = 0;
    size_t paletteAt = 0;
    uint32_t paletteEntrySize = 0; // 3 in a core header, 4 in the others
    uint32_t colours = 0;          // palette entries, at 8 bits per pixel or fewer
    size_t dataAt = 0;
    size_t rowBytes = 0; // a row's bytes, padded to 4
    // The channel masks the pixels are read with at 16 and 32 bits.
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// False for anything but a whole uncompressed BMP whose header this reader
// knows: a bit depth other than 1, 4, 8, 16, 24 or 32 (1, 4, 8 or 24 in a
// core header), planes other than 1, a compression other than BI_RGB or
// BI_BITFIELDS (the latter at 16 or 32 bits only), masks that pick no
// colour, a width or height of 0 or above D3D9_MAX_TEXTURE_SIZE, a palette
// or pixel data that starts or ends past the end of the file. At 16, 24
// and 32 bits the pixel data must follow the header (and its masks)
// directly.
bool ReadBmpHeader(const unsigned char* data, size_t size, BmpHeader& header);
