/*
 * Rasterises one draw batch into a colour target in software. Triangles, lines and points become
 * pixel positions with interpolated colour and texture coordinates. Each position goes through
 * PixelWriter, which applies the viewport clip, the stencil test and operation, the two-stage
 * texture combiner, blending and the colour write mask, in that order. Colours travel as floats in
 * 0..1 in r, g, b, a order and are packed back to 0xAARRGGBB only at the write. Triangles use
 * whole-number pixel centres, vertices snapped to a 1/256 grid and top-left ownership of edge
 * pixels; there is no depth test.
 */
#include "platform/d3d9/D3D9SoftRaster.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/D3D9Surface.h"

namespace {

struct Vec4 {
    float c[4]; // r, g, b, a
};

// Scales each 8-bit channel to 0..1 and reorders 0xAARRGGBB into r, g, b, a. For example,
// 0x80FF0000 gives {1, 0, 0, 0.502}.
Vec4 Unpack(DWORD argb)
{
    return Vec4{{static_cast<float>((argb >> 16) & 0xff) / 255.0f, static_cast<float>((argb >> 8) & 0xff) / 255.0f,
        static_cast<float>(argb & 0xff) / 255.0f, static_cast<float>((argb >> 24) & 0xff) / 255.0f}};
}

uint32_t Pack(const Vec4& v)
{
    // Clamping before rounding saturates combiner and blend results that left 0..1. For example,
    // 0.502 x 255 = 128.01 rounds to 128.
    auto q = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return (q(v.c[3]) << 24) | (q(v.c[0]) << 16) | (q(v.c[1]) << 8) | q(v.c[2]);
}

// Maps texel index i into 0..n-1 by the address mode. The function only ever sets border (when
// BORDER addressing falls outside the texture) and never clears it, so both axes can feed one
// flag. Unknown modes wrap.
int Address(int i, int n, DWORD mode, bool& border)
{
    switch (mode) {
    case D3DTADDRESS_CLAMP:
        return std::clamp(i, 0, n - 1);
    case D3DTADDRESS_MIRROR: {
        // The double modulo keeps negative indices in range. With n = 4, i = -1 gives p = 7,
        // mirrored to 0, and i = 5 gives p = 5, mirrored to 2.
        int p = ((i % (2 * n)) + 2 * n) % (2 * n);
        return p < n ? p : 2 * n - 1 - p;
    }
    case D3DTADDRESS_BORDER:
        if (i < 0 || i >= n)
            border = true;
        return std::clamp(i, 0, n - 1);
    case D3DTADDRESS_MIRRORONCE: {
        // Mirrors once about zero, then clamps. With n = 4, i = -1 maps to 0, i = -3 to 2, and any
        // index of 4 or more to 3.
        int a = i < 0 ? -i - 1 : i;
        return std::min(a, n - 1);
    }
    default:
        // Wraps. With n = 4, i = -1 gives 3 and i = 4 gives 0.
        return ((i % n) + n) % n;
    }
}

Vec4 Texel(const D3D9Surface& s, int x, int y, const std::array<DWORD, D3D9_SAMPLERSTATE_COUNT>& samp)
{
    bool border = false;
    const int w = static_cast<int>(s.Width()), h = static_cast<int>(s.Height());
    x = Address(x, w, samp[D3DSAMP_ADDRESSU], border);
    y = Address(y, h, samp[D3DSAMP_ADDRESSV], border);
    // One coordinate outside the texture, on either axis, is enough to return the border colour.
    if (border)
        return Unpack(samp[D3DSAMP_BORDERCOLOR]);
    uint32_t p = s.Pixels()[static_cast<size_t>(y) * s.Width() + static_cast<size_t>(x)];
    if (s.Format() == D3DFMT_X8R8G8B8)
        p |= 0xff000000u;
    return Unpack(p);
}

Vec4 Sample(const D3D9Surface& s, float u, float v, const std::array<DWORD, D3D9_SAMPLERSTATE_COUNT>& samp)
{
    // Without mipmaps only the magnification filter is honoured.
    const float fx = u * static_cast<float>(s.Width());
    const float fy = v * static_cast<float>(s.Height());
    // Point sampling (any filter other than linear or anisotropic) takes the texel that contains
    // (fx, fy), with no half-texel shift.
    if (samp[D3DSAMP_MAGFILTER] != D3DTEXF_LINEAR && samp[D3DSAMP_MAGFILTER] != D3DTEXF_ANISOTROPIC)
        return Texel(s, static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)), samp);
    // Shifting by half a texel puts texel centres on whole numbers, so ax and ay are the weights
    // toward the next texel. For example, u at the centre of texel 2 of 4 gives fx = 2.5, x0 = 2
    // and ax = 0, which reads texel 2 alone.
    const float x = fx - 0.5f, y = fy - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float ax = x - static_cast<float>(x0), ay = y - static_cast<float>(y0);
    // The neighbours pass through Address, so at the edges the filter wraps, clamps, mirrors or
    // takes the border colour as the sampler says.
    const Vec4 t00 = Texel(s, x0, y0, samp), t10 = Texel(s, x0 + 1, y0, samp);
    const Vec4 t01 = Texel(s, x0, y0 + 1, samp), t11 = Texel(s, x0 + 1, y0 + 1, samp);
    Vec4 r;
    for (int i = 0; i < 4; ++i) {
        const float top = t00.c[i] + (t10.c[i] - t00.c[i]) * ax;
        const float bottom = t01.c[i] + (t11.c[i] - t01.c[i]) * ax;
        r.c[i] = top + (bottom - top) * ay;
    }
    return r;
}

