#pragma once
// D3DX 9 stand-in: the three image functions the engine calls. PNG, JPEG,
// BMP, TGA, HDR, DDS (uncompressed 16/24/32-bit, DXT1, DXT3, DXT5; the top
// level of the first surface) and PPM/PGM (text or binary, 8 or 16 bits) are
// decoded into top-down D3DFMT_A8R8G8B8 pixels; not DIB or PFM. Images
// without alpha get alpha 255, paletted and tRNS transparency becomes alpha,
// HDR colours are clamped to 0..1 without a gamma curve. Images wider or
// taller than D3D9_MAX_TEXTURE_SIZE are refused.
#include "platform/d3d9/d3d9.h"

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

#define D3DX_DEFAULT (static_cast<UINT>(-1))
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Palettes are never used: only null pointers are passed.
struct PALETTEENTRY;

// Reads the size and kind of an image file held in memory. D3DXERR_INVALIDDATA
// when the bytes are no readable image or the image is too large.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo);

// Decodes an image file held in memory into a lockable A8R8G8B8 surface.
// Source and destination rectangles (null = whole) must have the same size:
// this stand-in copies 1:1 and does not scale. ColorKey 0 disables keying;
// any other value turns matching opaque pixels into transparent black.
HRESULT D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY* pDestPalette,
    const RECT* pDestRect, LPCVOID pSrcData, UINT SrcDataSize, const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey,
    D3DXIMAGE_INFO* pSrcInfo);

// Copies pixels from memory (D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8, rows SrcPitch
// bytes apart) into a surface, 1:1 like the function above.
HRESULT D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY* pDestPalette,
    const RECT* pDestRect, LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch, const PALETTEENTRY* pSrcPalette,
    const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey);
