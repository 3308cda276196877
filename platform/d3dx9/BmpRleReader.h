#pragma once
// Run-length compressed palette BMPs: 8 bits per pixel (BI_RLE8) and 4 bits
// per pixel (BI_RLE4), rows bottom-up, with a BITMAPINFOHEADER or a later
// version of it. BmpPaletteReader reads the uncompressed palette kinds and
// stb_image the others. Pixels the data skips (a delta, an early end of
// line or of the picture) take palette entry 0; an index past the palette is opaque black. The data must reach
// its end-of-picture code or fill the last row; data that stops before
// that, or a copy run cut short, is refused, and so is a picture of more
// pixels than 128 times its data's bytes (what runs of 255 pixels hold).
#include "platform/d3dx9/DecodedImage.h"

// "BM" with a header that asks for BI_RLE8 or BI_RLE4.
bool IsRleBmpFile(const unsigned char* data, size_t size);
bool ReadRleBmp(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
