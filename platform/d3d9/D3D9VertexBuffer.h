/*
 * Declares the memory-backed vertex buffer, which adds only its resource type to the shared
 * buffer.
 */
#pragma once
// A vertex buffer kept in memory.
#include "platform/d3d9/D3D9MemoryBuffer.h"

class D3D9VertexBuffer final : public D3D9MemoryBuffer<IDirect3DVertexBuffer9> {
public:
    D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
};
