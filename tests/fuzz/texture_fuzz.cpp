// Texture image loading: any bytes either load as a texture no larger than
// the device allows, with a consistent alpha mask, or are refused. The
// renderer runs on the simulated platform's recording device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {
bool StartRenderer()
{
    return fuzz::StartRenderer("texture_fuzz");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartRenderer();
    if (!started)
        __builtin_trap();
    if (size > 1u << 22)
        return 0;

    CMemoryStream stream(data, static_cast<u32>(size), 1024);
    CTexture texture("fuzz");
    if (!texture.Load(&stream)) {
        if (texture.IsLoaded() || texture.GetWidth() != 0 || g_pRenderer->IsTextureRegistered(&texture))
            __builtin_trap();
        return 0;
    }
    const u32 limit = g_pRenderer->GetMaxTextureSize();
    if (texture.GetWidth() == 0 || texture.GetHeight() == 0 || texture.GetWidth() > limit || texture.GetHeight() > limit
        || texture.GetPixels() != nullptr || g_pRenderer->GetDeviceTexture(&texture) == nullptr)
        __builtin_trap();
    if (const u8* mask = texture.GetAlphaMask()) {
        // A mask exists only when some pixel is not opaque.
        bool translucent = false;
        const size_t pixels = static_cast<size_t>(texture.GetWidth()) * texture.GetHeight();
        for (size_t i = 0; i < pixels; ++i)
            translucent = translucent || mask[i] != 255;
        if (!translucent)
            __builtin_trap();
    }
    return 0;
}
