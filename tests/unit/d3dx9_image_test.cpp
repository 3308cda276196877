// D3DX image functions over the recording device: decoding PNG, BMP, TGA
// and JPEG into A8R8G8B8 surfaces, alpha where the image has none, and
// refusing bytes that are no image, truncated images and oversize images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// 3 x 2 pixels, RGBA, rows top-down.
const unsigned char kRgba[3 * 2 * 4] = {
    255, 0,   0,   255, 0, 255, 0,   128, 0,   0,   255, 0,    // red, half-transparent green, clear blue
    255, 255, 255, 255, 0, 0,   0,   255, 10,  20,  30,  254,  // white, black, (10,20,30) alpha 254
};
const uint32_t kArgb[6] = {0xffff0000u, 0x8000ff00u, 0x000000ffu, 0xffffffffu, 0xff000000u, 0xfe0a141eu};

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

std::vector<unsigned char> Encode(const std::string& kind, int components)
{
    std::vector<unsigned char> rgb;
    const unsigned char* src = kRgba;
    if (components == 3) {
        for (int i = 0; i < 6; ++i)
            rgb.insert(rgb.end(), kRgba + i * 4, kRgba + i * 4 + 3);
        src = rgb.data();
    }
    std::vector<unsigned char> out;
    if (kind == "png")
        stbi_write_png_to_func(Append, &out, 3, 2, components, src, 3 * components);
    else if (kind == "bmp")
        stbi_write_bmp_to_func(Append, &out, 3, 2, components, src);
    else if (kind == "tga")
        stbi_write_tga_to_func(Append, &out, 3, 2, components, src);
    else if (kind == "jpg")
        stbi_write_jpg_to_func(Append, &out, 3, 2, components, src, 100);
    return out;
}

class D3DXImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d = PlatformCreateDirect3D9Recording();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 8;
        pp.BackBufferHeight = 8;
        pp.Windowed = TRUE;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    }
    void TearDown() override
    {
        device->Release();
        d3d->Release();
    }

    // Loads the file as CTexture does and returns the pixels.
    HRESULT Load(const std::vector<unsigned char>& file, std::vector<uint32_t>& pixels, D3DXIMAGE_INFO& info)
    {
        HRESULT hr = D3DXGetImageInfoFromFileInMemory(file.data(), static_cast<UINT>(file.size()), &info);
        if (FAILED(hr))
            return hr;
        IDirect3DSurface9* surface = nullptr;
        hr = device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface,
                                                 nullptr);
        if (FAILED(hr))
            return hr;
        hr = D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, file.data(), static_cast<UINT>(file.size()),
                                             nullptr, D3DX_FILTER_NONE, 0, nullptr);
        D3DLOCKED_RECT lr{};
        surface->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        pixels.assign(static_cast<size_t>(info.Width) * info.Height, 0);
        for (UINT y = 0; y < info.Height; ++y)
            std::memcpy(pixels.data() + y * info.Width, static_cast<char*>(lr.pBits) + y * lr.Pitch, info.Width * 4);
        surface->UnlockRect();
        surface->Release();
        return hr;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(D3DXImage, DecodesLosslessFormatsWithAndWithoutAlpha)
{
    const struct {
        const char* kind;
        int components;
        D3DXIMAGE_FILEFORMAT format;
    } cases[] = {{"png", 4, D3DXIFF_PNG}, {"png", 3, D3DXIFF_PNG}, {"bmp", 3, D3DXIFF_BMP},
                 {"tga", 4, D3DXIFF_TGA}, {"tga", 3, D3DXIFF_TGA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.components) + " components");
        const std::vector<unsigned char> file = Encode(c.kind, c.components);
        ASSERT_FALSE(file.empty());
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(file, pixels, info), D3D_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_EQ(info.ImageFileFormat, c.format);
        for (int i = 0; i < 6; ++i) {
            // Without an alpha channel every pixel is opaque.
            const uint32_t expected = c.components == 4 ? kArgb[i] : (kArgb[i] | 0xff000000u);
            EXPECT_EQ(pixels[static_cast<size_t>(i)], expected) << "pixel " << i;
        }
    }
}

