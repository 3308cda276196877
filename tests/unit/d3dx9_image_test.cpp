// D3DX image functions over the recording device: decoding PNG, BMP (also
// run-length), TGA, JPEG (also CMYK), DDS, PPM/PGM and HDR into A8R8G8B8
// surfaces, alpha where the image has none, and refusing bytes that are no
// image, damaged headers, truncated images and oversize images.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3dx9/BmpHeader.h"
#include "platform/d3dx9/d3dx9.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// stb_image's own BMP decoding, the reference for the BMPs it still decodes
// and for those it decoded before they had a reader of their own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// 3 x 2 pixels, RGBA, rows top-down.
const unsigned char kRgba[3 * 2 * 4] = {
    255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,      // red, half-transparent green, clear blue
    255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 254, // white, black, (10,20,30) alpha 254
};
// The pixels of kRgba packed as A8R8G8B8, in the same order; the expected decode of every lossless
// image with alpha.
const uint32_t kArgb[6] = {0xffff0000u, 0x8000ff00u, 0x000000ffu, 0xffffffffu, 0xff000000u, 0xfe0a141eu};

// stb_image_write callback: `context` is the output vector, and each chunk it receives is
// appended.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// Writes kRgba as a 3 x 2 image of the given kind. For 3 components it first copies out RGB
// without alpha; the copy lives until the write call returns. An unknown kind returns an empty
// vector, and JPEG uses quality 100.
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

// A new recording device with an 8 x 8 back buffer for each test, released in TearDown.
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
        // Rows are copied one at a time because the surface's Pitch may exceed the width in bytes.
        surface->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        pixels.assign(static_cast<size_t>(info.Width) * info.Height, 0);
        for (UINT y = 0; y < info.Height; ++y)
            std::memcpy(pixels.data() + y * info.Width, static_cast<char*>(lr.pBits) + y * lr.Pitch, info.Width * 4);
        surface->UnlockRect();
        surface->Release();
        return hr;
    }

    // Loads the file and compares its size, format and pixels with
    // stb_image's decoding of `referenceFile` (the same picture).
    void ExpectDecodedAsStbImageDoes(const std::vector<unsigned char>& file,
        const std::vector<unsigned char>& referenceFile)
    {
        // Asking stb_image for 4 channels makes it fill alpha for images without one, while `comp`
        // still reports the channels in the file, which picks the format expected below.
        int w = 0, h = 0, comp = 0;
        stbi_uc* rgba = stbi_load_from_memory(referenceFile.data(), static_cast<int>(referenceFile.size()), &w, &h,
            &comp, 4);
        ASSERT_NE(rgba, nullptr) << stbi_failure_reason();
        std::vector<uint32_t> expected(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < expected.size(); ++i) {
            const stbi_uc* p = rgba + 4 * i;
            // RGBA bytes packed as A8R8G8B8: alpha in the top byte, then red, green, blue.
            expected[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16
                | static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
        stbi_image_free(rgba);

        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(file, pixels, info), D3D_OK);
        EXPECT_EQ(info.Width, static_cast<UINT>(w));
        EXPECT_EQ(info.Height, static_cast<UINT>(h));
        EXPECT_EQ(info.Format, comp == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        ASSERT_EQ(pixels, expected);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// Each encoder round-trips the same 3 x 2 picture; a 3-component file must come back with its
// colours exact and every alpha 255.
TEST_F(D3DXImage, DecodesLosslessFormatsWithAndWithoutAlpha)
{
    const struct {
        const char* kind;
        int components;
        D3DXIMAGE_FILEFORMAT format;
    } cases[] = {{"png", 4, D3DXIFF_PNG}, {"png", 3, D3DXIFF_PNG}, {"bmp", 3, D3DXIFF_BMP}, {"tga", 4, D3DXIFF_TGA},
        {"tga", 3, D3DXIFF_TGA}};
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
    // Quality 95 with a tolerance of 3 on the green channel absorbs JPEG rounding.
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
    // Zero length and null data are refused as invalid calls, not as invalid data.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(text.data(), 0, &info), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 10, &info), D3DERR_INVALIDCALL);

    // A PNG cut after its header: the size is readable, decoding fails and
    // leaves the surface untouched.
    std::vector<unsigned char> png = Encode("png", 4);
    // 40 bytes keep the PNG signature and the whole IHDR chunk (8 + 25 bytes) but none of the
    // image data.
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
    // Offset 18 is the width field of the 40-byte header following the 14-byte file header.
    std::memcpy(bmp.data() + 18, &wide, 4);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bmp.data(), static_cast<UINT>(bmp.size()), &info), D3DXERR_INVALIDDATA);
    // The largest accepted edge is the largest texture edge.
    std::vector<unsigned char> row(static_cast<size_t>(D3D9_MAX_TEXTURE_SIZE) * 3, 7);
    std::vector<unsigned char> edge;
    stbi_write_bmp_to_func(Append, &edge, static_cast<int>(D3D9_MAX_TEXTURE_SIZE), 1, 3, row.data());
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(edge.data(), static_cast<UINT>(edge.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, D3D9_MAX_TEXTURE_SIZE);
}

TEST_F(D3DXImage, RefusesJpegHuffmanTablesWithTooManySymbols)
{
    // A baseline JPEG whose Huffman table counts add up to more than 256
    // symbols; stb_image would write past its tables.
    static const unsigned char kJpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02,
        0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x04, 0x05, 0x04, 0x05, 0x0a, 0x07, 0x07,
        0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e,
        0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x04, 0x05, 0x08, 0x05,
        0x04, 0x05, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d,
        0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15,
        0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x03,
        0x00, 0x04, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x14, 0xcf, 0xe7, 0x11, 0x6c, 0xa8, 0x35, 0x27, 0x23, 0xff, 0xd9};
    D3DXIMAGE_INFO info{};
    // Both the info query and a full load into a surface must refuse it.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(kJpeg, sizeof kJpeg, &info), D3DXERR_INVALIDDATA);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 3, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, kJpeg, sizeof kJpeg, nullptr, D3DX_FILTER_NONE,
                  0, nullptr),
        D3DXERR_INVALIDDATA);
    surface->Release();
}

