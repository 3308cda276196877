#include "platform/d3d9/D3D9GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/d3d9/D3D9CoverMask.h"
#include "platform/d3d9/D3D9RectangleGeometry.h"
#include "platform/d3d9/D3D9Surface.h"
#include "platform/d3d9/D3D9Texture.h"
#include "platform/win32/SdlWindow.h"

namespace {

// Direct3D's pixel centres sit at integer coordinates, GL's at +0.5. With
// the target's row 0 at the top, GL's tie rule for edges running exactly
// through pixel centres gives Direct3D's top-left rule (checked against the
// software rasteriser on Mesa's llvmpipe by the GL device test).
constexpr float kCentreShift = 0.5f;

constexpr size_t kFloatsPerVertex = 10; // position 4, colour 4, uv 2

// The vertices of the first hand-over of a frame's work to the driver (see
// Flush).
constexpr size_t kSubmitVertices = 1536;

bool VsyncWanted(const D3DPRESENT_PARAMETERS& pp)
{
    const char* env = std::getenv("ENGINE_NO_VSYNC");
    if (env && std::strcmp(env, "1") == 0)
        return false;
    return pp.PresentationInterval != static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE);
}

} // namespace

HRESULT D3D9GLDevice::Create(SDL_Window* window, D3DPRESENT_PARAMETERS* pp, D3D9GLDevice** ppDevice)
{
    *ppDevice = nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "OpenGL 3.3 context: %s", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(window, context);
    D3DPRESENT_PARAMETERS params = *pp;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (params.BackBufferWidth == 0)
        params.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
    if (params.BackBufferHeight == 0)
        params.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    auto* device = new D3D9GLDevice(window, context, params);
    if (!device->InitGL()) {
        device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    device->ApplyDisplayMode(params);
    *pp = params;
    *ppDevice = device;
    return D3D_OK;
}

D3D9GLDevice::D3D9GLDevice(SDL_Window* window, void* context, const D3DPRESENT_PARAMETERS& pp)
    : D3D9Device(pp),
      window_(window),
      context_(context)
{
    const char* env = std::getenv("ENGINE_PRECISE_RENDER");
    shortcuts_ = !(env && std::strcmp(env, "1") == 0);
}

void D3D9GLDevice::SetPreciseEverywhere(bool precise)
{
    SettlePass();
    Flush();
    shortcuts_ = !precise;
}

void D3D9GLDevice::MakeDepthStencil(GLSurface& gl)
{
    if (gl.window || !gl.framebuffer)
        return;
    glGenRenderbuffers(1, &gl.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(gl.width),
        static_cast<GLsizei>(gl.height));
}

D3D9GLDevice::~D3D9GLDevice()
{
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    pendingVertices_ = 0;
    for (auto& entry : surfaces_)
        ReleaseGl(entry.second);
    surfaces_.clear();
    for (const Combiner& c : combiners_)
        if (c.program)
            glDeleteProgram(c.program);
    for (unsigned shader : vertexShaders_)
        if (shader)
            glDeleteShader(shader);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (samplers_[0])
        glDeleteSamplers(2, samplers_);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool D3D9GLDevice::InitGL()
{
    if (epoxy_gl_version() < 33)
        return false;
    for (int perspective = 0; perspective < 2; ++perspective) {
        const std::string header = D3D9GLTranslation::VertexDeclarations(perspective != 0);
        vertexShaders_[perspective] = D3D9GLTranslation::Compile(GL_VERTEX_SHADER, header.c_str(),
            D3D9GLTranslation::VertexShader());
        if (!vertexShaders_[perspective])
            return false;
    }
    // The combiner of the device's first state shows that the shaders build.
    const Combiner* first = FindCombiner(CaptureState(D3D9PrimitiveClass::Triangles), false);
    if (!first)
        return false;
    glUseProgram(first->program);
    currentProgram_ = first->program;

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glGenSamplers(2, samplers_);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    SDL_GL_SetSwapInterval(VsyncWanted(Parameters()) ? 1 : 0);
    return glGetError() == GL_NO_ERROR;
}

void D3D9GLDevice::ApplyDisplayMode(const D3DPRESENT_PARAMETERS& pp)
{
    // Direct3D changes the display mode for a full-screen device; SDL does
    // it for a window in exclusive full-screen mode.
    if (!pp.Windowed) {
        SDL_DisplayMode want{};
        want.w = static_cast<int>(pp.BackBufferWidth);
        want.h = static_cast<int>(pp.BackBufferHeight);
        want.refresh_rate = static_cast<int>(pp.FullScreen_RefreshRateInHz);
        SDL_DisplayMode closest{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetClosestDisplayMode(display, &want, &closest))
            SDL_SetWindowDisplayMode(window_, &closest);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
        fullscreen_ = true;
    } else if (fullscreen_) {
        SDL_SetWindowFullscreen(window_, 0);
        // SDL puts back the geometry from before the switch (the screen's);
        // the window's own placement is the one asked for since.
        PlatformRestoreWindowPlacement(window_);
        fullscreen_ = false;
    }
    SDL_GL_SetSwapInterval(VsyncWanted(pp) ? 1 : 0);
    // Present keeps the pace of the current mode's retrace itself where the
    // swap does not wait for it.
    SDL_DisplayMode current{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const int refreshRate = SDL_GetCurrentDisplayMode(display, &current) == 0 ? current.refresh_rate : 0;
    pacer_.Configure(VsyncWanted(pp), refreshRate);
}

HRESULT D3D9GLDevice::DoTestCooperativeLevel()
{
    const bool minimised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
    if (fullscreen_ && minimised) {
        lost_ = true;
        return D3DERR_DEVICELOST;
    }
    return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT D3D9GLDevice::DoReset(D3DPRESENT_PARAMETERS& pp)
{
    SettlePass();
    Flush();
    if (fullscreen_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
        return D3DERR_DEVICELOST;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (pp.BackBufferWidth == 0)
        pp.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
    if (pp.BackBufferHeight == 0)
        pp.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    ApplyDisplayMode(pp);
    lost_ = false;
    return D3D_OK;
}

void D3D9GLDevice::AfterReset()
{
    // The back buffer has a new size: its GL objects are made anew on use.
    auto it = surfaces_.find(&BackBufferSurface());
    if (it != surfaces_.end()) {
        ReleaseGl(it->second);
        surfaces_.erase(it);
    }
}

void D3D9GLDevice::ReleaseGl(GLSurface& gl)
{
    if (gl.framebuffer)
        glDeleteFramebuffers(1, &gl.framebuffer);
    if (gl.depthStencil)
        glDeleteRenderbuffers(1, &gl.depthStencil);
    if (gl.texture)
        glDeleteTextures(1, &gl.texture);
    gl = GLSurface{};
}

void D3D9GLDevice::OnSurfaceLocked(D3D9Surface&)
{
    // The held pass draws with the pixels its textures have now; a texture
    // it reads may be about to change.
    SettlePass();
}

void D3D9GLDevice::OnSurfaceDestroyed(D3D9Surface* surface)
{
    SettlePass();
    // A pass that read the surface could be compared with one that reads
    // another surface made at the same address.
    for (auto& entry : surfaces_)
        entry.second.madeBy.reset();
    // Draws queued before the surface went away still use it.
    if (pendingVertices_ != 0
        && (pending_.target == surface || pending_.textures[0] == surface || pending_.textures[1] == surface))
        Flush();
    auto it = surfaces_.find(surface);
    if (it == surfaces_.end())
        return;
    ReleaseGl(it->second);
    surfaces_.erase(it);
}

bool D3D9GLDevice::WindowCanBeBackBuffer(const D3D9Surface& back)
{
    // A full-screen switch resizes the window behind our back, some time
    // after the mode change: full screen keeps the off-screen back buffer.
    if (fullscreen_)
        return false;
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (static_cast<UINT>(w) != back.Width() || static_cast<UINT>(h) != back.Height())
        return false;
    // A window with a depth or stencil buffer keeps the driver off its fast
    // path for every draw; the back buffer's stencil buffer lives off
    // screen (LeaveWindow).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alpha = 0, depth = GL_NONE, stencil = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencil);
    const bool queried = glGetError() == GL_NO_ERROR;
    return queried && alpha == 8 && depth == GL_NONE && stencil == GL_NONE;
}

void D3D9GLDevice::MakeOffScreen(GLSurface& gl, D3D9Surface& surface)
{
    const GLsizei w = static_cast<GLsizei>(surface.Width()), h = static_cast<GLsizei>(surface.Height());
    glGenTextures(1, &gl.texture);
    glBindTexture(GL_TEXTURE_2D, gl.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (surface.Format() == D3DFMT_X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // A8R8G8B8 as 32-bit values is B, G, R, A in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surface.Pixels().data());
    gl.uploaded = surface.Version();
    gl.opaque = D3D9HiddenDraws::Opaque(surface);
    gl.opaqueBox = D3D9HiddenDraws::OpaqueBox(surface, gl.opaque);
    if (!surface.IsRenderTarget())
        return;
    glGenFramebuffers(1, &gl.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.texture, 0);
    if (&surface == &BackBufferSurface() && Parameters().EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &gl.depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, gl.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        // Attached when a draw uses it (UseStencil).
        gl.stencil = true;
    }
}

void D3D9GLDevice::LeaveWindow(GLSurface& gl)
{
    // The frame so far moves into an off-screen framebuffer with a stencil
    // buffer, drawn on there and copied into the window by Present; the
    // next frame is drawn in the window again.
    if (!gl.framebuffer)
        MakeOffScreen(gl, BackBufferSurface());
    const GLint w = static_cast<GLint>(gl.width), h = static_cast<GLint>(gl.height);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.framebuffer);
    // The window's row 0 is its bottom row; the framebuffer's, the top.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.window = false;
    BindTarget(BackBufferSurface());
}

D3D9GLDevice::GLSurface& D3D9GLDevice::Gl(D3D9Surface& surface)
{
    GLSurface& gl = surfaces_[&surface];
    if (gl.ready && (gl.width != surface.Width() || gl.height != surface.Height()))
        ReleaseGl(gl);
    const GLsizei w = static_cast<GLsizei>(surface.Width()), h = static_cast<GLsizei>(surface.Height());
    const bool back = &surface == &BackBufferSurface();
    if (!gl.ready && back && WindowCanBeBackBuffer(surface)) {
        gl.ready = gl.window = gl.windowBacked = true;
        gl.width = surface.Width();
        gl.height = surface.Height();
        // Made with the off-screen framebuffer when first needed.
        gl.stencil = Parameters().EnableAutoDepthStencil != 0;
    } else if (!gl.ready) {
        gl.ready = true;
        gl.width = surface.Width();
        gl.height = surface.Height();
        MakeOffScreen(gl, surface);
    } else if (!surface.IsRenderTarget() && gl.uploaded != surface.Version()) {
        glBindTexture(GL_TEXTURE_2D, gl.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surface.Pixels().data());
        gl.uploaded = surface.Version();
        gl.opaque = D3D9HiddenDraws::Opaque(surface);
        gl.opaqueBox = D3D9HiddenDraws::OpaqueBox(surface, gl.opaque);
    }
    return gl;
}

void D3D9GLDevice::BindTarget(D3D9Surface& target)
{
    GLSurface& gl = Gl(target);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.window ? 0 : gl.framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(target.Width()), static_cast<GLsizei>(target.Height()));
    // The window's row 0 is at the bottom: the upper-left clip origin puts
    // Direct3D's row 0 at its top, rasterised as in an off-screen
    // framebuffer.
    if (gl.window != upperLeftOrigin_) {
        glClipControl(gl.window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        upperLeftOrigin_ = gl.window;
    }
}

void D3D9GLDevice::UseStencil(GLSurface& gl, bool attached)
{
    if (gl.window || gl.stencilAttached == attached || (attached && !gl.depthStencil))
        return;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
        attached ? gl.depthStencil : 0);
    gl.stencilAttached = attached;
}

void D3D9GLDevice::MaterialiseStencil(D3D9Surface& target)
{
    GLSurface& gl = surfaces_[&target];
    if (gl.window)
        LeaveWindow(gl);
    UseStencil(gl, true);
    if (!gl.model.modelled)
        return;
    // Depth and stencil share their buffer. No draw tests depth (everything
    // lies at z = 0), so its values are never seen: a stencil clear clears
    // depth too, which fills the buffer instead of keeping the depth bits of
    // every pixel.
    glEnable(GL_SCISSOR_TEST);
    glStencilMask(0xff);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    Scissor(gl, 0, 0, static_cast<int>(gl.width), static_cast<int>(gl.height));
    glClearStencil(static_cast<GLint>(gl.model.base));
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DWORD value = gl.model.base;
    for (const auto& r : gl.model.nested) {
        Scissor(gl, r[0], r[1], std::max(0, r[2] - r[0]), std::max(0, r[3] - r[1]));
        glClearStencil(static_cast<GLint>(++value));
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    gl.model.Materialised();
}

bool D3D9GLDevice::ModelStencil(DrawState& d, const D3D9DrawBatch& batch)
{
    GLSurface& gl = Gl(*d.target);
    if (!d.stencil || !gl.stencil || !gl.model.modelled)
        return true;
    if (shortcuts_) {
        switch (gl.model.Take(d, batch, static_cast<int>(gl.width), static_cast<int>(gl.height))) {
        case D3D9StencilModel::Outcome::Draw:
            return true;
        case D3D9StencilModel::Outcome::LeaveOut:
            return false;
        case D3D9StencilModel::Outcome::Materialise:
            break;
        }
    }
    Flush();
    BindTarget(*d.target);
    MaterialiseStencil(*d.target);
    return true;
}

void D3D9GLDevice::Scissor(const GLSurface& target, int x, int y, int w, int h)
{
    if (target.window)
        y = static_cast<int>(target.height) - (y + h);
    glScissor(x, y, w, h);
}

void D3D9GLDevice::BindTexture(int unit, D3D9Surface* surface, const DrawState::Sampler& sampler)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    if (!surface) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, surfaces_[surface].texture);
    const GLuint object = samplers_[unit];
    glSamplerParameteri(object, GL_TEXTURE_MAG_FILTER, D3D9GLTranslation::Filter(sampler.magFilter));
    glSamplerParameteri(object, GL_TEXTURE_MIN_FILTER, D3D9GLTranslation::Filter(sampler.minFilter));
    glSamplerParameteri(object, GL_TEXTURE_WRAP_S, D3D9GLTranslation::AddressMode(sampler.addressU));
    glSamplerParameteri(object, GL_TEXTURE_WRAP_T, D3D9GLTranslation::AddressMode(sampler.addressV));
    const DWORD b = sampler.border;
    const float border[4] = {static_cast<float>((b >> 16) & 0xff) / 255.0f,
        static_cast<float>((b >> 8) & 0xff) / 255.0f, static_cast<float>(b & 0xff) / 255.0f,
        static_cast<float>((b >> 24) & 0xff) / 255.0f};
    glSamplerParameterfv(object, GL_TEXTURE_BORDER_COLOR, border);
    glBindSampler(static_cast<GLuint>(unit), object);
}

void D3D9GLDevice::DoClear(const RECT& r, DWORD flags, D3DCOLOR color, DWORD stencil)
{
    if (lost_)
        return;
    D3D9Surface& target = CurrentRenderTarget();
    SettlePass();
    // A render texture cleared whole starts a pass: it is held until the
    // device does anything else, and only drawn when it differs from the
    // pass that made the texture's pixels.
    if (D3D9HeldPass::StartsPass(target, BackBufferSurface(), r, flags)) {
        heldPass_.Start(target, r, flags, color, stencil);
        return;
    }
    ClearRect(target, r, flags, color, stencil);
}

void D3D9GLDevice::ClearRect(D3D9Surface& target, const RECT& r, DWORD flags, D3DCOLOR color, DWORD stencil)
{
    Flush();
    BindTarget(target);
    GLSurface& gl = surfaces_[&target];
    const int x = static_cast<int>(r.left), y = static_cast<int>(r.top);
    const int w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.bottom - r.top);
    bool clearStencil = false;
    if ((flags & D3DCLEAR_STENCIL) && gl.stencil) {
        const DWORD value = stencil & 0xff;
        const bool whole = x <= 0 && y <= 0 && x + w >= static_cast<int>(gl.width)
            && y + h >= static_cast<int>(gl.height);
        if (!gl.model.TakeClear(value, whole)) {
            MaterialiseStencil(target);
            clearStencil = true;
        }
    }
    glEnable(GL_SCISSOR_TEST);
    Scissor(gl, x, y, w, h);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(static_cast<float>((color >> 16) & 0xff) / 255.0f,
            static_cast<float>((color >> 8) & 0xff) / 255.0f, static_cast<float>(color & 0xff) / 255.0f,
            static_cast<float>((color >> 24) & 0xff) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearStencil) {
        glStencilMask(0xff);
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Depth and stencil share their buffer, and no draw tests depth: see
    // MaterialiseStencil.
    if ((clearStencil || (flags & D3DCLEAR_ZBUFFER)) && gl.stencilAttached) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask)
        glClear(mask);
    if (&target != &BackBufferSurface()) {
        ++gl.generation;
        gl.madeBy.reset();
    }
}

D3D9HeldPass::Versions D3D9GLDevice::ContentVersions(const DrawState& state) const
{
    D3D9HeldPass::Versions versions{};
    for (size_t s = 0; s < 2; ++s) {
        const D3D9Surface* t = state.textures[s];
        if (!t)
            continue;
        auto it = surfaces_.find(t);
        versions[s] = {t->Version(), it == surfaces_.end() ? 0 : it->second.generation};
    }
    return versions;
}

void D3D9GLDevice::SettlePass()
{
    if (!heldPass_.Target())
        return;
    D3D9Surface& target = *heldPass_.Target();
    std::vector<PassStep> pass = heldPass_.Take();
    GLSurface& gl = Gl(target);
    // The pass that made the texture's pixels makes them again.
    if (shortcuts_ && gl.madeBy && *gl.madeBy == pass)
        return;
    for (const PassStep& step : pass) {
        if (step.clear)
            ClearRect(target, step.rect, step.flags, step.color, step.stencil);
        else
            Draw(step.state, step.batch);
    }
    Flush();
    gl.madeBy = std::move(pass);
}

D3D9GLDevice::DrawState D3D9GLDevice::CaptureState(D3D9PrimitiveClass primitives)
{
    const D3D9DeviceState& st = State();
    const auto& rs = st.renderStates;
    DrawState d;
    d.target = &CurrentRenderTarget();
    d.primitives = primitives;
    bool reached = true; // the combiner gets as far as this stage
    for (int s = 0; s < 2; ++s) {
        const auto& ts = st.stageStates[static_cast<size_t>(s)];
        d.colorStage[s] = {ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], ts[D3DTSS_COLORARG0]};
        d.alphaStage[s] = {ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], ts[D3DTSS_ALPHAARG0]};
        reached = reached && d.colorStage[s][0] != D3DTOP_DISABLE;
        // A texture that is also the current render target reads as none,
        // and so does one left bound to a stage the combiner never reaches
        // (the smooth material leaves its second texture on the disabled
        // second stage): it is never sampled, and must neither keep a draw
        // off the fast setup nor part it from its neighbours.
        D3D9Texture* t = BoundTexture(static_cast<DWORD>(s));
        d.textures[s] = reached && t && &t->Level0() != d.target ? &t->Level0() : nullptr;
        const auto& ss = st.samplerStates[static_cast<size_t>(s)];
        d.samplers[s] = {ss[D3DSAMP_MAGFILTER], ss[D3DSAMP_MINFILTER], ss[D3DSAMP_ADDRESSU], ss[D3DSAMP_ADDRESSV],
            ss[D3DSAMP_BORDERCOLOR]};
        if (!d.textures[s])
            d.samplers[s] = {};
    }
    d.textureFactor = rs[D3DRS_TEXTUREFACTOR];
    d.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    d.srcBlend = rs[D3DRS_SRCBLEND];
    d.destBlend = rs[D3DRS_DESTBLEND];
    d.blendOp = rs[D3DRS_BLENDOP];
    d.srcBlendAlpha = separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND];
    d.destBlendAlpha = separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND];
    d.blendOpAlpha = separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP];
    d.stencil = rs[D3DRS_STENCILENABLE] != 0;
    if (d.stencil) {
        d.stencilFunc = rs[D3DRS_STENCILFUNC];
        d.stencilRef = rs[D3DRS_STENCILREF] & 0xff;
        d.stencilMask = rs[D3DRS_STENCILMASK] & 0xff;
        d.stencilWriteMask = rs[D3DRS_STENCILWRITEMASK] & 0xff;
        d.stencilFail = rs[D3DRS_STENCILFAIL];
        d.stencilPass = rs[D3DRS_STENCILPASS];
    }
    d.colorWrite = rs[D3DRS_COLORWRITEENABLE] & 0xf;
    const auto& vp = st.viewport;
    d.scissor = {static_cast<int>(vp.X), static_cast<int>(vp.Y), static_cast<int>(vp.X + vp.Width),
        static_cast<int>(vp.Y + vp.Height)};
    return d;
}

