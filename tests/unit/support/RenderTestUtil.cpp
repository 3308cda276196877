/*
 * Test helpers around the renderer's globals: temporary folders, starting and stopping the config
 * manager and renderer, and the store with the texture and font managers. It also covers images
 * encoded in memory by stb_image_write, back-buffer read-back, and colour and coordinate helpers.
 * The needed order is StartRenderer, then ResourceManagers, and on the way out the manager set
 * destroyed before StopRenderer.
 */
#include "support/RenderTestUtil.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/win32/windows.h"
#include "render/CFontMan.h"
#include "render/CRenderer.h"
#include "render/CTextureMan.h"

namespace fs = std::filesystem;

namespace rendertest {

TempFolder::TempFolder(const std::string& name)
{
    static int counter = 0;
    // The process id and a per-process counter keep the folder names apart, both across processes
    // and within one. remove_all clears anything left at the same path.
    m_path = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(m_path, error);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path path = m_path / name;
    // Creates the parent folders first, so nested names such as "Fonts/f.fnt" work.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool StartRenderer(const TempFolder& folder, const std::string& settingsAttributes)
{
    // config.xml must exist before the config manager is made. The manager gets the folder path
    // with a trailing slash.
    folder.Write("config.xml", "<ROOT><CONFIG title=\"Render Test\"/><SETTINGS " + settingsAttributes + "/></ROOT>");
    g_pConfigMan = new CConfigMan(folder.Path().string() + "/");
    g_pRenderer = new CRenderer();
    // Both globals stay set even when Init fails, so StopRenderer is still needed.
    return g_pRenderer->Init();
}

ResourceManagers::ResourceManagers(const TempFolder& folder) : m_store(std::make_unique<CStore>())
{
    m_store->AddSource(new CFileSystemSource(folder.Path().string()));
    // g_pStore is set before either manager's Init runs.
    g_pStore = m_store.get();
    g_pTextureMan = new CTextureMan();
    g_pTextureMan->Init();
    g_pFontMan = new CFontMan();
    g_pFontMan->Init();
}

ResourceManagers::~ResourceManagers()
{
    // Managers are deleted in reverse order of creation. The store itself is freed by m_store
    // after this body runs.
    delete g_pFontMan;
    g_pFontMan = nullptr;
    delete g_pTextureMan;
    g_pTextureMan = nullptr;
    g_pStore = nullptr;
}

void StopRenderer()
{
    delete g_pRenderer;
    g_pRenderer = nullptr;
    // The game registers its window class once per process; a test that
    // starts the next renderer in the same process registers it anew.
    UnregisterClassA("Holvik_Corvale", nullptr);
    // The config manager is deleted after the renderer.
    delete g_pConfigMan;
    g_pConfigMan = nullptr;
}

namespace {
    // Reorders 0xAARRGGBB into the bytes R, G, B, A. For example, 0x80FF0000 becomes FF 00 00 80.
    std::vector<unsigned char> ToRgba(const std::vector<u32>& argb)
    {
        std::vector<unsigned char> rgba;
        rgba.reserve(argb.size() * 4);
        for (u32 p : argb) {
            rgba.push_back(static_cast<unsigned char>(p >> 16));
            rgba.push_back(static_cast<unsigned char>(p >> 8));
            rgba.push_back(static_cast<unsigned char>(p));
            rgba.push_back(static_cast<unsigned char>(p >> 24));
        }
        return rgba;
    }

    // stb calls this once per chunk; each chunk is appended to the string passed as context.
    void Append(void* context, void* data, int size)
    {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    }
} // namespace

std::string EncodePng(int width, int height, const std::vector<u32>& argb)
{
    const std::vector<unsigned char> rgba = ToRgba(argb);
    std::string bytes;
    // Rows are packed, so the stride is width * 4 bytes.
    stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}

std::string EncodeJpeg(int width, int height, const std::vector<u32>& argb)
{
    // JPEG keeps only R, G and B; alpha is dropped and the quality is 95.
    std::vector<unsigned char> rgb;
    for (u32 p : argb) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    std::string bytes;
    stbi_write_jpg_to_func(Append, &bytes, width, height, 3, rgb.data(), 95);
    return bytes;
}

// With no renderer the result is 0 x 0 and has no pixels.
Pixels ReadBackBuffer()
{
    Pixels pixels;
    if (g_pRenderer != nullptr)
        PlatformReadBackBuffer(g_pRenderer->GetDevice(), pixels.argb, pixels.width, pixels.height);
    return pixels;
}

Pixels DrawnFrame(const std::function<void()>& draw)
{
    if (!g_pRenderer->CheckDevice())
        return Pixels();
    g_pRenderer->ClearFrame();
    g_pRenderer->BeginFrame();
    draw();
    g_pRenderer->EndFrame();
    // The read-back comes before Present.
    Pixels pixels = ReadBackBuffer();
    g_pRenderer->Present();
    return pixels;
}

bool Near(u32 a, u32 b, int tolerance)
{
    // Shifts 0, 8 and 16 cover blue, green and red; the alpha byte is never visited. With
    // tolerance 2, 0xFF102030 and 0x00112232 differ by 1, 2 and 2, so the result is true.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > tolerance || cb - ca > tolerance)
            return false;
    }
    return true;
}

std::string Hex(u32 value)
{
    char text[16];
    // Eight uppercase hex digits, zero-padded.
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

RectF PixelRect(float x, float y, float width, float height)
{
    // Pixel rows grow downward, so the pixel top becomes the world top 768 - y. (0, 0, 10, 20)
    // gives RectF(0, 748, 10, 768).
    return RectF(x, 768.0f - y - height, x + width, 768.0f - y);
}

Vector2 PixelPoint(float x, float y)
{
    return Vector2(x, 768.0f - y);
}

} // namespace rendertest
