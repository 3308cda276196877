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
//   using Root;                                 the pack's root class
//   static constexpr const char* LoadError;     "...'%s'" with the pack's name
//   static CRegistry& PackRegistry();
//   static CRegistry& ObjectRegistry();
//   static bool Load(const std::string& name);  loads and opens the pack
#include <cstdio>

#include "core/CRegistry.h"
#include "game/CPack.h"
#include "render/CFont.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <class Traits>
class CPackLibImpl {
public:
    using Root = typename Traits::Root;

    // The root of the loaded pack under the ID at the argument, or null.
    static Root* FindRoot(lua_State* L, int index)
    {
        CPack* pack = dynamic_cast<CPack*>(CScriptLib::FindEntry(L, &Traits::PackRegistry(), index));
        return pack != nullptr && pack->GetRoot() != nullptr ? static_cast<Root*>(pack->GetRoot()) : nullptr;
    }

    [[maybe_unused]] static constexpr CLibTarget<Root> Pack{Traits::Library, nullptr, 0, Traits::NotFound, 1, FindRoot};
    [[maybe_unused]] static constexpr CLibTarget<Root> PathPack = Pack.WithReason(Traits::PathNotFound);

    // Loads the pack of that name; a refusal names it in the reason.
    static int load(lua_State* L)
    {
        CScriptLib::CheckCount(L, 1);
        const std::string name = CScriptLib::ReadString(L, 1);
        if (!Traits::Load(name)) {
            char reason[1024] = {};
            std::snprintf(reason, sizeof reason, Traits::LoadError, name.c_str());
            CScriptLib::Fail(L, Traits::Library, __func__, reason);
        }
        return 0;
    }

    static int getIDByName(lua_State* L)
    {
        CScriptLib::CheckCount(L, 1);
        const std::string name = CScriptLib::ReadString(L, 1);
        return CScriptLib::PushId(L, name.empty() ? CScriptLib::NoId : Traits::PackRegistry().FindIdByName(name));
    }

    static int getObjectIDByPath(lua_State* L, const char*, Root* root, int handles)
    {
        // An empty path would name the root itself, which is no object
        // inside the pack.
        const std::string path = CScriptLib::ReadString(L, handles + 1);
        const CGameObject* object = path.empty() ? nullptr : root->FindObjectByPath(path);
        return CScriptLib::PushId(L,
            object != nullptr ? Traits::ObjectRegistry().FindIdByName(object->GetObjectPath()) : CScriptLib::NoId);
    }

    static int getVisible(lua_State* L, const char*, Root* root, int)
    {
        lua_pushboolean(L, root->IsVisible());
        return 1;
    }

    static int setVisible(lua_State* L, const char*, Root* root, int handles)
    {
        root->SetVisible(CScriptLib::ReadBool(L, handles + 1, false));
        return 0;
    }

    static int getHintTextColor(lua_State* L, const char*, Root* root, int)
    {
        return CScriptLib::PushColor(L, root->GetHintTextColor());
    }

    static int setHintTextColor(lua_State* L, const char*, Root* root, int handles)
    {
        root->GetHintTextColorProperty().Set(CScriptLib::ReadColor(L, handles + 1, 255));
        return 0;
    }

    static int getHintBackColor(lua_State* L, const char*, Root* root, int)
    {
        const Color color = root->GetHintBackColor();
        CScriptLib::PushColor(L, color);
        lua_pushnumber(L, color.a);
        return 4;
    }

    static int setHintBackColor(lua_State* L, const char*, Root* root, int handles)
    {
        const u8 alpha = CScriptLib::HasOptional(L, handles, 3) ? CScriptLib::ReadColorComponent(L, handles + 4) : 255;
        root->GetHintBackColorProperty().Set(CScriptLib::ReadColor(L, handles + 1, alpha));
        return 0;
    }

    static int getHintFont(lua_State* L, const char*, Root* root, int)
    {
        const CFont* font = root->GetHintFont();
        if (font == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        return CScriptLib::PushString(L, font->GetID());
    }

    static int setHintFont(lua_State* L, const char*, Root* root, int handles)
    {
        root->GetHintFontIdProperty().Set(CScriptLib::ReadString(L, handles + 1));
        return 0;
    }

    [[maybe_unused]] static constexpr std::array Rows{
        CLibRow{"getIDByName", LibCall<getIDByName>},
        Bind<"getObjectIDByPath", PathPack, getObjectIDByPath, 1>,
        CLibRow{"load", LibCall<load>},
        Bind<"getVisible", Pack, getVisible, 0>,
        Bind<"setVisible", Pack, setVisible, 1>,
        Bind<"getHintTextColor", Pack, getHintTextColor, 0>,
        Bind<"setHintTextColor", Pack, setHintTextColor, 3>,
        Bind<"getHintBackColor", Pack, getHintBackColor, 0>,
        Bind<"setHintBackColor", Pack, setHintBackColor, 3, 4>,
        Bind<"getHintFont", Pack, getHintFont, 0>,
        Bind<"setHintFont", Pack, setHintFont, 1>,
    };
};
