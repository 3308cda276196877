#pragma once
// The part vertex and index buffers share: bytes kept in memory, reference
// counting, and locks that hand out those bytes. Draws read the bytes at
// draw time, so DISCARD and NOOVERWRITE locks simply hand out the same
// bytes.
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Device.h"

template <typename Interface>
class D3D9MemoryBuffer : public Interface {
public:
    D3D9MemoryBuffer(D3D9Device* device, UINT length, D3DPOOL pool) : device_(device), pool_(pool), bytes_(length, 0)
    {
        device_->ResourceCreated(pool_);
    }
    ~D3D9MemoryBuffer() override { device_->ResourceDestroyed(this, pool_); }
    D3D9MemoryBuffer(const D3D9MemoryBuffer&) = delete;
    D3D9MemoryBuffer& operator=(const D3D9MemoryBuffer&) = delete;

    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD /*Flags*/) override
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

    HRESULT Unlock() override
    {
        if (locks_ == 0)
            return D3DERR_INVALIDCALL;
        --locks_;
        return D3D_OK;
    }

    const std::vector<BYTE>& Bytes() const { return bytes_; }
    D3DPOOL Pool() const { return pool_; }

private:
    D3D9Device* device_;
    ULONG refs_ = 1;
    D3DPOOL pool_;
    int locks_ = 0;
    std::vector<BYTE> bytes_;
};