const D3D9GLDevice::Combiner* D3D9GLDevice::FindCombiner(const DrawState& d, bool whiteDiffuse)
{
    const CombinerKey key = D3D9GLTranslation::KeyOf(d, whiteDiffuse);
    for (const Combiner& c : combiners_)
        if (c.key == key)
            return c.program ? &c : nullptr;

    Combiner c;
    c.key = key;
    const std::string declarations = D3D9GLTranslation::CombinerDeclarations(key);
    const GLuint fs = D3D9GLTranslation::Compile(GL_FRAGMENT_SHADER, declarations.c_str(),
        D3D9GLTranslation::FragmentShader());
    if (fs) {
        c.program = glCreateProgram();
        glAttachShader(c.program, vertexShaders_[key.perspective ? 1 : 0]);
        glAttachShader(c.program, fs);
        glLinkProgram(c.program);
        glDetachShader(c.program, vertexShaders_[key.perspective ? 1 : 0]);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(c.program, GL_LINK_STATUS, &ok);
        if (ok) {
            glUseProgram(c.program);
            currentProgram_ = c.program;
            glUniform1i(glGetUniformLocation(c.program, "uTex0"), 0);
            glUniform1i(glGetUniformLocation(c.program, "uTex1"), 1);
            c.uTFactor = glGetUniformLocation(c.program, "uTFactor");
        } else {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "d3d9 combiner program does not link");
            glDeleteProgram(c.program);
            c.program = 0;
        }
    }
    // A combination that does not build is remembered too, and not tried
    // again on every draw.
    combiners_.push_back(c);
    return c.program ? &combiners_.back() : nullptr;
}

