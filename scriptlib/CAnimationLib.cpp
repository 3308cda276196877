#include "game/CLuaMan.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `animation` library: registered animations by their IDs.
namespace {
// The animation under the ID at the argument, or null.
CAnimation* FindAnimation(lua_State* L, int index)
{
    return static_cast<CAnimation*>(
        CScriptLib::FindEntry(L, g_pAnimationMan != nullptr ? &g_pAnimationMan->GetRegistry() : nullptr, index));
}

constexpr CLibTarget<CAnimation> Animation{.library = "animation",
    .notFound = "animation not found",
    .find = FindAnimation};

// Makes the animation the active one of its target, applies the value at
// its progress at once and starts its clock (unless it runs already).
void Restart(CAnimation* animation, bool fromStart)
{
    animation->MakeActive();
    if (fromStart)
        animation->SetProgress(0.0f);
    animation->Deactivate();
    animation->Activate();
    if (fromStart)
        animation->SetProgress(0.0f);
    animation->Play();
}

int play(lua_State*, const char*, CAnimation* animation, int)
{
    Restart(animation, true);
    return 0;
}

int resume(lua_State*, const char*, CAnimation* animation, int)
{
    Restart(animation, false);
    return 0;
}

constexpr auto Table = LibTable(std::array{
    Bind<"play", Animation, play, 0>,
    Bind<"resume", Animation, resume, 0>,
    Bind<"stop", Animation, CallMember<&CAnimation::Stop>, 0>,
    Bind<"setProgress", Animation, CallWithValue<&CAnimation::SetProgress>, 1>,
    Bind<"getProgress", Animation, GetValue<&CAnimation::GetProgress>, 0>,
    Bind<"getDuration", Animation, GetValue<&CAnimation::GetDuration>, 0>,
    SetProperty<"setLoop", Animation, &CAnimation::GetLoopProperty>,
    Bind<"getLoop", Animation, GetValue<&CAnimation::IsLooping>, 0>,
    Bind<"getName", Animation, GetValue<&CAnimation::GetAnimationName>, 0>,
});
} // namespace

const CLibRow* const AnimationLibFunctions = Table.data();
