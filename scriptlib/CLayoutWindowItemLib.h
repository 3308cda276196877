#pragma once
// What the `layoutWindow.gui` and `layoutWindow.location` libraries share:
// the finders of an object held on one side of a layout window, and the
// item functions (items and their children on that side).
//
// Traits:
//   static constexpr const char* Library;   library name in error texts
//   static constexpr bool Side;             CGUILayoutWindow::GUISide or LocationSide
//   static CGameObject* FindSource(lua_State* L, int index);  an item's source, by ID
#include "core/Panic.h"
#include "game/CLuaMan.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUITextControl.h"
#include "scene/CGameObject.h"
#include "scene/CParticleSystem.h"
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/CScriptLib.h"
#include "scriptlib/CSpriteLibImpl.h"

template <class Traits>
class CLayoutWindowItemLib {
public:
    static constexpr const char* Library = Traits::Library;

    static u32 ReadId(lua_State* L, int index) { return static_cast<u32>(CLuaMan::getInt(L, index, -1)); }

    // The window of argument 1, with the reasons this library gives for its
    // absence.
    [[maybe_unused]] static constexpr CLibTarget<CGUILayoutWindow> Window{.library = Library,
        .registry = CGUILib::Registry,
        .classBit = ClassMask::LayoutWindow,
        .notFound = "Layout window not found"};
    [[maybe_unused]] static constexpr CLibTarget<CGUILayoutWindow> ItemWindow = Window.WithReason(
        "layoutWindow not found");

    // The object of this side under the ID at the argument in the window
    // of argument 1; without a window a "Panic" box tells so, and null.
    static CGameObject* FindItem(lua_State* L, int index)
    {
        CGUILayoutWindow* window = Window.Find(L, 1);
        if (window == nullptr) {
            Panic("Layout window not found");
            return nullptr;
        }
        return window->FindObject(ReadId(L, index), Traits::Side);
    }

    static CGameObject* FindItemOfClass(lua_State* L, int index, u32 mask)
    {
        CGameObject* object = FindItem(L, index);
        return object != nullptr && (object->GetClassMask() & mask) != 0 ? object : nullptr;
    }

    static CSprite* FindSpriteItem(lua_State* L, int index)
    {
        return static_cast<CSprite*>(FindItemOfClass(L, index, ClassMask::Sprite));
    }

    static CParticleSystem* FindParticleSystemItem(lua_State* L, int index)
    {
        return static_cast<CParticleSystem*>(FindItemOfClass(L, index, ClassMask::ParticleSystem));
    }

    static CGUITextControl* FindTextControlItem(lua_State* L, int index)
    {
        return static_cast<CGUITextControl*>(FindItemOfClass(L, index, ClassMask::TextControl));
    }

    static int getItemIndex(lua_State* L, const char*, CGUILayoutWindow* window, int handles)
    {
        const LayoutItem* item = window->FindItem(ReadId(L, handles + 1), Traits::Side);
        lua_pushnumber(L, item != nullptr ? static_cast<double>(item - window->GetItems().data()) : -1.0);
        return 1;
    }

    static int addItem(lua_State* L, const char* library, CGUILayoutWindow* window, int handles)
    {
        CGameObject* source = Traits::FindSource(L, handles + 1);
        if (source == nullptr)
            return CScriptLib::Fail(L, library, __func__, "item not found");
        window->AddItem(source, Traits::Side);
        return 0;
    }

    static int deleteItem(lua_State* L, const char* library, CGUILayoutWindow* window, int handles)
    {
        if (Traits::FindSource(L, handles + 1) == nullptr)
            return CScriptLib::Fail(L, library, __func__, "item not found");
        window->DeleteItem(ReadId(L, handles + 1), Traits::Side);
        return 0;
    }

    // The item functions that the `layoutWindow` library binds again under
    // its own names; their failures keep this library's names.
    static int AddItem(lua_State* L) { return BoundOperation<"addItem", ItemWindow, addItem, 1, 1>(L); }
    static int DeleteItem(lua_State* L) { return BoundOperation<"deleteItem", ItemWindow, deleteItem, 1, 1>(L); }

