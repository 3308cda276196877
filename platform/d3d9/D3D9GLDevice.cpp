#include "platform/d3d9/D3D9GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Every vertex has w = 1 (positions are in screen space already), where
// interpolation with perspective gives what linear interpolation gives in
// exact arithmetic. VARYING is noperspective for the fast setup, which lets
// the rasteriser take its fast path, and smooth for the precise one, which
// keeps it on its exact one (see the notes in D3D9GLDevice.h).
const char* const kVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
VARYING out vec4 vColor;
VARYING out vec2 vTexCoord;
void main()
{
    gl_Position = aPosition;
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// The texture-stage combiner of stages 0 and 1. Stage values are
// (operation, argument 1, argument 2, argument 0) with Direct3D's numbers.
// Each combination of stage values and bound textures gets a program of its
// own, with those values compiled in as constants (ShaderDeclarations): the
// compiler then drops every branch the combination does not take, which a
// software rasteriser would otherwise run for every pixel. Draws whose
// vertices are all white get programs of their own too, with the diffuse
// colour the constant 1: no colour is interpolated and nothing multiplied
// by it, and every result is the same.
const char* const kFragmentShader = R"(
VARYING in vec4 vColor;
VARYING in vec2 vTexCoord;
out vec4 fragColor;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform vec4 uTFactor;

vec4 argument(int a, vec4 diffuse, vec4 current, vec4 texel)
{
    int select = a & 15;
    vec4 v = vec4(0.0);
    if (select == 0) v = diffuse;
    else if (select == 1) v = current;
    else if (select == 2) v = texel;
    else if (select == 3) v = uTFactor;
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 operate(int op, vec4 a1, vec4 a2, vec4 a0, vec4 diffuse, vec4 texel)
{
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return 2.0 * a1 * a2;
    if (op == 6) return 4.0 * a1 * a2;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - vec4(0.5);
    if (op == 9) return 2.0 * (a1 + a2 - vec4(0.5));
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, diffuse.a);
    if (op == 13) return mix(a2, a1, texel.a);
    if (op == 14) return mix(a2, a1, uTFactor.a);
    if (op == 26) return a0 * a1 + (vec4(1.0) - a0) * a2;
    return a1;
}

void main()
{
    vec4 diffuse = kWhiteDiffuse != 0 ? vec4(1.0) : vColor;
    vec4 current = diffuse;
    for (int s = 0; s < 2; ++s) {
        ivec4 cs = s == 0 ? kColorStage0 : kColorStage1;
        ivec4 as = s == 0 ? kAlphaStage0 : kAlphaStage1;
        if (cs.x == 1)
            break;
        vec4 texel = vec4(1.0);
        if (s == 0 && kHasTex0 != 0) texel = texture(uTex0, vTexCoord);
        if (s == 1 && kHasTex1 != 0) texel = texture(uTex1, vTexCoord);
        vec4 c = operate(cs.x, argument(cs.y, diffuse, current, texel), argument(cs.z, diffuse, current, texel),
                         argument(cs.w, diffuse, current, texel), diffuse, texel);
        float alpha = current.a;
        if (as.x != 1)
            alpha = operate(as.x, argument(as.y, diffuse, current, texel), argument(as.z, diffuse, current, texel),
                            argument(as.w, diffuse, current, texel), diffuse, texel).a;
        // Every argument lies in 0..1, and so does what these operations
        // make of them: no clamp needed.
        bool inRange = cs.x >= 2 && cs.x <= 4 && as.x >= 1 && as.x <= 4;
        current = inRange ? vec4(c.rgb, alpha) : clamp(vec4(c.rgb, alpha), 0.0, 1.0);
    }
    fragColor = current;
}
)";

const char* const kVersion = "#version 330 core\n";

// How the varyings are interpolated: linearly, or with perspective.
const char* VaryingDeclaration(bool perspective)
{
    return perspective ? "#define VARYING smooth\n" : "#define VARYING noperspective\n";
}

// The constants the combiner is compiled with.
std::string CombinerDeclarations(const D3D9GLDevice::CombinerKey& key)
{
    std::string out = kVersion;
    out += VaryingDeclaration(key.perspective);
    auto stage = [&out](const char* name, const std::array<DWORD, 4>& v) {
        out += "const ivec4 ";
        out += name;
        out += " = ivec4(";
        for (size_t i = 0; i < v.size(); ++i) {
            out += std::to_string(static_cast<int32_t>(v[i]));
            out += i + 1 < v.size() ? ", " : ");\n";
        }
    };
    stage("kColorStage0", key.colorStage[0]);
    stage("kAlphaStage0", key.alphaStage[0]);
    stage("kColorStage1", key.colorStage[1]);
    stage("kAlphaStage1", key.alphaStage[1]);
    out += "const int kHasTex0 = " + std::to_string(key.hasTexture[0] ? 1 : 0) + ";\n";
    out += "const int kHasTex1 = " + std::to_string(key.hasTexture[1] ? 1 : 0) + ";\n";
    out += "const int kWhiteDiffuse = " + std::to_string(key.whiteDiffuse ? 1 : 0) + ";\n";
    return out;
}

