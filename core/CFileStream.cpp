#include "core/CFileStream.h"

#include <algorithm>
#include <cstdio>

#include "core/Panic.h"
#include "platform/crt/crt.h"

CFileStream::CFileStream(const std::string& path)
{
    // The platform's file rules apply: backslashes separate folders and a
    // name absent with its exact spelling is found without regard to case.
    // Other readers may open the file meanwhile; writers may not.
    int handle = -1;
    if (_sopen_s(&handle, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, _S_IREAD) != 0 || handle < 0)
        return;
    // Files of 4 GiB or more do not fit the stream's 32-bit size.
    const long long length = _filelengthi64(handle);
    if (length < 0 || length > 0xFFFFFFFFll) {
        _close(handle);
        return;
    }
    m_handle = handle;
    m_size = static_cast<u32>(length);
    m_position = 0;
    m_open = true;
}

CFileStream::~CFileStream()
{
    if (m_handle >= 0)
        _close(m_handle);
}

bool CFileStream::Read(void* buffer, u32 count)
{
    if (!m_open || m_size - m_position < count)
        return false;
    u32 done = 0;
    while (done < count) {
        // _read counts in an int: read at most 1 GiB at a time.
        const u32 chunk = std::min<u32>(count - done, 1u << 30);
        const int got = _read(m_handle, static_cast<char*>(buffer) + done, chunk);
        if (got <= 0)
            break;
        done += static_cast<u32>(got);
    }
    const long long where = _lseeki64(m_handle, 0, SEEK_CUR);
    if (where >= 0)
        m_position = static_cast<u32>(where);
    return done == count;
}

bool CFileStream::Write(const void*, u32)
{
    Panic("Function not implemented");
    return false;
}

u32 CFileStream::Seek(i32 offset, int origin)
{
    if (!m_open)
        return m_position;
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const long long where = _lseeki64(m_handle, offset, whence);
    if (where >= 0)
        m_position = static_cast<u32>(where > static_cast<long long>(m_size) ? m_size : where);
    return m_position;
}
