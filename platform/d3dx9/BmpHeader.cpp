/*
 * Checks a BMP's file and info headers against the file's byte count and fills a BmpHeader with
 * what decoding needs: size, depth, row order, palette place and length, pixel data offset, padded
 * row length and channel masks. ReadBmpHeader reads the info header's size first, which picks the
 * field layout: 16-bit fields for the 12-byte core header, signed 32-bit ones otherwise. It then
 * checks size, planes, depth and compression, and lets ReadMasks fill the masks at 16 and 32 bits.
 * ReadMasks moves headerEnd past masks that follow a 40-byte header, and the palette or pixel data
 * is then placed relative to headerEnd.
 */
#include "platform/d3dx9/BmpHeader.h"

#include <bit>

#include "platform/d3d9/d3d9.h"

namespace {

constexpr size_t kInfoHeaderAt = 14; // after the file header
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kV3Header = 56;
constexpr uint32_t kPlain = 0;     // BI_RGB
constexpr uint32_t kBitFields = 3; // BI_BITFIELDS

// Little-endian reads of 16 and 32 bits from the file's bytes.
uint32_t U16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t U32(const unsigned char* p)
{
    return U16(p) | U16(p + 2) << 16;
}

bool DepthKnown(uint32_t headerSize, uint32_t bits)
{
    // A core header has no 16- or 32-bit depths.
    if (headerSize == kCoreHeader)
        return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The masks at 16 and 32 bits: the ones the file gives with BI_BITFIELDS
// (after a 40-byte header, inside the later ones), else 5-5-5 and 8-8-8-8.
// A 108- or 124-byte header keeps its own alpha mask at 16 bits. False
// when the masks would not fit in the file or pick no colour.
bool ReadMasks(const unsigned char* data, size_t size, BmpHeader& header, size_t& headerEnd)
{
    const size_t masksAt = kInfoHeaderAt + kInfoHeader;
    if (header.compression == kBitFields) {
        // A 40-byte header is followed by three masks, which move headerEnd on by 12 bytes; the
        // later headers hold four masks (red, green, blue, alpha) inside themselves at the same
        // offset, 54.
        const size_t count = header.headerSize == kInfoHeader ? 3 : 4;
        if (header.headerSize == kInfoHeader)
            headerEnd += 4 * count;
        if (headerEnd > size)
            return false;
        header.redMask = U32(data + masksAt);
        header.greenMask = U32(data + masksAt + 4);
        header.blueMask = U32(data + masksAt + 8);
        header.alphaMask = count == 4 ? U32(data + masksAt + 12) : 0;
        // Three identical masks are refused.
        if (header.redMask == header.greenMask && header.greenMask == header.blueMask)
            return false;
    } else if (header.bits == 16) {
        header.redMask = 0x7c00u;
        header.greenMask = 0x03e0u;
        header.blueMask = 0x001fu;
        header.alphaMask = header.headerSize > kV3Header ? U32(data + masksAt + 12) : 0;
    } else {
        header.redMask = 0x00ff0000u;
        header.greenMask = 0x0000ff00u;
        header.blueMask = 0x000000ffu;
        header.alphaMask = 0xff000000u;
    }
    // Each mask may set at most 8 bits; a zero alpha mask passes.
    const auto fits = [](uint32_t mask) { return std::popcount(mask) <= 8; };
    return header.redMask != 0 && header.greenMask != 0 && header.blueMask != 0 && fits(header.redMask)
        && fits(header.greenMask) && fits(header.blueMask) && fits(header.alphaMask);
}

} // namespace

bool ReadBmpHeader(const unsigned char* data, size_t size, BmpHeader& header)
{
    // Reset first, so a refused file leaves no fields from an earlier call.
    header = BmpHeader{};
    // The file header and the info header's size field must be present before anything is read.
    if (size < kInfoHeaderAt + 4 || data[0] != 'B' || data[1] != 'M')
        return false;
    header.headerSize = U32(data + kInfoHeaderAt);
    const uint32_t hs = header.headerSize;
    if (hs != kCoreHeader && hs != kInfoHeader && hs != kV3Header && hs != 108 && hs != 124)
        return false;
    size_t headerEnd = kInfoHeaderAt + hs;
    if (headerEnd > size)
        return false;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t declaredColours = 0;
    if (hs == kCoreHeader) {
        width = U16(data + 18);
        height = U16(data + 20);
        planes = U16(data + 22);
        header.bits = U16(data + 24);
        header.compression = kPlain;
        header.paletteEntrySize = 3;
    } else {
        // Signed here, so a negative height can mark rows stored top-down; the core header's
        // unsigned 16-bit fields never give one.
        width = static_cast<int32_t>(U32(data + 18));
        height = static_cast<int32_t>(U32(data + 22));
        planes = U16(data + 26);
        header.bits = U16(data + 28);
        header.compression = U32(data + 30);
        // Zero here means the header lists no colour count, and the palette is sized by the depth.
        declaredColours = U32(data + 46);
        header.paletteEntrySize = 4;
    }
    header.topDown = height < 0;
    if (height < 0)
        height = -height;
    // The sizes are checked in 64 bits before narrowing, so a large unsigned core-header value
    // cannot wrap.
    if (width <= 0 || height == 0 || width > D3D9_MAX_TEXTURE_SIZE || height > D3D9_MAX_TEXTURE_SIZE || planes != 1
        || !DepthKnown(hs, header.bits))
        return false;
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    const bool masked = header.bits == 16 || header.bits == 32;
    // Only BI_RGB passes, or BI_BITFIELDS at 16 or 32 bits with a header other than the 56-byte
    // one.
    if (header.compression != kPlain && !(header.compression == kBitFields && masked && hs != kV3Header))
        return false;
    if (masked && !ReadMasks(data, size, header, headerEnd))
        return false;

    // The pixel data offset comes from the file header, at byte 10.
    const uint64_t dataAt = U32(data + 10);
    if (header.bits <= 8) {
        // The palette sits between the header and the pixel data; the
        // header may list fewer colours than the depth allows.
        header.paletteAt = headerEnd;
        // The pixel data offset must lie between the header's end and the file's end, so the
        // palette room below cannot be negative.
        if (dataAt < headerEnd || dataAt > size)
            return false;
        // For example, at 8 bits with 4-byte entries and 1024 bytes between header and data, room
        // is 256 and the palette has 256 colours; with 40 bytes it has only 10.
        const uint64_t room = (dataAt - headerEnd) / header.paletteEntrySize;
        uint64_t colours = uint64_t{1} << header.bits;
        if (declaredColours != 0 && declaredColours < colours)
            colours = declaredColours;
        header.colours = static_cast<uint32_t>(room < colours ? room : colours);
        if (header.colours == 0)
            return false;
    } else if (dataAt != headerEnd) {
        return false; // stb_image reads the pixels from the end of the header
    }
    header.dataAt = static_cast<size_t>(dataAt);
    // Bits per row rounded up to whole 32-bit words: a width of 3 at 24 bits gives (72 + 31) / 32
    // * 4 = 12 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(header.width) * header.bits + 31) / 32 * 4;
    // dataAt is checked against size first, so size - dataAt cannot wrap; 10 rows of 12 bytes need
    // 120 bytes after dataAt.
    if (dataAt > size || rowBytes * header.height > size - dataAt)
        return false;
    header.rowBytes = static_cast<size_t>(rowBytes);
    return true;
}
