/*
 * Computes CRC-32 a byte at a time through a 256-entry table that is built once.
 */
#include "magic/Crc32.h"

#include <array>

namespace magic {

namespace {

    std::array<std::uint32_t, 256> MakeTable()
    {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }

    const std::array<std::uint32_t, 256> kTable = MakeTable();

} // namespace

std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc)
{
    // Inversion on entry and exit lets an earlier result passed as crc continue the checksum over
    // more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace magic
