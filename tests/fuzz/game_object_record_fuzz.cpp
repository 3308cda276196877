// Feeds arbitrary bytes to the game-object record reader the way a saved
// game does: a u32 type id chooses the kind through the factory, then the
// object reads its record (children and animations included).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
    if (size < 4 || size > (1u << 20))
        return 0;
    u32 typeId = 0;
    std::memcpy(&typeId, data, sizeof(typeId));
    std::unique_ptr<CGameObject> object = CreateGameObjectByTypeId(static_cast<i32>(typeId));
    if (object == nullptr)
        return 0;
    CMemoryStream stream(data + 4, static_cast<u32>(size - 4), 64);
    if (object->Deserialize(&stream)) {
        // A record that loads must be usable: write it back, tick it and pick in it.
        CMemoryStream out(nullptr, 0, 256);
        object->Save(&out);
        sim::AdvanceClockSeconds(0.25);
        g_pTimeMan->Update();
        object->UpdateAll();
        std::vector<CGameObject*> hits;
        object->CollectObjectsAt(Vector2(0.0f, 0.0f), hits);
        object->FindObjectAt(Vector2(10.0f, -10.0f));
        auto copy = object->Clone();
    }
    object.reset();
    // Nothing may stay registered once the object is gone.
    if (g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
    return 0;
}
