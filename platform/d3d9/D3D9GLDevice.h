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
// engine draws (tests/unit/render_precision_test.cpp, stacks of turned,
// scaled and fractionally placed opaque sprites over translucent ones
// among them), drawn by the whole device as it chooses and by its plain
// reference: the precise setup forced on every draw (plus a depth/stencil
// buffer attached, which keeps the driver off its fast path altogether)
// and no shortcut taken (ENGINE_PRECISE_RENDER=1 or
// PlatformSetPreciseRendering). tests/bench/render_precision.sh measures
// how far the two differ; its notes keep the figures.
//
// The device keeps the GL calls and the order of a frame; what it decides
// without GL lives in rooms of its own, each testable without a display:
// - D3D9SetupChoice: the fast or the precise setup per draw (above);
// - D3D9RectangleGeometry: the pixels a pair of triangles covers when
//   they make a rectangle, which the setup choice, the hidden draws and
//   the stencil model share;
// - D3D9HiddenDraws: pieces of a merged draw that its later opaque
//   rectangles, straight or turned, hide, which are left out;
// - D3D9StencilModel: stencil work that keeps to clipping by rectangles,
//   kept as nested rectangles and drawn as scissor boxes (nothing tests
//   depth here, and the back buffer's stencil buffer is attached only
//   while draws that need it are drawn);
// - D3D9HeldPass: the pass of a render texture cleared whole, carried out
//   only when it differs from the pass that made the texture's pixels;
// - D3D9DrawState: the state a draw captures, and what it implies (alpha
//   1, blending that keeps an opaque source, a draw that changes nothing).
// D3D9GLTranslation holds the combiner shaders and GL's values of the
// state; it compiles the shaders, so it needs a GL context for that, and
// only its translations of values are testable without one.
// Consecutive draws with equal state are merged into one GL draw, in order,
// so nothing drawn changes (a draw the fast setup draws exactly joins a
// queued precise one). Draws that change no pixel (a layer of alpha 0
// blended over the screen) are left out. OpenGL has no device loss: the
// device reports loss only in full screen while the window is minimised,
// then asks for a Reset once it is restored.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/D3D9Device.h"
#include "platform/d3d9/D3D9DrawState.h"
#include "platform/d3d9/D3D9GLTranslation.h"
#include "platform/d3d9/D3D9HeldPass.h"
#include "platform/d3d9/D3D9HiddenDraws.h"
#include "platform/d3d9/D3D9PresentPacer.h"
#include "platform/d3d9/D3D9SetupChoice.h"
#include "platform/d3d9/D3D9StencilModel.h"

class D3D9GLDevice final : public D3D9Device {
public:
    // Creates the GL context on the window (made with SDL_WINDOW_OPENGL).
    // A zero back-buffer size takes the window's drawable size.
    static HRESULT Create(SDL_Window* window, D3DPRESENT_PARAMETERS* pp, D3D9GLDevice** ppDevice);
    ~D3D9GLDevice() override;

    // Forces the precise setup on every draw from the next draw on (see
    // PlatformSetPreciseRendering), or lets the device choose per draw.
    // Forced, the device takes no shortcut either: it draws every draw as
    // the application gave it (no hidden draw or invisible layer left out,
    // no draw merged across setups, no stencil kept as rectangles, no
    // blending left off, every held pass carried out): the plain reference
    // that the fast device is measured against.
    void SetPreciseEverywhere(bool precise);

    using PrecisePart = D3D9SetupChoice::PrecisePart;
    using CombinerKey = D3D9GLTranslation::CombinerKey;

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
    using DrawState = D3D9DrawState;
    using PassStep = D3D9HeldPass::PassStep;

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
        D3D9StencilModel model;       // the stencil contents while they are rectangles
        uint64_t generation = 0;      // counts the changes GL made to its pixels
        // A render texture's pixels as the pass that made them (none when
        // anything else changed them since).
        std::optional<std::vector<PassStep>> madeBy;
    };

    struct Combiner {
        CombinerKey key;
        unsigned program = 0; // 0: did not compile
        int uTFactor = -1;
    };

    D3D9GLDevice(SDL_Window* window, void* context, const D3DPRESENT_PARAMETERS& pp);
    DrawState CaptureState(D3D9PrimitiveClass primitives);
    // Draws a batch with the state captured for it, in steps: the held
    // pass, the stencil, the setup, the merge with the queued draw and the
    // output of its vertices.
    void Draw(DrawState state, const D3D9DrawBatch& batch);
    // Forgets the pass that made the pixels of the draw's target, a render
    // texture, as the draw changes them (SettlePass records its pass again
    // once the whole of it is drawn).
    void ForgetMadeBy(const DrawState& state);
    // Gives the state its setup (precise parts, textures sampled as
    // points), joining the queued draw's where that draws the same; the
    // PrecisePart bits chosen.
    unsigned ChooseSetup(DrawState& state, const D3D9DrawBatch& batch);
    // Moves the frame from the window into the off-screen back buffer,
    // for the rest of it and the next one.
    void MoveFrameOffScreen();
    // Issues the queued draw unless the draw joins it (or hides it, which
    // is then left out); the draw's state becomes the queued one.
    void Merge(const DrawState& state, const D3D9DrawBatch& batch);
    // Adds the draw's vertices, in GL's coordinates, to the queued draw.
    void Output(const DrawState& state, const D3D9DrawBatch& batch);
    // Clears a rectangle of a target (DoClear without the held pass).
    void ClearRect(D3D9Surface& target, const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil);
    // The content versions of a state's textures.
    D3D9HeldPass::Versions ContentVersions(const DrawState& state) const;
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
    // Adds the pieces of a draw whose vertices were added to the queued
    // one from vertex `first` on (see D3D9HiddenDraws).
    void AddPieces(const DrawState& state, const D3D9DrawBatch& batch, size_t first);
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
    D3D9HiddenDraws hidden_; // the pieces of the queued draw
    bool fullscreen_ = false;
    bool lost_ = false;
    bool upperLeftOrigin_ = false; // the clip-control origin in effect
    // The shortcuts the device takes beyond drawing each draw as the
    // application gave it, all of them or none (none while the precise
    // setup is forced): the fast setup wherever it draws exactly, and draws
    // merged across setups; draws that change no pixel, and pieces of the
    // queued draw or the whole queued draw that later draws hide, left out;
    // stencil work that keeps to rectangles kept as scissor boxes; blending
    // left off for draws whose alpha is 1 everywhere; a held pass that
    // makes the pixels its texture has left out.
    bool shortcuts_ = true;
    bool frameOffScreen_ = false; // a draw of this frame wanted the back buffer off screen
    D3D9HeldPass heldPass_;
    D3D9PresentPacer pacer_;
};
