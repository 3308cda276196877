// fonttool: turns a TrueType font into the engine's bitmap font file.
//
//   fonttool build <font.ttf> <pixel size> <ascii|1252> <out.fnt>
//   fonttool dump <file.fnt>
//
// The pixel size is a whole number from 1 to 128: the glyphs of the 1252
// set at 128 pixels fill the tallest glyph image the engine loads.
//
// The font file is: u32 image size N, N bytes of PNG (white glyphs with
// their coverage in alpha), u32 glyph count G, then G packed 19-byte
// records {u16 code unit, i32 x, i32 y (top row), i32 width (= advance),
// i32 height, u8 flag}. Every glyph cell has the full line height with the
// baseline at the same row, so glyphs of one line share a baseline.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/win32/windows.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Glyph {
    std::uint16_t code = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The largest pixel size built.
constexpr int kMostPixelSize = 128;
// The glyph image: glyphs are packed in rows of this width, and its height
// is a power of two up to the most the engine loads (its largest texture).
constexpr int kAtlasWidth = 512;
constexpr int kMostAtlasHeight = 8192;

// The character sets a font can be built with, as the command line names
// them.
const char* const CharacterSetNames[] = {"ascii", "1252"};

bool IsCharacterSet(const std::string& name)
{
    for (const char* known : CharacterSetNames)
        if (name == known)
            return true;
    return false;
}

// The printable characters of ASCII, or of Windows-1252 as the platform
// layer decodes it. The code page's five unassigned bytes decode to C1
// controls, which a font has no glyph for.
std::vector<std::uint16_t> CharacterSet(const std::string& name)
{
    std::vector<std::uint16_t> codes;
    for (std::uint16_t c = 0x20; c < 0x7F; ++c)
        codes.push_back(c);
    if (name == "1252") {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char in = static_cast<char>(byte);
            WCHAR out = 0;
            if (MultiByteToWideChar(1252, 0, &in, 1, &out, 1) == 1 && (out < 0x80 || out > 0x9F))
                codes.push_back(static_cast<std::uint16_t>(out));
        }
    }
    return codes;
}

void Append(std::vector<std::uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PngToVector(void* context, void* data, int size)
{
    Append(*static_cast<std::vector<std::uint8_t>*>(context), data, static_cast<size_t>(size));
}

// The pixel size the command line gives: digits only, from 1 to the most.
// False for anything else ("-24", "0", "24px", "24.5", ""), so that no size
// is read as another.
bool ReadPixelSize(const std::string& text, int& size)
{
    size = 0;
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + (c - '0');
        if (size > kMostPixelSize)
            return false;
    }
    return size >= 1;
}