bool D3D9GLDevice::AlphaIsOne(const DrawState& d)
{
    return D3D9DrawState::AlphaIsOne(d, d.textures[0] && surfaces_[d.textures[0]].opaque);
}

bool D3D9GLDevice::Covers(const DrawState& d, const D3D9DrawBatch& batch)
{
    if (d.stencil || d.colorWrite != 0xf)
        return false;
    const int w = static_cast<int>(d.target->Width()), h = static_cast<int>(d.target->Height());
    std::array<int, 4> rect{};
    if (!D3D9RectangleGeometry::RectangleOf(batch, rect) || rect[0] > 0 || rect[1] > 0 || rect[2] < w || rect[3] < h)
        return false;
    if (d.scissor[0] > 0 || d.scissor[1] > 0 || d.scissor[2] < w || d.scissor[3] < h)
        return false;
    bool opaque = true;
    for (const auto& v : batch.vertices)
        opaque = opaque && v.color[3] == 1.0f;
    return D3D9DrawState::BlendKeepsSource(d, opaque && AlphaIsOne(d));
}

bool D3D9GLDevice::ApplyState(const DrawState& d, bool whiteDiffuse, bool opaque)
{
    const Combiner* combiner = FindCombiner(d, whiteDiffuse);
    if (!combiner)
        return false;
    if (currentProgram_ != combiner->program) {
        glUseProgram(combiner->program);
        currentProgram_ = combiner->program;
    }
    glBindVertexArray(vao_);
    for (int s = 0; s < 2; ++s)
        BindTexture(s, d.textures[s], d.samplers[s]);
    const DWORD tf = d.textureFactor;
    glUniform4f(combiner->uTFactor, static_cast<float>((tf >> 16) & 0xff) / 255.0f,
        static_cast<float>((tf >> 8) & 0xff) / 255.0f, static_cast<float>(tf & 0xff) / 255.0f,
        static_cast<float>((tf >> 24) & 0xff) / 255.0f);

    BindTarget(*d.target);
    GLSurface& target = surfaces_[d.target];
    const bool depthStencil = (d.precise & D3D9SetupChoice::kDepthStencil) != 0;
    if (depthStencil && target.window) {
        frameOffScreen_ = true;
        LeaveWindow(target);
    }
    if (depthStencil && !target.depthStencil)
        MakeDepthStencil(target);
    UseStencil(target, d.stencil || depthStencil);
    glEnable(GL_SCISSOR_TEST);
    Scissor(surfaces_[d.target], d.scissor[0], d.scissor[1], std::max(0, d.scissor[2] - d.scissor[0]),
        std::max(0, d.scissor[3] - d.scissor[1]));
    // Blending that gives the source itself for a source alpha of 1 is left
    // off for draws whose alpha is 1 everywhere: the same pixels, and the
    // rasteriser copies opaque rectangles much faster.
    if (!D3D9DrawState::BlendKeepsSource(d, opaque)) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(D3D9GLTranslation::BlendFactor(d.srcBlend), D3D9GLTranslation::BlendFactor(d.destBlend),
            D3D9GLTranslation::BlendFactor(d.srcBlendAlpha), D3D9GLTranslation::BlendFactor(d.destBlendAlpha));
        glBlendEquationSeparate(D3D9GLTranslation::BlendEquation(d.blendOp),
            D3D9GLTranslation::BlendEquation(d.blendOpAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    if (d.stencil && surfaces_[d.target].stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(D3D9GLTranslation::CompareFunc(d.stencilFunc), static_cast<GLint>(d.stencilRef), d.stencilMask);
        // No depth test rejects (all geometry lies at z = 0).
        glStencilOp(D3D9GLTranslation::StencilOp(d.stencilFail), D3D9GLTranslation::StencilOp(d.stencilPass),
            D3D9GLTranslation::StencilOp(d.stencilPass));
        glStencilMask(d.stencilWriteMask);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    const DWORD cw = d.colorWrite;
    glColorMask((cw & 1) ? GL_TRUE : GL_FALSE, (cw & 2) ? GL_TRUE : GL_FALSE, (cw & 4) ? GL_TRUE : GL_FALSE,
        (cw & 8) ? GL_TRUE : GL_FALSE);
    return true;
}

void D3D9GLDevice::AddPieces(const DrawState& d, const D3D9DrawBatch& batch, size_t first)
{
    if (!shortcuts_)
        return;
    const D3D9HiddenDraws::Rect noBox{};
    hidden_.AddPieces(d, batch, first, d.textures[0] ? surfaces_[d.textures[0]].opaqueBox : noBox);
}

size_t D3D9GLDevice::LeaveOutHidden()
{
    return hidden_.LeaveOutHidden(scratch_.data(), kFloatsPerVertex, pendingVertices_,
        static_cast<int>(pending_.target->Width()), static_cast<int>(pending_.target->Height()));
}

void D3D9GLDevice::Flush()
{
    if (pendingVertices_ == 0)
        return;
    const size_t vertices = LeaveOutHidden();
    pendingVertices_ = 0;
    hidden_.Clear();
    if (vertices == 0)
        return;
    const bool opaque = shortcuts_ && pendingOpaque_ && AlphaIsOne(pending_);
    if (!ApplyState(pending_, pendingWhite_, opaque))
        return;
    // One vertex buffer for every draw, grown when a draw needs more room:
    // a buffer made anew for each draw costs fresh memory every time.
    const size_t bytes = vertices * kFloatsPerVertex * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, 2 * vboCapacity_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch_.data());
    GLenum mode = GL_TRIANGLES;
    if (pending_.primitives == D3D9PrimitiveClass::Lines)
        mode = GL_LINES;
    else if (pending_.primitives == D3D9PrimitiveClass::Points)
        mode = GL_POINTS;
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
    if (pending_.target != &BackBufferSurface())
        ++surfaces_[pending_.target].generation;
    // Hand the work drawn so far to the driver once it is large, so that a
    // software rasteriser fills pixels while the frame goes on being
    // drawn. Each hand-over is at least as large as everything handed over
    // before in the frame, so a frame makes only a few.
    unsubmittedVertices_ += vertices;
    if (unsubmittedVertices_ >= SubmitThreshold()) {
        glFlush();
        submittedVertices_ += unsubmittedVertices_;
        unsubmittedVertices_ = 0;
    }
}

size_t D3D9GLDevice::SubmitThreshold() const
{
    return std::max(kSubmitVertices, submittedVertices_);
}

void D3D9GLDevice::DoDraw(const D3D9DrawBatch& batch)
{
    if (lost_)
        return;
    const DrawState state = CaptureState(batch.primitives);
    // A draw into the render texture whose pass is held joins the pass.
    if (heldPass_.Joins(state)) {
        heldPass_.Add(state, batch, ContentVersions(state));
        return;
    }
    SettlePass();
    Draw(state, batch);
}

void D3D9GLDevice::Draw(DrawState state, const D3D9DrawBatch& batch)
{
    ForgetMadeBy(state);
    if (!ModelStencil(state, batch))
        return;
    // Invisible layers (a fully transparent panel or fade over the whole
    // screen) cost a software rasteriser as much as visible ones.
    if (shortcuts_ && D3D9DrawState::ChangesNothing(state, batch))
        return;
    const unsigned parts = ChooseSetup(state, batch);
    if ((parts & D3D9SetupChoice::kOffScreen) && state.target == &BackBufferSurface())
        MoveFrameOffScreen();
    Merge(state, batch);
    Output(state, batch);
}

void D3D9GLDevice::ForgetMadeBy(const DrawState& state)
{
    // Drawn into, a render texture's pixels are no longer known to be what
    // its last pass made.
    if (state.target != &BackBufferSurface())
        surfaces_[state.target].madeBy.reset();
}

unsigned D3D9GLDevice::ChooseSetup(DrawState& state, const D3D9DrawBatch& batch)
{
    const unsigned parts = D3D9SetupChoice::PreciseParts(state, batch, !shortcuts_);
    state.precise = parts & ~unsigned{D3D9SetupChoice::kOffScreen};
    DrawState joining = state;
    if (!(parts & D3D9SetupChoice::kFiltered))
        D3D9SetupChoice::SampleAlignedTexelsAsPoints(state, batch);
    // The precise setup draws exactly what the fast one does where the fast
    // one is exact: such a draw joins the queued precise draw (turned
    // sprites with an unturned one among them) instead of breaking it.
    // (Every draw given every precise part, nothing joins across setups.)
    if (pendingVertices_ != 0 && !(state == pending_) && (state.precise & ~pending_.precise) == 0) {
        joining.precise = pending_.precise;
        if (joining == pending_)
            state = joining;
    }
    return parts;
}

void D3D9GLDevice::MoveFrameOffScreen()
{
    // A draw the window would not draw exactly moves the frame off screen
    // (the draws queued so far go to the window first); the next frame
    // starts there too, unless this one turns out to need it no more.
    frameOffScreen_ = true;
    GLSurface& gl = Gl(BackBufferSurface());
    if (gl.window) {
        Flush();
        LeaveWindow(gl);
    }
}

void D3D9GLDevice::Merge(const DrawState& state, const D3D9DrawBatch& batch)
{
    // Consecutive draws with the same state become one GL draw. A texture
    // whose pixels changed since its upload ends the merged draw first, so
    // the draws before the change still see the old pixels.
    bool upload = false;
    for (D3D9Surface* t : state.textures) {
        if (!t)
            continue;
        auto it = surfaces_.find(t);
        if (it == surfaces_.end() || (!t->IsRenderTarget() && it->second.uploaded != t->Version()))
            upload = true;
    }
    // The queued draw is left out when this one hides all of it (with its
    // textures' pixels known, for their alpha).
    if (shortcuts_ && pendingVertices_ != 0 && !upload && !pending_.stencil && pending_.target == state.target
        && Covers(state, batch))
        pendingVertices_ = 0;
    // A queued draw whose pieces may hide earlier ones is not handed over
    // part by part: its later pieces decide which earlier ones are drawn.
    const bool handOver = !hidden_.MayHide() && unsubmittedVertices_ + pendingVertices_ >= SubmitThreshold();
    if (pendingVertices_ != 0 && (upload || !(state == pending_) || handOver))
        Flush();
    for (D3D9Surface* t : state.textures)
        if (t)
            Gl(*t);
    Gl(*state.target);
    pending_ = state;
    if (pendingVertices_ == 0) {
        pendingWhite_ = pendingOpaque_ = true;
        hidden_.Clear();
    }
}

void D3D9GLDevice::Output(const DrawState& state, const D3D9DrawBatch& batch)
{
    // Direct3D screen space to GL normalised coordinates of the target.
    const float sx = 2.0f / static_cast<float>(state.target->Width());
    const float sy = 2.0f / static_cast<float>(state.target->Height());
    // The scratch buffer only grows: its floats are all written here.
    const size_t first = pendingVertices_ * kFloatsPerVertex;
    const size_t end = first + batch.vertices.size() * kFloatsPerVertex;
    if (scratch_.size() < end)
        scratch_.resize(std::max(end, 2 * scratch_.size()));
    float* out = scratch_.data() + first;
    for (const auto& v : batch.vertices) {
        *out++ = (v.x + kCentreShift) * sx - 1.0f;
        *out++ = (v.y + kCentreShift) * sy - 1.0f;
        *out++ = 2.0f * v.z - 1.0f;
        *out++ = 1.0f;
        for (float c : v.color) {
            *out++ = c;
            pendingWhite_ = pendingWhite_ && c == 1.0f;
        }
        pendingOpaque_ = pendingOpaque_ && v.color[3] == 1.0f;
        *out++ = v.u;
        *out++ = v.v;
    }
    AddPieces(state, batch, pendingVertices_);
    pendingVertices_ += batch.vertices.size();
}

HRESULT D3D9GLDevice::DoPresent()
{
    SettlePass();
    Flush();
    submittedVertices_ = 0;
    unsubmittedVertices_ = 0;
    if (lost_ || (fullscreen_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)))
        return D3DERR_DEVICELOST;
    D3D9Surface& back = BackBufferSurface();
    GLSurface& gl = Gl(back);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const GLint w = static_cast<GLint>(back.Width()), h = static_cast<GLint>(back.Height());
    if (!gl.window) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Row 0 of the back buffer is the top of the window.
        glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (w == dw && h == dh) ? GL_NEAREST : GL_LINEAR);
    }
    // The frame is shown once swapped: input given from then on counts as
    // given after it, also while the pacer waits out the refresh period.
    pacer_.Present([this] {
        SDL_GL_SwapWindow(window_);
        PlatformFramePresented();
    });
    // A frame that left the window for its stencil buffer: the next one is
    // drawn in the window again, unless the stencil buffer holds what no
    // rectangles describe.
    if (gl.windowBacked && !gl.window && (!gl.stencil || gl.model.modelled) && !frameOffScreen_)
        gl.window = true;
    frameOffScreen_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, gl.window ? 0 : gl.framebuffer);
    // The window changed size under a frame drawn straight into it: from
    // the next frame on the back buffer is an off-screen framebuffer scaled
    // into the window.
    if (gl.windowBacked && (w != dw || h != dh))
        AfterReset();
    return D3D_OK;
}

bool D3D9GLDevice::DoReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out)
{
    SettlePass();
    Flush();
    if (!surface.IsRenderTarget()) {
        out = surface.Pixels();
        return true;
    }
    GLSurface& gl = Gl(surface);
    out.assign(static_cast<size_t>(surface.Width()) * surface.Height(), 0u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.window ? 0 : gl.framebuffer);
    glReadPixels(0, 0, static_cast<GLsizei>(surface.Width()), static_cast<GLsizei>(surface.Height()), GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (gl.window) {
        // The window's rows run bottom up.
        const size_t width = surface.Width();
        for (size_t top = 0, bottom = surface.Height() - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(out.begin() + static_cast<std::ptrdiff_t>(top * width),
                out.begin() + static_cast<std::ptrdiff_t>((top + 1) * width),
                out.begin() + static_cast<std::ptrdiff_t>(bottom * width));
    }
    if (surface.Format() == D3DFMT_X8R8G8B8)
        for (auto& p : out)
            p |= 0xff000000u;
    return glGetError() == GL_NO_ERROR;
}
