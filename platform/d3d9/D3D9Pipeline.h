#pragma once
// The vertex front end shared by both devices: reads vertices of a flexible
// vertex format, transforms them (row vectors: v * World * View * Projection,
// then the viewport; pre-transformed XYZRHW vertices are taken as they are),
// culls, and splits strips and fans into separate triangles and lines in
// Direct3D screen space (pixel centres at integer coordinates, y down).
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9DeviceState.h"
#include "platform/d3d9/D3D9Recording.h"

struct D3D9ScreenVertex {
    float x = 0, y = 0, z = 0;
    float color[4] = {1, 1, 1, 1}; // r, g, b, a in 0..1
    float u = 0, v = 0;
};

enum class D3D9PrimitiveClass { Triangles, Lines, Points };

struct D3D9DrawBatch {
    D3D9PrimitiveClass primitives = D3D9PrimitiveClass::Triangles;
    // Three vertices per triangle, two per line, one per point.
    std::vector<D3D9ScreenVertex> vertices;
};

class D3D9Pipeline {
public:
    // Bytes per vertex of a format; 0 for formats this layer cannot read.
    static UINT VertexSize(DWORD fvf);
    // Vertices needed for primitiveCount primitives; 0 for an unknown type.
    static UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);
    static D3D9RecordedVertex Decode(DWORD fvf, const BYTE* data);
    // Builds the batch of one draw from its vertices in drawing order.
    static void Assemble(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT primitiveCount, DWORD fvf,
        const std::vector<D3D9RecordedVertex>& stream, D3D9DrawBatch& out);
};
