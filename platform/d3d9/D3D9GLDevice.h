#pragma once
// The device of the real platform: OpenGL 3.3 core (loaded with libepoxy)
// on the SDL window of the game. Fixed-function work is emulated by one
// shader pair covering what the engine uses (two texture stages with the
// usual operations and arguments, texture factor); vertices are transformed
// on the CPU by the shared front end and handed to GL in Direct3D screen
// space, shifted by half a pixel so pixel centres meet.
//
// Every render target is a GL framebuffer whose row 0 is Direct3D's top
// row, so render textures sample the right way up. The back buffer is the
// window's own framebuffer when it can be (same size and alpha, and neither
// depth nor stencil), with GL's clip origin at the upper left, which saves
// a copy per frame; otherwise it is an off-screen framebuffer that Present
// flips and scales into the window. Render textures have no stencil buffer
// (the engine disables stencil while drawing into them).
//
// A software rasteriser (Mesa's llvmpipe) fills rectangles far faster when
// the framebuffer it draws into has no depth or stencil buffer, when the
// varyings are interpolated linearly and when texels are copied rather
// than filtered: it then takes a fast path of its own, which computes with
// less precision. Each draw gets one of two setups:
// - the fast one (linear varyings, textures mapped texel for pixel sampled
//   as points, the window as the back buffer) for pixel rectangles whose
//   textures, if any, are mapped one texel to one pixel, texel centre on
//   pixel centre: 1:1 sprites and backgrounds, solid fills, text;
// - the precise one for everything else: varyings interpolated with
//   perspective (all w are 1: the same values, by the driver's exact path)
//   wherever a texture is magnified, minified, turned, mirrored or shifted
//   by part of a texel, and the back buffer off screen for the rest of the
//   frame (and the next one) once a draw that is not made of pixel
//   rectangles (turned quads, polygons, lines) reaches past the target's
//   edges: the driver cuts such primitives at the edges off screen and
//   keeps them whole in the window, which moves single pixels on their
//   edges. Inside the target they are drawn alike either way.
// What decided this was measured: seeded random scenes of every kind the
// engine draws (tests/unit/render_precision_test.cpp), drawn with the
// device's choice and with the precise setup forced on every draw (plus a
// depth/stencil buffer attached, which keeps the driver off its fast path
// altogether; ENGINE_PRECISE_RENDER=1 or PlatformSetPreciseRendering):
// over 600 scenes (1,800 frames) one frame differs, in 83 pixels by one
// level. Linear varyings alone differed by up to 254 levels (magnified and
// turned textures shifted by texels), the window for every primitive that
// is not a pixel rectangle by up to 238 (single pixels on the edges of
// primitives crossing the target's edges), point sampling where texels
// meet pixels by nothing.
//
// A render texture cleared whole starts a pass (the smooth material's
// blend is one): its clear and draws are held until the device is asked
// for anything else or a surface is locked for writing, and carried out
// only when they differ from the pass that made the texture's present
// pixels (another step, other vertices, a texture whose pixels changed
// since). Every render-target switch costs the software rasteriser a
// round of its threads, and a still object with the smooth material
// switches twice a frame.
//
// Nothing tests depth here, and the back buffer's stencil buffer is
// attached only while draws that need it are drawn. Most stencil work is
// clipping to rectangles: a clear, then axis-aligned rectangles counted up
// (each where the count so far equals the test value) and down again, with
// draws between that pass where the count equals the innermost level.
// While the stencil work of a frame keeps to that pattern, the device
// keeps the stencil contents as nested pixel rectangles instead of in the
// buffer, leaves the counting draws out (they write no colour) and gives
// the draws that test the scissor box of the innermost rectangle, which
// passes the same pixels. Anything else writes the rectangles into the
// stencil buffer and goes on with it there. Consecutive draws with equal
// state are merged into one GL draw, in order, so nothing drawn changes (a
// draw the fast setup draws exactly joins a queued precise one). Draws that
// change no pixel (a layer of alpha 0 blended over the screen) are left
// out, and so are pieces of a merged draw that its later opaque rectangles,
// straight or turned, hide. OpenGL has no device loss: the device reports
// loss only in full screen while the window is minimised, then asks for a
// Reset once it is restored.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/D3D9CoverMask.h"
#include "platform/d3d9/D3D9Device.h"
#include "platform/d3d9/D3D9PresentPacer.h"

