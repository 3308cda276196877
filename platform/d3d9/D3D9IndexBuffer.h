#pragma once
// An index buffer (16- or 32-bit indices) kept in memory.
#include "platform/d3d9/D3D9MemoryBuffer.h"

class D3D9IndexBuffer final : public D3D9MemoryBuffer<IDirect3DIndexBuffer9> {
public:
    D3D9IndexBuffer(D3D9Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    D3DFORMAT Format() const { return format_; }

private:
    D3DFORMAT format_;
};