struct StageInputs {
    // current starts as diffuse and becomes the output of each stage that runs.
    Vec4 diffuse, current, texel, tfactor;
};

Vec4 Argument(DWORD arg, const StageInputs& in)
{
    Vec4 v;
    // Unknown selectors read zero. Complement is applied before alpha replicate, so
    // COMPLEMENT|ALPHAREPLICATE gives 1 - alpha in all four channels.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        v = in.diffuse;
        break;
    case D3DTA_CURRENT:
        v = in.current;
        break;
    case D3DTA_TEXTURE:
        v = in.texel;
        break;
    case D3DTA_TFACTOR:
        v = in.tfactor;
        break;
    default:
        v = Vec4{{0, 0, 0, 0}};
        break;
    }
    if (arg & D3DTA_COMPLEMENT)
        for (float& f : v.c)
            f = 1.0f - f;
    if (arg & D3DTA_ALPHAREPLICATE)
        v = Vec4{{v.c[3], v.c[3], v.c[3], v.c[3]}};
    return v;
}

float Operate(DWORD op, float a1, float a2, float a0, const StageInputs& in)
{
    // Works on one channel, and a0 matters only for LERP. Results may leave 0..1; Combine clamps
    // them. Unsupported operations pass arg1 through.
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 * a2;
    case D3DTOP_MODULATE2X:
        return 2 * a1 * a2;
    case D3DTOP_MODULATE4X:
        return 4 * a1 * a2;
    case D3DTOP_ADD:
        return a1 + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + a2 - 0.5f;
    case D3DTOP_ADDSIGNED2X:
        return 2 * (a1 + a2 - 0.5f);
    case D3DTOP_SUBTRACT:
        return a1 - a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + a2 - a1 * a2;
    // The BLEND operations weight by the alpha of the named source, whatever the arguments are.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return a1 * in.diffuse.c[3] + a2 * (1 - in.diffuse.c[3]);
    case D3DTOP_BLENDTEXTUREALPHA:
        return a1 * in.texel.c[3] + a2 * (1 - in.texel.c[3]);
    case D3DTOP_BLENDFACTORALPHA:
        return a1 * in.tfactor.c[3] + a2 * (1 - in.tfactor.c[3]);
    case D3DTOP_LERP:
        return a0 * a1 + (1 - a0) * a2;
    default:
        return a1;
    }
}

