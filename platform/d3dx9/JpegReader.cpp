#include "platform/d3dx9/JpegReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through a callback that must not return: it jumps
// back into ReadJpeg. Warnings (damaged or missing data) count as errors.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<ErrorManager*>(info->err)->warned = true;
}

// Photoshop, and every writer since that follows it, stores CMYK inverted
// and marks the file with an Adobe segment: then a byte is the amount of
// white left, not the amount of ink.
uint8_t Channel(uint8_t ink, uint8_t black, bool inverted)
{
    const unsigned left = inverted ? ink : 255u - ink;
    const unsigned blackLeft = inverted ? black : 255u - black;
    return static_cast<uint8_t>((left * blackLeft + 127u) / 255u);
}

// Each pixel's C, M, Y, K bytes become its A8R8G8B8 value, opaque.
void CmykToArgb(uint32_t* pixels, size_t count, bool inverted)
{
    for (size_t i = 0; i < count; ++i) {
        uint8_t cmyk[4];
        std::memcpy(cmyk, pixels + i, 4);
        pixels[i] = 0xff000000u | static_cast<uint32_t>(Channel(cmyk[0], cmyk[3], inverted)) << 16
            | static_cast<uint32_t>(Channel(cmyk[1], cmyk[3], inverted)) << 8 | Channel(cmyk[2], cmyk[3], inverted);
    }
}

} // namespace

bool IsJpegFile(const unsigned char* data, size_t size)
{
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// Only plain data lives in this frame between setjmp and a jump back to it;
// the pixels are the caller's image, which the landing of a jump empties.
bool ReadJpeg(const unsigned char* data, size_t size, bool pixels, DecodedImage& image)
{
    if (!IsJpegFile(data, size) || size > 0x7fffffffu)
        return false;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    image = DecodedImage{};
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        image = DecodedImage{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > D3D9_MAX_TEXTURE_SIZE
        || info.image_height > D3D9_MAX_TEXTURE_SIZE || errors.warned) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    image.width = info.image_width;
    image.height = info.image_height;
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // Rows are added as they are decoded, so a file that claims a large
    // picture and then runs out takes room for at most twice the rows it
    // really holds: the room doubles as it fills, up to the claimed picture.
    const size_t claimed = static_cast<size_t>(image.width) * image.height;
    // Blue, green, red, alpha bytes: A8R8G8B8 values on this little-endian
    // machine, alpha 255. Four-channel pictures come as CMYK (libjpeg turns
    // YCCK into it), four bytes a pixel as well, and are turned into those
    // in place.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // A cut file warns as soon as its data runs out; libjpeg would go on
    // making up the rest of the picture, so the reading stops there and
    // costs no more than the file holds. Each row is handed to libjpeg at
    // its place after the vector grew, which may have moved the rows
    // before it.
    while (info.output_scanline < info.output_height && !errors.warned) {
        const size_t filled = static_cast<size_t>(info.output_scanline) * image.width;
        if (image.argb.capacity() < filled + image.width)
            image.argb.reserve(std::min(claimed, std::max(2 * image.argb.capacity(), filled + image.width)));
        image.argb.resize(filled + image.width);
        uint32_t* pixelsOfRow = image.argb.data() + filled;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixelsOfRow);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk)
            CmykToArgb(pixelsOfRow, image.width, info.saw_Adobe_marker);
    }
    if (!errors.warned)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.warned) {
        image = DecodedImage{};
        return false;
    }
    return true;
}
