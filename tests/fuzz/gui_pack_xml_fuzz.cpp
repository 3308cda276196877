// Feeds arbitrary text to the GUI pack reader the way a "gui.xml" reaches
// it: the document's GUI element names the root desktop and its controls,
// the SCRIPTS element the pack's scripts. A pack that loads is opened in
// the GUI manager and driven through frames, input, a save and a reload.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/CGUIPack.h"
#include "platform/win32/Simulation.h"
#include "tests/fuzz/support/FuzzSupport.h"
#include "tests/fuzz/support/GUIFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    fuzz::StartRenderer("gui_pack_xml_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    TiXmlDocument document;
    TiXmlElement* root = fuzz::ParseXmlInput(data, size, 1u << 16, document);
    if (root == nullptr)
        return 0;
    CGUIMan& gui = fuzz::GUIManager();
    auto pack = std::make_unique<CGUIPack>();
    if (pack->ParseGUIPack(root) && gui.AddGUIPack(pack.get())) {
        pack.release();
        fuzz::ExerciseGUI(gui);
    }
    return 0;
}
