#pragma once
#include <string>

#include "core/Types.h"

// Byte stream under every file and record of the engine. Scalars go in as
// their little-endian bytes; text as a u32 count followed by the
// characters (bytes, or 16-bit units for wide text) with no terminator.
class CStream {
public:
    virtual ~CStream() = default;

    virtual bool Read(void* buffer, u32 count) = 0;
    virtual bool Write(const void* buffer, u32 count) = 0;
    // origin 0: from the start, 1: from the current position, 2: from the end.
    virtual u32 Seek(i32 offset, int origin) = 0;

    bool IsOpen() const { return m_open; }
    u32 GetSize() const { return m_size; }
    u32 GetPosition() const { return m_position; }
    u32 GetRemaining() const { return m_size - m_position; }

    bool WriteString(const std::string& text);
    bool WriteString(const char* text);
    bool WriteWString(const WString& text);
    bool WriteWString(const char16_t* text);
    bool ReadString(std::string& out);
    bool ReadWString(WString& out);

    // Plain little-endian scalars (the engine only runs on little-endian
    // machines, so the bytes are the value's own).
    template <typename T>
    bool WriteValue(const T& value)
    {
        return Write(&value, sizeof(T));
    }
    template <typename T>
    bool ReadValue(T& value)
    {
        return Read(&value, sizeof(T));
    }

protected:
    bool m_open = false;
    u32 m_size = 0;
    u32 m_position = 0;
};