    static int addChildFromLocation(lua_State* L, const char* library, CGUILayoutWindow* window, int handles)
    {
        return AddChild(L, library, __func__, window, handles, CObjectLib::FindObject(L, handles + 2),
            CGUILayoutWindow::LocationSide);
    }

    static int addChildFromGUI(lua_State* L, const char* library, CGUILayoutWindow* window, int handles)
    {
        return AddChild(L, library, __func__, window, handles, CGUILib::FindObject(L, handles + 2),
            CGUILayoutWindow::GUISide);
    }

    // Takes the child of that side out of the item.
    template <bool ChildSide>
    static int deleteChild(lua_State* L, const char*, CGUILayoutWindow* window, int handles)
    {
        window->DeleteItemChild(ReadId(L, handles + 1), ReadId(L, handles + 2), Traits::Side, ChildSide);
        return 0;
    }

    static int clearChilds(lua_State* L, const char*, CGUILayoutWindow* window, int handles)
    {
        window->ClearItemChilds(ReadId(L, handles + 1), Traits::Side);
        return 0;
    }

    // setSpace takes its space object from the same side of the window;
    // both are looked up (each lookup tells of a missing window) before the
    // particle system is tested.
    static int setSpace(lua_State* L)
    {
        CScriptLib::CheckCount(L, 3);
        CParticleSystem* system = FindParticleSystemItem(L, 2);
        CGameObject* space = FindItem(L, 3);
        if (system == nullptr)
            CScriptLib::Fail(L, Library, __func__, CParticleSystemRows<ParticleItem>::System.notFound);
        return CParticleSystemLibImpl::setSpace(L, Library, system, space);
    }

    // The targets of this side: an object (its reason is the library's),
    // a sprite and a particle system, each named by the window (argument
    // 1) and its ID (argument 2).
    [[maybe_unused]] static constexpr CLibTarget<CGameObject> ObjectItem(const char* notFound)
    {
        return {.library = Library, .notFound = notFound, .handles = 2, .find = FindItem};
    }
    [[maybe_unused]] static constexpr CLibTarget<CSprite> SpriteItem{.library = Library,
        .classBit = ClassMask::Sprite,
        .handles = 2,
        .find = FindSpriteItem};
    [[maybe_unused]] static constexpr CLibTarget<CParticleSystem> ParticleItem{.library = Library,
        .classBit = ClassMask::ParticleSystem,
        .handles = 2,
        .find = FindParticleSystemItem};

    // The item functions, then the sprite and particle rows.
    [[maybe_unused]] static constexpr std::array ItemRows{
        Bind<"getItemIndex", Window, getItemIndex, 1>,
        Bind<"addItem", ItemWindow, addItem, 1>,
        Bind<"deleteItem", ItemWindow, deleteItem, 1>,
        Bind<"addChildFromLocation", Window, addChildFromLocation, 2>,
        Bind<"addChildFromGUI", Window, addChildFromGUI, 2>,
        Bind<"deleteChildLocation", Window, deleteChild<CGUILayoutWindow::LocationSide>, 2>,
        Bind<"deleteChildGUI", Window, deleteChild<CGUILayoutWindow::GUISide>, 2>,
        Bind<"clearChilds", Window, clearChilds, 1>,
    };
    [[maybe_unused]] static constexpr auto SharedRows = JoinRows(CSpriteRows<SpriteItem>::Rows,
        CParticleSystemRows<ParticleItem>::Rows, std::array{CLibRow{"setSpace", LibCall<setSpace>}});

private:
    static int AddChild(lua_State* L, const char* library, const char* function, CGUILayoutWindow* window, int handles,
        CGameObject* child, bool childSide)
    {
        if (child == nullptr)
            return CScriptLib::Fail(L, library, function, "Child not found");
        window->AddItemChild(ReadId(L, handles + 1), child, Traits::Side, childSide);
        return 0;
    }
};
