#pragma once
// Portable pixmaps and graymaps: P3 and P6 (RGB), P2 and P5 (grey), in
// text or binary, with 8- or 16-bit samples (maximum value 1 to 65535).
#include "platform/d3dx9/DecodedImage.h"

// "P2", "P3", "P5" or "P6" followed by white space.
bool IsPnmFile(const unsigned char* data, size_t size);
bool ReadPnm(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