int Build(const char* fontPath, const std::string& sizeText, const std::string& charset, const char* outPath)
{
    int pixelSize = 0;
    if (!ReadPixelSize(sizeText, pixelSize)) {
        std::fprintf(stderr, "fonttool: the pixel size \"%s\" is not a whole number from 1 to %d (no font written)\n",
            sizeText.c_str(), kMostPixelSize);
        return 2;
    }
    // A set it does not know builds nothing: a font of another set than the
    // one asked for would lose the game's characters without a word.
    if (!IsCharacterSet(charset)) {
        std::string known;
        for (const char* name : CharacterSetNames)
            known += (known.empty() ? "" : ", ") + std::string(name);
        std::fprintf(stderr, "fonttool: unknown character set \"%s\": the sets are %s (no font written)\n",
            charset.c_str(), known.c_str());
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath, 0, &face) != 0) {
        std::fprintf(stderr, "fonttool: cannot open font %s\n", fontPath);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int cellHeight = ascender + descender;

    // Each glyph gets a cell of its advance and the line height, placed at
    // once in rows across the glyph image, one pixel apart. A font whose
    // glyphs do not fit the tallest image the engine loads is refused as
    // soon as that is known, so the memory taken stays within about that
    // image's size whatever the font.
    struct Rendered {
        Glyph glyph;
        std::vector<std::uint8_t> coverage; // cell-sized
    };
    std::vector<Rendered> rendered;
    bool fits = cellHeight + 2 <= kMostAtlasHeight;
    int penX = 1;
    int penY = 1;
    for (std::uint16_t code : CharacterSet(charset)) {
        if (!fits)
            break;
        if (FT_Get_Char_Index(face, code) == 0 && code != 0x20)
            continue;
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (advance <= 0)
            continue;
        // Only what lies in its cell is kept, but the outline is drawn whole
        // first: one larger than the image is no glyph of a font this size.
        if (advance + 2 > kAtlasWidth || slot->metrics.width > FT_Pos{kAtlasWidth} * 64
            || slot->metrics.height > FT_Pos{kMostAtlasHeight} * 64) {
            std::fprintf(stderr,
                "fonttool: %s: glyph U+%04X at size %d is larger than the glyph image can hold (%d pixels wide) "
                "(no font written)\n",
                fontPath, code, pixelSize, kAtlasWidth);
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return 1;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        if (penX + advance + 1 > kAtlasWidth) {
            penX = 1;
            penY += cellHeight + 1;
        }
        if (penY + cellHeight + 1 > kMostAtlasHeight) {
            fits = false;
            break;
        }
        Rendered r;
        r.glyph.code = code;
        r.glyph.x = penX;
        r.glyph.y = penY;
        r.glyph.width = advance;
        r.glyph.height = cellHeight;
        penX += advance + 1;
        r.coverage.assign(static_cast<size_t>(advance) * cellHeight, 0);
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = ascender - slot->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= cellHeight)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = slot->bitmap_left + static_cast<int>(column);
                if (x < 0 || x >= advance)
                    continue;
                const std::uint8_t value = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                auto& cell = r.coverage[static_cast<size_t>(y) * advance + x];
                cell = std::max(cell, value);
            }
        }
        rendered.push_back(std::move(r));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!fits) {
        std::fprintf(stderr,
            "fonttool: %s: the glyphs of the %s set at size %d need a glyph image taller than %d pixels, the most "
            "the engine loads (no font written)\n",
            fontPath, charset.c_str(), pixelSize, kMostAtlasHeight);
        return 1;
    }

    const int atlasWidth = kAtlasWidth;
    int atlasHeight = 1;
    while (atlasHeight < penY + cellHeight + 1)
        atlasHeight *= 2;

    std::vector<std::uint8_t> rgba(static_cast<size_t>(atlasWidth) * atlasHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Rendered& r : rendered)
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < r.glyph.width; ++x) {
                const size_t pixel = (static_cast<size_t>(r.glyph.y + y) * atlasWidth + r.glyph.x + x) * 4;
                rgba[pixel + 3] = r.coverage[static_cast<size_t>(y) * r.glyph.width + x];
            }

    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(PngToVector, &png, atlasWidth, atlasHeight, 4, rgba.data(), atlasWidth * 4)) {
        std::fprintf(stderr, "fonttool: cannot encode the glyph image\n");
        return 1;
    }

    std::vector<std::uint8_t> file;
    const auto imageSize = static_cast<std::uint32_t>(png.size());
    Append(file, &imageSize, 4);
    Append(file, png.data(), png.size());
    const auto count = static_cast<std::uint32_t>(rendered.size());
    Append(file, &count, 4);
    for (const Rendered& r : rendered) {
        const std::uint8_t flag = 1;
        Append(file, &r.glyph.code, 2);
        Append(file, &r.glyph.x, 4);
        Append(file, &r.glyph.y, 4);
        Append(file, &r.glyph.width, 4);
        Append(file, &r.glyph.height, 4);
        Append(file, &flag, 1);
    }
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "fonttool: cannot write %s\n", outPath);
        return 1;
    }
    std::printf("fonttool: %s: %u glyphs, line height %d, image %dx%d\n", outPath, count, cellHeight, atlasWidth,
        atlasHeight);
    return 0;
}

int Dump(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto read = [&](void* out, size_t size) {
        if (file.size() - at < size)
            return false;
        std::memcpy(out, file.data() + at, size);
        at += size;
        return true;
    };
    std::uint32_t imageSize = 0;
    if (!read(&imageSize, 4) || file.size() - at < imageSize) {
        std::fprintf(stderr, "fonttool: %s is not a font file\n", path);
        return 1;
    }
    at += imageSize;
    std::uint32_t count = 0;
    if (!read(&count, 4)) {
        std::fprintf(stderr, "fonttool: %s has no glyph table\n", path);
        return 1;
    }
    std::printf("image %u bytes, %u glyphs\n", imageSize, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Glyph g;
        std::uint8_t flag = 0;
        if (!read(&g.code, 2) || !read(&g.x, 4) || !read(&g.y, 4) || !read(&g.width, 4) || !read(&g.height, 4)
            || !read(&flag, 1)) {
            std::fprintf(stderr, "fonttool: glyph table ends after %u records\n", i);
            return 1;
        }
        std::printf("U+%04X x=%d y=%d w=%d h=%d flag=%u\n", g.code, g.x, g.y, g.width, g.height, flag);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "build")
        return Build(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 3 && std::string(argv[1]) == "dump")
        return Dump(argv[2]);
    std::fprintf(stderr,
        "usage: fonttool build <font.ttf> <pixel size> <ascii|1252> <out.fnt>\n"
        "       fonttool dump <file.fnt>\n"
        "the pixel size is a whole number from 1 to %d\n",
        kMostPixelSize);
    return 2;
}
