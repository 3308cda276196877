/*
 * Builds a vertex buffer in plain memory; usage and FVF are ignored.
 */
#include "platform/d3d9/D3D9VertexBuffer.h"

D3D9VertexBuffer::D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD /*usage*/, DWORD /*fvf*/, D3DPOOL pool)
    : D3D9MemoryBuffer(device, length, pool)
{
}
