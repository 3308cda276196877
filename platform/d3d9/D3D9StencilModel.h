#pragma once
// The stencil contents of a target as nested pixel rectangles, for as long
// as the stencil work keeps to clipping: a clear, then axis-aligned
// rectangles counted up (each where the count so far equals the test
// value) and down again, with draws between that pass where the count
// equals the innermost level. While the model holds, the counting draws
// are left out (they write no colour) and the draws that test get the
// scissor box of the innermost rectangle, which passes the same pixels.
// Anything else needs the stencil buffer itself (the device writes the
// rectangles into it, see D3D9GLDevice::MaterialiseStencil).
#include <array>
#include <vector>

#include "platform/d3d9/D3D9DrawState.h"

class D3D9StencilModel {
public:
    using Rect = std::array<int, 4>;

    // What becomes of a draw that uses the stencil.
    enum class Outcome {
        Draw,        // drawn as it is (its stencil test, if any, now the scissor box)
        LeaveOut,    // a counting rectangle, taken into the model
        Materialise, // the stencil buffer must hold the contents from now on
    };

    // While `modelled`, the stencil contents are `base` plus one for each
    // rectangle of `nested` a pixel lies in (each inside the one before),
    // and the buffer itself is stale.
    bool modelled = true;
    DWORD base = 0;
    std::vector<Rect> nested; // left, top, right, bottom (ends excluded)

    // Takes a draw that uses the stencil into a target of width x height
    // pixels whose contents are modelled, turning a test the model answers
    // into the draw's scissor box.
    Outcome Take(D3D9DrawState& state, const D3D9DrawBatch& batch, int width, int height);
    // A stencil clear to `value` of all of the target (whole) or of part of
    // it; false when the model cannot hold the result and the buffer must
    // be written and cleared instead.
    bool TakeClear(DWORD value, bool whole);
    // The buffer holds the contents from now on.
    void Materialised();
};
