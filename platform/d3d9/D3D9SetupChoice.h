#pragma once
// Which of the OpenGL device's two setups a draw gets (see D3D9GLDevice.h
// for what each does and why): the fast one where it draws exactly what
// the precise one draws, the precise parts that matter everywhere else.
// Everything here is decided from the draw's vertices and state alone.
#include "platform/d3d9/D3D9DrawState.h"

class D3D9SetupChoice {
public:
    // The parts of the precise setup: varyings interpolated with
    // perspective, textures filtered as asked (never sampled as points
    // instead), a depth/stencil buffer attached to the target, and the back
    // buffer off screen for the rest of the frame. The device's own choice
    // gives only kPerspective and kOffScreen: sampling as points is chosen
    // only where it reads the very texel a filter would, and a depth/stencil
    // buffer changes no pixel of any draw, only the driver's path. kFiltered
    // and kDepthStencil belong to the forced setup, the reference that
    // keeps the driver on its exact path for every draw.
    enum PrecisePart : unsigned { kPerspective = 1, kFiltered = 2, kDepthStencil = 4, kOffScreen = 8, kAllParts = 15 };

    // The PrecisePart bits a draw is given: all of them when the precise
    // setup is forced on every draw.
    static unsigned PreciseParts(const D3D9DrawState& state, const D3D9DrawBatch& batch, bool preciseEverywhere);
    // Whether every vertex of the draw lies inside its target, away from
    // the edges.
    static bool InsideTarget(const D3D9DrawState& state, const D3D9DrawBatch& batch);
    // Samples textures that the draw's triangles map one texel to one pixel,
    // texel centre on pixel centre, without filtering: a linear filter reads
    // exactly the texel there too, and the rasteriser copies texels much
    // faster than it filters them.
    static void SampleAlignedTexelsAsPoints(D3D9DrawState& state, const D3D9DrawBatch& batch);
    // Whether the draw's triangles map the texture of a stage one texel to
    // one pixel, texel centre on pixel centre, inside the texture.
    static bool TexelsMeetPixels(const D3D9DrawState& state, const D3D9DrawBatch& batch, int stage);
};