GLenum BlendFactor(DWORD f)
{
    switch (f) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum CompareFunc(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLint AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

GLint Filter(DWORD f)
{
    return f == D3DTEXF_LINEAR || f == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
}

GLuint Compile(GLenum type, const char* header, const char* body)
{
    GLuint shader = glCreateShader(type);
    const char* sources[2] = {header, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "d3d9 shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Rectangles of pixels: left, top, right, bottom, the ends excluded.
std::array<int, 4> Intersect(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    std::array<int, 4> r{std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
    r[2] = std::max(r[2], r[0]);
    r[3] = std::max(r[3], r[1]);
    return r;
}

bool Contains(const std::array<int, 4>& outer, const std::array<int, 4>& inner)
{
    if (inner[0] >= inner[2] || inner[1] >= inner[3])
        return true;
    return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
}

// The first pixel column (or row) at or after an edge at Direct3D
// coordinate v: pixel centres on the edge belong to the pixels right of (or
// below) it. The rasteriser snaps vertices to a fine grid, so an edge a hair
// off a pixel centre lies on it; an edge close to that, but not as close,
// could fall either way and is not taken.
bool PixelEdge(float v, int& edge)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e6f)
        return false;
    const double nearest = std::round(static_cast<double>(v));
    const double off = std::fabs(static_cast<double>(v) - nearest);
    if (off <= 1e-3) {
        edge = static_cast<int>(nearest);
        return true;
    }
    if (off < 1.0 / 64)
        return false;
    edge = static_cast<int>(std::ceil(static_cast<double>(v)));
    return true;
}

// The box around the six vertices of two triangles.
struct SixVertexBounds {
    float x0, x1, y0, y1;

    explicit SixVertexBounds(const D3D9ScreenVertex* v) : x0(v[0].x), x1(v[0].x), y0(v[0].y), y1(v[0].y)
    {
        for (size_t i = 1; i < 6; ++i) {
            x0 = std::min(x0, v[i].x);
            x1 = std::max(x1, v[i].x);
            y0 = std::min(y0, v[i].y);
            y1 = std::max(y1, v[i].y);
        }
    }
};

// The pixels two triangles (six vertices) cover when they make one
// axis-aligned rectangle (split along a diagonal).
bool RectangleOf(const D3D9ScreenVertex* vertices, std::array<int, 4>& rect)
{
    const auto [x0, x1, y0, y1] = SixVertexBounds(vertices);
    // Each triangle has three of the four corners; the two leave out
    // opposite ones.
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int i = 0; i < 3; ++i) {
            const auto& v = vertices[t * 3 + i];
            if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1))
                return false;
            corners |= 1 << ((v.x == x1 ? 1 : 0) | (v.y == y1 ? 2 : 0));
        }
        if (__builtin_popcount(static_cast<unsigned>(corners)) != 3)
            return false;
        missing[t] = __builtin_ctz(static_cast<unsigned>(~corners & 15));
    }
    if ((missing[0] ^ missing[1]) != 3 || x0 == x1 || y0 == y1)
        return false;
    return PixelEdge(x0, rect[0]) && PixelEdge(y0, rect[1]) && PixelEdge(x1, rect[2]) && PixelEdge(y1, rect[3]);
}

bool RectangleOf(const D3D9DrawBatch& batch, std::array<int, 4>& rect)
{
    return batch.primitives == D3D9PrimitiveClass::Triangles && batch.vertices.size() == 6
        && RectangleOf(batch.vertices.data(), rect);
}

// The pixels that triangles with these vertices may touch, within `clip`
// (pixel centres lie on whole numbers).
std::array<int, 4> Bounds(const D3D9ScreenVertex* vertices, size_t count, const std::array<int, 4>& clip)
{
    double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 0; i < count; ++i) {
        const D3D9ScreenVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return clip;
        x0 = std::min(x0, static_cast<double>(v.x));
        x1 = std::max(x1, static_cast<double>(v.x));
        y0 = std::min(y0, static_cast<double>(v.y));
        y1 = std::max(y1, static_cast<double>(v.y));
    }
    // One pixel of room each way (the rasteriser snaps vertices to its grid).
    auto at = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(std::floor(v), lo - 1.0, hi + 1.0)); };
    return Intersect({at(x0, clip[0], clip[2]) - 1, at(y0, clip[1], clip[3]) - 1, at(x1, clip[0], clip[2]) + 2,
                         at(y1, clip[1], clip[3]) + 2},
        clip);
}

// The pixels [from, to) of [first, end) along one axis whose filter
// footprint lies in the texels [boxFrom, boxTo): the texel coordinate
// (texture coordinate times size) is t0 at pixel coordinate p0 and t1 at
// p1. A linear filter reads the two texels around t - 0.5, a point filter
// one of them; a margin keeps the rasteriser's rounding out of it.
bool FootprintSpan(int first, int end, double p0, double p1, double t0, double t1, int boxFrom, int boxTo, int& from,
    int& to)
{
    const double scale = (t1 - t0) / (p1 - p0);
    if (!std::isfinite(scale) || !std::isfinite(t0) || !std::isfinite(p0))
        return false;
    const double margin = 1.0 / 16 + std::fabs(scale) / 64;
    auto inside = [&](int c) {
        const double t = t0 + (c - p0) * scale - 0.5;
        return t >= boxFrom + margin && t < boxTo - 1 - margin;
    };
    // The footprint moves one way along the axis: the pixels inside are
    // one run. Its ends, worked out, then moved to where the test says.
    const double lo = boxFrom + margin, hi = boxTo - 1 - margin;
    if (scale == 0.0 || !(lo < hi)) {
        from = to = first;
        if (scale == 0.0 && inside(first)) // every pixel alike
            to = end;
        return from < to;
    }
    const double a = p0 + (lo + 0.5 - t0) / scale, b = p0 + (hi + 0.5 - t0) / scale;
    auto clampTo = [&](double v) { return static_cast<int>(std::clamp(v, first - 1.0, end + 1.0)); };
    from = std::clamp(clampTo(std::ceil(std::min(a, b))), first, end);
    while (from > first && inside(from - 1))
        --from;
    while (from < end && !inside(from))
        ++from;
    to = std::clamp(clampTo(std::floor(std::max(a, b))) + 1, from, end);
    while (to < end && inside(to))
        ++to;
    while (to > from && !inside(to - 1))
        --to;
    return from < to;
}