class D3D9GLDevice final : public D3D9Device {
public:
    // Creates the GL context on the window (made with SDL_WINDOW_OPENGL).
    // A zero back-buffer size takes the window's drawable size.
    static HRESULT Create(SDL_Window* window, D3DPRESENT_PARAMETERS* pp, D3D9GLDevice** ppDevice);
    ~D3D9GLDevice() override;

    // Forces the precise setup on every draw from the next one on (see
    // PlatformSetPreciseRendering), or lets the device choose per draw.
    void SetPreciseEverywhere(bool precise);

    // The parts of the precise setup: varyings interpolated with
    // perspective, textures filtered as asked (never sampled as points
    // instead), and a depth/stencil buffer attached to the target.
    enum PrecisePart : unsigned { kPerspective = 1, kFiltered = 2, kDepthStencil = 4, kOffScreen = 8, kAllParts = 15 };

    // The texture-stage settings a combiner program is compiled for: the
    // stage values that can change what is drawn, which stages have a
    // texture, and whether every vertex of the draw is white.
    struct CombinerKey {
        std::array<DWORD, 4> colorStage[2]{};
        std::array<DWORD, 4> alphaStage[2]{};
        bool hasTexture[2] = {false, false};
        bool whiteDiffuse = false;
        bool perspective = false;
        bool operator==(const CombinerKey&) const = default;
    };

protected:
    HRESULT DoTestCooperativeLevel() override;
    HRESULT DoReset(D3DPRESENT_PARAMETERS& pp) override;
    void AfterReset() override;
    HRESULT DoPresent() override;
    void DoClear(const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil) override;
    void DoDraw(const D3D9DrawBatch& batch) override;
    bool DoReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out) override;
    void OnSurfaceDestroyed(D3D9Surface* surface) override;
    void OnSurfaceLocked(D3D9Surface& surface) override;

