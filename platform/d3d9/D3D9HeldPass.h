#pragma once
// The held pass of a render texture: a render texture cleared whole starts
// a pass (the smooth material's blend is one), whose clear and draws are
// held until the device is asked for anything else or a surface is locked
// for writing. The device then carries it out, unless it is step for step
// the pass that made the texture's present pixels: another step, other
// vertices, or a texture whose pixels changed since make it differ. Every
// render-target switch costs the software rasteriser a round of its
// threads, and a still object with the smooth material switches twice a
// frame.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9DrawState.h"

class D3D9HeldPass {
public:
    // Per texture of a draw: its Version and the count of changes GL made
    // to its pixels.
    using Versions = std::array<std::array<uint64_t, 2>, 2>;

    // One step of a render texture's pass: the clear that starts it, or a
    // draw into it with the content versions of its textures.
    struct PassStep {
        bool clear = false;
        RECT rect{};
        DWORD flags = 0;
        D3DCOLOR color = 0;
        DWORD stencil = 0;
        D3D9DrawState state;
        D3D9DrawBatch batch;
        Versions versions{};
        bool operator==(const PassStep&) const;
    };

    // Whether a clear of `target` starts a pass: a render texture (not the
    // back buffer) cleared whole, colour alone.
    static bool StartsPass(const D3D9Surface& target, const D3D9Surface& backBuffer, const RECT& rect, DWORD flags);
    // Holds the clear that starts a pass of `target` (any pass held before
    // is taken first).
    void Start(D3D9Surface& target, const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil);
    // Whether a draw joins the held pass: it draws into the pass's texture
    // without reading it.
    bool Joins(const D3D9DrawState& state) const;
    void Add(const D3D9DrawState& state, const D3D9DrawBatch& batch, const Versions& versions);
    // The render texture whose pass is held, or null.
    D3D9Surface* Target() const { return target_; }
    // Hands the held pass over and holds none.
    std::vector<PassStep> Take();

private:
    D3D9Surface* target_ = nullptr;
    std::vector<PassStep> steps_;
};
