// Feeds arbitrary text to the scene-object XML reader the way location and
// GUI files reach it: the root element's name chooses the kind through the
// tag factory, then the object loads its subtree with its animations.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectFactory.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::ClearMessageBoxes();
    TiXmlDocument document;
    TiXmlElement* root = fuzz::ParseXmlInput(data, size, 8192, document);
    if (root == nullptr)
        return 0;
    std::unique_ptr<CGameObject> object = CreateGameObjectByTag(root->ValueStr());
    if (object == nullptr || !object->LoadXml(root))
        return 0;
    object->ResolveReferences();
    // A loaded tree must be usable: tick it, pick in it, save and reload it.
    sim::AdvanceClockSeconds(0.25);
    g_pTimeMan->Update();
    object->UpdateAll();
    std::vector<CGameObject*> hits;
    object->CollectObjectsAt(Vector2(0.0f, 0.0f), hits);
    CMemoryStream stream(nullptr, 0, 256);
    if (object->Save(&stream)) {
        std::unique_ptr<CGameObject> copy = CreateGameObjectByTypeId(object->GetTypeId());
        object.reset();
        stream.Seek(0, 0);
        if (copy == nullptr || !copy->Load(&stream))
            std::abort();
    }
    return 0;
}
