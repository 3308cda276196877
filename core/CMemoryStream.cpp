/*
 * Holds the whole stream in one heap buffer it owns: m_size is the used length, m_capacity the
 * allocated length and m_position the cursor, which never passes m_size. Assign and the file
 * constructor fill the buffer, Write enlarges it through Grow, and a failed allocation leaves the
 * stream closed with nothing held.
 */
#include "core/CMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/CFileStream.h"

CMemoryStream::CMemoryStream(const void* data, u32 size, u32 growStep) : m_growStep(growStep)
{
    Assign(data, size);
}

CMemoryStream::CMemoryStream(CFileStream& file, u32 growStep) : m_growStep(growStep)
{
    if (!file.IsOpen())
        return;
    const u32 size = file.GetSize();
    if (size > 0) {
        // nothrow, so a failed allocation leaves the stream closed instead of throwing; a
        // zero-size file allocates nothing and reads zero bytes.
        m_buffer = new (std::nothrow) u8[size];
        if (!m_buffer)
            return;
    }
    m_size = size;
    m_capacity = size;
    m_open = file.Read(m_buffer, size);
    // A failed file read discards the buffer and leaves the stream closed and empty.
    if (!m_open) {
        FreeBuffer();
        m_size = m_capacity = 0;
    }
}

CMemoryStream::~CMemoryStream()
{
    FreeBuffer();
}

void CMemoryStream::FreeBuffer()
{
    delete[] m_buffer;
    m_buffer = nullptr;
}

bool CMemoryStream::Assign(const void* data, u32 size)
{
    FreeBuffer();
    m_size = m_capacity = m_position = 0;
    m_open = false;
    if (size > 0) {
        m_buffer = new (std::nothrow) u8[size];
        if (!m_buffer)
            return false;
        // Null data with a size gives a zero-filled buffer of that size; size 0 opens an empty
        // stream with no buffer at all.
        if (data)
            std::memcpy(m_buffer, data, size);
        else
            std::memset(m_buffer, 0, size);
    }
    m_size = m_capacity = size;
    m_open = true;
    return true;
}

bool CMemoryStream::Read(void* buffer, u32 count)
{
    // Written as a subtraction because m_position never exceeds m_size, so a huge count cannot
    // wrap; reading past the end fails and moves nothing.
    if (!m_open || m_size - m_position < count)
        return false;
    if (count > 0)
        std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return true;
}

bool CMemoryStream::Grow(u32 count)
{
    // Measured from the cursor, not from the end of data. Example: capacity 64, position 60, count
    // 10 gives shortfall 6, growth max(6, 64) = 64, new capacity 128.
    const u32 freeBytes = m_capacity - m_position;
    if (freeBytes >= count)
        return true;
    const u32 shortfall = count - freeBytes;
    const u64 growth = std::max(shortfall, m_growStep);
    const u64 capacity = static_cast<u64>(m_capacity) + growth;
    // A capacity beyond the u32 range is treated the same as a failed allocation.
    u8* grown = capacity <= 0xFFFFFFFFull ? new (std::nothrow) u8[capacity] : nullptr;
    if (!grown) {
        // On failure the existing contents are discarded as well and the stream closes.
        FreeBuffer();
        m_open = false;
        m_size = m_capacity = m_position = 0;
        return false;
    }
    if (m_size > 0)
        std::memcpy(grown, m_buffer, m_size);
    FreeBuffer();
    m_buffer = grown;
    m_capacity = static_cast<u32>(capacity);
    return true;
}

bool CMemoryStream::Write(const void* buffer, u32 count)
{
    if (!m_open)
        return false;
    if (!Grow(count))
        return false;
    if (count > 0)
        std::memcpy(m_buffer + m_position, buffer, count);
    m_position += count;
    // Overwriting inside the data keeps the size; only writing past the end lengthens it.
    if (m_position > m_size)
        m_size = m_position;
    return true;
}

u32 CMemoryStream::Seek(i32 offset, int origin)
{
    if (!m_open)
        return m_position;
    // i64, so the cursor plus a negative or large offset cannot wrap. Origin 0 counts from the
    // start, 1 from the cursor, 2 from the end; any other origin returns the cursor unchanged.
    i64 target = m_position;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<i64>(m_position) + offset;
        break;
    case 2:
        target = static_cast<i64>(m_size) + offset;
        break;
    default:
        return m_position;
    }
    // Clamped to the used data, so a seek never moves past the end; only Write extends the stream.
    target = std::clamp<i64>(target, 0, m_size);
    m_position = static_cast<u32>(target);
    return m_position;
}