// The colour leaving the texture stages for one pixel.
Vec4 Combine(const D3D9DeviceState& state, const D3D9Surface* const textures[2], const Vec4& diffuse, float u, float v)
{
    StageInputs in;
    in.diffuse = diffuse;
    in.current = diffuse;
    in.tfactor = Unpack(state.renderStates[D3DRS_TEXTUREFACTOR]);
    // At most two stages run. The first stage whose colour op is DISABLE ends the chain, and the
    // stages after it are not read.
    for (int s = 0; s < 2; ++s) {
        const auto& ts = state.stageStates[s];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        // A stage without a texture reads opaque white.
        in.texel = textures[s] ? Sample(*textures[s], u, v, state.samplerStates[s]) : Vec4{{1, 1, 1, 1}};
        const Vec4 c1 = Argument(ts[D3DTSS_COLORARG1], in), c2 = Argument(ts[D3DTSS_COLORARG2], in),
                   c0 = Argument(ts[D3DTSS_COLORARG0], in);
        Vec4 out;
        for (int i = 0; i < 3; ++i)
            out.c[i] = std::clamp(Operate(ts[D3DTSS_COLOROP], c1.c[i], c2.c[i], c0.c[i], in), 0.0f, 1.0f);
        // With the alpha op disabled, alpha carries over from the previous stage's output, or from
        // diffuse at stage 0.
        if (ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE) {
            out.c[3] = in.current.c[3];
        } else {
            const Vec4 a1 = Argument(ts[D3DTSS_ALPHAARG1], in), a2 = Argument(ts[D3DTSS_ALPHAARG2], in),
                       a0 = Argument(ts[D3DTSS_ALPHAARG0], in);
            // Alpha arguments contribute only their fourth channel, so alpha replicate changes
            // nothing there, while complement does.
            out.c[3] = std::clamp(Operate(ts[D3DTSS_ALPHAOP], a1.c[3], a2.c[3], a0.c[3], in), 0.0f, 1.0f);
        }
        in.current = out;
    }
    return in.current;
}

// Gives the blend factor for channel i. SRCALPHASAT is 1 for alpha and min(src alpha, 1 - dest
// alpha) for colour. Unsupported factors count as ONE.
float Factor(DWORD f, int i, const Vec4& src, const Vec4& dst)
{
    switch (f) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCCOLOR:
        return src.c[i];
    case D3DBLEND_INVSRCCOLOR:
        return 1 - src.c[i];
    case D3DBLEND_SRCALPHA:
        return src.c[3];
    case D3DBLEND_INVSRCALPHA:
        return 1 - src.c[3];
    case D3DBLEND_DESTALPHA:
        return dst.c[3];
    case D3DBLEND_INVDESTALPHA:
        return 1 - dst.c[3];
    case D3DBLEND_DESTCOLOR:
        return dst.c[i];
    case D3DBLEND_INVDESTCOLOR:
        return 1 - dst.c[i];
    case D3DBLEND_SRCALPHASAT:
        return i == 3 ? 1.0f : std::min(src.c[3], 1 - dst.c[3]);
    default:
        return 1;
    }
}

float BlendOp(DWORD op, float s, float d)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return s - d;
    case D3DBLENDOP_REVSUBTRACT:
        return d - s;
    case D3DBLENDOP_MIN:
        return std::min(s, d);
    case D3DBLENDOP_MAX:
        return std::max(s, d);
    default:
        // Unknown operations add, as D3DBLENDOP_ADD does.
        return s + d;
    }
}

