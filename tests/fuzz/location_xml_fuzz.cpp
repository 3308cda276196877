// Feeds arbitrary text to the location loader the way a location file
// reaches it: the document is parsed and its first LOCATION element builds
// the scene (layers, sprites, polygons, polylines, animations). A location
// that loads must draw, pick, update, save and clone without fault.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/CLocation.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    TiXmlDocument document;
    TiXmlElement* root = fuzz::ParseXmlInput(data, size, 1u << 16, document);
    if (root == nullptr)
        return 0;
    TiXmlElement* element = root->FirstChildElement("LOCATION");
    if (element == nullptr)
        element = root;
    {
        auto location = std::make_unique<CLocation>("");
        if (location->LoadXml(element)) {
            location->ResolveReferences();
            location->Render();
            location->UpdateAll();
            std::vector<CGameObject*> hits;
            location->CollectObjectsAt(Vector2(0.0f, 0.0f), hits);
            location->FindObjectAt(Vector2(512.0f, 384.0f));
            CMemoryStream out(nullptr, 0, 256);
            if (location->Save(&out)) {
                out.Seek(0, 0);
                CLocation copy("");
                copy.Deserialize(&out);
            }
            auto clone = location->Clone();
        }
    }
    // Nothing may stay registered once the location is gone.
    if (g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
    return 0;
}
