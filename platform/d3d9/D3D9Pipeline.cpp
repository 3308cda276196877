/*
 * Turns one draw call's flexible-vertex-format bytes into screen-space primitives. VertexSize and
 * VertexCount size the vertex stream, Decode reads each vertex into a recorded vertex, and
 * Assemble maps those to screen coordinates. Assemble then drops primitives with a vertex behind
 * the eye or culled by winding, and unrolls strips and fans into separate triangles and lines in
 * the output batch. Assemble clears the batch's vertices first, so the batch holds only the latest
 * call's primitives.
 */
#include "platform/d3d9/D3D9Pipeline.h"

#include <cstring>

// Sums the bytes of each field present, in the order Decode reads them. Returns 0 for positions
// other than XYZ or XYZRHW, for more than eight coordinate sets, or when any per-set size bit is
// set. For example, XYZRHW | DIFFUSE | TEX1 gives 16 + 4 + 8 = 28.
UINT D3D9Pipeline::VertexSize(DWORD fvf)
{
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
        size = 16;
        break;
    default:
        return 0;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8)
        return 0;
    // Only two-component texture coordinates (the default) are read.
    if ((fvf >> 16) != 0)
        return 0;
    size += texCount * 8;
    return size;
}

// Strips and fans reuse earlier vertices, so 4 strip triangles need 6 vertices, while a list needs
// separate vertices, so 4 list triangles take 12.
UINT D3D9Pipeline::VertexCount(D3DPRIMITIVETYPE type, UINT n)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return n * 2;
    case D3DPT_LINESTRIP:
        return n + 1;
    case D3DPT_TRIANGLELIST:
        return n * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n + 2;
    }
    return 0;
}

// Reads fields in the layout VertexSize counts, skipping normal, point size and specular, and
// keeps only the first coordinate set; rhw keeps its default for XYZ formats.
D3D9RecordedVertex D3D9Pipeline::Decode(DWORD fvf, const BYTE* p)
{
    D3D9RecordedVertex v;
    auto readFloat = [&p]() {
        float f;
        std::memcpy(&f, p, 4);
        p += 4;
        return f;
    };
    v.x = readFloat();
    v.y = readFloat();
    v.z = readFloat();
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
        v.rhw = readFloat();
    if (fvf & D3DFVF_NORMAL)
        p += 12;
    if (fvf & D3DFVF_PSIZE)
        p += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        std::memcpy(&v.diffuse, p, 4);
        p += 4;
    } else {
        v.diffuse = 0xffffffffu; // Direct3D's default vertex colour
    }
    if (fvf & D3DFVF_SPECULAR)
        p += 4;
    if ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) {
        v.u = readFloat();
        v.v = readFloat();
    }
    return v;
}

namespace {

struct Transformed {
    D3D9ScreenVertex v;
    bool visible = true; // false behind the eye (w <= 0)
};

// Pretransformed vertices keep x, y and z as screen values; others go through clip space and the
// viewport. Colour unpacks 0xAARRGGBB into floats, so 0x80FF0000 gives r 1 and a 128/255.
Transformed ToScreen(const D3D9RecordedVertex& in, bool pretransformed, const D3DMATRIX& wvp, const D3DVIEWPORT9& vp)
{
    Transformed t;
    if (pretransformed) {
        t.v.x = in.x;
        t.v.y = in.y;
        t.v.z = in.z;
    } else {
        const float c[4] = {in.x, in.y, in.z, 1.0f};
        float clip[4];
        for (int j = 0; j < 4; ++j)
            clip[j] = c[0] * wvp.m[0][j] + c[1] * wvp.m[1][j] + c[2] * wvp.m[2][j] + c[3] * wvp.m[3][j];
        // The negated test also catches a NaN w, so such a vertex counts as hidden instead of
        // being divided by.
        if (!(clip[3] > 0.0f)) {
            t.visible = false;
            return t;
        }
        const float nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
        t.v.x = static_cast<float>(vp.X) + (nx + 1.0f) * 0.5f * static_cast<float>(vp.Width);
        // Screen y grows downward while clip y grows up, hence 1 - ny: ny = 1 lands on the
        // viewport's top row, vp.Y.
        t.v.y = static_cast<float>(vp.Y) + (1.0f - ny) * 0.5f * static_cast<float>(vp.Height);
        t.v.z = vp.MinZ + nz * (vp.MaxZ - vp.MinZ);
    }
    t.v.color[0] = static_cast<float>((in.diffuse >> 16) & 0xff) / 255.0f;
    t.v.color[1] = static_cast<float>((in.diffuse >> 8) & 0xff) / 255.0f;
    t.v.color[2] = static_cast<float>(in.diffuse & 0xff) / 255.0f;
    t.v.color[3] = static_cast<float>((in.diffuse >> 24) & 0xff) / 255.0f;
    t.v.u = in.u;
    t.v.v = in.v;
    return t;
}

} // namespace