// Whether every pixel of a surface has alpha 1 (a render target's pixels
// are drawn by GL and unknown here).
bool Opaque(const D3D9Surface& surface)
{
    if (surface.Format() == D3DFMT_X8R8G8B8)
        return true;
    if (surface.IsRenderTarget() || surface.Pixels().empty())
        return false;
    for (uint32_t p : surface.Pixels())
        if ((p >> 24) != 0xff)
            return false;
    return true;
}

// Texels of a surface that all have alpha 1 (left, top, right, bottom,
// ends excluded; empty when none are found): the whole surface when it is
// opaque, else what is left after trimming, side by side, the edge with
// the most texels of lesser alpha until none are left inside.
std::array<int, 4> OpaqueBox(const D3D9Surface& surface, bool opaque)
{
    const int w = static_cast<int>(surface.Width()), h = static_cast<int>(surface.Height());
    if (opaque)
        return {0, 0, w, h};
    constexpr size_t kMaxTexels = size_t{1} << 22;
    const size_t stride = static_cast<size_t>(w) + 1;
    if (surface.IsRenderTarget() || surface.Pixels().size() != static_cast<size_t>(w) * static_cast<size_t>(h)
        || surface.Pixels().size() > kMaxTexels)
        return {};
    // sums[y * stride + x]: the texels of lesser alpha in [0, x) x [0, y).
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(h) + 1), 0);
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        uint32_t row = 0;
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
            row += (surface.Pixels()[y * static_cast<size_t>(w) + x] >> 24) != 0xff ? 1u : 0u;
            sums[(y + 1) * stride + x + 1] = sums[y * stride + x + 1] + row;
        }
    }
    auto count = [&](int l, int t, int r, int b) {
        auto at = [&](int x, int y) { return sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
        return at(r, b) - at(l, b) - at(r, t) + at(l, t);
    };
    int l = 0, t = 0, r = w, b = h;
    while (l < r && t < b && count(l, t, r, b) != 0) {
        const uint32_t left = count(l, t, l + 1, b), right = count(r - 1, t, r, b);
        const uint32_t top = count(l, t, r, t + 1), bottom = count(l, b - 1, r, b);
        const uint32_t most = std::max({left, right, top, bottom});
        if (left == most)
            ++l;
        else if (right == most)
            --r;
        else if (top == most)
            ++t;
        else
            --b;
    }
    if (l >= r || t >= b)
        return {};
    return {l, t, r, b};
}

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
    preciseEverywhere_ = env && std::strcmp(env, "1") == 0;
}

void D3D9GLDevice::SetPreciseEverywhere(bool precise)
{
    SettlePass();
    Flush();
    preciseEverywhere_ = precise;
}

unsigned D3D9GLDevice::PreciseParts(const DrawState& d, const D3D9DrawBatch& batch) const
{
    if (preciseEverywhere_)
        return kAllParts;
    unsigned parts = 0;
    bool mapped = true; // every texture maps texel for pixel
    for (int s = 0; s < 2; ++s)
        if (d.textures[s] && !TexelsMeetPixels(d, batch, s))
            mapped = false;
    if (!mapped)
        parts |= kPerspective;
    bool rectangles = batch.primitives == D3D9PrimitiveClass::Triangles && batch.vertices.size() % 6 == 0;
    for (size_t i = 0; rectangles && i < batch.vertices.size(); i += 6) {
        std::array<int, 4> rect{};
        rectangles = RectangleOf(&batch.vertices[i], rect);
    }
    // The window differs only for primitives that reach past the target's
    // edges, which the driver cuts there off screen and not in the window.
    if (!rectangles && !InsideTarget(d, batch))
        parts |= kOffScreen;
    return parts;
}

