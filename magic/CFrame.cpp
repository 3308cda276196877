#include "magic/CFrame.h"

#include "magic/Crc32.h"

#include <cstring>

namespace magic {

namespace {

    std::uint32_t ReadBigEndian32(const unsigned char* p)
    {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
            | std::uint32_t(p[3]);
    }

    // Checks the PNG signature and the IHDR chunk (length, CRC, a sane size)
    // and returns the image size. The pixel data is left to the image decoder.
    bool ReadPngHeader(const std::vector<char>& bytes, std::int32_t& width, std::int32_t& height)
    {
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // signature (8) + IHDR length (4) + type (4) + data (13) + CRC (4)
        if (bytes.size() < 33)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (std::memcmp(p, kSignature, 8) != 0)
            return false;
        if (ReadBigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
            return false;
        if (Crc32(p + 12, 17) != ReadBigEndian32(p + 29))
            return false;
        const std::uint32_t w = ReadBigEndian32(p + 16);
        const std::uint32_t h = ReadBigEndian32(p + 20);
        if (w == 0 || h == 0 || w > 16384 || h > 16384)
            return false;
        width = std::int32_t(w);
        height = std::int32_t(h);
        return true;
    }

} // namespace

CFrame::CFrame(std::vector<char> bytes) : m_bytes(std::move(bytes))
{
    std::int32_t width = 0, height = 0;
    if (ReadPngHeader(m_bytes, width, height)) {
        m_record.length = std::uint32_t(m_bytes.size());
        m_record.data = m_bytes.data();
        m_record.width = width;
        m_record.height = height;
    }
}

} // namespace magic
