#include "platform/d3d9/D3D9VertexBuffer.h"

#include "platform/d3d9/D3D9Device.h"

D3D9VertexBuffer::D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD /*usage*/, DWORD /*fvf*/, D3DPOOL pool)
    : device_(device), pool_(pool), bytes_(length, 0)
{
    device_->ResourceCreated(pool_);
}

D3D9VertexBuffer::~D3D9VertexBuffer()
{
    device_->ResourceDestroyed(this, pool_);
}

ULONG D3D9VertexBuffer::AddRef()
{
    return ++refs_;
}

ULONG D3D9VertexBuffer::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3D9VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD /*Flags*/)
{
    if (!ppbData)
        return D3DERR_INVALIDCALL;
    *ppbData = nullptr;
    const size_t length = bytes_.size();
    // A size of 0 locks from the offset to the end.
    const size_t size = SizeToLock == 0 ? (OffsetToLock <= length ? length - OffsetToLock : 0) : SizeToLock;
    if (OffsetToLock >= length || size == 0 || static_cast<size_t>(OffsetToLock) + size > length)
        return D3DERR_INVALIDCALL;
    ++locks_;
    *ppbData = bytes_.data() + OffsetToLock;
    return D3D_OK;
}

HRESULT D3D9VertexBuffer::Unlock()
{
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}
