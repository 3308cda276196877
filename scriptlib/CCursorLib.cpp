#include <cstdio>

#include "core/CRegistry.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationSet.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPropertyLibImpl.h"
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

CCursorMan* FindCursors(lua_State*, int)
{
    return g_pGUIMan != nullptr ? &g_pGUIMan->GetCursorMan() : nullptr;
}

// The visibility and the lock; without the GUI manager these do nothing.
constexpr CLibTarget<CCursorMan> CursorManager{.library = Library, .handles = 0, .find = FindCursors, .optional = true};

// The optional "standard" flag after the fixed arguments.
bool StandardSlot(lua_State* L, int fixedArgs)
{
    return lua_gettop(L) > fixedArgs && CLuaMan::getBool(L, fixedArgs + 1, false);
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

// The object of the slot the optional flag after the fixed arguments names.
template <int FixedArgs>
CGameObject* FindSlotObject(lua_State* L, int)
{
    return SlotObject(StandardSlot(L, FixedArgs));
}

// The slot's object: an empty slot is none, or a failure where an object
// is needed.
constexpr CLibTarget<CGameObject> Slot{.library = Library, .handles = 0, .find = FindSlotObject<0>, .optional = true};
constexpr CLibTarget<CGameObject> NamedSlot{.library = Library,
    .notFound = "cursor not set",
    .handles = 0,
    .find = FindSlotObject<1>};
// The object to put in a slot.
constexpr CLibTarget<CGameObject> LocationObject{.library = Library,
    .registry = CObjectLib::Registry,
    .notFound = "object not found"};
constexpr CLibTarget<CGameObject> GUIObject{.library = Library,
    .registry = CGUILib::Registry,
    .notFound = "object not found"};

int isStandard(lua_State* L, const char*, CGameObject* object, int)
{
    lua_pushboolean(L, object != nullptr && Cursors().FindCursor(object->GetObjectName()) == object);
    return 1;
}

int setStandard(lua_State* L)
{
    const std::string name = CScriptLib::ReadText(L, 1);
    CGameObject* cursor = Cursors().FindCursor(name);
    if (cursor == nullptr) {
        char reason[1024] = {};
        std::snprintf(reason, sizeof reason, "standard cursor '%s' not found", name.c_str());
        CScriptLib::Fail(L, Library, __func__, reason);
    }
    SetSlot(StandardSlot(L, 1), cursor);
    return 0;
}

int setSlot(lua_State* L, const char*, CGameObject* object, int handles)
{
    SetSlot(StandardSlot(L, handles), object);
    return 0;
}

int reset(lua_State* L)
{
    SetSlot(StandardSlot(L, 0), nullptr);
    return 0;
}

// The ID of the slot's object in the registry; none for an empty slot or
// an object of the other registry.
template <CRegistry* (*Registry)()>
int getIDIn(lua_State* L, const char*, CGameObject* object, int)
{
    const CRegistry* registry = Registry();
    return CScriptLib::PushId(L,
        object != nullptr && registry != nullptr ? registry->FindIdByObject(object) : CScriptLib::NoId);
}

int getName(lua_State* L, const char*, CGameObject* object, int)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, object->GetObjectName());
}

int getAnimationByName(lua_State* L, const char*, CGameObject* object, int handles)
{
    const CAnimation* animation = object->GetAnimationSet().Find(CScriptLib::ReadText(L, handles + 1));
    if (animation == nullptr)
        CScriptLib::Fail(L, Library, __func__, "Cursor animation not found");
    return CScriptLib::PushId(L, static_cast<u32>(animation->GetId()));
}

int lock(lua_State* L)
{
    Cursors().SetLocked(true);
    return 0;
}

int unlock(lua_State* L)
{
    Cursors().SetLocked(false);
    return 0;
}

int getPosition(lua_State* L)
{
    const Vector2 point = CCursorMan::MouseViewportPoint();
    lua_pushnumber(L, point.x);
    lua_pushnumber(L, point.y);
    return 2;
}

constexpr auto Table = LibTable(std::array{
    Bind<"isStandard", Slot, isStandard, 0, 1>,
    Bind<"setStandard", NoTarget, setStandard, 1, 2>,
    Bind<"setFromLocation", LocationObject, setSlot, 0, 1>,
    Bind<"setFromGUI", GUIObject, setSlot, 0, 1>,
    Bind<"reset", NoTarget, reset, 0, 1>,
    Bind<"isVisible", CursorManager, GetValue<&CCursorMan::IsVisible>, 0>,
    Bind<"setVisible", CursorManager, CallWithValue<&CCursorMan::SetVisible>, 1>,
    Bind<"getIDFromLocation", Slot, getIDIn<CObjectLib::Registry>, 0, 1>,
    Bind<"getIDFromGUI", Slot, getIDIn<CGUILib::Registry>, 0, 1>,
    Bind<"getName", Slot, getName, 0, 1>,
    Bind<"getAnimationByName", NamedSlot, getAnimationByName, 1, 2>,
    Bind<"isLocked", CursorManager, GetValue<&CCursorMan::IsLocked>, 0>,
    Bind<"lock", NoTarget, lock, 0>,
    Bind<"unlock", NoTarget, unlock, 0>,
    Bind<"getPosition", NoTarget, getPosition, 0>,
});
} // namespace

const CLibRow* const CursorLibFunctions = Table.data();
