#include "core/CFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Panic.h"

CFileStream::CFileStream(const std::string& path)
{
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return;
    struct stat info {};
    // Files of 4 GiB or more do not fit the stream's 32-bit size.
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFll) {
        close(handle);
        return;
    }
    m_handle = handle;
    m_size = static_cast<u32>(info.st_size);
    m_position = 0;
    m_open = true;
}

CFileStream::~CFileStream()
{
    if (m_handle >= 0)
        close(m_handle);
}

bool CFileStream::Read(void* buffer, u32 count)
{
    if (!m_open || m_size - m_position < count)
        return false;
    u32 done = 0;
    while (done < count) {
        const ssize_t got = read(m_handle, static_cast<char*>(buffer) + done, count - done);
        if (got <= 0)
            break;
        done += static_cast<u32>(got);
    }
    const off_t where = lseek(m_handle, 0, SEEK_CUR);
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
    const off_t where = lseek(m_handle, offset, whence);
    if (where >= 0)
        m_position = static_cast<u32>(where > static_cast<off_t>(m_size) ? m_size : where);
    return m_position;
}
