// Feeds arbitrary bytes to the cursor manager's part of a saved game: the
// cursor objects' records, the flags and the two cursor names.
#include <cstdint>
#include <cstdlib>

#include "core/CMemoryStream.h"
#include "platform/win32/Simulation.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::ClearMessageBoxes();
    if (size > (1u << 20))
        return 0;
    {
        CCursorMan cursors;
        CMemoryStream stream(data, static_cast<u32>(size), 64);
        if (cursors.Load(&stream)) {
            // A state that loads must be usable: save it, switch and update.
            CMemoryStream out(nullptr, 0, 256);
            cursors.Save(&out);
            cursors.SetCursor(cursors.GetStandardCursor());
            cursors.Update();
            cursors.SetStandardCursor(nullptr);
            cursors.SetCursor(nullptr);
        }
    }
    // Nothing may stay registered once the cursors are gone.
    if (g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
    return 0;
}
