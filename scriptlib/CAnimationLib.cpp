#include "game/CLuaMan.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"
#include "scriptlib/ScriptLibraries.h"

// The `animation` library: registered animations by their IDs.
namespace {
// The animation under the ID at the argument, or null.
CAnimation* FindAnimation(lua_State* L, int index)
{
    return static_cast<CAnimation*>(
        CScriptLib::FindEntry(L, g_pAnimationMan != nullptr ? &g_pAnimationMan->GetRegistry() : nullptr, index));
}

constexpr CLibTarget<CAnimation> Animation{"animation", nullptr, 0, "animation not found", 1, FindAnimation};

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

int stop(lua_State*, const char*, CAnimation* animation, int)
{
    animation->Stop();
    return 0;
}

int setProgress(lua_State* L, const char*, CAnimation* animation, int handles)
{
    animation->SetProgress(CScriptLib::ReadFloat(L, handles + 1, 0.0f));
    return 0;
}

int getProgress(lua_State* L, const char*, CAnimation* animation, int)
{
    lua_pushnumber(L, animation->GetProgress());
    return 1;
}

int getDuration(lua_State* L, const char*, CAnimation* animation, int)
{
    lua_pushnumber(L, animation->GetDuration());
    return 1;
}

int setLoop(lua_State* L, const char*, CAnimation* animation, int handles)
{
    animation->GetLoopProperty().Set(CScriptLib::ReadBool(L, handles + 1, false));
    return 0;
}

int getLoop(lua_State* L, const char*, CAnimation* animation, int)
{
    lua_pushboolean(L, animation->IsLooping());
    return 1;
}

int getName(lua_State* L, const char*, CAnimation* animation, int)
{
    return CScriptLib::PushString(L, animation->GetAnimationName());
}

constexpr auto Table = LibTable(std::array{
    Bind<"play", Animation, play, 0>,
    Bind<"resume", Animation, resume, 0>,
    Bind<"stop", Animation, stop, 0>,
    Bind<"setProgress", Animation, setProgress, 1>,
    Bind<"getProgress", Animation, getProgress, 0>,
    Bind<"getDuration", Animation, getDuration, 0>,
    Bind<"setLoop", Animation, setLoop, 1>,
    Bind<"getLoop", Animation, getLoop, 0>,
    Bind<"getName", Animation, getName, 0>,
});
} // namespace

const CLibRow* const AnimationLibFunctions = Table.data();
