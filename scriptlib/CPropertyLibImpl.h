#pragma once
// The rows of the control libraries whose functions each read or set one
// property of their target. A property is named by the target's member
// function that gives it (a misspelt one does not compile); its Get or Set
// runs, so the control's setter does.
#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CVector2Property.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <auto Accessor>
struct CPropertyOperations;

template <class Target, class Property, Property& (Target::*Accessor)()>
struct CPropertyOperations<Accessor> {
    static constexpr bool IsBool = std::is_same_v<Property, CBoolProperty>;
    static constexpr bool IsVector = std::is_same_v<Property, CVector2Property>;
    static_assert(IsBool || IsVector || std::is_same_v<Property, CFloatProperty>);
    // The values the setter takes.
    static constexpr int Values = IsVector ? 2 : 1;

    static int get(lua_State* L, const char*, Target* target, int)
    {
        const Property& property = (target->*Accessor)();
        if constexpr (IsVector) {
            return CScriptLib::PushVector(L, property.Get());
        } else if constexpr (IsBool) {
            lua_pushboolean(L, property.Get());
            return 1;
        } else {
            lua_pushnumber(L, property.Get());
            return 1;
        }
    }

    static int set(lua_State* L, const char*, Target* target, int handles)
    {
        Property& property = (target->*Accessor)();
        if constexpr (IsVector)
            property.Set(CScriptLib::ReadVector(L, handles + 1));
        else if constexpr (IsBool)
            property.Set(CScriptLib::ReadBool(L, handles + 1, false));
        else
            property.Set(CScriptLib::ReadFloat(L, handles + 1, 0.0f));
        return 0;
    }
};

// The getter and setter rows of a property.
template <CLibName Name, const auto& Target, auto Accessor>
inline constexpr CLibRow GetProperty = Bind<Name, Target, CPropertyOperations<Accessor>::get, 0>;

template <CLibName Name, const auto& Target, auto Accessor>
inline constexpr CLibRow SetProperty =
    Bind<Name, Target, CPropertyOperations<Accessor>::set, CPropertyOperations<Accessor>::Values>;
