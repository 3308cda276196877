// Feeds arbitrary bytes to the animation record readers the way an object's
// animation set does: a u32 type id chooses the kind, then the animation
// reads its record (frame sequences their frames, composites their inner
// animations and entries). A loaded animation is played on a sprite.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationSet.h"
#include "scene/CSprite.h"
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
    {
        CSprite sprite("target");
        sprite.Refresh();
        std::unique_ptr<CAnimation> animation = CreateAnimationByTypeId(&sprite, static_cast<int>(typeId));
        if (animation == nullptr)
            return 0;
        CMemoryStream stream(data + 4, static_cast<u32>(size - 4), 64);
        if (animation->Deserialize(&stream)) {
            // A record that loads must be usable: play it, write it back, copy it.
            CAnimation* added = sprite.GetAnimationSet().Add(std::move(animation));
            if (added != nullptr) {
                added->MakeActive();
                added->Play();
                for (int i = 0; i < 3; ++i) {
                    sim::AdvanceClockSeconds(0.3);
                    g_pTimeMan->Update();
                    sprite.Update();
                }
                CMemoryStream out(nullptr, 0, 256);
                added->Save(&out);
                auto copy = CreateAnimationByTypeId(&sprite, static_cast<int>(typeId));
                copy->CopyFrom(added);
                added->SetProgress(added->GetDuration() * 0.5f);
            }
        }
    }
    // Nothing may stay registered once the sprite and its animations are gone.
    if (g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
    return 0;
}
