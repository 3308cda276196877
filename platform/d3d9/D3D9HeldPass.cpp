/*
 * Holds the pass of a render texture and compares passes step by step. StartsPass decides whether
 * a clear opens a pass, and Start records that clear as the first step. Joins and Add append the
 * draws that write the texture without reading it, and Take hands the steps over and leaves none
 * held. PassStep equality lets the device tell whether a held pass repeats the one that made the
 * texture's present pixels.
 */
#include "platform/d3d9/D3D9HeldPass.h"

#include <cstring>
#include <utility>

#include "platform/d3d9/D3D9Surface.h"

bool D3D9HeldPass::PassStep::operator==(const PassStep& o) const
{
    if (clear != o.clear)
        return false;
    // Clears compare only their own fields, and draws only theirs, so unused fields never make two
    // steps differ.
    if (clear)
        return rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right
            && rect.bottom == o.rect.bottom && flags == o.flags && color == o.color && stencil == o.stencil;
    // Vertices compared bit for bit: the same draw makes the same pixels.
    return state == o.state && versions == o.versions && batch.primitives == o.batch.primitives
        && batch.vertices.size() == o.batch.vertices.size()
        && std::memcmp(batch.vertices.data(), o.batch.vertices.data(), batch.vertices.size() * sizeof(D3D9ScreenVertex))
        == 0;
}

bool D3D9HeldPass::StartsPass(const D3D9Surface& target, const D3D9Surface& backBuffer, const RECT& r, DWORD flags)
{
    const bool whole = r.left <= 0 && r.top <= 0 && r.right >= static_cast<LONG>(target.Width())
        && r.bottom >= static_cast<LONG>(target.Height());
    // A clear that also touches depth or stencil starts no pass. The rectangle may reach past the
    // edges: for a 256×128 texture, both (0,0,256,128) and (-1,-1,300,200) count as whole.
    return &target != &backBuffer && target.IsRenderTarget() && flags == D3DCLEAR_TARGET && whole;
}

void D3D9HeldPass::Start(D3D9Surface& target, const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil)
{
    target_ = &target;
    steps_.clear();
    steps_.push_back(PassStep{true, rect, flags, color, stencil, {}, {}, {}});
}

bool D3D9HeldPass::Joins(const D3D9DrawState& state) const
{
    return target_ && state.target == target_ && state.textures[0] != target_ && state.textures[1] != target_;
}

void D3D9HeldPass::Add(const D3D9DrawState& state, const D3D9DrawBatch& batch, const Versions& versions)
{
    steps_.push_back(PassStep{false, {}, 0, 0, 0, state, batch, versions});
}

std::vector<D3D9HeldPass::PassStep> D3D9HeldPass::Take()
{
    // With no target, Joins is false until the next Start. Clearing the moved-from vector leaves
    // it known to be empty.
    target_ = nullptr;
    std::vector<PassStep> steps = std::move(steps_);
    steps_.clear();
    return steps;
}
