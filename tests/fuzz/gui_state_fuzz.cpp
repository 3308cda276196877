// Feeds arbitrary bytes to the GUI manager's part of a saved game: the
// cursor manager's record, the pack count and each pack's record with its
// whole tree of controls. A state that loads is driven through frames,
// input, a save and a reload.
#include <cstddef>
#include <cstdint>

#include "platform/win32/Simulation.h"
#include "tests/fuzz/support/FuzzSupport.h"
#include "tests/fuzz/support/GUIFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    fuzz::StartRenderer("gui_state_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    if (size > (1u << 20))
        return 0;
    CGUIMan& gui = fuzz::GUIManager();
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    gui.Load(&stream);
    fuzz::ExerciseGUI(gui);
    return 0;
}
