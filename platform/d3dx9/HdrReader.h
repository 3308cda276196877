#pragma once
// Radiance HDR pictures (RGBE, flat or run-length encoded scan lines, the
// usual "-Y height +X width" orientation). Colours become 8-bit values the
// way Direct3D converts floats to A8R8G8B8: clamped to 0..1, no gamma curve.
// (stb_image's reader is not used: this version loops forever on some
// truncated run-length data.)
#include "platform/d3dx9/DecodedImage.h"

// "#?RADIANCE" or "#?RGBE" at the start.
bool IsHdrFile(const unsigned char* data, size_t size);
bool ReadHdr(const unsigned char* data, size_t size, bool pixels, DecodedImage& image);
