#pragma once
// Everything a draw of the OpenGL device needs from the Direct3D state,
// captured when the draw is issued (equal states let draws merge), and the
// rules read off it without asking GL: whether the combiner's alpha is 1,
// whether blending keeps an opaque source as it is, and whether a draw
// changes any pixel at all.
#include <array>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Pipeline.h"

class D3D9Surface;

struct D3D9DrawState {
    struct Sampler {
        DWORD magFilter = 0, minFilter = 0, addressU = 0, addressV = 0, border = 0;
        bool operator==(const Sampler&) const = default;
    };
    D3D9Surface* target = nullptr;
    D3D9PrimitiveClass primitives = D3D9PrimitiveClass::Triangles;
    D3D9Surface* textures[2] = {nullptr, nullptr};
    std::array<DWORD, 4> colorStage[2]{};
    std::array<DWORD, 4> alphaStage[2]{};
    Sampler samplers[2];
    DWORD textureFactor = 0;
    bool blend = false;
    DWORD srcBlend = 0, destBlend = 0, blendOp = 0, srcBlendAlpha = 0, destBlendAlpha = 0, blendOpAlpha = 0;
    bool stencil = false;
    DWORD stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilWriteMask = 0, stencilFail = 0, stencilPass = 0;
    DWORD colorWrite = 0;
    // The pixels the draw may touch, in Direct3D rows: left, top, right,
    // bottom (ends excluded). The viewport, or less where the stencil test
    // is kept as a rectangle.
    std::array<int, 4> scissor{};
    unsigned precise = 0; // D3D9SetupChoice::PrecisePart bits
    bool operator==(const D3D9DrawState&) const = default;

    // Whether the combiner gives alpha 1 for vertices with alpha 1, for a
    // texture in stage 0 with alpha 1 everywhere (textureOpaque) or not.
    static bool AlphaIsOne(const D3D9DrawState& state, bool textureOpaque);
    // Whether blending, if on, gives the source itself for a draw whose
    // alpha is 1 everywhere (opaque).
    static bool BlendKeepsSource(const D3D9DrawState& state, bool opaque);
    // Whether the draw leaves every pixel of its target as it is: it writes
    // no colour, or it blends a source whose alpha is 0 everywhere with
    // factors that keep the destination, and touches no stencil.
    static bool ChangesNothing(const D3D9DrawState& state, const D3D9DrawBatch& batch);
};
