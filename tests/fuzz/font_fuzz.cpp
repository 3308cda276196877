// Feeds arbitrary bytes to the bitmap font reader on the simulated
// platform's recording device.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "render/CFont.h"
#include "render/CRenderer.h"

namespace {
bool StartRenderer()
{
    setenv("ENGINE_PLATFORM", "simulated", 1);
    setenv("ENGINE_MESSAGEBOX", "stderr", 1);
    const auto folder = std::filesystem::temp_directory_path() / "font_fuzz";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "config.xml") << "<R><SETTINGS fullscreen=\"0\"/></R>";
    g_pConfigMan = new CConfigMan(folder.string() + "/");
    g_pRenderer = new CRenderer();
    return g_pRenderer->Init();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartRenderer();
    if (!started)
        std::abort();
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    CFont font("fuzz");
    if (font.Load(&stream)) {
        font.Layout(u"Ab c\nde", {0, 0, 50, 50}, true);
        font.MeasureText(u"x y");
    }
    return 0;
}
