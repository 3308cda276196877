#pragma once
// Helpers shared by the renderer, texture and input tests: a renderer
// started from a private config.xml, images encoded in memory, and the
// back buffer read as pixels.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Types.h"

class CStore;

namespace rendertest {

// A fresh temporary folder, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// Creates g_pConfigMan from a config.xml holding the given SETTINGS
// attributes (title "Render Test"), then g_pRenderer, and runs its Init.
// StopRenderer deletes both. On the simulated platform the caller sets up
// the virtual desktop first.
bool StartRenderer(const TempFolder& folder, const std::string& settingsAttributes);
void StopRenderer();

// The file store over the folder (g_pStore) and the texture and font
// managers reading from it, for drawing textures and text; made after the
// renderer, whose device they need, and destroyed before it.
class ResourceManagers {
public:
    explicit ResourceManagers(const TempFolder& folder);
    ~ResourceManagers();
    ResourceManagers(const ResourceManagers&) = delete;
    ResourceManagers& operator=(const ResourceManagers&) = delete;

private:
    std::unique_ptr<CStore> m_store;
};

// Image files in memory. Pixels are 0xAARRGGBB, rows top to bottom.
std::string EncodePng(int width, int height, const std::vector<u32>& argb);
std::string EncodeJpeg(int width, int height, const std::vector<u32>& argb);

// The back buffer now, as 0xAARRGGBB values.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<u32> argb;
    u32 At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};
Pixels ReadBackBuffer();
// One whole frame: cleared, drawn by the function, read back, presented.
// No pixels when the device is not ready.
Pixels DrawnFrame(const std::function<void()>& draw);

// True when red, green and blue of a and b differ by at most the
// tolerance (alpha is not compared).
bool Near(u32 a, u32 b, int tolerance);
std::string Hex(u32 value);

// World rectangle covering the given pixels of a 1024 x 768 view in its
// home place (pixel rows grow downward, world y upward).
RectF PixelRect(float x, float y, float width, float height);
Vector2 PixelPoint(float x, float y);

} // namespace rendertest