// Every stream vertex is transformed once up front, so strips and fans that share vertices reuse
// the result; for an unknown type, out.primitives is left as it was and no vertices are added.
void D3D9Pipeline::Assemble(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT primitiveCount, DWORD fvf,
    const std::vector<D3D9RecordedVertex>& stream, D3D9DrawBatch& out)
{
    out.vertices.clear();
    const bool pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    // Computed once per draw, and unused when the vertices are pretransformed.
    const D3DMATRIX wvp = D3D9DeviceState::Multiply(D3D9DeviceState::Multiply(state.world, state.view),
        state.projection);
    std::vector<Transformed> t;
    t.reserve(stream.size());
    for (const auto& v : stream)
        t.push_back(ToScreen(v, pretransformed, wvp, state.viewport));

    const DWORD cull = state.renderStates[D3DRS_CULLMODE];
    // Indices past the stream are dropped, so a short stream yields fewer triangles instead of
    // reading out of bounds.
    auto addTriangle = [&](size_t a, size_t b, size_t c) {
        if (a >= t.size() || b >= t.size() || c >= t.size())
            return;
        if (!t[a].visible || !t[b].visible || !t[c].visible)
            return;
        const auto& p0 = t[a].v;
        const auto& p1 = t[b].v;
        const auto& p2 = t[c].v;
        // Positive for triangles clockwise on screen (y down).
        const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        // Triangles of zero area pass both culling modes.
        if (cull == D3DCULL_CCW && area < 0.0f)
            return;
        if (cull == D3DCULL_CW && area > 0.0f)
            return;
        out.vertices.push_back(p0);
        out.vertices.push_back(p1);
        out.vertices.push_back(p2);
    };
    auto addLine = [&](size_t a, size_t b) {
        if (a >= t.size() || b >= t.size() || !t[a].visible || !t[b].visible)
            return;
        out.vertices.push_back(t[a].v);
        out.vertices.push_back(t[b].v);
    };

    switch (type) {
    case D3DPT_POINTLIST:
        out.primitives = D3D9PrimitiveClass::Points;
        // Stops at the shorter of the primitive count and the stream.
        for (UINT i = 0; i < primitiveCount && i < t.size(); ++i)
            if (t[i].visible)
                out.vertices.push_back(t[i].v);
        break;
    case D3DPT_LINELIST:
        out.primitives = D3D9PrimitiveClass::Lines;
        for (UINT i = 0; i < primitiveCount; ++i)
            addLine(2 * i, 2 * i + 1);
        break;
    case D3DPT_LINESTRIP:
        out.primitives = D3D9PrimitiveClass::Lines;
        // Neighbouring lines share an end, so n lines read vertices 0 through n.
        for (UINT i = 0; i < primitiveCount; ++i)
            addLine(i, i + 1);
        break;
    case D3DPT_TRIANGLELIST:
        out.primitives = D3D9PrimitiveClass::Triangles;
        for (UINT i = 0; i < primitiveCount; ++i)
            addTriangle(3 * i, 3 * i + 1, 3 * i + 2);
        break;
    case D3DPT_TRIANGLESTRIP:
        out.primitives = D3D9PrimitiveClass::Triangles;
        for (UINT i = 0; i < primitiveCount; ++i) {
            // Every other triangle is flipped so all keep the strip's winding.
            if (i % 2 == 0)
                addTriangle(i, i + 1, i + 2);
            else
                addTriangle(i + 1, i, i + 2);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        out.primitives = D3D9PrimitiveClass::Triangles;
        // Every fan triangle pivots on vertex 0; triangle 2, for example, is (0, 3, 4).
        for (UINT i = 0; i < primitiveCount; ++i)
            addTriangle(0, i + 1, i + 2);
        break;
    }
}