TEST_F(D3DXImage, DecodesJpegOpaque)
{
    // A flat grey 8 x 8 JPEG decodes close to its colour, fully opaque.
    std::vector<unsigned char> grey(8 * 8 * 3, 200);
    std::vector<unsigned char> file;
    stbi_write_jpg_to_func(Append, &file, 8, 8, 3, grey.data(), 95);
    std::vector<uint32_t> pixels;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(file, pixels, info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
    for (uint32_t p : pixels) {
        EXPECT_EQ(p >> 24, 0xffu);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xff), 200, 3);
    }
}

TEST_F(D3DXImage, RefusesBytesThatAreNoImageTruncatedOrOversize)
{
    D3DXIMAGE_INFO info{};
    const std::string text = "this is not an image at all";
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(text.data(), static_cast<UINT>(text.size()), &info),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(text.data(), 0, &info), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 10, &info), D3DERR_INVALIDCALL);

    // A PNG cut after its header: the size is readable, decoding fails and
    // leaves the surface untouched.
    std::vector<unsigned char> png = Encode("png", 4);
    png.resize(40);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png.data(), static_cast<UINT>(png.size()), &info), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(3, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), static_cast<UINT>(png.size()),
                                              nullptr, D3DX_FILTER_NONE, 0, nullptr),
              D3DXERR_INVALIDDATA);
    surface->Release();

    // A BMP header claiming 100000 x 1 pixels is refused before decoding.
    std::vector<unsigned char> bmp = Encode("bmp", 3);
    const int32_t wide = 100000;
    std::memcpy(bmp.data() + 18, &wide, 4);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bmp.data(), static_cast<UINT>(bmp.size()), &info), D3DXERR_INVALIDDATA);
    // The largest accepted edge is the largest texture edge.
    std::vector<unsigned char> edge = Encode("bmp", 3);
    const int32_t largest = static_cast<int32_t>(D3D9_MAX_TEXTURE_SIZE);
    std::memcpy(edge.data() + 18, &largest, 4);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(edge.data(), static_cast<UINT>(edge.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, D3D9_MAX_TEXTURE_SIZE);
}

TEST_F(D3DXImage, RefusesJpegHuffmanTablesWithTooManySymbols)
{
    // A baseline JPEG whose Huffman table counts add up to more than 256
    // symbols; stb_image would write past its tables.
    static const unsigned char kJpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x04, 0x05, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x04, 0x05, 0x08, 0x05, 0x04, 0x05, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x03, 0x00, 0x04, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x14, 0xcf, 0xe7, 0x11, 0x6c, 0xa8, 0x35, 0x27, 0x23, 0xff, 0xd9};
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(kJpeg, sizeof kJpeg, &info), D3DXERR_INVALIDDATA);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 3, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, kJpeg, sizeof kJpeg, nullptr,
                                              D3DX_FILTER_NONE, 0, nullptr),
              D3DXERR_INVALIDDATA);
    surface->Release();
}

TEST_F(D3DXImage, LoadSurfaceFromMemoryCopiesOneToOne)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    tex->GetSurfaceLevel(0, &level);
    RECT src{0, 0, 3, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, kArgb, D3DFMT_A8R8G8B8, 12, nullptr, &src,
                                        D3DX_FILTER_POINT, 0),
              D3D_OK);
    D3DLOCKED_RECT lr{};
    level->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x], kArgb[y * 3 + x]);
    level->UnlockRect();

    // A colour key turns matching pixels into transparent black; a source
    // rectangle is required and must fit the pitch.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, kArgb, D3DFMT_A8R8G8B8, 12, nullptr, &src,
                                        D3DX_FILTER_POINT, 0xffffffffu),
              D3D_OK);
    level->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[lr.Pitch / 4], 0u);
    level->UnlockRect();
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, kArgb, D3DFMT_A8R8G8B8, 12, nullptr, nullptr,
                                        D3DX_FILTER_POINT, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, kArgb, D3DFMT_A8R8G8B8, 8, nullptr, &src,
                                        D3DX_FILTER_POINT, 0),
              D3DERR_INVALIDCALL);
    level->Release();
    tex->Release();
}

}  // namespace