bool D3D9GLDevice::InsideTarget(const DrawState& d, const D3D9DrawBatch& batch)
{
    // The target's edges lie half a pixel before its first pixel centre and
    // after its last; a margin keeps the rasteriser's snapping off them.
    constexpr double kMargin = 1.0 / 64;
    const double left = -0.5 + kMargin, right = d.target->Width() - 0.5 - kMargin;
    const double top = -0.5 + kMargin, bottom = d.target->Height() - 0.5 - kMargin;
    for (const auto& v : batch.vertices)
        if (!(v.x >= left && v.x <= right && v.y >= top && v.y <= bottom))
            return false;
    return true;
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
        const std::string header = std::string(kVersion) + VaryingDeclaration(perspective != 0);
        vertexShaders_[perspective] = Compile(GL_VERTEX_SHADER, header.c_str(), kVertexShader);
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
    gl.opaque = Opaque(surface);
    gl.opaqueBox = OpaqueBox(surface, gl.opaque);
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
        gl.opaque = Opaque(surface);
        gl.opaqueBox = OpaqueBox(surface, gl.opaque);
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
    if (!gl.modelled)
        return;
    gl.modelled = false;
    // Depth and stencil share their buffer. No draw tests depth (everything
    // lies at z = 0), so its values are never seen: a stencil clear clears
    // depth too, which fills the buffer instead of keeping the depth bits of
    // every pixel.
    glEnable(GL_SCISSOR_TEST);
    glStencilMask(0xff);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    Scissor(gl, 0, 0, static_cast<int>(gl.width), static_cast<int>(gl.height));
    glClearStencil(static_cast<GLint>(gl.base));
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DWORD value = gl.base;
    for (const auto& r : gl.nested) {
        Scissor(gl, r[0], r[1], std::max(0, r[2] - r[0]), std::max(0, r[3] - r[1]));
        glClearStencil(static_cast<GLint>(++value));
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    gl.nested.clear();
}

bool D3D9GLDevice::ModelStencil(DrawState& d, const D3D9DrawBatch& batch)
{
    GLSurface& gl = Gl(*d.target);
    if (!d.stencil || !gl.stencil || !gl.modelled)
        return true;
    // Every pixel of the innermost rectangle holds `top`, and every other
    // pixel less (the counts never wrap).
    const DWORD top = gl.base + static_cast<DWORD>(gl.nested.size());
    const bool testsTop = d.stencilFunc == D3DCMP_EQUAL && d.stencilMask == 0xff && d.stencilRef == top;
    const bool keeps = d.stencilWriteMask == 0
        || (d.stencilFail == D3DSTENCILOP_KEEP && d.stencilPass == D3DSTENCILOP_KEEP);
    if (keeps && (d.stencilFunc == D3DCMP_ALWAYS || testsTop)) {
        if (d.stencilFunc == D3DCMP_EQUAL && !gl.nested.empty())
            d.scissor = Intersect(d.scissor, gl.nested.back());
        d.stencil = false;
        d.stencilFunc = d.stencilRef = d.stencilMask = d.stencilWriteMask = d.stencilFail = d.stencilPass = 0;
        return true;
    }
    const bool up = d.stencilPass == D3DSTENCILOP_INCR || d.stencilPass == D3DSTENCILOP_INCRSAT;
    const bool down = d.stencilPass == D3DSTENCILOP_DECR || d.stencilPass == D3DSTENCILOP_DECRSAT;
    std::array<int, 4> rect{};
    if (testsTop && d.colorWrite == 0 && d.stencilWriteMask == 0xff && d.stencilFail == D3DSTENCILOP_KEEP
        && (up || down) && RectangleOf(batch, rect)) {
        const std::array<int, 4> whole{0, 0, static_cast<int>(gl.width), static_cast<int>(gl.height)};
        rect = Intersect(rect, d.scissor);
        if (up && top < 0xff) {
            gl.nested.push_back(Intersect(rect, gl.nested.empty() ? whole : gl.nested.back()));
            return false;
        }
        if (down && !gl.nested.empty() && Contains(rect, gl.nested.back())) {
            gl.nested.pop_back();
            return false;
        }
    }
    // Beyond rectangles: the stencil buffer takes over.
    Flush();
    BindTarget(*d.target);
    MaterialiseStencil(*d.target);
    return true;
}

bool D3D9GLDevice::ChangesNothing(const DrawState& d, const D3D9DrawBatch& batch)
{
    if (d.stencil)
        return false;
    if (d.colorWrite == 0)
        return true;
    if (!d.blend || d.blendOp != D3DBLENDOP_ADD || d.blendOpAlpha != D3DBLENDOP_ADD)
        return false;
    // With a source alpha of 0: nothing of the source added, all of the
    // destination kept (exactly: a factor of 1 or 0 multiplies exactly).
    auto dropsSource = [](DWORD f) { return f == D3DBLEND_ZERO || f == D3DBLEND_SRCALPHA; };
    auto keepsDest = [](DWORD f) { return f == D3DBLEND_ONE || f == D3DBLEND_INVSRCALPHA; };
    if (!dropsSource(d.srcBlend) || !keepsDest(d.destBlend) || !dropsSource(d.srcBlendAlpha)
        || !keepsDest(d.destBlendAlpha))
        return false;
    // The combiner's alpha is the vertices' alpha, or that times something:
    // stage 0 alone, taking the diffuse alpha as it is.
    if (d.colorStage[0][0] != D3DTOP_DISABLE) {
        if (d.colorStage[1][0] != D3DTOP_DISABLE)
            return false;
        auto diffuse = [](DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; };
        const auto& a = d.alphaStage[0];
        const bool vertexAlpha = a[0] == D3DTOP_DISABLE || (a[0] == D3DTOP_SELECTARG1 && diffuse(a[1]))
            || (a[0] == D3DTOP_SELECTARG2 && diffuse(a[2]))
            || (a[0] == D3DTOP_MODULATE && (diffuse(a[1]) || diffuse(a[2])));
        if (!vertexAlpha)
            return false;
    }
    for (const auto& v : batch.vertices)
        if (v.color[3] != 0.0f)
            return false;
    return true;
}

bool D3D9GLDevice::TexelsMeetPixels(const DrawState& d, const D3D9DrawBatch& batch, int stage)
{
    if (batch.primitives != D3D9PrimitiveClass::Triangles || batch.vertices.empty() || !d.textures[stage])
        return false;
    const double w = d.textures[stage]->Width(), h = d.textures[stage]->Height();
    // Within a triangle, texel coordinate minus pixel coordinate is the
    // same whole number plus a half (Direct3D's pixel centres lie on whole
    // numbers, texel centres halfway between) at every corner, so at every
    // pixel; and the texture is not left, so that no address mode comes
    // into it.
    for (size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
        double offset[2] = {0.0, 0.0};
        for (size_t k = 0; k < 3; ++k) {
            const D3D9ScreenVertex& v = batch.vertices[i + k];
            const double ou = static_cast<double>(v.u) * w - static_cast<double>(v.x) - 0.5;
            const double ov = static_cast<double>(v.v) * h - static_cast<double>(v.y) - 0.5;
            const double ru = std::round(ou), rv = std::round(ov);
            constexpr double kTolerance = 1.0 / 4096.0; // of a texel
            const bool aligned = v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f
                && std::abs(ou - ru) <= kTolerance && std::abs(ov - rv) <= kTolerance
                && (k == 0 || (ru == offset[0] && rv == offset[1]));
            if (!aligned)
                return false;
            offset[0] = ru;
            offset[1] = rv;
        }
    }
    return true;
}

void D3D9GLDevice::SampleAlignedTexelsAsPoints(DrawState& d, const D3D9DrawBatch& batch)
{
    auto filters = [](DWORD f) { return f == D3DTEXF_POINT || f == D3DTEXF_LINEAR; };
    for (int s = 0; s < 2; ++s) {
        DrawState::Sampler& sampler = d.samplers[s];
        if (!d.textures[s] || !filters(sampler.magFilter) || !filters(sampler.minFilter)
            || (sampler.magFilter == D3DTEXF_POINT && sampler.minFilter == D3DTEXF_POINT))
            continue;
        if (TexelsMeetPixels(d, batch, s))
            sampler.magFilter = sampler.minFilter = D3DTEXF_POINT;
    }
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
    glSamplerParameteri(object, GL_TEXTURE_MAG_FILTER, Filter(sampler.magFilter));
    glSamplerParameteri(object, GL_TEXTURE_MIN_FILTER, Filter(sampler.minFilter));
    glSamplerParameteri(object, GL_TEXTURE_WRAP_S, AddressMode(sampler.addressU));
    glSamplerParameteri(object, GL_TEXTURE_WRAP_T, AddressMode(sampler.addressV));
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
    const bool whole = r.left <= 0 && r.top <= 0 && r.right >= static_cast<LONG>(target.Width())
        && r.bottom >= static_cast<LONG>(target.Height());
    if (&target != &BackBufferSurface() && target.IsRenderTarget() && flags == D3DCLEAR_TARGET && whole) {
        passTarget_ = &target;
        pass_.clear();
        pass_.push_back(PassStep{true, r, flags, color, stencil, {}, {}, {}});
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
        if (whole) {
            // One value everywhere: kept as that, not written.
            gl.modelled = true;
            gl.base = value;
            gl.nested.clear();
        } else if (!(gl.modelled && gl.nested.empty() && gl.base == value)) {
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

std::array<std::array<uint64_t, 2>, 2> D3D9GLDevice::ContentVersions(const DrawState& state) const
{
    std::array<std::array<uint64_t, 2>, 2> versions{};
    for (size_t s = 0; s < 2; ++s) {
        const D3D9Surface* t = state.textures[s];
        if (!t)
            continue;
        auto it = surfaces_.find(t);
        versions[s] = {t->Version(), it == surfaces_.end() ? 0 : it->second.generation};
    }
    return versions;
}

bool D3D9GLDevice::PassStep::operator==(const PassStep& o) const
{
    if (clear != o.clear)
        return false;
    if (clear)
        return rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right
            && rect.bottom == o.rect.bottom && flags == o.flags && color == o.color && stencil == o.stencil;
    // Vertices compared bit for bit: the same draw makes the same pixels.
    return state == o.state && versions == o.versions && batch.primitives == o.batch.primitives
        && batch.vertices.size() == o.batch.vertices.size()
        && std::memcmp(batch.vertices.data(), o.batch.vertices.data(), batch.vertices.size() * sizeof(D3D9ScreenVertex))
        == 0;
}

void D3D9GLDevice::SettlePass()
{
    if (!passTarget_)
        return;
    D3D9Surface& target = *passTarget_;
    passTarget_ = nullptr;
    GLSurface& gl = Gl(target);
    if (gl.madeBy && *gl.madeBy == pass_) {
        pass_.clear();
        return;
    }
    for (const PassStep& step : pass_) {
        if (step.clear)
            ClearRect(target, step.rect, step.flags, step.color, step.stencil);
        else
            Draw(step.state, step.batch);
    }
    Flush();
    gl.madeBy = std::move(pass_);
    pass_.clear();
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
    // Settings the combiner never reads are left out of the key, so that
    // they do not make programs of their own: everything after a disabled
    // colour operation.
    CombinerKey key;
    const std::array<DWORD, 4> disabled{D3DTOP_DISABLE, 0, 0, 0};
    for (int s = 0; s < 2; ++s) {
        if (d.colorStage[s][0] == D3DTOP_DISABLE) {
            key.colorStage[s] = disabled;
            break;
        }
        key.colorStage[s] = d.colorStage[s];
        key.alphaStage[s] = d.alphaStage[s];
        key.hasTexture[s] = d.textures[s] != nullptr;
    }
    key.whiteDiffuse = whiteDiffuse;
    key.perspective = (d.precise & kPerspective) != 0;
    for (const Combiner& c : combiners_)
        if (c.key == key)
            return c.program ? &c : nullptr;

    Combiner c;
    c.key = key;
    const std::string declarations = CombinerDeclarations(key);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, declarations.c_str(), kFragmentShader);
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
    return AlphaIsOne(d, d.textures[0] && surfaces_[d.textures[0]].opaque);
}

bool D3D9GLDevice::AlphaIsOne(const DrawState& d, bool textureOpaque)
{
    // Stage 0 alone, with the vertices' alpha 1: what the alpha operation
    // makes of its arguments.
    if (d.colorStage[0][0] == D3DTOP_DISABLE)
        return true;
    if (d.colorStage[1][0] != D3DTOP_DISABLE)
        return false;
    auto one = [&](DWORD arg) {
        if (arg & D3DTA_COMPLEMENT)
            return false;
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
        case D3DTA_CURRENT:
            return true;
        case D3DTA_TFACTOR:
            return (d.textureFactor >> 24) == 0xff;
        case D3DTA_TEXTURE: {
            // No texture reads as white.
            if (!d.textures[0])
                return true;
            const auto& sampler = d.samplers[0];
            const bool border = sampler.addressU == D3DTADDRESS_BORDER || sampler.addressV == D3DTADDRESS_BORDER;
            return textureOpaque && (!border || (sampler.border >> 24) == 0xff);
        }
        default:
            return false;
        }
    };
    const auto& a = d.alphaStage[0];
    switch (a[0]) {
    case D3DTOP_DISABLE:
        return true;
    case D3DTOP_SELECTARG1:
        return one(a[1]);
    case D3DTOP_SELECTARG2:
        return one(a[2]);
    case D3DTOP_MODULATE:
        return one(a[1]) && one(a[2]);
    default:
        return false;
    }
}

bool D3D9GLDevice::BlendKeepsSource(const DrawState& d, bool opaque)
{
    if (!d.blend)
        return true;
    auto keepsSource = [](DWORD src, DWORD dest) {
        return (src == D3DBLEND_ONE || src == D3DBLEND_SRCALPHA)
            && (dest == D3DBLEND_ZERO || dest == D3DBLEND_INVSRCALPHA);
    };
    return opaque && d.blendOp == D3DBLENDOP_ADD && d.blendOpAlpha == D3DBLENDOP_ADD
        && keepsSource(d.srcBlend, d.destBlend) && keepsSource(d.srcBlendAlpha, d.destBlendAlpha);
}

bool D3D9GLDevice::Covers(const DrawState& d, const D3D9DrawBatch& batch)
{
    if (d.stencil || d.colorWrite != 0xf)
        return false;
    const int w = static_cast<int>(d.target->Width()), h = static_cast<int>(d.target->Height());
    std::array<int, 4> rect{};
    if (!RectangleOf(batch, rect) || rect[0] > 0 || rect[1] > 0 || rect[2] < w || rect[3] < h)
        return false;
    if (d.scissor[0] > 0 || d.scissor[1] > 0 || d.scissor[2] < w || d.scissor[3] < h)
        return false;
    bool opaque = true;
    for (const auto& v : batch.vertices)
        opaque = opaque && v.color[3] == 1.0f;
    return BlendKeepsSource(d, opaque && AlphaIsOne(d));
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
    const bool depthStencil = (d.precise & kDepthStencil) != 0;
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
    if (!BlendKeepsSource(d, opaque)) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(BlendFactor(d.srcBlend), BlendFactor(d.destBlend), BlendFactor(d.srcBlendAlpha),
            BlendFactor(d.destBlendAlpha));
        glBlendEquationSeparate(BlendEquation(d.blendOp), BlendEquation(d.blendOpAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    if (d.stencil && surfaces_[d.target].stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareFunc(d.stencilFunc), static_cast<GLint>(d.stencilRef), d.stencilMask);
        // No depth test rejects (all geometry lies at z = 0).
        glStencilOp(StencilOp(d.stencilFail), StencilOp(d.stencilPass), StencilOp(d.stencilPass));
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
    const auto& vertices = batch.vertices;
    if (vertices.empty())
        return;
    if (d.primitives != D3D9PrimitiveClass::Triangles) {
        pieces_.push_back({first, vertices.size(), d.scissor, {}});
        return;
    }
    // Draws that replace what lies under their opaque pixels: every channel
    // written, no stencil, blending that gives an alpha-1 source itself.
    const bool replaces = !d.stencil && d.colorWrite == 0xf && BlendKeepsSource(d, true);
    const size_t size = vertices.size() % 6 == 0 ? 6 : vertices.size();
    for (size_t i = 0; i < vertices.size(); i += size) {
        std::array<int, 4> rect{};
        if (size != 6 || !RectangleOf(&vertices[i], rect)) {
            Piece piece{first + i, size, Bounds(&vertices[i], size, d.scissor), {}};
            if (replaces && size == 6) {
                piece.opaque = Intersect(TurnedReplacedPixels(d, &vertices[i]), piece.bounds);
                const bool some = piece.opaque[0] < piece.opaque[2] && piece.opaque[1] < piece.opaque[3];
                pendingHides_ = pendingHides_ || (some && !pieces_.empty());
            }
            pieces_.push_back(piece);
            continue;
        }
        // A rectangle touches exactly its pixels.
        Piece piece{first + i, size, Intersect(rect, d.scissor), {}};
        if (replaces) {
            piece.opaque = ReplacedPixels(d, &vertices[i], rect);
            const bool some = piece.opaque[0] < piece.opaque[2] && piece.opaque[1] < piece.opaque[3];
            pendingHides_ = pendingHides_ || (some && !pieces_.empty());
        }
        pieces_.push_back(piece);
    }
}

std::array<int, 4> D3D9GLDevice::ReplacedPixels(const DrawState& d, const D3D9ScreenVertex* v,
    const std::array<int, 4>& rect)
{
    // Alpha 1 at every corner is alpha 1 everywhere between; z within the
    // clip volume.
    for (size_t i = 0; i < 6; ++i)
        if (v[i].color[3] != 1.0f || !(v[i].z >= 0.0f && v[i].z <= 1.0f))
            return {};
    if (AlphaIsOne(d, false))
        return Intersect(rect, d.scissor);
    if (!d.textures[0] || !AlphaIsOne(d, true))
        return {};
    // Alpha 1 where every texel the filter reads lies in the texture's
    // opaque box; the texture is mapped without rotation (u follows x, v
    // follows y).
    const std::array<int, 4>& box = surfaces_[d.textures[0]].opaqueBox;
    if (box[0] >= box[2] || box[1] >= box[3])
        return {};
    const auto [x0, x1, y0, y1] = SixVertexBounds(v);
    float u[2] = {0, 0}, t[2] = {0, 0}; // at x0 and x1; at y0 and y1
    bool seenColumn[2] = {false, false}, seenRow[2] = {false, false};
    for (size_t i = 0; i < 6; ++i) {
        const int column = v[i].x == x1 ? 1 : 0, row = v[i].y == y1 ? 1 : 0;
        if (!seenColumn[column])
            u[column] = v[i].u;
        else if (u[column] != v[i].u)
            return {};
        if (!seenRow[row])
            t[row] = v[i].v;
        else if (t[row] != v[i].v)
            return {};
        seenColumn[column] = seenRow[row] = true;
    }
    const double w = d.textures[0]->Width(), h = d.textures[0]->Height();
    // A rectangle like the one before (the same texture coordinates and
    // box, corners a whole number of pixels away) replaces the same pixels
    // that many pixels away: every step below works on differences of
    // coordinates, which the move leaves exactly as they were.
    const double left = std::floor(x0), top = std::floor(y0);
    if (!std::isfinite(left) || !std::isfinite(top) || std::fabs(left) > 1e6 || std::fabs(top) > 1e6)
        return {};
    const ReplacedShape shape{{x0 - left, x1 - left, y0 - top, y1 - top, u[0], u[1], t[0], t[1], w, h}, box};
    if (!(lastShape_.key == shape.key && lastShape_.box == shape.box)) {
        lastShape_ = shape;
        const int l = static_cast<int>(left), t0 = static_cast<int>(top);
        std::array<int, 4> at{};
        lastShape_.found = FootprintSpan(rect[0] - l, rect[2] - l, x0 - left, x1 - left, u[0] * w, u[1] * w, box[0],
                               box[2], at[0], at[2])
            && FootprintSpan(rect[1] - t0, rect[3] - t0, y0 - top, y1 - top, t[0] * h, t[1] * h, box[1], box[3], at[1],
                at[3]);
        lastShape_.replaced = at;
    }
    if (!lastShape_.found)
        return {};
    const int l = static_cast<int>(left), tp = static_cast<int>(top);
    const std::array<int, 4>& at = lastShape_.replaced;
    return Intersect({at[0] + l, at[1] + tp, at[2] + l, at[3] + tp}, d.scissor);
}

std::array<int, 4> D3D9GLDevice::TurnedReplacedPixels(const DrawState& d, const D3D9ScreenVertex* v)
{
    for (size_t i = 0; i < 6; ++i)
        if (v[i].color[3] != 1.0f || !(v[i].z >= 0.0f && v[i].z <= 1.0f))
            return {};
    const bool textured = !AlphaIsOne(d, false);
    if (textured && (!d.textures[0] || !AlphaIsOne(d, true)))
        return {};
    const double w = d.textures[0] ? d.textures[0]->Width() : 1.0, h = d.textures[0] ? d.textures[0]->Height() : 1.0;
    // The affine map from pixel to texel coordinates of the first triangle,
    // which the second must share.
    const double x0 = v[0].x, y0 = v[0].y, s0 = v[0].u * w, t0 = v[0].v * h;
    const double ax = v[1].x - x0, ay = v[1].y - y0, bx = v[2].x - x0, by = v[2].y - y0;
    const double det = ax * by - ay * bx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-6)
        return {};
    const double as = v[1].u * w - s0, at = v[1].v * h - t0, bs = v[2].u * w - s0, bt = v[2].v * h - t0;
    // texel = (s0, t0) + m * (pixel - (x0, y0))
    const double m00 = (as * by - bs * ay) / det, m01 = (bs * ax - as * bx) / det;
    const double m10 = (at * by - bt * ay) / det, m11 = (bt * ax - at * bx) / det;
    auto map = [&](double x, double y, double& s, double& t) {
        s = s0 + m00 * (x - x0) + m01 * (y - y0);
        t = t0 + m10 * (x - x0) + m11 * (y - y0);
    };
    // The corners must map onto the corners of an axis-aligned texel
    // rectangle: the quad is that rectangle's image.
    double sMin = 1e300, sMax = -1e300, tMin = 1e300, tMax = -1e300;
    for (size_t i = 0; i < 6; ++i) {
        double s = 0, t = 0;
        map(v[i].x, v[i].y, s, t);
        const double vs = v[i].u * w, vt = v[i].v * h;
        if (!std::isfinite(s) || !std::isfinite(t) || std::fabs(s - vs) > 1e-3 || std::fabs(t - vt) > 1e-3)
            return {};
        sMin = std::min(sMin, vs);
        sMax = std::max(sMax, vs);
        tMin = std::min(tMin, vt);
        tMax = std::max(tMax, vt);
    }
    for (size_t i = 0; i < 6; ++i) {
        const double vs = v[i].u * w, vt = v[i].v * h;
        if ((vs != sMin && vs != sMax) || (vt != tMin && vt != tMax))
            return {};
    }
    // Pixels whose centres map this far inside the quad are drawn, and
    // inside the opaque box their filter reads only opaque texels (a
    // linear filter reads the texels around the coordinate minus a half).
    const double scale = std::max({std::fabs(m00), std::fabs(m01), std::fabs(m10), std::fabs(m11)});
    const double margin = 1.0 / 16 + scale / 32;
    double lo[2] = {sMin + margin, tMin + margin}, hi[2] = {sMax - margin, tMax - margin};
    if (textured) {
        const std::array<int, 4>& box = surfaces_[d.textures[0]].opaqueBox;
        if (box[0] >= box[2] || box[1] >= box[3])
            return {};
        lo[0] = std::max(lo[0], box[0] + 0.5 + margin);
        lo[1] = std::max(lo[1], box[1] + 0.5 + margin);
        hi[0] = std::min(hi[0], box[2] - 0.5 - margin);
        hi[1] = std::min(hi[1], box[3] - 0.5 - margin);
    }
    if (!(lo[0] < hi[0] && lo[1] < hi[1]))
        return {};
    // A square of pixel centres about the middle of that region whose
    // corners map into it (the map is affine, so all between do too).
    const double idet = m00 * m11 - m01 * m10;
    if (!std::isfinite(idet) || std::fabs(idet) < 1e-12)
        return {};
    const double cs = (lo[0] + hi[0]) / 2 - s0, ct = (lo[1] + hi[1]) / 2 - t0;
    const double cx = x0 + (m11 * cs - m01 * ct) / idet, cy = y0 + (m00 * ct - m10 * cs) / idet;
    const double half = std::min((hi[0] - lo[0]) / 2 / (std::fabs(m00) + std::fabs(m01)),
        (hi[1] - lo[1]) / 2 / (std::fabs(m10) + std::fabs(m11)));
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(half) || std::fabs(cx) > 1e6 || std::fabs(cy) > 1e6
        || half > 1e6)
        return {};
    std::array<int, 4> r{static_cast<int>(std::ceil(cx - half)), static_cast<int>(std::ceil(cy - half)),
        static_cast<int>(std::floor(cx + half)) + 1, static_cast<int>(std::floor(cy + half)) + 1};
    auto inside = [&](double x, double y) {
        double s = 0, t = 0;
        map(x, y, s, t);
        return s >= lo[0] && s <= hi[0] && t >= lo[1] && t <= hi[1];
    };
    for (int tries = 0; tries < 3 && r[0] < r[2] && r[1] < r[3]; ++tries) {
        const double l = r[0], t = r[1], rr = r[2] - 1, b = r[3] - 1;
        if (inside(l, t) && inside(rr, t) && inside(l, b) && inside(rr, b))
            return Intersect(r, d.scissor);
        r = {r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1};
    }
    return {};
}

size_t D3D9GLDevice::LeaveOutHidden()
{
    if (!pendingHides_)
        return pendingVertices_;
    // From the last piece back: a piece whose pixels the pieces after it
    // all replace is hidden.
    cover_.Reset(static_cast<int>(pending_.target->Width()), static_cast<int>(pending_.target->Height()));
    std::vector<bool> hidden(pieces_.size(), false);
    for (size_t i = pieces_.size(); i-- > 0;) {
        hidden[i] = cover_.Covers(pieces_[i].bounds);
        if (!hidden[i])
            cover_.Add(pieces_[i].opaque);
    }
    size_t kept = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (hidden[i])
            continue;
        const Piece& p = pieces_[i];
        if (p.first != kept)
            std::memmove(scratch_.data() + kept * kFloatsPerVertex, scratch_.data() + p.first * kFloatsPerVertex,
                p.count * kFloatsPerVertex * sizeof(float));
        kept += p.count;
    }
    return kept;
}

void D3D9GLDevice::Flush()
{
    if (pendingVertices_ == 0)
        return;
    const size_t vertices = LeaveOutHidden();
    pendingVertices_ = 0;
    pieces_.clear();
    pendingHides_ = false;
    if (vertices == 0)
        return;
    if (!ApplyState(pending_, pendingWhite_, pendingOpaque_ && AlphaIsOne(pending_)))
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
    if (passTarget_ && state.target == passTarget_ && state.textures[0] != passTarget_
        && state.textures[1] != passTarget_) {
        pass_.push_back(PassStep{false, {}, 0, 0, 0, state, batch, ContentVersions(state)});
        return;
    }
    SettlePass();
    Draw(state, batch);
}

void D3D9GLDevice::Draw(DrawState state, const D3D9DrawBatch& batch)
{
    // Drawn outside a pass, a render texture's pixels are no longer what
    // its last pass made.
    if (state.target != &BackBufferSurface())
        surfaces_[state.target].madeBy.reset();
    if (!ModelStencil(state, batch))
        return;
    // Invisible layers (a fully transparent panel or fade over the whole
    // screen) cost a software rasteriser as much as visible ones.
    if (ChangesNothing(state, batch))
        return;
    const unsigned parts = PreciseParts(state, batch);
    state.precise = parts & ~unsigned{kOffScreen};
    DrawState joining = state;
    if (!(parts & kFiltered))
        SampleAlignedTexelsAsPoints(state, batch);
    // The precise setup draws exactly what the fast one does where the fast
    // one is exact: such a draw joins the queued precise draw (turned
    // sprites with an unturned one among them) instead of breaking it.
    if (pendingVertices_ != 0 && !(state == pending_) && (state.precise & ~pending_.precise) == 0) {
        joining.precise = pending_.precise;
        if (joining == pending_)
            state = joining;
    }
    // A draw the window would not draw exactly moves the frame off screen
    // (the draws queued so far go to the window first); the next frame
    // starts there too, unless this one turns out to need it no more.
    if ((parts & kOffScreen) && state.target == &BackBufferSurface()) {
        frameOffScreen_ = true;
        GLSurface& gl = Gl(*state.target);
        if (gl.window) {
            Flush();
            LeaveWindow(gl);
        }
    }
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
    if (pendingVertices_ != 0 && !upload && !pending_.stencil && pending_.target == state.target
        && Covers(state, batch))
        pendingVertices_ = 0;
    // A queued draw whose pieces may hide earlier ones is not handed over
    // part by part: its later pieces decide which earlier ones are drawn.
    const bool handOver = !pendingHides_ && unsubmittedVertices_ + pendingVertices_ >= SubmitThreshold();
    if (pendingVertices_ != 0 && (upload || !(state == pending_) || handOver))
        Flush();
    for (D3D9Surface* t : state.textures)
        if (t)
            Gl(*t);
    Gl(*state.target);
    pending_ = state;
    if (pendingVertices_ == 0) {
        pendingWhite_ = pendingOpaque_ = true;
        pieces_.clear();
        pendingHides_ = false;
    }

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
    pacer_.Present([this] { SDL_GL_SwapWindow(window_); });
    // A frame that left the window for its stencil buffer: the next one is
    // drawn in the window again, unless the stencil buffer holds what no
    // rectangles describe.
    if (gl.windowBacked && !gl.window && (!gl.stencil || gl.modelled) && !frameOffScreen_)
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
