#pragma once
// A vertex buffer kept in memory. Draws read it at draw time, so DISCARD and
// NOOVERWRITE locks simply hand out the same bytes.
#include <vector>

#include "platform/d3d9/d3d9.h"

class D3D9Device;

class D3D9VertexBuffer final : public IDirect3DVertexBuffer9 {
public:
    D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~D3D9VertexBuffer() override;
    D3D9VertexBuffer(const D3D9VertexBuffer&) = delete;
    D3D9VertexBuffer& operator=(const D3D9VertexBuffer&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;

    const std::vector<BYTE>& Bytes() const { return bytes_; }
    D3DPOOL Pool() const { return pool_; }

private:
    D3D9Device* device_;
    ULONG refs_ = 1;
    D3DPOOL pool_;
    int locks_ = 0;
    std::vector<BYTE> bytes_;
};