TEST_F(D3DXImage, LoadSurfaceFromMemoryCopiesOneToOne)
{
    IDirect3DTexture9* tex = nullptr;
    // A managed 3 x 2 texture; its level 0 surface is the load's destination.
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    tex->GetSurfaceLevel(0, &level);
    RECT src{0, 0, 3, 2};
    // Source pitch 12 is 3 pixels of 4 bytes; point filtering over equal rectangles copies every
    // pixel unchanged.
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
    // A pitch of 8 is shorter than the 12 bytes one row of 3 pixels needs.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, kArgb, D3DFMT_A8R8G8B8, 8, nullptr, &src,
                  D3DX_FILTER_POINT, 0),
        D3DERR_INVALIDCALL);
    level->Release();
    tex->Release();
}

} // namespace

// ------------------------------------------------------------------
// The fixtures of tests/data/images: one picture in every format and
// variant, made by make-images.sh there, decoded pixel for pixel like the
// PNG of the same picture.

namespace {

// Found from this source file's path, so the tests read the fixtures from the source tree.
const std::filesystem::path kImages = std::filesystem::path(__FILE__).parent_path().parent_path() / "data/images";

// A file that cannot be opened yields an empty vector.
std::vector<unsigned char> Fixture(const std::string& name)
{
    std::ifstream in(kImages / name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Palette entry i of the run-length BMPs below.
uint32_t PaletteColour(uint32_t i)
{
    // Red falls, green steps by 16 modulo 256 and blue rises: i = 1 gives 0xfffe1001 and i = 16
    // gives 0xffef0010.
    return 0xff000000u | (255u - i) << 16 | (16u * i) % 256u << 8 | i;
}

// A run-length BMP (BI_RLE8 at 8 bits, BI_RLE4 at 4) with a palette of
// `colours` entries and the given run data; `bits` other than the
// compression's own makes a damaged header.
std::vector<unsigned char> RleBmp(int compressionBits, int32_t width, int32_t height, uint32_t colours,
    std::vector<unsigned char> runs, int bits = 0)
{
    // Layout: 14-byte file header, 40-byte info header, `colours` palette entries of 4 bytes, then
    // the run data. Fields written: 2 file size, 10 data offset, 14 header size, 18 width, 22
    // height, 26 planes, 28 bits per pixel, 30 compression, 34 data size, 46 colours used.
    std::vector<unsigned char> file(14 + 40 + 4 * colours);
    auto put16 = [&file](size_t at, uint32_t v) {
        file[at] = static_cast<unsigned char>(v);
        file[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [&put16](size_t at, uint32_t v) {
        put16(at, v & 0xffffu);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    // file.size() here is still the headers plus the palette, which is also where the run data
    // starts.
    put32(2, static_cast<uint32_t>(file.size() + runs.size()));
    put32(10, static_cast<uint32_t>(file.size()));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, static_cast<uint32_t>(bits != 0 ? bits : compressionBits));
    // Compression 1 is BI_RLE8 and 2 is BI_RLE4, as the BMP format numbers them.
    put32(30, compressionBits == 8 ? 1 : 2);
    put32(34, static_cast<uint32_t>(runs.size()));
    put32(46, colours);
    for (uint32_t i = 0; i < colours; ++i)
        put32(54 + 4 * i, PaletteColour(i) & 0xffffffu);
    file.insert(file.end(), runs.begin(), runs.end());
    return file;
}

} // namespace

// Every fixture must match its reference PNG exactly, format by format; the reference tells which
// picture variant (with alpha, opaque, one-bit alpha, grey) each file holds.
TEST_F(D3DXImage, DecodesEveryFixtureLikeThePngOfTheSamePicture)
{
    const struct {
        const char* file;
        const char* png;
        D3DXIMAGE_FILEFORMAT format;
        D3DFORMAT pixelFormat;
    } cases[] = {
        {"dds-a8r8g8b8.dds", "picture.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-a8b8g8r8.dds", "picture.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-r8g8b8.dds", "opaque.png", D3DXIFF_DDS, D3DFMT_X8R8G8B8},
        {"dds-r5g6b5.dds", "opaque.png", D3DXIFF_DDS, D3DFMT_X8R8G8B8},
        {"dds-a1r5g5b5.dds", "onebit.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-a4r4g4b4.dds", "picture.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-dxt1.dds", "opaque.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-dxt3.dds", "picture.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"dds-dxt5.dds", "picture.png", D3DXIFF_DDS, D3DFMT_A8R8G8B8},
        {"ppm-8.ppm", "opaque.png", D3DXIFF_PPM, D3DFMT_X8R8G8B8},
        {"ppm-16.ppm", "opaque.png", D3DXIFF_PPM, D3DFMT_X8R8G8B8},
        {"ppm-ascii.ppm", "opaque.png", D3DXIFF_PPM, D3DFMT_X8R8G8B8},
        {"pgm-8.pgm", "gray.png", D3DXIFF_PPM, D3DFMT_X8R8G8B8},
        {"pgm-16.pgm", "gray.png", D3DXIFF_PPM, D3DFMT_X8R8G8B8},
        {"hdr.hdr", "opaque.png", D3DXIFF_HDR, D3DFMT_X8R8G8B8},
        {"bmp-rle8.bmp", "opaque.png", D3DXIFF_BMP, D3DFMT_X8R8G8B8},
        {"bmp-rle4.bmp", "opaque.png", D3DXIFF_BMP, D3DFMT_X8R8G8B8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint32_t> expected, pixels;
        D3DXIMAGE_INFO info{};
        // The reference PNG loads first; the second Load overwrites `info`, so the checks below
        // describe the fixture.
        ASSERT_EQ(Load(Fixture(c.png), expected, info), D3D_OK);
        ASSERT_EQ(Load(Fixture(c.file), pixels, info), D3D_OK);
        EXPECT_EQ(info.Width, 8u);
        EXPECT_EQ(info.Height, 8u);
        EXPECT_EQ(info.ImageFileFormat, c.format);
        EXPECT_EQ(info.Format, c.pixelFormat);
        ASSERT_EQ(pixels.size(), expected.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], expected[i]) << "pixel " << i % 8 << "," << i / 8;
    }
}

// Each channel may differ from the reference decoder's pixel by 1; alpha must be 255.
TEST_F(D3DXImage, DecodesCmykJpegsLikeTheirReferencePixels)
{
    // Inverted (Adobe's marker) YCCK and CMYK, and plain CMYK without the
    // marker; the PNGs hold the pixels another decoder gives.
    const struct {
        const char* file;
        const char* png;
    } cases[] = {
        {"jpeg-ycck-adobe.jpg", "jpeg-ycck-adobe.png"},
        {"jpeg-cmyk-adobe.jpg", "jpeg-cmyk-adobe.png"},
        {"jpeg-cmyk-plain.jpg", "jpeg-cmyk-plain.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint32_t> expected, pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(Fixture(c.png), expected, info), D3D_OK);
        ASSERT_EQ(Load(Fixture(c.file), pixels, info), D3D_OK);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
        EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
        ASSERT_EQ(pixels.size(), expected.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(pixels[i] >> 24, 0xffu);
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(static_cast<int>((pixels[i] >> shift) & 0xff),
                    static_cast<int>((expected[i] >> shift) & 0xff), 1)
                    << "pixel " << i % 8 << "," << i / 8 << " bits " << shift;
        }
    }
}

TEST_F(D3DXImage, DecodesRunLengthBmpCodes)
{
    // 4 x 2 pictures; the data starts with the bottom row. The expected
    // palette indices are top row first, '.' past the palette (black).
    const struct {
        const char* what;
        std::vector<unsigned char> file;
        const char* indices;
    } cases[] = {
        {"RLE8 runs", RleBmp(8, 4, 2, 16, {4, 1, 0, 0, 4, 2, 0, 1}),
            "2222"
            "1111"},
        {"RLE8 copy runs, odd one padded", RleBmp(8, 4, 2, 16, {0, 3, 5, 6, 7, 0, 1, 8, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}),
            "1234"
            "5678"},
        {"RLE8 move right and up", RleBmp(8, 4, 2, 16, {1, 3, 0, 2, 2, 1, 1, 4, 0, 1}),
            "0004"
            "3000"},
        {"RLE8 early end of the picture", RleBmp(8, 4, 2, 16, {2, 5, 0, 1}),
            "0000"
            "5500"},
        {"RLE8 run past the row's end", RleBmp(8, 4, 2, 16, {9, 7, 0, 0, 4, 1, 0, 1}),
            "1111"
            "7777"},
        {"RLE8 last row filled, no end code", RleBmp(8, 4, 2, 16, {4, 1, 0, 0, 4, 2}),
            "2222"
            "1111"},
        {"RLE8 index past the palette", RleBmp(8, 4, 2, 2, {4, 1, 0, 0, 2, 5, 2, 0, 0, 1}),
            "..00"
            "1111"},
        {"RLE4 alternating runs", RleBmp(4, 4, 2, 16, {5, 0x12, 0, 0, 4, 0x33, 0, 1}),
            "3333"
            "1212"},
        {"RLE4 copy runs, odd one padded",
            RleBmp(4, 4, 2, 16, {0, 3, 0x45, 0x60, 1, 0x77, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1}),
            "1234"
            "4567"},
    };
    // Each case is 4 x 2, so 8 pixels compared in top-row-first order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(c.file, pixels, info), D3D_OK);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
        ASSERT_EQ(pixels.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            const char index = c.indices[i];
            // '.' stands for an index past the palette, expected as opaque black.
            const uint32_t expected = index == '.' ? 0xff000000u : PaletteColour(static_cast<uint32_t>(index - '0'));
            EXPECT_EQ(pixels[i], expected) << "pixel " << i % 4 << "," << i / 4;
        }
    }
}

TEST_F(D3DXImage, DecodesRunLengthBmpsHoldingAllTheirPixelsInRuns)
{
    // 1280 pixels in 10 bytes, 128 a byte, as many as runs hold: four runs
    // of 255, then an end-of-picture code leaving the rest palette entry 0.
    std::vector<unsigned char> file = RleBmp(8, 1280, 1, 16, {255, 1, 255, 1, 255, 1, 255, 1, 0, 1});
    std::vector<uint32_t> pixels;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(file, pixels, info), D3D_OK);
    ASSERT_EQ(pixels.size(), 1280u);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i < 1020 ? PaletteColour(1) : PaletteColour(0)) << "pixel " << i;
}

TEST_F(D3DXImage, RefusesDamagedHeadersAndTruncatedData)
{
    // These lambdas write 4 raw bytes in the machine's byte order over the fixture.
    auto patched = [](const char* file, size_t offset, uint32_t value) {
        std::vector<unsigned char> bytes = Fixture(file);
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    auto cut = [](const char* file, size_t drop) {
        std::vector<unsigned char> bytes = Fixture(file);
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    auto text = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    auto cutBytes = [](std::vector<unsigned char> bytes, size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    auto patchedBytes = [](std::vector<unsigned char> bytes, size_t offset, uint32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // The picture's compressed data claiming 2 GiB.
    std::vector<unsigned char> hugeChunk = Fixture("picture.png");
    const std::string png(hugeChunk.begin(), hugeChunk.end());
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // idat - 4 is the high byte of the chunk's big-endian length, so the length becomes at least
    // 0x7f000000 bytes.
    hugeChunk[idat - 4] = 0x7f;
    // DDS fields patched: 4 header size, 12 height, 16 width, 76 pixel-format size, 84
    // four-character code, 88 bits per pixel, 92 red mask. A TGA header is 18 bytes, so the
    // 17-byte case lacks one and the 2 x 2 case ends 3 bytes short.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"PNG chunk longer than the file", hugeChunk},
        {"TGA run-length packets cut", cutBytes(Encode("tga", 3), 1)},
        {"TGA header cut", std::vector<unsigned char>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 32, 16, 16}},
        // Uncompressed 2 x 2 at 24 bits with three of its four pixels.
        {"TGA pixels cut",
            std::vector<unsigned char>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                9}},
        // Its second Huffman table lists 136 symbols in a segment with room
        // for 8; stb would read the rest from what follows and decode past
        // its tables.
        {"JPEG Huffman table running past its segment", Fixture("jpeg-cut-huffman-table.jpg")},
        {"DDS header size not 124", patched("dds-a8r8g8b8.dds", 4, 100)},
        {"DDS pixel format size not 32", patched("dds-a8r8g8b8.dds", 76, 0)},
        {"DDS width 0", patched("dds-a8r8g8b8.dds", 16, 0)},
        {"DDS wider than a texture", patched("dds-dxt1.dds", 16, D3D9_MAX_TEXTURE_SIZE + 1)},
        {"DDS taller than its data", patched("dds-dxt5.dds", 12, 4096)},
        {"DDS unknown four-character code", patched("dds-dxt5.dds", 84, 0x31495441)},
        {"DDS 8 bits per pixel", patched("dds-r5g6b5.dds", 88, 8)},
        {"DDS mask wider than the pixel", patched("dds-r5g6b5.dds", 92, 0x10000)},
        {"DDS no red mask", patched("dds-r8g8b8.dds", 92, 0)},
        {"DDS header cut", cut("dds-dxt1.dds", 100)},
        {"DDS last block cut", cut("dds-dxt1.dds", 1)},
        {"DDS last pixel cut", cut("dds-a4r4g4b4.dds", 1)},
        {"PPM last sample cut", cut("ppm-16.ppm", 1)},
        {"PGM last sample cut", cut("pgm-8.pgm", 1)},
        {"PPM text last sample missing", text("P3 2 1 255 1 2 3 4 5")},
        {"PPM text sample not a number", text("P3 1 1 255 1 x 3")},
        {"PPM width 0", text("P6 0 1 255 abc")},
        {"PPM maximum 0", text("P6 1 1 0 abc")},
        {"PPM maximum above 65535", text("P6 1 1 65536 abcdef")},
        {"PPM width above a texture", text("P5 8193 1 255 " + std::string(8193, 'x'))},
        {"PPM header number overflows", text("P5 99999999999999999999 1 255 x")},
        {"PGM header only", text("P5 4 4 255")},
        {"HDR without pixels", text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n")},
        {"HDR last run cut", cut("hdr.hdr", 1)},
        {"HDR run of length 0", text("#?RGBE\n\n-Y 1 +X 8\n\x02\x02\x00\x08\x80\x01")},
        {"HDR run past the line", text("#?RGBE\n\n-Y 1 +X 8\n\x02\x02\x00\x08\x89\x01")},
        {"HDR flat pixels cut", text("#?RGBE\n\n-Y 1 +X 2\n\x80\x80\x80\x81\x80\x80")},
        {"HDR XYZ colours", text("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n\x80\x80\x80\x81")},
        {"HDR rows bottom-up", text("#?RADIANCE\n\n+Y 1 +X 1\n\x80\x80\x80\x81")},
        {"HDR no empty line after the header", text("#?RADIANCE\n-Y 1 +X 1\n\x80\x80\x80\x81")},
        {"RLE8 without data", RleBmp(8, 4, 2, 16, {})},
        {"RLE8 ending inside a pair", RleBmp(8, 4, 2, 16, {4, 1, 0, 0, 4})},
        {"RLE8 ending before the last row", RleBmp(8, 4, 2, 16, {4, 1, 0, 0})},
        {"RLE8 ending inside the last row", RleBmp(8, 4, 2, 16, {4, 1, 0, 0, 3, 2})},
        {"RLE8 copy run cut", RleBmp(8, 4, 2, 16, {0, 4, 1, 2})},
        {"RLE4 copy run cut", RleBmp(4, 4, 2, 16, {0, 4, 0x12})},
        {"RLE8 move cut", RleBmp(8, 4, 2, 16, {0, 2, 1})},
        {"RLE8 width 0", RleBmp(8, 0, 2, 16, {0, 1})},
        {"RLE8 top-down", RleBmp(8, 4, -2, 16, {0, 1})},
        {"RLE8 wider than a texture", RleBmp(8, D3D9_MAX_TEXTURE_SIZE + 1, 1, 16, {0, 1})},
        {"RLE8 at 4 bits a pixel", RleBmp(8, 4, 2, 16, {0, 1}, 4)},
        {"RLE8 palette past the file", cutBytes(RleBmp(8, 4, 2, 256, {}), 1)},
        {"RLE8 data offset past the file", patchedBytes(RleBmp(8, 4, 2, 16, {0, 1}), 10, 0x10000)},
        {"RLE8 data offset inside the header", patchedBytes(RleBmp(8, 4, 2, 16, {0, 1}), 10, 20)},
        // 8192 x 8192 pixels from an end-of-picture code alone.
        {"RLE8 larger than its data could hold", RleBmp(8, 8192, 8192, 16, {0, 1})},
        {"RLE8 one pixel more than its runs could hold",
            RleBmp(8, 1281, 1, 16, {255, 1, 255, 1, 255, 1, 255, 1, 0, 1})},
    };
    // Each case must fail with invalid data, whether at the info stage or the decode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(Load(c.bytes, pixels, info), D3DXERR_INVALIDDATA);
    }
}

TEST_F(D3DXImage, ScalesSamplesToBytesRoundingToNearest)
{
    // PGM maximum 100: 50 scales to 50 * 255 / 100 = 127.5, which rounds to 0x80, and 250 clamps
    // to 255; with maximum 1, sample 1 becomes 255.
    const struct {
        const char* what;
        std::string file;
        std::vector<uint32_t> pixels;
    } cases[] = {
        // Comments anywhere in the header; samples above the maximum clamp.
        {"PGM text, maximum 100", "P2 # grey\n2 1\n# a comment line\n100\n50 250\n", {0xff808080u, 0xffffffffu}},
        // 18667 / 257 = 72.6; 16-bit samples are big-endian.
        {"PGM 16-bit", std::string("P5 2 1 65535\n\x48\xeb\x00\x80", 18), {0xff494949u, 0xff000000u}},
        {"PPM maximum 1", std::string("P6 1 1 1\n\x01\x00\x01", 12), {0xffff00ffu}},
        // RGBE: mantissa 128 at exponent 128 is 0.5, at 130 it is 2 (clamped
        // to 1); exponent 0 is black.
        {"HDR flat", std::string("#?RGBE\n\n-Y 1 +X 3\n\x80\x40\x00\x80\xff\xff\xff\x82\x80\x80\x80\x00", 31),
            {0xff804000u, 0xffffffffu, 0xff000000u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(std::vector<unsigned char>(c.file.begin(), c.file.end()), pixels, info), D3D_OK);
        // Exact equality: the rounding is to the nearest value, not truncation.
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST_F(D3DXImage, Dxt1BlocksWithTheFirstColourNotAboveTheSecondHoldTransparentBlack)
{
    // A 4 x 4 DXT1 image: colour 0 blue, colour 1 red (0x001f <= 0xf800),
    // so index 2 is their middle and index 3 transparent black. Row y uses
    // index y for all four pixels.
    std::vector<unsigned char> file(128 + 8, 0);
    auto put = [&file](size_t offset, uint32_t value) { std::memcpy(file.data() + offset, &value, 4); };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, 4);
    put(16, 4);
    put(76, 32);
    put(80, 0x4);
    std::memcpy(file.data() + 84, "DXT1", 4);
    const unsigned char block[8] = {0x1f, 0x00, 0x00, 0xf8, 0x00, 0x55, 0xaa, 0xff};
    std::memcpy(file.data() + 128, block, 8);
    std::vector<uint32_t> pixels;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(file, pixels, info), D3D_OK);
    // Row 2 is half of 0xff in red and in blue, 0x7f each; row 3 has alpha 0 as well.
    const uint32_t rows[4] = {0xff0000ffu, 0xffff0000u, 0xff7f007fu, 0x00000000u};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], rows[i / 4]) << "pixel " << i;
}

// ------------------------------------------------------------------
// Uncompressed BMPs: every depth and header kind loads, stored bottom-up or
// top-down; a header that describes no image or a file cut short is refused.

namespace {

// An uncompressed BMP put together field by field. Rows of `pixelData` are
// in file order, each padded to 4 bytes.
struct BmpFile {
    uint32_t headerSize = 40; // 12 is the OS/2 core header
    int32_t width = 3;
    int32_t height = 2; // negative: top-down
    uint32_t bits = 24;
    uint32_t compression = 0;
    uint32_t listedColours = 0; // the header's count of palette entries
    std::vector<uint32_t> palette;
    std::vector<uint32_t> masks; // red, green, blue (and alpha in 56, 108 and 124-byte headers)
    std::vector<unsigned char> pixelData;

    // Serializes the fields in file order. A 12-byte core header has 16-bit dimensions and 3-byte
    // palette entries; 56-byte and longer headers keep the masks inside, at offset 54; a 40-byte
    // header with compression 3 gets three masks after it. The data offset counts all of that plus
    // the palette.
    std::vector<unsigned char> Bytes() const
    {
        std::vector<unsigned char> out{'B', 'M'};
        auto put = [&out](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        const size_t entry = headerSize == 12 ? 3 : 4;
        // Twelve bytes of masks follow a 40-byte header only with compression 3.
        const size_t masksAfter = headerSize == 40 && compression == 3 ? 12 : 0;
        const size_t dataAt = 14 + headerSize + masksAfter + entry * palette.size();
        put(static_cast<uint32_t>(dataAt + pixelData.size()), 4);
        put(0, 4);
        put(static_cast<uint32_t>(dataAt), 4);
        put(headerSize, 4);
        const int dimension = headerSize == 12 ? 2 : 4;
        put(static_cast<uint32_t>(width), dimension);
        put(static_cast<uint32_t>(height), dimension);
        put(1, 2);
        put(bits, 2);
        if (headerSize != 12) {
            put(compression, 4);
            put(static_cast<uint32_t>(pixelData.size()), 4);
            // Horizontal and vertical resolution in pixels per metre.
            put(2835, 4);
            put(2835, 4);
            put(listedColours, 4);
            put(0, 4);
        }
        // Masks absent from `masks` are written as 0.
        for (size_t i = 0; i < (headerSize >= 56 ? 4u : 0u); ++i)
            put(i < masks.size() ? masks[i] : 0, 4);
        // Pads a long header with zeros up to its size; for 108 bytes, bytes 70 to 121 stay zero.
        // For the 12-byte header the fields already fill it exactly.
        out.resize(14 + headerSize, 0);
        for (size_t i = 0; i < masksAfter / 4; ++i)
            put(masks[i], 4);
        for (uint32_t colour : palette)
            put(colour, static_cast<int>(entry));
        out.insert(out.end(), pixelData.begin(), pixelData.end());
        return out;
    }
};

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits is 72 bits, 3 words, 12 bytes; 3
// pixels at 4 bits fit in one word, 4 bytes.
size_t BmpRowBytes(int32_t width, uint32_t bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// Packs one palette index per pixel, rows in file order, high bits first.
std::vector<unsigned char> PackIndices(const std::vector<uint32_t>& indices, int32_t width, uint32_t bits)
{
    // `indices` must hold whole rows and each index must fit in `bits`.
    const size_t rowBytes = BmpRowBytes(width, bits);
    const size_t rows = indices.size() / static_cast<size_t>(width);
    std::vector<unsigned char> out(rowBytes * rows, 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        // Shift 8 - bits - bit % 8 puts the first pixel in the high bits: at 4 bits pixel 0 shifts
        // by 4 and pixel 1 by 0; at 1 bit pixel 0 shifts by 7.
        const size_t bit = (i % static_cast<size_t>(width)) * bits;
        out[(i / static_cast<size_t>(width)) * rowBytes + bit / 8] |= static_cast<unsigned char>(
            indices[i] << (8 - bits - bit % 8));
    }
    return out;
}

// Writes `size` bytes little-endian, the byte order of BMP fields.
std::vector<unsigned char> Patched(std::vector<unsigned char> bytes, size_t offset, uint32_t value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
}

// `drop` must not exceed the file's size.
std::vector<unsigned char> Cut(std::vector<unsigned char> bytes, size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// A good 3 x 2 BMP of the given depth and header; a full palette at 8 bits
// or fewer; the default masks at 16 and 32 bits unless given.
BmpFile GoodBmp(uint32_t bits, uint32_t headerSize = 40, int32_t width = 3, int32_t height = 2)
{
    BmpFile bmp;
    bmp.headerSize = headerSize;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    if (bits <= 8)
        for (uint32_t i = 0; i < (1u << bits); ++i)
            bmp.palette.push_back(PaletteColour(i) & 0xffffffu);
    const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
    bmp.pixelData.assign(BmpRowBytes(width, bits) * rows, 0);
    // Pixel bytes follow i * 37 + 11 modulo 256, so neighbouring bytes differ.
    for (size_t i = 0; i < bmp.pixelData.size(); ++i)
        bmp.pixelData[i] = static_cast<unsigned char>(i * 37 + 11);
    return bmp;
}

// Seed files kept with the fuzzer's corpus, in the same tree as the fixtures.
const std::filesystem::path kFuzzSeeds = std::filesystem::path(__FILE__).parent_path().parent_path()
    / "fuzz/corpus/d3dx_image_fuzz";

} // namespace

TEST_F(D3DXImage, RefusesBmpsWhoseHeaderDescribesNoImageOrWhoseDataIsCut)
{
    const std::vector<unsigned char> rgb24 = GoodBmp(24).Bytes();
    const std::vector<unsigned char> rgb32 = GoodBmp(32).Bytes();
    const std::vector<unsigned char> v5 = GoodBmp(24, 124).Bytes();
    const std::vector<unsigned char> core = GoodBmp(24, 12).Bytes();
    BmpFile bitFields = GoodBmp(16);
    bitFields.compression = 3;
    bitFields.masks = {0xf800u, 0x07e0u, 0x001fu};
    const std::vector<unsigned char> rgb565 = bitFields.Bytes();
    auto withMasks = [&bitFields](std::vector<uint32_t> masks) {
        BmpFile bmp = bitFields;
        bmp.masks = std::move(masks);
        return bmp.Bytes();
    };
    auto fuzzSeed = [](const char* name) {
        std::ifstream in(kFuzzSeeds / name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // 12 bytes: 3 pixels at 24 bits, already a whole word.
    const size_t rowBytes24 = BmpRowBytes(3, 24);
    // Patched offsets: 10 data offset, 14 header size, 18 width, 22 height, 26 planes, 28 bits per
    // pixel, 30 compression; in a core header width is at 18 and height at 20 (2 bytes each),
    // planes at 22, bits at 24. The cuts leave 14 bytes, 40 bytes, or 60 bytes, which end 6 bytes
    // into the masks or the palette; offset 58 leaves a 4-byte gap after the 54-byte header.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        // Found by fuzzing: a V5 header at 47640 bits per pixel, 3843 x 6656,
        // and an OS/2 core header at 4 bits, 6714 x 7936, both in a few bytes.
        {"depth 47640 in 245 bytes", fuzzSeed("bmp_depth_47640.bmp")},
        {"core header, 6714 x 7936 in 31 bytes", fuzzSeed("bmp_core_4bit_31_bytes.bmp")},
        {"only the file header", Cut(rgb24, rgb24.size() - 14)},
        {"header cut", Cut(rgb24, rgb24.size() - 40)},
        {"header size 64", Patched(rgb24, 14, 64)},
        {"header size 0", Patched(rgb24, 14, 0)},
        {"depth 0", Patched(rgb24, 28, 0, 2)},
        {"depth 2", Patched(GoodBmp(4).Bytes(), 28, 2, 2)},
        {"depth 48", Patched(rgb24, 28, 48, 2)},
        {"depth 47640", Patched(rgb24, 28, 47640, 2)},
        {"core header at 16 bits", Patched(core, 24, 16, 2)},
        {"core header at 32 bits", Patched(core, 24, 32, 2)},
        {"planes 0", Patched(rgb24, 26, 0, 2)},
        {"planes 2", Patched(rgb24, 26, 2, 2)},
        {"core header planes 3", Patched(core, 22, 3, 2)},
        {"JPEG compression", Patched(rgb24, 30, 4)},
        {"PNG compression", Patched(rgb24, 30, 5)},
        {"compression 6", Patched(rgb32, 30, 6)},
        {"compression 0xbabababa", Patched(v5, 30, 0xbabababau)},
        {"bit fields at 24 bits", Patched(rgb24, 30, 3)},
        {"bit fields at 8 bits", Patched(GoodBmp(8).Bytes(), 30, 3)},
        {"bit fields, no red", withMasks({0, 0x07e0u, 0x001fu})},
        {"bit fields, three equal masks", withMasks({0x7c00u, 0x7c00u, 0x7c00u})},
        {"bit fields, a mask of 9 bits", withMasks({0xff80u, 0x0070u, 0x000fu})},
        {"bit fields, masks past the file", Cut(rgb565, rgb565.size() - 60)},
        {"width 0", Patched(rgb24, 18, 0)},
        {"width negative", Patched(rgb24, 18, static_cast<uint32_t>(-3))},
        {"height 0", Patched(rgb24, 22, 0)},
        {"height of the most negative number", Patched(rgb24, 22, 0x80000000u)},
        {"wider than a texture", Patched(rgb24, 18, D3D9_MAX_TEXTURE_SIZE + 1)},
        {"taller than a texture", Patched(rgb24, 22, D3D9_MAX_TEXTURE_SIZE + 1)},
        {"pixel data offset past the file", Patched(rgb24, 10, 0x10000)},
        {"pixel data offset at the file's end", Patched(rgb24, 10, static_cast<uint32_t>(rgb24.size()))},
        {"pixel data offset inside the header", Patched(rgb24, 10, 20)},
        {"pixel data offset after a gap", Patched(rgb24, 10, 58)},
        {"palette offset inside the header", Patched(GoodBmp(8).Bytes(), 10, 40)},
        {"palette past the file", Cut(GoodBmp(8).Bytes(), GoodBmp(8).Bytes().size() - 60)},
        {"24 bits cut to half", Cut(rgb24, rgb24.size() / 2)},
        {"24 bits without its last row", Cut(rgb24, rowBytes24)},
        {"24 bits without its last byte", Cut(rgb24, 1)},
        {"24 bits top-down without its last byte", Cut(GoodBmp(24, 40, 3, -2).Bytes(), 1)},
        {"32 bits cut to half", Cut(rgb32, rgb32.size() / 2)},
        {"32 bits without its last row", Cut(rgb32, BmpRowBytes(3, 32))},
        {"V5 header, 24 bits without its last row", Cut(v5, rowBytes24)},
        {"core header, 24 bits without its last row", Cut(core, rowBytes24)},
        {"16 bits without its last byte", Cut(rgb565, 1)},
        {"8 bits without its last row", Cut(GoodBmp(8).Bytes(), BmpRowBytes(3, 8))},
        {"4 bits without its last byte", Cut(GoodBmp(4).Bytes(), 1)},
        {"1 bit without its last byte", Cut(GoodBmp(1).Bytes(), 1)},
        {"core header, 8 bits without its last byte", Cut(GoodBmp(8, 12).Bytes(), 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(Load(c.bytes, pixels, info), D3DXERR_INVALIDDATA);
    }
}

TEST_F(D3DXImage, BmpPaletteTakesTheListedColoursBeforeTheData)
{
    // 4 x 1 at 8 bits: indices 0..3 with 2 colours listed; past them is
    // opaque black. A core header lists none: its palette runs up to the
    // pixel data.
    BmpFile listed = GoodBmp(8, 40, 4, 1);
    listed.palette.resize(2);
    listed.listedColours = 2;
    listed.pixelData = {0, 1, 2, 3};
    BmpFile core = GoodBmp(8, 12, 4, 1);
    // Three 3-byte entries, the only palette data between the core header and the pixels.
    core.palette.resize(3);
    core.pixelData = {0, 1, 2, 3};
    // Listing more than the room before the pixel data allows.
    BmpFile overlisted = listed;
    // The header lists 200 but the file holds only 2 entries before the data; 2 are used.
    overlisted.listedColours = 200;
    const struct {
        const char* what;
        BmpFile bmp;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"2 listed", listed, {PaletteColour(0), PaletteColour(1), 0xff000000u, 0xff000000u}},
        {"core, 3 before the data", core, {PaletteColour(0), PaletteColour(1), PaletteColour(2), 0xff000000u}},
        {"200 listed, room for 2", overlisted, {PaletteColour(0), PaletteColour(1), 0xff000000u, 0xff000000u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(c.bmp.Bytes(), pixels, info), D3D_OK);
        EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
        EXPECT_EQ(pixels, c.expected);
    }
}

TEST_F(D3DXImage, DecodesRandomBmpsOfEveryDepthAsStbImageDoes)
{
    const uint32_t depths[] = {1, 4, 8, 16, 24, 32};
    const uint32_t headers[] = {12, 40, 108, 124};
    const std::vector<uint32_t> masks16[] = {{0xf800u, 0x07e0u, 0x001fu, 0}, {0x7c00u, 0x03e0u, 0x001fu, 0x8000u},
        {0x0f00u, 0x00f0u, 0x000fu, 0xf000u}};
    const std::vector<uint32_t> masks32[] = {{0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u},
        {0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0}, {0xff000000u, 0x00ff0000u, 0x0000ff00u, 0x000000ffu}};
    // 600 seeds, each with its own mt19937, so a failing case is reproduced from the seed shown in
    // the trace.
    for (uint32_t seed = 0; seed < 600; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
        BmpFile bmp;
        bmp.bits = depths[pick(6)];
        const bool coreAllowed = bmp.bits <= 8 || bmp.bits == 24;
        // Index 0 is the 12-byte core header, offered only at 8 bits or fewer and at 24 bits.
        bmp.headerSize = headers[coreAllowed ? pick(4) : 1 + pick(3)];
        bmp.width = static_cast<int32_t>(1 + pick(37));
        const int32_t rows = static_cast<int32_t>(1 + pick(23));
        // Core headers are never top-down here; other headers are top-down half of the time.
        bmp.height = bmp.headerSize != 12 && pick(2) == 0 ? -rows : rows;
        std::vector<uint32_t> indices;
        if (bmp.bits <= 8) {
            const uint32_t most = 1u << bmp.bits;
            // Half the time the full palette, otherwise 1 to 2^bits entries; indices below only
            // pick listed entries.
            const uint32_t colours = pick(2) == 0 ? most : 1 + pick(most);
            for (uint32_t i = 0; i < colours; ++i)
                bmp.palette.push_back(rng() & 0xffffffu);
            // A count of 0 is only used with the full palette.
            bmp.listedColours = colours == most && pick(2) == 0 ? 0 : colours;
            for (int32_t i = 0; i < bmp.width * rows; ++i)
                indices.push_back(pick(colours));
            bmp.pixelData = PackIndices(indices, bmp.width, bmp.bits);
        } else {
            if ((bmp.bits == 16 || bmp.bits == 32) && pick(2) == 0) {
                bmp.compression = 3;
                bmp.masks = (bmp.bits == 16 ? masks16 : masks32)[pick(3)];
                // A 40-byte header carries three masks after it, so the alpha mask is dropped.
                if (bmp.headerSize == 40)
                    bmp.masks.pop_back();
            }
            bmp.pixelData.resize(BmpRowBytes(bmp.width, bmp.bits) * static_cast<size_t>(rows));
            for (unsigned char& b : bmp.pixelData)
                b = static_cast<unsigned char>(rng());
        }
        // stb_image reads a palette at 8 bits or fewer correctly only after
        // a header of 40 bytes or more: the core header's twin with a
        // 40-byte header gives its reference.
        BmpFile reference = bmp;
        if (bmp.headerSize == 12 && bmp.bits <= 8)
            reference.headerSize = 40;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(bmp.bits) + " bits, header "
            + std::to_string(bmp.headerSize) + ", " + std::to_string(bmp.width) + " x " + std::to_string(bmp.height));
        ExpectDecodedAsStbImageDoes(bmp.Bytes(), reference.Bytes());
        // Stops at the first fatal failure instead of reporting all 600 seeds.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(D3DXImage, DecodesBmpsWithA56ByteHeaderOrA16BitAlphaMaskAsStbImageDoes)
{
    // A 56-byte header at every depth, bottom-up and top-down; masks in it
    // count only with bit fields, which it does not take. At 16 bits, the
    // alpha mask a 108- or 124-byte header holds, with or without bit
    // fields. Pixels random, so alpha bits are set and clear.
    const uint32_t depths[] = {1, 4, 8, 16, 24, 32};
    std::vector<BmpFile> files;
    for (uint32_t bits : depths) {
        files.push_back(GoodBmp(bits, 56, 7, 5));
        files.push_back(GoodBmp(bits, 56, 7, -5));
        // back() is the top-down file; the masks it gets are written inside its 56-byte header
        // with compression 0, where they must not count.
        files.back().masks = {0x0f00u, 0x00f0u, 0x000fu, 0xf000u};
    }
    for (uint32_t headerSize : {108u, 124u}) {
        BmpFile plain = GoodBmp(16, headerSize, 7, 5);
        plain.masks = {0x0f00u, 0x00f0u, 0x000fu, 0x8000u}; // colours from 5-5-5 all the same
        files.push_back(plain);
        BmpFile bitFields = GoodBmp(16, headerSize, 7, -5);
        bitFields.compression = 3;
        bitFields.masks = {0x0f00u, 0x00f0u, 0x000fu, 0xf000u};
        files.push_back(bitFields);
    }
    // A fixed seed keeps the random pixels and palettes the same on every run.
    std::mt19937 rng(53);
    for (BmpFile& bmp : files) {
        for (unsigned char& b : bmp.pixelData)
            b = static_cast<unsigned char>(rng());
        for (uint32_t& colour : bmp.palette)
            colour = rng() & 0xffffffu;
        SCOPED_TRACE(std::to_string(bmp.bits) + " bits, header " + std::to_string(bmp.headerSize) + ", compression "
            + std::to_string(bmp.compression) + ", height " + std::to_string(bmp.height));
        const std::vector<unsigned char> file = bmp.Bytes();
        // These files serve as their own reference, since stb_image decodes them directly.
        ExpectDecodedAsStbImageDoes(file, file);
    }
}

TEST(BmpHeader, TakesTheMasksAndPixelDataItsHeaderDescribes)
{
    // ReadBmpHeader on its own: the masks it reads at 16 and 32 bits, where
    // the pixel data must start, and the header sizes it knows.
    const uint32_t kDefault16[] = {0x7c00u, 0x03e0u, 0x001fu};
    auto masked = [](uint32_t bits, uint32_t headerSize, uint32_t compression, std::vector<uint32_t> masks) {
        BmpFile bmp = GoodBmp(bits, headerSize);
        bmp.compression = compression;
        bmp.masks = std::move(masks);
        return bmp.Bytes();
    };
    // A file whose pixel data starts `gap` bytes after the header (and its
    // masks), the bytes between them zero.
    auto withGap = [](const BmpFile& bmp, size_t gap) {
        std::vector<unsigned char> bytes = bmp.Bytes();
        const size_t dataAt = bytes.size() - bmp.pixelData.size();
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(dataAt), gap, 0);
        return Patched(bytes, 10, static_cast<uint32_t>(dataAt + gap));
    };
    BmpFile bitFields40 = GoodBmp(16);
    bitFields40.compression = 3;
    bitFields40.masks = {0xf800u, 0x07e0u, 0x001fu};
    // Expected data offsets: 54 = 14 + 40, 66 adds 12 mask bytes, 70 = 14 + 56, 122 = 14 + 108,
    // 138 = 14 + 124; the 8-bit case adds 256 palette entries of 4 bytes.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool read;
        std::array<uint32_t, 4> masks; // red, green, blue, alpha, when read
        size_t dataAt;
    } cases[] = {
        // A mask picks at most 8 bits, as many as a channel of the pixels
        // the image becomes; a wider one is refused, not cut.
        {"16 bits, masks of 8, 4 and 4 bits", masked(16, 40, 3, {0xff00u, 0x00f0u, 0x000fu}), true,
            {0xff00u, 0x00f0u, 0x000fu, 0}, 66},
        {"16 bits, a red mask of 9 bits", masked(16, 40, 3, {0xff80u, 0x0070u, 0x000fu}), false, {}, 0},
        {"16 bits, a blue mask of 9 bits", masked(16, 40, 3, {0xe000u, 0x1c00u, 0x01ffu}), false, {}, 0},
        {"32 bits, four masks of 8 bits", masked(32, 124, 3, {0xffu, 0xff00u, 0xff0000u, 0xff000000u}), true,
            {0xffu, 0xff00u, 0xff0000u, 0xff000000u}, 138},
        {"32 bits, a green mask of 9 bits", masked(32, 124, 3, {0xff0000u, 0x0001ff00u, 0xffu, 0}), false, {}, 0},
        {"32 bits, an alpha mask of 9 bits", masked(32, 124, 3, {0x7f0000u, 0xff00u, 0xffu, 0xff800000u}), false, {},
            0},
        // Three equal masks pick no colour of their own; two equal ones
        // still leave the third.
        {"three equal masks", masked(16, 40, 3, {0x7c00u, 0x7c00u, 0x7c00u}), false, {}, 0},
        {"three equal masks in a 124-byte header", masked(32, 124, 3, {0xffu, 0xffu, 0xffu, 0xff000000u}), false, {},
            0},
        {"two equal masks", masked(16, 40, 3, {0x7c00u, 0x7c00u, 0x001fu}), true, {0x7c00u, 0x7c00u, 0x001fu, 0}, 66},
        // At 16, 24 and 32 bits the pixel data starts right after the
        // header and its masks: an offset elsewhere is refused, even with
        // all the pixels in the file.
        {"24 bits, data right after the header", GoodBmp(24).Bytes(), true, {}, 54},
        {"24 bits, data 4 bytes after the header", withGap(GoodBmp(24), 4), false, {}, 0},
        {"24 bits, 124-byte header, data 4 bytes after it", withGap(GoodBmp(24, 124), 4), false, {}, 0},
        {"32 bits, data 1 byte after the header", withGap(GoodBmp(32), 1), false, {}, 0},
        {"16 bits, data right after the masks", bitFields40.Bytes(), true, {0xf800u, 0x07e0u, 0x001fu, 0}, 66},
        {"16 bits, data 4 bytes after the masks", withGap(bitFields40, 4), false, {}, 0},
        {"16 bits, data where the masks start", Patched(bitFields40.Bytes(), 10, 54), false, {}, 0},
        // The 56-byte header: read as the 40-byte one, its masks unused
        // (plain data only: bit fields after it are refused).
        {"56-byte header, 24 bits", GoodBmp(24, 56).Bytes(), true, {}, 70},
        {"56-byte header, 8 bits", GoodBmp(8, 56).Bytes(), true, {}, 70 + 4 * 256},
        {"56-byte header, 16 bits, masks in it", masked(16, 56, 0, {0x0f00u, 0x00f0u, 0x000fu, 0xf000u}), true,
            {kDefault16[0], kDefault16[1], kDefault16[2], 0}, 70},
        {"56-byte header, 32 bits", GoodBmp(32, 56).Bytes(), true, {0xff0000u, 0xff00u, 0xffu, 0xff000000u}, 70},
        {"56-byte header, bit fields", masked(16, 56, 3, {0xf800u, 0x07e0u, 0x001fu, 0}), false, {}, 0},
        // At 16 bits without bit fields the colours are 5-5-5; a 108- or
        // 124-byte header still gives the alpha mask, a 40-byte one none.
        {"40-byte header, 16 bits", GoodBmp(16).Bytes(), true, {kDefault16[0], kDefault16[1], kDefault16[2], 0}, 54},
        {"108-byte header, 16 bits, alpha mask", masked(16, 108, 0, {0x0f00u, 0x00f0u, 0x000fu, 0x8000u}), true,
            {kDefault16[0], kDefault16[1], kDefault16[2], 0x8000u}, 122},
        {"124-byte header, 16 bits, alpha mask", masked(16, 124, 0, {0, 0, 0, 0x8000u}), true,
            {kDefault16[0], kDefault16[1], kDefault16[2], 0x8000u}, 138},
        {"124-byte header, 16 bits, bit fields with alpha", masked(16, 124, 3, {0x0f00u, 0x00f0u, 0x000fu, 0xf000u}),
            true, {0x0f00u, 0x00f0u, 0x000fu, 0xf000u}, 138},
        {"124-byte header, 16 bits, an alpha mask of 9 bits", masked(16, 124, 0, {0, 0, 0, 0xff80u}), false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BmpHeader header;
        // Only files the header reader accepts go on to their data offset and masks.
        ASSERT_EQ(ReadBmpHeader(c.bytes.data(), c.bytes.size(), header), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(header.dataAt, c.dataAt);
        // Masks are compared only at 16 and 32 bits; other depths leave them out of the
        // expectations.
        if (header.bits == 16 || header.bits == 32) {
            EXPECT_EQ((std::array<uint32_t, 4>{header.redMask, header.greenMask, header.blueMask, header.alphaMask}),
                c.masks);
        }
    }
}
