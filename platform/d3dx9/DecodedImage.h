#pragma once
// An image file decoded by one of the stand-in's own readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

struct DecodedImage {
    UINT width = 0;
    UINT height = 0;
    UINT mipLevels = 1;
    bool hasAlpha = false;
    std::vector<uint32_t> argb; // D3DFMT_A8R8G8B8 values, rows top-down
};

// Reads the header of an image file, or the whole of it: with pixels false
// only width, height, mip levels and alpha are filled, but the file must still
// hold all the pixel data its header promises. False for a damaged header,
// truncated data, or an image wider or taller than D3D9_MAX_TEXTURE_SIZE.
using ImageReader = bool (*)(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
