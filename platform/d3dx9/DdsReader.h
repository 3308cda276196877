#pragma once
// DirectDraw Surface files: the top level of the first surface, from
// uncompressed 16-, 24- and 32-bit RGB(A) and luminance data with any
// channel masks, or from DXT1, DXT3 and DXT5 blocks.
#include "platform/d3dx9/DecodedImage.h"

// "DDS " at the start.
bool IsDdsFile(const unsigned char* data, size_t size);
bool ReadDds(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
