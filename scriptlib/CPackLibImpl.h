#pragma once
// What the `location` and `guiPack` libraries share: a loaded pack found by
// its ID, its root's visibility, the colours and font of the hover hint the
// root draws, and IDs of the pack and of objects inside it. Each library
// passes its traits: its name, its "not found" reasons, its two registries
// and its root class.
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
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "render/CFont.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <class Traits>
class CPackLibImpl {
public:
    using Root = typename Traits::Root;

    // The pack under the ID at argument 1, or null.
    static CPack* FindPack(lua_State* L)
    {
        CRegistryObject* entry = CScriptLib::FindEntry(L, &Traits::PackRegistry(), 1);
        CPack* pack = dynamic_cast<CPack*>(entry);
        return pack != nullptr && pack->GetRoot() != nullptr ? pack : nullptr;
    }

    // After the count test: the pack's root, or the failure with the reason.
    static Root* FindRoot(lua_State* L, int minArgs, int maxArgs, const char* function, const char* reason)
    {
        CScriptLib::CheckCount(L, minArgs, maxArgs);
        CPack* pack = FindPack(L);
        if (pack == nullptr)
            CScriptLib::Fail(L, Traits::Library, function, reason);
        return static_cast<Root*>(pack->GetRoot());
    }

    static Root* FindRoot(lua_State* L, int count, const char* function)
    {
        return FindRoot(L, count, count, function, Traits::NotFound);
    }

    // Loads the pack of that name; a refusal names it in the reason.
    static int load(lua_State* L)
    {
        CScriptLib::CheckCount(L, 1);
        char reason[1024] = {};
        {
            const std::string name = CScriptLib::ReadString(L, 1);
            if (!Traits::Load(name))
                std::snprintf(reason, sizeof reason, Traits::LoadError, name.c_str());
        }
        if (reason[0] != '\0')
            CScriptLib::Fail(L, Traits::Library, __func__, reason);
        return 0;
    }

    static int getIDByName(lua_State* L)
    {
        CScriptLib::CheckCount(L, 1);
        u32 id = CScriptLib::NoId;
        {
            const std::string name = CScriptLib::ReadString(L, 1);
            if (!name.empty())
                id = Traits::PackRegistry().FindIdByName(name);
        }
        return CScriptLib::PushId(L, id);
    }

    static int getObjectIDByPath(lua_State* L)
    {
        Root* root = FindRoot(L, 2, 2, __func__, Traits::PathNotFound);
        u32 id = CScriptLib::NoId;
        {
            // An empty path would name the root itself, which is no object
            // inside the pack.
            const std::string path = CScriptLib::ReadString(L, 2);
            const CGameObject* object = path.empty() ? nullptr : root->FindObjectByPath(path);
            if (object != nullptr)
                id = Traits::ObjectRegistry().FindIdByName(object->GetObjectPath());
        }
        return CScriptLib::PushId(L, id);
    }

    static int getVisible(lua_State* L)
    {
        lua_pushboolean(L, FindRoot(L, 1, __func__)->IsVisible());
        return 1;
    }

    static int setVisible(lua_State* L)
    {
        FindRoot(L, 2, __func__)->SetVisible(CScriptLib::ReadBool(L, 2, false));
        return 0;
    }

    static int getHintTextColor(lua_State* L)
    {
        return CScriptLib::PushColor(L, FindRoot(L, 1, __func__)->GetHintTextColor());
    }

    static int setHintTextColor(lua_State* L)
    {
        Root* root = FindRoot(L, 4, __func__);
        root->GetHintTextColorProperty().Set(CScriptLib::ReadColor(L, 2, 255));
        return 0;
    }

    static int getHintBackColor(lua_State* L)
    {
        const Color color = FindRoot(L, 1, __func__)->GetHintBackColor();
        CScriptLib::PushColor(L, color);
        lua_pushnumber(L, color.a);
        return 4;
    }

    static int setHintBackColor(lua_State* L)
    {
        Root* root = FindRoot(L, 4, 5, __func__, Traits::NotFound);
        const u8 alpha = CScriptLib::HasOptional(L, 1, 3) ? CScriptLib::ReadColorComponent(L, 5) : 255;
        root->GetHintBackColorProperty().Set(CScriptLib::ReadColor(L, 2, alpha));
        return 0;
    }

    static int getHintFont(lua_State* L)
    {
        const CFont* font = FindRoot(L, 1, __func__)->GetHintFont();
        if (font == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        return CScriptLib::PushString(L, font->GetID());
    }

    static int setHintFont(lua_State* L)
    {
        Root* root = FindRoot(L, 2, __func__);
        root->GetHintFontIdProperty().Set(CScriptLib::ReadString(L, 2));
        return 0;
    }
};
