// Feeds arbitrary bytes to the bitmap font reader on the simulated
// platform's recording device.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/CMemoryStream.h"
#include "render/CFont.h"
#include "render/CRenderer.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = fuzz::StartRenderer("font_fuzz");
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
