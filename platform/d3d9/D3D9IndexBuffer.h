#pragma once
// An index buffer (16- or 32-bit indices) kept in memory.
#include <vector>

#include "platform/d3d9/d3d9.h"

class D3D9Device;

class D3D9IndexBuffer final : public IDirect3DIndexBuffer9 {
public:
    D3D9IndexBuffer(D3D9Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~D3D9IndexBuffer() override;
    D3D9IndexBuffer(const D3D9IndexBuffer&) = delete;
    D3D9IndexBuffer& operator=(const D3D9IndexBuffer&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;

    const std::vector<BYTE>& Bytes() const { return bytes_; }
    D3DFORMAT Format() const { return format_; }
    D3DPOOL Pool() const { return pool_; }

private:
    D3D9Device* device_;
    ULONG refs_ = 1;
    D3DFORMAT format_;
    D3DPOOL pool_;
    int locks_ = 0;
    std::vector<BYTE> bytes_;
};
