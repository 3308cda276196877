#pragma once
// Software rasteriser of the recording device: draws assembled triangles,
// lines and points with Direct3D 9's rules (pixel centres at integer
// coordinates, top-left fill rule on 1/256-pixel snapped vertices), the
// texture-stage combiner of the first two stages, sampler addressing and
// filtering, stencil test and operations, alpha blending and colour writes.
// Interpolation is affine (the engine's vertices all have w = 1).
#include <cstdint>

#include "platform/d3d9/D3D9DeviceState.h"
#include "platform/d3d9/D3D9Pipeline.h"

class D3D9Surface;

struct D3D9RasterTarget {
    uint32_t* color = nullptr;
    UINT width = 0, height = 0;
    uint8_t* stencil = nullptr; // null: the target has no stencil buffer
    RECT clip{};                // pixels outside are not touched (the viewport)
};

class D3D9SoftRaster {
public:
    // textures: the surfaces bound to stages 0 and 1 (null for none).
    static void Draw(const D3D9DrawBatch& batch, const D3D9DeviceState& state, const D3D9Surface* const textures[2],
        D3D9RasterTarget& target);
};
