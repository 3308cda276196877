/*
 * Decides, for each draw and clear that uses the stencil, whether the nested-rectangle model can
 * answer it or the stencil buffer must take over. Take turns tests of the innermost level into a
 * scissor box and takes in counting rectangles. TakeClear restarts the model on a whole-target
 * clear. Materialised drops the model once the buffer holds the contents, after which Take returns
 * Draw for every later draw until a whole clear brings the model back.
 */
#include "platform/d3d9/D3D9StencilModel.h"

#include "platform/d3d9/D3D9CoverMask.h"
#include "platform/d3d9/D3D9RectangleGeometry.h"

D3D9StencilModel::Outcome D3D9StencilModel::Take(D3D9DrawState& d, const D3D9DrawBatch& batch, int width, int height)
{
    if (!modelled)
        return Outcome::Draw;
    // Every pixel of the innermost rectangle holds `top`, and every other
    // pixel less (the counts never wrap).
    const DWORD top = base + static_cast<DWORD>(nested.size());
    // A draw passes exactly inside nested.back(), or everywhere when nested is empty, when it
    // tests EQUAL to top with a full mask; e.g. base 0 and two rectangles give top 2, so a
    // reference of 2 passes inside the second rectangle only.
    const bool testsTop = d.stencilFunc == D3DCMP_EQUAL && d.stencilMask == 0xff && d.stencilRef == top;
    const bool keeps = d.stencilWriteMask == 0
        || (d.stencilFail == D3DSTENCILOP_KEEP && d.stencilPass == D3DSTENCILOP_KEEP);
    // A draw that changes no stencil value and passes either everywhere or only at top needs no
    // stencil at all, so its stencil state is cleared before it is drawn.
    if (keeps && (d.stencilFunc == D3DCMP_ALWAYS || testsTop)) {
        if (d.stencilFunc == D3DCMP_EQUAL && !nested.empty())
            d.scissor = D3D9CoverMask::Intersect(d.scissor, nested.back());
        d.stencil = false;
        d.stencilFunc = d.stencilRef = d.stencilMask = d.stencilWriteMask = d.stencilFail = d.stencilPass = 0;
        return Outcome::Draw;
    }
    const bool up = d.stencilPass == D3DSTENCILOP_INCR || d.stencilPass == D3DSTENCILOP_INCRSAT;
    const bool down = d.stencilPass == D3DSTENCILOP_DECR || d.stencilPass == D3DSTENCILOP_DECRSAT;
    Rect rect{};
    if (testsTop && d.colorWrite == 0 && d.stencilWriteMask == 0xff && d.stencilFail == D3DSTENCILOP_KEEP
        && (up || down) && D3D9RectangleGeometry::RectangleOf(batch, rect)) {
        const Rect whole{0, 0, width, height};
        rect = D3D9CoverMask::Intersect(rect, d.scissor);
        // Counting up is modelled only while top stays below 0xff, so the count after the push is
        // at most 0xff and the 8-bit value never saturates or wraps.
        if (up && top < 0xff) {
            nested.push_back(D3D9CoverMask::Intersect(rect, nested.empty() ? whole : nested.back()));
            return Outcome::LeaveOut;
        }
        // A decrement undoes the innermost level only if it covers all of that rectangle; a
        // partial one leaves a shape the model cannot hold, so the draw falls through to
        // Materialise.
        if (down && !nested.empty() && D3D9CoverMask::Contains(rect, nested.back())) {
            nested.pop_back();
            return Outcome::LeaveOut;
        }
    }
    // Beyond rectangles: the stencil buffer takes over.
    return Outcome::Materialise;
}

bool D3D9StencilModel::TakeClear(DWORD value, bool whole)
{
    if (whole) {
        // One value everywhere: kept as that, not written.
        modelled = true;
        base = value;
        nested.clear();
        return true;
    }
    // A partial clear is taken only when it writes the value every pixel already holds, which
    // leaves the model unchanged.
    return modelled && nested.empty() && base == value;
}

void D3D9StencilModel::Materialised()
{
    modelled = false;
    nested.clear();
}