private:
    struct DrawState;
    // One step of a render texture's pass: the clear that starts it, or a
    // draw into it with the content versions of its textures.
    struct PassStep;

    struct GLSurface {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        unsigned depthStencil = 0;
        uint64_t uploaded = 0;
        UINT width = 0, height = 0;
        bool ready = false;  // the GL objects exist
        bool opaque = false; // every texel has alpha 1
        // Texels that all have alpha 1: left, top, right, bottom (ends
        // excluded); empty when unknown.
        std::array<int, 4> opaqueBox{};
        bool window = false;          // the back buffer, drawn straight into the window now
        bool windowBacked = false;    // the back buffer, drawn into the window where it can
        bool stencil = false;         // has a stencil buffer
        bool stencilAttached = false; // the stencil buffer is attached to the framebuffer
        // While `modelled`, the stencil contents are `base` plus one for
        // each rectangle of `nested` a pixel lies in (each inside the one
        // before), and the buffer itself is stale.
        bool modelled = true;
        DWORD base = 0;
        std::vector<std::array<int, 4>> nested; // left, top, right, bottom (ends excluded)
        uint64_t generation = 0;                // counts the changes GL made to its pixels
        // A render texture's pixels as the pass that made them (none when
        // anything else changed them since).
        std::optional<std::vector<PassStep>> madeBy;
    };

    // Everything a draw needs from the device state, captured when the
    // draw is issued; equal states let draws merge.
    struct DrawState {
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
        // The pixels the draw may touch, in Direct3D rows: left, top,
        // right, bottom (ends excluded). The viewport, or less where the
        // stencil test is kept as a rectangle.
        std::array<int, 4> scissor{};
        unsigned precise = 0; // PrecisePart bits
        bool operator==(const DrawState&) const = default;
    };

    struct PassStep {
        bool clear = false;
        RECT rect{};
        DWORD flags = 0;
        D3DCOLOR color = 0;
        DWORD stencil = 0;
        DrawState state;
        D3D9DrawBatch batch;
        std::array<std::array<uint64_t, 2>, 2> versions{}; // per texture: its Version and generation
        bool operator==(const PassStep&) const;
    };

    // A part of the queued draw: one of its rectangles (six vertices), or
    // all of a draw that is not made of rectangles.
    struct Piece {
        size_t first = 0, count = 0; // vertices of the queued draw
        std::array<int, 4> bounds{}; // the pixels it may touch
        std::array<int, 4> opaque{}; // the pixels it replaces whatever their colour (may be empty)
    };

    // The pixels the last rectangle looked at replaces, for its shape:
    // corners relative to the pixel at its upper left, texture coordinates
    // and texture size, and the texture's opaque box.
    struct ReplacedShape {
        std::array<double, 10> key{};
        std::array<int, 4> box{};
        bool found = false;
        std::array<int, 4> replaced{}; // relative to that pixel
    };

    struct Combiner {
        CombinerKey key;
        unsigned program = 0; // 0: did not compile
        int uTFactor = -1;
    };

    D3D9GLDevice(SDL_Window* window, void* context, const D3DPRESENT_PARAMETERS& pp);
    DrawState CaptureState(D3D9PrimitiveClass primitives);
    // Draws a batch with the state captured for it.
    void Draw(DrawState state, const D3D9DrawBatch& batch);
    // Clears a rectangle of a target (DoClear without the held pass).
    void ClearRect(D3D9Surface& target, const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil);
    // The content versions of a state's textures.
    std::array<std::array<uint64_t, 2>, 2> ContentVersions(const DrawState& state) const;
    // Carries out the held pass of a render texture, unless it is the pass
    // that made the texture's pixels (then they are already so).
    void SettlePass();
    // The combiner program for the state, compiled on first use; null when
    // it does not compile.
    const Combiner* FindCombiner(const DrawState& state, bool whiteDiffuse);
    // False when the state cannot be drawn.
    // opaque: every pixel of the draw has alpha 1.
    bool ApplyState(const DrawState& state, bool whiteDiffuse, bool opaque);
    // Whether the combiner gives alpha 1 for vertices with alpha 1.
    bool AlphaIsOne(const DrawState& state);
    // The same, for a texture in stage 0 with alpha 1 (textureOpaque) or
    // not where it is read.
    static bool AlphaIsOne(const DrawState& state, bool textureOpaque);
    // Adds the pieces of a draw whose vertices were added to the queued
    // one from vertex `first` on.
    void AddPieces(const DrawState& state, const D3D9DrawBatch& batch, size_t first);
    // The pixels of a rectangle (six vertices covering `rect`) that the
    // draw replaces with alpha-1 colour under blending that keeps such a
    // source: empty when none.
    std::array<int, 4> ReplacedPixels(const DrawState& state, const D3D9ScreenVertex* v,
        const std::array<int, 4>& rect);
    // The same for two triangles (six vertices) that make a turned or
    // sheared rectangle, the image of an axis-aligned rectangle of texels:
    // a square of the pixels it replaces (empty when none is found).
    std::array<int, 4> TurnedReplacedPixels(const DrawState& state, const D3D9ScreenVertex* v);
    // Leaves out the pieces of the queued draw that later pieces of it
    // hide, moving the rest together; the vertices left.
    size_t LeaveOutHidden();
    // Issues the queued (merged) draw, and hands the frame's work so far to
    // the driver when it has grown to SubmitThreshold vertices.
    void Flush();
    size_t SubmitThreshold() const;
    bool InitGL();
    void ApplyDisplayMode(const D3DPRESENT_PARAMETERS& pp);
    GLSurface& Gl(D3D9Surface& surface);
    // The texture of a surface, and the framebuffer (with the back
    // buffer's stencil buffer) of a render target.
    void MakeOffScreen(GLSurface& gl, D3D9Surface& surface);
    // Moves the frame drawn so far from the window into the back buffer's
    // off-screen framebuffer, for the stencil buffer there.
    void LeaveWindow(GLSurface& gl);
    void ReleaseGl(GLSurface& gl);
    void BindTexture(int unit, D3D9Surface* surface, const DrawState::Sampler& sampler);
    void BindTarget(D3D9Surface& target);
    // Whether the back buffer can be the window's own framebuffer: same
    // size, stencil and alpha, and a way to put row 0 at the top.
    bool WindowCanBeBackBuffer(const D3D9Surface& back);
    // The PrecisePart bits a draw is given.
    unsigned PreciseParts(const DrawState& state, const D3D9DrawBatch& batch) const;
    // Whether every vertex of the draw lies inside its target, away from
    // the edges.
    static bool InsideTarget(const DrawState& state, const D3D9DrawBatch& batch);
    // A depth/stencil buffer for an off-screen target that has none.
    void MakeDepthStencil(GLSurface& gl);
    // Attaches the target's stencil buffer or detaches it; the target's
    // framebuffer is bound.
    void UseStencil(GLSurface& target, bool attached);
    // Writes the rectangles that stand for the stencil contents into the
    // stencil buffer, which from then on holds them.
    void MaterialiseStencil(D3D9Surface& target);
    // Takes a draw's stencil work as rectangles where it can (turning the
    // stencil test into the scissor box); false when the draw leaves no
    // trace and is left out.
    bool ModelStencil(DrawState& state, const D3D9DrawBatch& batch);
    // Whether the draw leaves every pixel of its target as it is: it writes
    // no colour, or it blends a source whose alpha is 0 everywhere with
    // factors that keep the destination, and touches no stencil.
    static bool ChangesNothing(const DrawState& state, const D3D9DrawBatch& batch);
    // Samples textures that the draw's triangles map one texel to one pixel,
    // texel centre on pixel centre, without filtering: a linear filter reads
    // exactly the texel there too, and the rasteriser copies texels much
    // faster than it filters them.
    static void SampleAlignedTexelsAsPoints(DrawState& state, const D3D9DrawBatch& batch);
    // Whether the draw's triangles map the texture of a stage one texel to
    // one pixel, texel centre on pixel centre, inside the texture.
    static bool TexelsMeetPixels(const DrawState& state, const D3D9DrawBatch& batch, int stage);
    // Whether blending, if on, gives the source itself for a draw whose
    // alpha is 1 everywhere (opaque).
    static bool BlendKeepsSource(const DrawState& state, bool opaque);
    // Whether the draw replaces every pixel of its target (an opaque
    // rectangle over all of it, every channel written, no stencil test).
    bool Covers(const DrawState& state, const D3D9DrawBatch& batch);
    // The scissor box of a rectangle given in Direct3D's rows.
    void Scissor(const GLSurface& target, int x, int y, int w, int h);

    SDL_Window* window_;
    void* context_;
    unsigned vertexShaders_[2] = {0, 0}; // linear, perspective
    unsigned vao_ = 0, vbo_ = 0;
    unsigned samplers_[2] = {0, 0};
    std::vector<Combiner> combiners_;
    unsigned currentProgram_ = 0;
    std::unordered_map<const D3D9Surface*, GLSurface> surfaces_;
    size_t vboCapacity_ = 0;     // bytes
    std::vector<float> scratch_; // vertices of the queued draw (its first pendingVertices_)
    size_t pendingVertices_ = 0;
    bool pendingWhite_ = true;       // every vertex of the queued draw is white
    bool pendingOpaque_ = true;      // every vertex of the queued draw has alpha 1
    size_t submittedVertices_ = 0;   // drawn and handed to the driver this frame
    size_t unsubmittedVertices_ = 0; // drawn since the last hand-over
    DrawState pending_;
    std::vector<Piece> pieces_; // of the queued draw
    bool pendingHides_ = false; // a piece of the queued draw may hide one before it
    D3D9CoverMask cover_;
    ReplacedShape lastShape_;
    bool fullscreen_ = false;
    bool lost_ = false;
    bool upperLeftOrigin_ = false; // the clip-control origin in effect
    bool preciseEverywhere_ = false;
    bool frameOffScreen_ = false;       // a draw of this frame wanted the back buffer off screen
    D3D9Surface* passTarget_ = nullptr; // the render texture whose pass is held
    std::vector<PassStep> pass_;        // the held pass
    D3D9PresentPacer pacer_;
};
