// The JPEG reader on its own: the rows it adds one by one as libjpeg
// decodes them land where a whole-picture decode puts them, and a file that
// claims a large picture and then runs out takes room for about the rows it
// holds, not for the picture it claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/d3dx9/JpegReader.h"
#include "support/RenderTestUtil.h"

namespace {

// The largest single request to operator new while counting is on.
bool g_counting = false;
size_t g_largest = 0;

} // namespace

void* operator new(size_t size)
{
    if (g_counting && size > g_largest)
        g_largest = size;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The whole picture decoded by libjpeg into one buffer of the claimed size,
// as B, G, R, A bytes; empty when libjpeg fails or warns.
std::vector<uint32_t> DecodeWhole(const std::string& file)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Bytes(file), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    std::vector<uint32_t> pixels(static_cast<size_t>(info.output_width) * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + size_t{info.output_scanline} * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const bool warned = errors.num_warnings != 0;
    jpeg_destroy_decompress(&info);
    return warned ? std::vector<uint32_t>() : pixels;
}

// The file with the width and height of its start-of-frame segment changed.
std::string Claiming(std::string file, unsigned width, unsigned height)
{
    for (size_t i = 2; i + 9 < file.size(); ++i) {
        const unsigned char marker = static_cast<unsigned char>(file[i + 1]);
        if (static_cast<unsigned char>(file[i]) == 0xff && (marker == 0xc0 || marker == 0xc2)) {
            file[i + 5] = static_cast<char>(height >> 8);
            file[i + 6] = static_cast<char>(height & 0xff);
            file[i + 7] = static_cast<char>(width >> 8);
            file[i + 8] = static_cast<char>(width & 0xff);
            return file;
        }
    }
    ADD_FAILURE() << "no start-of-frame segment";
    return file;
}

} // namespace

TEST(JpegReader, RowsLandWhereAWholePictureDecodePutsThem)
{
    std::mt19937 random(53);
    for (int round = 0; round < 40; ++round) {
        const int width = std::uniform_int_distribution<int>(1, 200)(random);
        const int height = std::uniform_int_distribution<int>(1, 300)(random);
        std::vector<u32> argb(static_cast<size_t>(width) * height);
        for (u32& p : argb)
            p = 0xff000000u | (random() & 0xffffffu);
        const std::string file = rendertest::EncodeJpeg(width, height, argb);
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        DecodedImage image;
        ASSERT_TRUE(ReadJpeg(Bytes(file), file.size(), true, image));
        EXPECT_EQ(image.width, static_cast<UINT>(width));
        EXPECT_EQ(image.height, static_cast<UINT>(height));
        const std::vector<uint32_t> whole = DecodeWhole(file);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(image.argb == whole);
    }
}

TEST(JpegReader, ACutFileClaimingALargePictureTakesRoomForTheRowsItHolds)
{
    std::vector<u32> argb(64 * 64);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xff000000u | static_cast<u32>(i * 2654435761u >> 8);
    const std::string small = rendertest::EncodeJpeg(64, 64, argb);
    // The largest picture a texture may be, 256 MiB of pixels.
    const std::string claiming = Claiming(small, 8192, 8192);
    DecodedImage image;
    g_largest = 0;
    g_counting = true;
    const bool read = ReadJpeg(Bytes(claiming), claiming.size(), true, image);
    g_counting = false;
    EXPECT_FALSE(read);
    EXPECT_TRUE(image.argb.empty());
    // The data holds about 64 x 64 pixels, which libjpeg spreads over its
    // first rows of 8192: a handful of rows of 32 KiB each.
    EXPECT_LE(g_largest, size_t{4} << 20);
    // The same file cut in the middle of its data is refused too.
    const std::string cut = small.substr(0, small.size() / 2);
    EXPECT_FALSE(ReadJpeg(Bytes(cut), cut.size(), true, image));
    EXPECT_TRUE(image.argb.empty());
}
