#include "scriptlib/CAnimationLib.h"

#include "game/CLuaMan.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "animation";

// Count test and lookup; raises on either failure.
CAnimation* Animation(lua_State* L, int count, const char* function)
{
    CScriptLib::CheckCount(L, count);
    CAnimation* animation = CAnimationLib::FindAnimation(L, 1);
    if (animation == nullptr)
        CScriptLib::Fail(L, Library, function, "animation not found");
    return animation;
}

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

int play(lua_State* L)
{
    Restart(Animation(L, 1, __func__), true);
    return 0;
}

int resume(lua_State* L)
{
    Restart(Animation(L, 1, __func__), false);
    return 0;
}

int stop(lua_State* L)
{
    Animation(L, 1, __func__)->Stop();
    return 0;
}

int setProgress(lua_State* L)
{
    CAnimation* animation = Animation(L, 2, __func__);
    animation->SetProgress(CScriptLib::ReadFloat(L, 2, 0.0f));
    return 0;
}

int getProgress(lua_State* L)
{
    lua_pushnumber(L, Animation(L, 1, __func__)->GetProgress());
    return 1;
}

int getDuration(lua_State* L)
{
    lua_pushnumber(L, Animation(L, 1, __func__)->GetDuration());
    return 1;
}

int setLoop(lua_State* L)
{
    CAnimation* animation = Animation(L, 2, __func__);
    animation->GetLoopProperty().Set(CScriptLib::ReadBool(L, 2, false));
    return 0;
}

int getLoop(lua_State* L)
{
    lua_pushboolean(L, Animation(L, 1, __func__)->IsLooping());
    return 1;
}

int getName(lua_State* L)
{
    return CScriptLib::PushString(L, Animation(L, 1, __func__)->GetAnimationName());
}
} // namespace

CAnimation* CAnimationLib::FindAnimation(lua_State* L, int index)
{
    CRegistryObject* entry = CScriptLib::FindEntry(L,
        g_pAnimationMan != nullptr ? &g_pAnimationMan->GetRegistry() : nullptr, index);
    return entry != nullptr ? static_cast<CAnimation*>(entry) : nullptr;
}

const CLibRow AnimationLibRows[] = {
    {"play", LibCall<play>},
    {"resume", LibCall<resume>},
    {"stop", LibCall<stop>},
    {"setProgress", LibCall<setProgress>},
    {"getProgress", LibCall<getProgress>},
    {"getDuration", LibCall<getDuration>},
    {"setLoop", LibCall<setLoop>},
    {"getLoop", LibCall<getLoop>},
    {"getName", LibCall<getName>},
    {},
};

const CLibRow* const AnimationLibFunctions = AnimationLibRows;
