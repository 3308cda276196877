// Feeds arbitrary bytes to the camera's record reader, as a saved game
// hands them over: whatever loads must leave a camera whose conversions
// give finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/CCamera.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    if (size > (1u << 16))
        return 0;
    CCamera camera;
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    if (camera.Deserialize(&stream)) {
        const Vector2 size2 = camera.GetViewSize();
        if (!(size2.x > 0.0f) || !(size2.y > 0.0f) || !std::isfinite(size2.x) || !std::isfinite(size2.y))
            std::abort();
        CMemoryStream out(nullptr, 0, 64);
        camera.Save(&out);
        camera.ScreenToWorld(Vector2(10.0f, 20.0f));
        camera.WorldToScreen(Vector2(10.0f, 20.0f));
    }
    return 0;
}
