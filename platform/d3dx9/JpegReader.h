#pragma once
// JPEG pictures through libjpeg-turbo: baseline and progressive, colour,
// grey or CMYK (plain, or inverted as Adobe's marker says). (stb_image's
// reader is not used: this version reads and writes past its Huffman
// tables on some damaged files.) A file whose data is cut short
// or damaged is refused, not shown half grey.
#include "platform/d3dx9/DecodedImage.h"

// A JPEG start-of-image marker at the start.
bool IsJpegFile(const unsigned char* data, size_t size);
bool ReadJpeg(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
