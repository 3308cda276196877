#pragma once
#include "core/CMemoryStream.h"

// A stream over memory that belongs to the caller: it never allocates,
// grows or frees, and never writes past the bound size.
class CBindableMemoryStream : public CMemoryStream {
public:
    CBindableMemoryStream(void* data, u32 size);
    ~CBindableMemoryStream() override;

    bool Write(const void* buffer, u32 count) override;
    bool Assign(const void* data, u32 size) override;
};
