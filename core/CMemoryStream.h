#pragma once
#include "core/CStream.h"

class CFileStream;

// A growable stream over a buffer of its own.
class CMemoryStream : public CStream {
public:
    CMemoryStream(const void* data, u32 size, u32 growStep);
    CMemoryStream(CFileStream& file, u32 growStep);
    ~CMemoryStream() override;

    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    bool Read(void* buffer, u32 count) override;
    bool Write(const void* buffer, u32 count) override;
    u32 Seek(i32 offset, int origin) override;
    virtual bool Assign(const void* data, u32 size);

    const u8* GetBuffer() const { return m_buffer; }
    u8* GetBuffer() { return m_buffer; }
    u32 GetCapacity() const { return m_capacity; }

protected:
    // For the bindable stream, which never owns its memory.
    CMemoryStream() = default;

    bool Grow(u32 count);
    void FreeBuffer();

    u8* m_buffer = nullptr;
    u32 m_capacity = 0;
    u32 m_growStep = 64;
};