// The reference stands on the left, so LESS passes when (ref & mask) < (stencil & mask). Unknown
// functions always pass.
bool Compare(DWORD func, uint32_t ref, uint32_t value)
{
    switch (func) {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return ref < value;
    case D3DCMP_EQUAL:
        return ref == value;
    case D3DCMP_LESSEQUAL:
        return ref <= value;
    case D3DCMP_GREATER:
        return ref > value;
    case D3DCMP_NOTEQUAL:
        return ref != value;
    case D3DCMP_GREATEREQUAL:
        return ref >= value;
    default:
        return true;
    }
}

uint8_t StencilOp(DWORD op, uint8_t value, uint8_t ref)
{
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return 0;
    case D3DSTENCILOP_REPLACE:
        return ref;
    case D3DSTENCILOP_INCRSAT:
        return value == 255 ? 255 : static_cast<uint8_t>(value + 1);
    case D3DSTENCILOP_DECRSAT:
        return value == 0 ? 0 : static_cast<uint8_t>(value - 1);
    case D3DSTENCILOP_INVERT:
        return static_cast<uint8_t>(~value);
    case D3DSTENCILOP_INCR:
        return static_cast<uint8_t>(value + 1); // wraps
    case D3DSTENCILOP_DECR:
        return static_cast<uint8_t>(value - 1); // wraps
    default:
        // KEEP and unknown operations leave the value unchanged.
        return value;
    }
}

// Keeps references to the state, the texture array and the target for the length of one Draw call.
class PixelWriter {
public:
    PixelWriter(const D3D9DeviceState& state, const D3D9Surface* const textures[2], D3D9RasterTarget& target)
        : state_(state),
          textures_(textures),
          target_(target)
    {
    }

    void Shade(int x, int y, const Vec4& diffuse, float u, float v)
    {
        // Against the clip DoDraw builds from the viewport trimmed to the surface, this test also
        // keeps index inside the colour and stencil buffers.
        if (x < target_.clip.left || x >= target_.clip.right || y < target_.clip.top || y >= target_.clip.bottom)
            return;
        const size_t index = static_cast<size_t>(y) * target_.width + static_cast<size_t>(x);
        const auto& rs = state_.renderStates;
        // Stencil runs first and may reject the pixel. It runs only when enabled and the target
        // has a stencil buffer, which the back buffer has and render textures do not.
        if (rs[D3DRS_STENCILENABLE] && target_.stencil) {
            uint8_t& s = target_.stencil[index];
            const uint32_t mask = rs[D3DRS_STENCILMASK];
            const uint8_t ref = static_cast<uint8_t>(rs[D3DRS_STENCILREF]);
            const bool pass = Compare(rs[D3DRS_STENCILFUNC], ref & mask, s & mask);
            // No depth test rejects (all geometry lies at z = 0), so a pass
            // takes the STENCILPASS operation.
            const uint8_t next = StencilOp(pass ? rs[D3DRS_STENCILPASS] : rs[D3DRS_STENCILFAIL], s, ref);
            const uint8_t writeMask = static_cast<uint8_t>(rs[D3DRS_STENCILWRITEMASK]);
            // The write mask keeps the unmasked bits of the old value. For example, mask 0x0f, old
            // 0xa3 and next 0x15 give 0xa5.
            s = static_cast<uint8_t>((s & ~writeMask) | (next & writeMask));
            // A failing pixel has already taken the STENCILFAIL update but writes no colour.
            if (!pass)
                return;
        }
        const DWORD writeMask = rs[D3DRS_COLORWRITEENABLE] & 0xf;
        // With every channel masked off, the combiner and blending are skipped entirely.
        if (writeMask == 0)
            return;
        Vec4 src = Combine(state_, textures_, diffuse, u, v);
        uint32_t& pixel = target_.color[index];
        const Vec4 dst = Unpack(pixel);
        Vec4 out = src;
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            // Without separate alpha blending, alpha uses the colour factors and operation as
            // well.
            const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
            for (int i = 0; i < 4; ++i) {
                const bool alpha = i == 3 && separate;
                const DWORD sf = alpha ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND];
                const DWORD df = alpha ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND];
                const DWORD op = alpha ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP];
                // For example, SRCALPHA and INVSRCALPHA with source alpha 0.25 give 0.25 x src +
                // 0.75 x dst in each channel.
                out.c[i] = BlendOp(op, src.c[i] * Factor(sf, i, src, dst), dst.c[i] * Factor(df, i, src, dst));
            }
        }
        // Write masks: red 1, green 2, blue 4, alpha 8.
        const int channel[4] = {1, 2, 4, 8};
        // Masked channels keep the destination's value, which discards the blended result there.
        for (int i = 0; i < 4; ++i)
            if (!(writeMask & static_cast<DWORD>(channel[i])))
                out.c[i] = dst.c[i];
        pixel = Pack(out);
    }

