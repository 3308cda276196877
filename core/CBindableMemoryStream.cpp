/*
 * A stream bound to memory it does not own: Assign points the base stream's buffer at the caller's
 * bytes, and Write copies into them only while the bytes still fit. The destructor nulls the
 * buffer so the base class frees nothing.
 */
#include "core/CBindableMemoryStream.h"

#include <cstring>

CBindableMemoryStream::CBindableMemoryStream(void* data, u32 size)
{
    m_growStep = 64;
    Assign(data, size);
}

CBindableMemoryStream::~CBindableMemoryStream()
{
    // The memory is the caller's: keep the base destructor from freeing it.
    m_buffer = nullptr;
}

bool CBindableMemoryStream::Assign(const void* data, u32 size)
{
    m_buffer = static_cast<u8*>(const_cast<void*>(data));
    m_size = size;
    m_position = 0;
    // Null data or a zero size leaves the stream closed, so every Write then fails.
    m_open = data != nullptr && size != 0;
    return m_open;
}

bool CBindableMemoryStream::Write(const void* buffer, u32 count)
{
    // Subtracting instead of adding position and count keeps the test from wrapping around. With
    // size 10, position 8 and count 3, it sees 2 < 3 and writes nothing at all, not even part of
    // the data.
    if (!m_open || m_size - m_position < count)
        return false;
    if (count > 0)
        std::memcpy(m_buffer + m_position, buffer, count);
    m_position += count;
    return true;
}
