#pragma once
// The standard CRC-32 (polynomial 0xEDB88320), as used by PNG and zlib.
#include <cstddef>
#include <cstdint>

namespace magic {

std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);

} // namespace magic
