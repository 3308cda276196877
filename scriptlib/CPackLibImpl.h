#pragma once
// What the `location` and `guiPack` libraries share, and its rows: a loaded
// pack found by its ID, its root's visibility, the colours and font of the
// hover hint the root draws, and IDs of the pack and of objects inside it.
// Each library passes its traits: its name, its "not found" reasons, its
// two registries and its root class.
//
// Traits:
//   static constexpr const char* Library;       library name in error texts
//   static constexpr const char* NotFound;      reason for an unknown pack
//   static constexpr const char* PathNotFound;  the same for getObjectIDByPath
//   using Pack;                                 the pack class
//   using Root;                                 the pack's root class
//   static constexpr const char* LoadError;     "...'%s'" with the pack's name
//   static const std::string& Folder();         where the packs' folders stand
//   static CRegistry& PackRegistry();
//   static CRegistry& ObjectRegistry();
//   static bool Load(const std::string& name);  loads and opens the pack
#include <cstdio>

#include "core/CRegistry.h"
#include "core/NotLoadedReason.h"
#include "core/ReportMistake.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "render/CFont.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <class Traits>
class CPackLibImpl {
public:
    using Pack = typename Traits::Pack;
    using Root = typename Traits::Root;

    // The pack under the ID at the argument, open or not, or null.
    static Pack* FindPack(lua_State* L, int index)
    {
        return dynamic_cast<Pack*>(CScriptLib::FindEntry(L, &Traits::PackRegistry(), index));
    }

    // The open pack (one with its root) under the ID at the argument, or null.
    static Pack* FindOpenPack(lua_State* L, int index)
    {
        Pack* pack = FindPack(L, index);
        return pack != nullptr && pack->GetRoot() != nullptr ? pack : nullptr;
    }

    static Root* RootOf(Pack* pack) { return static_cast<Root*>(pack->GetRoot()); }

    [[maybe_unused]] static constexpr CLibTarget<Pack> AnyPack{.library = Traits::Library,
        .notFound = Traits::NotFound,
        .find = FindPack};
    [[maybe_unused]] static constexpr CLibTarget<Pack> OpenPack{.library = Traits::Library,
        .notFound = Traits::NotFound,
        .find = FindOpenPack};
    [[maybe_unused]] static constexpr CLibTarget<Pack> PathPack = OpenPack.WithReason(Traits::PathNotFound);

    // Loads the pack of that name; a refusal names it in the reason.
    static int load(lua_State* L)
    {
        const std::string name = CScriptLib::ReadText(L, 1);
        if (!Traits::Load(name)) {
            TellPathForName(L, name);
            char reason[1024] = {};
            std::snprintf(reason, sizeof reason, Traits::LoadError, name.c_str());
            CScriptLib::Fail(L, Traits::Library, __func__, reason);
        }
        return 0;
    }

    // A pack is named by its folder's name alone: a path ("GUI/menu")
    // finds no folder, which is told with the name to give.
    static void TellPathForName(lua_State* L, const std::string& name)
    {
        const size_t last = name.find_last_of("/\\");
        if (last == std::string::npos || last + 1 == name.size() || NotLoadedReason(Traits::Folder(), name).empty())
            return;
        ReportMistake(CLuaMan::ScriptPlace(L),
            CLuaMan::CalledFunction(L) + " \"" + name + "\" names no folder " + Traits::Folder() + "/" + name
                + ": a pack is named by its folder's name, as \"" + name.substr(last + 1) + "\"",
            "not loaded");
    }

    static int getIDByName(lua_State* L)
    {
        const std::string name = CScriptLib::ReadText(L, 1);
        return CScriptLib::PushId(L, name.empty() ? CScriptLib::NoId : Traits::PackRegistry().FindIdByName(name));
    }

    static int getObjectIDByPath(lua_State* L, const char*, Pack* pack, int handles)
    {
        // An empty path would name the root itself, which is no object
        // inside the pack.
        const std::string path = CScriptLib::ReadText(L, handles + 1);
        const CGameObject* object = path.empty() ? nullptr : RootOf(pack)->FindObjectByPath(path);
        return CScriptLib::PushId(L,
            object != nullptr ? Traits::ObjectRegistry().FindIdByName(object->GetObjectPath()) : CScriptLib::NoId);
    }

    static int getVisible(lua_State* L, const char*, Pack* pack, int)
    {
        lua_pushboolean(L, RootOf(pack)->IsVisible());
        return 1;
    }

    static int setVisible(lua_State* L, const char*, Pack* pack, int handles)
    {
        RootOf(pack)->SetVisible(CLuaMan::getBool(L, handles + 1, false));
        return 0;
    }

    static int getHintTextColor(lua_State* L, const char*, Pack* pack, int)
    {
        return CScriptLib::PushColor(L, RootOf(pack)->GetHintStyle().GetTextColor());
    }

    static int setHintTextColor(lua_State* L, const char*, Pack* pack, int handles)
    {
        RootOf(pack)->GetHintStyle().GetTextColorProperty().Set(CScriptLib::ReadColor(L, handles + 1, 255));
        return 0;
    }

    static int getHintBackColor(lua_State* L, const char*, Pack* pack, int)
    {
        const Color color = RootOf(pack)->GetHintStyle().GetBackColor();
        CScriptLib::PushColor(L, color);
        lua_pushnumber(L, color.a);
        return 4;
    }

    static int setHintBackColor(lua_State* L, const char*, Pack* pack, int handles)
    {
        const u8 alpha = CScriptLib::HasOptional(L, handles, 3) ? CScriptLib::ReadColorComponent(L, handles + 4) : 255;
        RootOf(pack)->GetHintStyle().GetBackColorProperty().Set(CScriptLib::ReadColor(L, handles + 1, alpha));
        return 0;
    }

    static int getHintFont(lua_State* L, const char*, Pack* pack, int)
    {
        const CFont* font = RootOf(pack)->GetHintStyle().GetFont();
        if (font == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        return CScriptLib::PushString(L, font->GetID());
    }

    static int setHintFont(lua_State* L, const char*, Pack* pack, int handles)
    {
        RootOf(pack)->GetHintStyle().GetFontIdProperty().Set(CScriptLib::ReadText(L, handles + 1));
        return 0;
    }

    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"getIDByName", NoTarget, getIDByName, 1>,
        Bind<"getObjectIDByPath", PathPack, getObjectIDByPath, 1>,
        Bind<"load", NoTarget, load, 1>,
        Bind<"getVisible", OpenPack, getVisible, 0>,
        Bind<"setVisible", OpenPack, setVisible, 1>,
        Bind<"getHintTextColor", OpenPack, getHintTextColor, 0>,
        Bind<"setHintTextColor", OpenPack, setHintTextColor, 3>,
        Bind<"getHintBackColor", OpenPack, getHintBackColor, 0>,
        Bind<"setHintBackColor", OpenPack, setHintBackColor, 3, 4>,
        Bind<"getHintFont", OpenPack, getHintFont, 0>,
        Bind<"setHintFont", OpenPack, setHintFont, 1>,
    };
};
