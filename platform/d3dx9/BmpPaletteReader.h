#pragma once
// Uncompressed palette BMPs: 1, 4 or 8 bits per pixel, rows bottom-up or
// top-down, with an OS/2 core header (3-byte palette entries) or a
// BITMAPINFOHEADER or a later version of it (4-byte entries). The palette
// holds the colours the header lists (all the depth allows when it lists
// none) that fit before the pixel data; an index past it is opaque black.
// A file cut short anywhere is refused (see BmpHeader.h).
#include "platform/d3dx9/DecodedImage.h"

// A whole uncompressed BMP at 8 bits per pixel or fewer.
bool IsPaletteBmpFile(const unsigned char* data, size_t size);
bool ReadPaletteBmp(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
