#include <cstdio>

#include "core/CInput.h"
#include "core/CRegistry.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "render/CRenderer.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationSet.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CScriptLib.h"
#include "scriptlib/ScriptLibraries.h"

// The `cursor` library: the two cursor slots of the cursor manager (the
// object slot, or the standard slot when the optional last argument is
// true), visibility, the lock, and the mouse position.
namespace {
constexpr char Library[] = "cursor";

CCursorMan& Cursors()
{
    return g_pGUIMan->GetCursorMan();
}

// The optional "standard" flag after the fixed arguments.
bool StandardSlot(lua_State* L, int fixedArgs)
{
    return lua_gettop(L) > fixedArgs && CScriptLib::ReadBool(L, fixedArgs + 1, false);
}

CGameObject* SlotObject(bool standard)
{
    return standard ? Cursors().GetStandardCursor() : Cursors().GetCursor();
}

void SetSlot(bool standard, CGameObject* object)
{
    if (standard)
        Cursors().SetStandardCursor(object);
    else
        Cursors().SetCursor(object);
}

int isStandard(lua_State* L)
{
    CScriptLib::CheckCount(L, 0, 1);
    const CGameObject* object = SlotObject(StandardSlot(L, 0));
    bool standard = false;
    if (object != nullptr)
        standard = Cursors().FindCursor(object->GetObjectName()) == object;
    lua_pushboolean(L, standard);
    return 1;
}

int setStandard(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 2);
    char reason[1024] = {};
    {
        const std::string name = CScriptLib::ReadString(L, 1);
        if (CGameObject* cursor = Cursors().FindCursor(name))
            SetSlot(StandardSlot(L, 1), cursor);
        else
            std::snprintf(reason, sizeof reason, "standard cursor '%s' not found", name.c_str());
    }
    if (reason[0] != '\0')
        CScriptLib::Fail(L, Library, __func__, reason);
    return 0;
}

int setFromLocation(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 2);
    CGameObject* object = CObjectLib::FindObject(L, 1);
    if (object == nullptr)
        CScriptLib::Fail(L, Library, __func__, "object not found");
    SetSlot(StandardSlot(L, 1), object);
    return 0;
}

int setFromGUI(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 2);
    CGameObject* object = CScriptLib::FindObject(L, &g_pGUIMan->GetControlRegistry(), 1, 0xFFFFFFFFu);
    if (object == nullptr)
        CScriptLib::Fail(L, Library, __func__, "object not found");
    SetSlot(StandardSlot(L, 1), object);
    return 0;
}

int reset(lua_State* L)
{
    CScriptLib::CheckCount(L, 0, 1);
    SetSlot(StandardSlot(L, 0), nullptr);
    return 0;
}

int isVisible(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    lua_pushboolean(L, Cursors().IsVisible());
    return 1;
}

int setVisible(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    Cursors().SetVisible(CScriptLib::ReadBool(L, 1, false));
    return 0;
}

// The registry's ID of the slot's object; none for an empty slot.
int PushSlotId(lua_State* L, const CRegistry& registry)
{
    CScriptLib::CheckCount(L, 0, 1);
    const CGameObject* object = SlotObject(StandardSlot(L, 0));
    return CScriptLib::PushId(L, object != nullptr ? registry.FindIdByObject(object) : CScriptLib::NoId);
}

int getIDFromLocation(lua_State* L)
{
    return PushSlotId(L, g_pLevelMan->GetObjectRegistry());
}

int getIDFromGUI(lua_State* L)
{
    return PushSlotId(L, g_pGUIMan->GetControlRegistry());
}

int getName(lua_State* L)
{
    CScriptLib::CheckCount(L, 0, 1);
    const CGameObject* object = SlotObject(StandardSlot(L, 0));
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, object->GetObjectName());
}

int getAnimationByName(lua_State* L)
{
    CScriptLib::CheckCount(L, 1, 2);
    CGameObject* object = SlotObject(StandardSlot(L, 1));
    if (object == nullptr)
        CScriptLib::Fail(L, Library, __func__, "cursor not set");
    const CAnimation* animation = nullptr;
    {
        animation = object->GetAnimationSet().Find(CScriptLib::ReadString(L, 1));
    }
    if (animation == nullptr)
        CScriptLib::Fail(L, Library, __func__, "Cursor animation not found");
    return CScriptLib::PushId(L, static_cast<u32>(animation->GetId()));
}

int isLocked(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    lua_pushboolean(L, Cursors().IsLocked());
    return 1;
}

int lock(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    Cursors().SetLocked(true);
    return 0;
}

int unlock(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    Cursors().SetLocked(false);
    return 0;
}

int getPosition(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    const GameViewport& viewport = g_pRenderer->GetViewport();
    lua_pushnumber(L, static_cast<double>(g_pInput->GetCursorX()) - viewport.x);
    lua_pushnumber(L, static_cast<double>(g_pInput->GetCursorY()) - viewport.y);
    return 2;
}

} // namespace

const CLibRow CursorLibRows[] = {
    {"isStandard", LibCall<isStandard>},
    {"setStandard", LibCall<setStandard>},
    {"setFromLocation", LibCall<setFromLocation>},
    {"setFromGUI", LibCall<setFromGUI>},
    {"reset", LibCall<reset>},
    {"isVisible", LibCall<isVisible>},
    {"setVisible", LibCall<setVisible>},
    {"getIDFromLocation", LibCall<getIDFromLocation>},
    {"getIDFromGUI", LibCall<getIDFromGUI>},
    {"getName", LibCall<getName>},
    {"getAnimationByName", LibCall<getAnimationByName>},
    {"isLocked", LibCall<isLocked>},
    {"lock", LibCall<lock>},
    {"unlock", LibCall<unlock>},
    {"getPosition", LibCall<getPosition>},
    {},
};

const CLibRow* const CursorLibFunctions = CursorLibRows;
