#pragma once
// Getters and setters over a control's named properties, for the libraries
// whose functions each read or set one property of their target: the
// count test, the lookup with the library's reason, then the property's
// Get or Set (so the control's setter runs).
//
// Traits:
//   static constexpr const char* Library;   library name in error texts
//   static constexpr const char* NotFound;  reason for an absent target
//   static CGameObject* Find(lua_State* L, int index);
#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CPropertySet.h"
#include "core/CVector2Property.h"
#include "game/CLuaMan.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <class Traits>
struct CPropertyLibImpl {
    // After the count test: the target, or the failure with the reason.
    template <class Target = CGameObject>
    static Target* Find(lua_State* L, int minArgs, int maxArgs, const char* function)
    {
        CScriptLib::CheckCount(L, minArgs, maxArgs);
        CGameObject* object = Traits::Find(L, 1);
        if (object == nullptr)
            CScriptLib::Fail(L, Traits::Library, function, Traits::NotFound);
        return static_cast<Target*>(object);
    }

    template <class Target = CGameObject>
    static Target* Find(lua_State* L, int count, const char* function)
    {
        return Find<Target>(L, count, count, function);
    }

    template <class Property>
    static Property* PropertyOf(CGameObject* object, const char* name)
    {
        return dynamic_cast<Property*>(object->GetProperties().FindProperty(name));
    }

    template <CLibName Function, CLibName Name>
    static int GetFloat(lua_State* L)
    {
        const auto* property = PropertyOf<CFloatProperty>(Find(L, 1, Function.text), Name.text);
        lua_pushnumber(L, property != nullptr ? property->Get() : 0.0f);
        return 1;
    }

    template <CLibName Function, CLibName Name>
    static int SetFloat(lua_State* L)
    {
        if (auto* property = PropertyOf<CFloatProperty>(Find(L, 2, Function.text), Name.text))
            property->Set(CScriptLib::ReadFloat(L, 2, 0.0f));
        return 0;
    }

    template <CLibName Function, CLibName Name>
    static int GetBool(lua_State* L)
    {
        const auto* property = PropertyOf<CBoolProperty>(Find(L, 1, Function.text), Name.text);
        lua_pushboolean(L, property != nullptr && property->Get());
        return 1;
    }

    template <CLibName Function, CLibName Name>
    static int SetBool(lua_State* L)
    {
        if (auto* property = PropertyOf<CBoolProperty>(Find(L, 2, Function.text), Name.text))
            property->Set(CScriptLib::ReadBool(L, 2, false));
        return 0;
    }

    template <CLibName Function, CLibName Name>
    static int GetVector(lua_State* L)
    {
        const auto* property = PropertyOf<CVector2Property>(Find(L, 1, Function.text), Name.text);
        return CScriptLib::PushVector(L, property != nullptr ? property->Get() : Vector2());
    }

    template <CLibName Function, CLibName Name>
    static int SetVector(lua_State* L)
    {
        if (auto* property = PropertyOf<CVector2Property>(Find(L, 3, Function.text), Name.text))
            property->Set(CScriptLib::ReadVector(L, 2));
        return 0;
    }
};