private:
    const D3D9DeviceState& state_;
    const D3D9Surface* const* textures_;
    D3D9RasterTarget& target_;
};

double Snap(float v)
{
    // Rounds to the nearest 1/256 in the current rounding mode, ties to even by default. For
    // example, 10.499 x 256 = 2687.74 becomes 2688, so the vertex sits at 10.5.
    return std::nearbyint(static_cast<double>(v) * 256.0) / 256.0;
}

Vec4 Lerp3(const D3D9ScreenVertex& a, const D3D9ScreenVertex& b, const D3D9ScreenVertex& c, double wa, double wb,
    double wc)
{
    Vec4 r;
    // The three weights sum to 1, so a colour that is equal at all three vertices comes out
    // unchanged.
    for (int i = 0; i < 4; ++i)
        r.c[i] = static_cast<float>(a.color[i] * wa + b.color[i] * wb + c.color[i] * wc);
    return r;
}

void Triangle(PixelWriter& writer, const D3D9RasterTarget& target, D3D9ScreenVertex a, D3D9ScreenVertex b,
    D3D9ScreenVertex c)
{
    // Only positions are snapped. Colour and u, v are weighted by the snapped edge functions but
    // taken from the vertices as given.
    double ax = Snap(a.x), ay = Snap(a.y), bx = Snap(b.x), by = Snap(b.y), cx = Snap(c.x), cy = Snap(c.y);
    double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    // A triangle whose snapped corners are collinear draws nothing.
    if (area == 0)
        return;
    // Swapping b and c makes the area positive for either winding, so nothing is culled here.
    if (area < 0) {
        std::swap(b, c);
        std::swap(bx, cx);
        std::swap(by, cy);
        area = -area;
    }
    // Clockwise on screen now (y down): inside is where every edge
    // function is positive; on an edge, only top and left edges own pixels.
    struct Edge {
        double px, py, dx, dy;
        bool topLeft;
        double At(double x, double y) const { return dx * (y - py) - dy * (x - px); }
    };
    auto makeEdge = [](double px, double py, double qx, double qy) {
        const double dx = qx - px, dy = qy - py;
        // For this orientation an edge is a top edge when it is horizontal and runs right, and a
        // left edge when it runs up (dy < 0). For example, a = (0,0), b = (1,0), c = (0,1) makes
        // ab top and ca left.
        return Edge{px, py, dx, dy, (dy == 0 && dx > 0) || dy < 0};
    };
    const Edge eab = makeEdge(ax, ay, bx, by), ebc = makeEdge(bx, by, cx, cy), eca = makeEdge(cx, cy, ax, ay);
    // Pixel centres lie on whole numbers, so the ceiling of the minimum and the floor of the
    // maximum enclose every candidate before clipping. For example, x from 0.5 to 3.5 tests
    // columns 1 to 3.
    const int minX = std::max<int>(target.clip.left, static_cast<int>(std::ceil(std::min({ax, bx, cx}))));
    const int maxX = std::min<int>(target.clip.right - 1, static_cast<int>(std::floor(std::max({ax, bx, cx}))));
    const int minY = std::max<int>(target.clip.top, static_cast<int>(std::ceil(std::min({ay, by, cy}))));
    const int maxY = std::min<int>(target.clip.bottom - 1, static_cast<int>(std::floor(std::max({ay, by, cy}))));
    // A zero edge value counts as inside only on top or left edges, so two triangles sharing an
    // edge fill each pixel on it once.
    auto inside = [](const Edge& e, double v) { return v > 0 || (v == 0 && e.topLeft); };
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const double fx = x, fy = y;
            const double wab = eab.At(fx, fy), wbc = ebc.At(fx, fy), wca = eca.At(fx, fy);
            if (!inside(eab, wab) || !inside(ebc, wbc) || !inside(eca, wca))
                continue;
            // Each weight is the edge function opposite its vertex divided by area, so the weights
            // sum to 1. At vertex a, wbc equals area and la is 1.
            const double la = wbc / area, lb = wca / area, lc = wab / area;
            const Vec4 color = Lerp3(a, b, c, la, lb, lc);
            // The interpolation is linear in screen space; no perspective correction is applied.
            const float u = static_cast<float>(a.u * la + b.u * lb + c.u * lc);
            const float v = static_cast<float>(a.v * la + b.v * lb + c.v * lc);
            writer.Shade(x, y, color, u, v);
        }
    }
}

