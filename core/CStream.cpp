/*
 * Builds text records from the raw Read and Write that a derived stream supplies, checking each
 * read count against the bytes left before allocating.
 */
#include "core/CStream.h"

#include <cstring>
#include <vector>

bool CStream::WriteString(const std::string& text)
{
    return WriteString(text.c_str());
}

bool CStream::WriteString(const char* text)
{
    // A null pointer is written like an empty string, as a count of 0 with no bytes after it.
    const u32 count = text ? static_cast<u32>(std::strlen(text)) : 0;
    if (!Write(&count, sizeof(count)))
        return false;
    return count == 0 || Write(text, count);
}

bool CStream::WriteWString(const WString& text)
{
    return WriteWString(text.c_str());
}

bool CStream::WriteWString(const char16_t* text)
{
    u32 count = 0;
    if (text)
        while (text[count] != 0)
            ++count;
    if (!Write(&count, sizeof(count)))
        return false;
    // Each unit is two bytes in memory order: "ab" writes count 2, then 4 bytes.
    return count == 0 || Write(text, count * 2);
}

bool CStream::ReadString(std::string& out)
{
    u32 count = 0;
    if (!Read(&count, sizeof(count)))
        return false;
    if (count > GetRemaining())
        return false;
    std::vector<char> buffer(static_cast<size_t>(count) + 1, '\0');
    if (count > 0 && !Read(buffer.data(), count))
        return false;
    out.assign(buffer.data());
    return true;
}

bool CStream::ReadWString(WString& out)
{
    u32 count = 0;
    if (!Read(&count, sizeof(count)))
        return false;
    // Halving the remaining bytes gives the units that can still follow: 7 bytes left allow at
    // most 3.
    if (count > GetRemaining() / 2)
        return false;
    std::vector<char16_t> buffer(static_cast<size_t>(count) + 1, u'\0');
    if (count > 0 && !Read(buffer.data(), count * 2))
        return false;
    out.assign(buffer.data());
    return true;
}
