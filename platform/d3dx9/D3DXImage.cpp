// The D3DX image functions: stb_image decodes PNG, BMP at 16, 24 and 32 bits
// and TGA, libjpeg-turbo JPEG, our own readers palette and run-length BMP,
// DDS, PPM/PGM and HDR; the surfaces of the device stand-in receive the
// pixels through LockRect/UnlockRect.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/BmpHeader.h"
#include "platform/d3dx9/BmpPaletteReader.h"
#include "platform/d3dx9/BmpRleReader.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/DdsReader.h"
#include "platform/d3dx9/HdrReader.h"
#include "platform/d3dx9/JpegReader.h"
#include "platform/d3dx9/PnmReader.h"

// Only formats Direct3D's image library also reads; images larger than the
// largest texture are refused while decoding the header. (stb's PNM and
// JPEG readers are left out: this version overruns its buffers on 16-bit
// PNM files and on some damaged JPEG files; those formats have readers of
// their own.)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS D3D9_MAX_TEXTURE_SIZE
#include <stb_image.h>

namespace {

D3DXIMAGE_FILEFORMAT FileFormat(const unsigned char* d, UINT size)
{
    if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return D3DXIFF_PNG;
    if (IsJpegFile(d, size))
        return D3DXIFF_JPG;
    if (size >= 2 && d[0] == 'B' && d[1] == 'M')
        return D3DXIFF_BMP;
    if (IsDdsFile(d, size))
        return D3DXIFF_DDS;
    if (IsPnmFile(d, size))
        return D3DXIFF_PPM;
    if (IsHdrFile(d, size))
        return D3DXIFF_HDR;
    return D3DXIFF_TGA;
}

// The reader of our own for a format stb does not read, else null.
ImageReader OwnReader(D3DXIMAGE_FILEFORMAT format, const unsigned char* d, UINT size)
{
    if (format == D3DXIFF_BMP && IsRleBmpFile(d, size))
        return ReadRleBmp;
    if (format == D3DXIFF_BMP && IsPaletteBmpFile(d, size))
        return ReadPaletteBmp;
    if (format == D3DXIFF_JPG)
        return ReadJpeg;
    if (format == D3DXIFF_DDS)
        return ReadDds;
    if (format == D3DXIFF_PPM)
        return ReadPnm;
    if (format == D3DXIFF_HDR)
        return ReadHdr;
    return nullptr;
}

// stb_image grows its buffer for the compressed data to the length a PNG
// chunk claims before reading it, so a few bytes claiming gigabytes make it
// allocate them. A chunk longer than what is left of the file cannot be
// whole: such a file is refused before stb sees it.
bool PngChunksFit(const unsigned char* d, size_t size)
{
    size_t pos = 8;
    while (size - pos >= 8) { // a length and a type to read
        const size_t length = (static_cast<size_t>(d[pos]) << 24) | (static_cast<size_t>(d[pos + 1]) << 16)
            | (static_cast<size_t>(d[pos + 2]) << 8) | d[pos + 3];
        if (length + 12 > size - pos)
            return false;
        if (std::memcmp(d + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + length;
    }
    return true;
}

// stb_image reads the bytes past the end of a file as zeros, so a header
// alone (or part of one) decodes as a large black picture, slowly. A TGA
// (also the guess for bytes of no other format) must hold all its
// pixels: plainly (colour-mapped, true-colour or grey), or in run-length
// packets (a header byte, then one pixel for a run or up to 128 pixels).
bool TgaDataFits(const unsigned char* d, size_t size)
{
    if (size < 18)
        return false; // not even the header
    const unsigned type = d[2];
    const bool plain = type == 1 || type == 2 || type == 3;
    const bool runs = type == 9 || type == 10 || type == 11;
    if (!plain && !runs)
        return true;
    const uint64_t mapEntries = d[1] != 0 ? (static_cast<uint64_t>(d[6]) << 8 | d[5]) : 0;
    const uint64_t width = static_cast<uint64_t>(d[13]) << 8 | d[12];
    const uint64_t height = static_cast<uint64_t>(d[15]) << 8 | d[14];
    const uint64_t pixelBytes = (d[16] + 7u) / 8;
    uint64_t pos = 18 + d[0] + mapEntries * ((d[7] + 7u) / 8);
    if (plain)
        return pos + width * height * pixelBytes <= size;
    for (uint64_t left = width * height; left > 0;) {
        if (pos >= size)
            return false;
        const unsigned char packet = d[pos++];
        const uint64_t count = (packet & 0x7fu) + 1u;
        pos += (packet & 0x80u) ? pixelBytes : count * pixelBytes;
        left -= count < left ? count : left;
    }
    return pos <= size;
}

bool SizeUsable(int w, int h)
{
    return w > 0 && h > 0 && static_cast<UINT>(w) <= D3D9_MAX_TEXTURE_SIZE
        && static_cast<UINT>(h) <= D3D9_MAX_TEXTURE_SIZE;
}

void FillInfo(UINT width, UINT height, UINT mipLevels, bool alpha, D3DXIMAGE_FILEFORMAT format, D3DXIMAGE_INFO& info)
{
    info = D3DXIMAGE_INFO{};
    info.Width = width;
    info.Height = height;
    info.Depth = 1;
    info.MipLevels = mipLevels;
    info.Format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = format;
}

HRESULT ReadInfo(LPCVOID data, UINT size, D3DXIMAGE_INFO& info)
{
    if (size == 0 || size > static_cast<UINT>(std::numeric_limits<int>::max()))
        return D3DXERR_INVALIDDATA;
    const auto* bytes = static_cast<const stbi_uc*>(data);
    const D3DXIMAGE_FILEFORMAT format = FileFormat(bytes, size);
    if (ImageReader reader = OwnReader(format, bytes, size)) {
        DecodedImage header;
        if (!reader(bytes, size, false, header))
            return D3DXERR_INVALIDDATA;
        FillInfo(header.width, header.height, header.mipLevels, header.hasAlpha, format, info);
        return D3D_OK;
    }
    if ((format == D3DXIFF_PNG && !PngChunksFit(bytes, size)) || (format == D3DXIFF_TGA && !TgaDataFits(bytes, size)))
        return D3DXERR_INVALIDDATA;
    if (format == D3DXIFF_BMP) {
        // stb_image reads the bytes past the end of a file as zeros and
        // takes any bit depth and compression code, so our own check of the
        // header and the size of the data decides; its sizes also hold for
        // pictures stored top-down, which stb reports with a negative height.
        BmpHeader header;
        if (!ReadBmpHeader(bytes, size, header))
            return D3DXERR_INVALIDDATA;
        FillInfo(header.width, header.height, 1, header.alphaMask != 0, format, info);
        return D3D_OK;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &comp) || !SizeUsable(w, h))
        return D3DXERR_INVALIDDATA;
    FillInfo(static_cast<UINT>(w), static_cast<UINT>(h), 1, comp == 2 || comp == 4, format, info);
    return D3D_OK;
}

HRESULT Decode(LPCVOID data, UINT size, DecodedImage& image, D3DXIMAGE_INFO& info)
{
    HRESULT hr = ReadInfo(data, size, info);
    if (FAILED(hr))
        return hr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (ImageReader reader = OwnReader(info.ImageFileFormat, bytes, size))
        return reader(bytes, size, true, image) ? D3D_OK : D3DXERR_INVALIDDATA;
    int w = 0, h = 0, comp = 0;
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &comp, 4);
    if (!rgba)
        return D3DXERR_INVALIDDATA;
    if (!SizeUsable(w, h) || static_cast<UINT>(w) != info.Width || static_cast<UINT>(h) != info.Height) {
        stbi_image_free(rgba);
        return D3DXERR_INVALIDDATA;
    }
    image.width = static_cast<UINT>(w);
    image.height = static_cast<UINT>(h);
    image.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < image.argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        image.argb[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16)
            | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return D3D_OK;
}

bool RectInside(const RECT& r, UINT width, UINT height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && static_cast<UINT>(r.right) <= width
        && static_cast<UINT>(r.bottom) <= height;
}

// Copies a source rectangle into a destination rectangle of the surface.
// Equal sizes copy 1:1. Otherwise D3DX_FILTER_NONE copies the overlap and
// leaves transparent black elsewhere, and other filters pick the nearest
// source pixel.
template <typename Source>
HRESULT WriteSurface(IDirect3DSurface9* dest, const RECT* pDestRect, const RECT& src, Source&& sourcePixel,
    DWORD filter, D3DCOLOR colorKey)
{
    D3DSURFACE_DESC desc{};
    if (FAILED(dest->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    const RECT dst = pDestRect ? *pDestRect : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    if (!RectInside(dst, desc.Width, desc.Height))
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    if (FAILED(dest->LockRect(&locked, &dst, 0)))
        return D3DERR_INVALIDCALL;
    const LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    const bool same = dw == sw && dh == sh;
    const bool none = (filter & 0xff) == D3DX_FILTER_NONE;
    for (LONG y = 0; y < dh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(
            static_cast<unsigned char*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch);
        for (LONG x = 0; x < dw; ++x) {
            uint32_t p = 0;
            if (same || none) {
                if (x < sw && y < sh)
                    p = sourcePixel(src.left + x, src.top + y);
            } else {
                const LONG sx = static_cast<LONG>((static_cast<int64_t>(x) * sw + sw / 2) / dw);
                const LONG sy = static_cast<LONG>((static_cast<int64_t>(y) * sh + sh / 2) / dh);
                p = sourcePixel(src.left + std::min(sx, sw - 1), src.top + std::min(sy, sh - 1));
            }
            if (colorKey != 0 && p == colorKey)
                p = 0;
            row[x] = p;
        }
    }
    dest->UnlockRect();
    return D3D_OK;
}

bool FilterValid(DWORD filter)
{
    if (filter == D3DX_DEFAULT)
        return true;
    const DWORD kind = filter & 0xff;
    return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pSrcData || SrcDataSize == 0 || !pSrcInfo)
        return D3DERR_INVALIDCALL;
    return ReadInfo(pSrcData, SrcDataSize, *pSrcInfo);
}

HRESULT D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
    LPCVOID pSrcData, UINT SrcDataSize, const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pDestSurface || !pSrcData || SrcDataSize == 0 || !FilterValid(Filter))
        return D3DERR_INVALIDCALL;
    DecodedImage image;
    D3DXIMAGE_INFO info{};
    const HRESULT hr = Decode(pSrcData, SrcDataSize, image, info);
    if (FAILED(hr))
        return hr;
    const RECT src = pSrcRect ? *pSrcRect : RECT{0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
    if (!RectInside(src, image.width, image.height))
        return D3DERR_INVALIDCALL;
    const HRESULT written = WriteSurface(
        pDestSurface, pDestRect, src,
        [&image](LONG x, LONG y) { return image.argb[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)]; },
        Filter, ColorKey);
    if (SUCCEEDED(written) && pSrcInfo)
        *pSrcInfo = info;
    return written;
}

HRESULT D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
    LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch, const PALETTEENTRY*, const RECT* pSrcRect, DWORD Filter,
    D3DCOLOR ColorKey)
{
    if (!pDestSurface || !pSrcMemory || !pSrcRect || !FilterValid(Filter))
        return D3DERR_INVALIDCALL;
    if (SrcFormat != D3DFMT_A8R8G8B8 && SrcFormat != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    const RECT src = *pSrcRect;
    if (src.left < 0 || src.top < 0 || src.left >= src.right || src.top >= src.bottom
        || static_cast<uint64_t>(src.right) * 4 > SrcPitch)
        return D3DERR_INVALIDCALL;
    const auto* base = static_cast<const unsigned char*>(pSrcMemory);
    const uint32_t alphaOr = SrcFormat == D3DFMT_X8R8G8B8 ? 0xff000000u : 0u;
    return WriteSurface(
        pDestSurface, pDestRect, src,
        [base, SrcPitch, alphaOr](LONG x, LONG y) {
            uint32_t p;
            std::memcpy(&p, base + static_cast<size_t>(y) * SrcPitch + static_cast<size_t>(x) * 4, 4);
            return p | alphaOr;
        },
        Filter, ColorKey);
}
