/*
 * A read-only stream over one disk file: the constructor opens it and takes its size, Read and
 * Seek move through it, Write always panics, and the destructor closes the handle.
 */
#pragma once
#include <string>

#include "core/CStream.h"

// A read-only stream over a file on disk.
class CFileStream : public CStream {
public:
    explicit CFileStream(const std::string& path);
    ~CFileStream() override;

    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    bool Read(void* buffer, u32 count) override;
    bool Write(const void* buffer, u32 count) override;
    u32 Seek(i32 offset, int origin) override;

private:
    int m_handle = -1;
};
