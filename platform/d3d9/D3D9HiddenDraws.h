#pragma once
// Which parts of a merged draw the OpenGL device may leave out because
// later parts of the same draw hide them: each rectangle (six vertices) or
// other part of the draw is a piece with the pixels it may touch and the
// pixels it replaces whatever their colour, and a piece whose pixels the
// pieces after it all replace is never seen. Decided from vertices, state
// and the texture's opaque texels alone; every answer may say less than
// the truth, never more.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/d3d9/D3D9CoverMask.h"
#include "platform/d3d9/D3D9DrawState.h"

class D3D9HiddenDraws {
public:
    using Rect = D3D9CoverMask::Rect;

    // A part of the queued draw: one of its rectangles (six vertices), or
    // all of a draw that is not made of rectangles.
    struct Piece {
        size_t first = 0, count = 0; // vertices of the queued draw
        Rect bounds{};               // the pixels it may touch
        Rect opaque{};               // the pixels it replaces whatever their colour (may be empty)
    };

    // Forgets the pieces (the queued draw was drawn or dropped).
    void Clear();
    // Adds the pieces of a draw whose vertices were added to the queued
    // one from vertex `first` on. textureBox: the opaque box of the texture
    // in stage 0 (see OpaqueBox), empty when there is none.
    void AddPieces(const D3D9DrawState& state, const D3D9DrawBatch& batch, size_t first, const Rect& textureBox);
    // Whether a piece may hide one before it (else LeaveOutHidden keeps all).
    bool MayHide() const { return pendingHides_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }
    // Leaves out the pieces that later pieces hide, moving the vertices of
    // the rest together (`floatsPerVertex` floats each, `count` in all) in
    // a target of width x height pixels; the vertices left.
    size_t LeaveOutHidden(float* vertices, size_t floatsPerVertex, size_t count, int width, int height);

    // The pixels of a rectangle (six vertices covering `rect`) that the
    // draw replaces with alpha-1 colour under blending that keeps such a
    // source: empty when none.
    Rect ReplacedPixels(const D3D9DrawState& state, const D3D9ScreenVertex* v, const Rect& rect,
        const Rect& textureBox);
    // The same for two triangles (six vertices) that make a turned or
    // sheared rectangle, the image of an axis-aligned rectangle of texels:
    // a square of the pixels it replaces (empty when none is found).
    static Rect TurnedReplacedPixels(const D3D9DrawState& state, const D3D9ScreenVertex* v, const Rect& textureBox);

    // The pixels [from, to) of [first, end) along one axis whose filter
    // footprint lies in the texels [boxFrom, boxTo): the texel coordinate
    // is t0 at pixel coordinate p0 and t1 at p1.
    static bool FootprintSpan(int first, int end, double p0, double p1, double t0, double t1, int boxFrom, int boxTo,
        int& from, int& to);
    // Whether every pixel of a surface has alpha 1 (a render target's
    // pixels are drawn by GL and unknown here).
    static bool Opaque(const D3D9Surface& surface);
    // Texels of a surface that all have alpha 1 (empty when none are found).
    static Rect OpaqueBox(const D3D9Surface& surface, bool opaque);
    // The pixels that triangles with these vertices may touch, within
    // `clip` (pixel centres lie on whole numbers).
    static Rect Bounds(const D3D9ScreenVertex* vertices, size_t count, const Rect& clip);

private:
    // The pixels the last rectangle looked at replaces, for its shape:
    // corners relative to the pixel at its upper left, texture coordinates
    // and texture size, and the texture's opaque box.
    struct ReplacedShape {
        std::array<double, 10> key{};
        Rect box{};
        bool found = false;
        Rect replaced{}; // relative to that pixel
    };

    std::vector<Piece> pieces_; // of the queued draw
    bool pendingHides_ = false; // a piece of the queued draw may hide one before it
    D3D9CoverMask cover_;
    ReplacedShape lastShape_;
    std::vector<bool> hidden_;
};