void Line(PixelWriter& writer, const D3D9ScreenVertex& a, const D3D9ScreenVertex& b)
{
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    // A 45-degree line counts as x-major because of the >=. Line endpoints are not snapped.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
    const double length = major1 - major0;
    // A zero-length line draws nothing.
    if (length == 0)
        return;
    // Pixels whose centres lie in [start, end) along the major axis.
    const int first = static_cast<int>(std::ceil(std::min(major0, major1)));
    // The range is half-open. For example, from 0.0 to 3.0 gives pixels 0, 1 and 2, and the
    // direction of the line does not change the set.
    const int last = static_cast<int>(std::ceil(std::max(major0, major1))) - 1;
    for (int m = first; m <= last; ++m) {
        // t is measured from the first vertex whichever way the line runs, because length keeps
        // its sign.
        const double t = (m - major0) / length;
        const double minor = xMajor ? a.y + dy * t : a.x + dx * t;
        // Picks the pixel whose centre is nearest on the minor axis, ties going to the lower one.
        // For example, 2.5 gives 2 and 2.6 gives 3.
        const int n = static_cast<int>(std::ceil(minor - 0.5));
        Vec4 color;
        for (int i = 0; i < 4; ++i)
            color.c[i] = static_cast<float>(a.color[i] + (b.color[i] - a.color[i]) * t);
        const float u = static_cast<float>(a.u + (b.u - a.u) * t), v = static_cast<float>(a.v + (b.v - a.v) * t);
        if (xMajor)
            writer.Shade(m, n, color, u, v);
        else
            writer.Shade(n, m, color, u, v);
    }
}

} // namespace

void D3D9SoftRaster::Draw(const D3D9DrawBatch& batch, const D3D9DeviceState& state,
    const D3D9Surface* const textures[2], D3D9RasterTarget& target)
{
    PixelWriter writer(state, textures, target);
    const auto& v = batch.vertices;
    // Vertices left over that do not complete a primitive are ignored.
    switch (batch.primitives) {
    case D3D9PrimitiveClass::Triangles:
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            Triangle(writer, target, v[i], v[i + 1], v[i + 2]);
        break;
    case D3D9PrimitiveClass::Lines:
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            Line(writer, v[i], v[i + 1]);
        break;
    case D3D9PrimitiveClass::Points:
        for (const auto& p : v) {
            const Vec4 color{{p.color[0], p.color[1], p.color[2], p.color[3]}};
            // Each point shades the pixel whose centre is nearest, ties going to the lower index,
            // with no size or snapping.
            writer.Shade(static_cast<int>(std::ceil(p.x - 0.5f)), static_cast<int>(std::ceil(p.y - 0.5f)), color, p.u,
                p.v);
        }
        break;
    }
}
