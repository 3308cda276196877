#pragma once
// The operations and rows of the library functions that each read or set
// one value of their target.
//
// A property is named by the target's member function that gives it (a
// misspelt one does not compile); its Get or Set runs, so the control's
// setter does: GetProperty / SetProperty rows. A vector takes and gives two
// numbers, a colour three (set with alpha 255), the rest one.
//
// A plain value is named by the target's getter or setter itself:
// GetValue<&CGameObject::IsVisible> pushes what the getter gives,
// CallWithValue<&CGameObject::SetVisible> calls a member that takes one
// value with the value read after the handles (a missing one gives false,
// 0 or the empty text; a bool one may name another default), and
// CallMember<&CSound::Stop> calls a member that takes nothing; what these
// members return is dropped. A member of a base class is named through
// that class's target. An optional target that is absent reads as 0, false
// or the empty text, and a call on it does nothing.
#include <string>
#include <type_traits>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CFloatProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "scene/CGameObject.h"
#include "scriptlib/CScriptLib.h"

template <auto Accessor>
struct CPropertyOperations;

template <class Target, class Property, Property& (Target::*Accessor)()>
struct CPropertyOperations<Accessor> {
    static constexpr bool IsBool = std::is_same_v<Property, CBoolProperty>;
    static constexpr bool IsVector = std::is_same_v<Property, CVector2Property>;
    static constexpr bool IsString = std::is_same_v<Property, CStringProperty>;
    static constexpr bool IsInt = std::is_same_v<Property, CIntProperty>;
    static constexpr bool IsColor = std::is_same_v<Property, CColorProperty>;
    static_assert(IsBool || IsVector || IsString || IsInt || IsColor || std::is_same_v<Property, CFloatProperty>);
    // The values the setter takes.
    static constexpr int Values = IsVector ? 2 : IsColor ? 3 : 1;

    static int get(lua_State* L, const char*, Target* target, int)
    {
        const Property& property = (target->*Accessor)();
        if constexpr (IsVector) {
            return CScriptLib::PushVector(L, property.Get());
        } else if constexpr (IsBool) {
            lua_pushboolean(L, property.Get());
            return 1;
        } else if constexpr (IsString) {
            return CScriptLib::PushString(L, property.Get());
        } else if constexpr (IsColor) {
            return CScriptLib::PushColor(L, property.Get());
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
            property.Set(CLuaMan::getBool(L, handles + 1, false));
        else if constexpr (IsString)
            property.Set(CScriptLib::ReadText(L, handles + 1));
        else if constexpr (IsInt)
            property.Set(CLuaMan::getIntTrunc(L, handles + 1, 0));
        else if constexpr (IsColor)
            property.Set(CScriptLib::ReadColor(L, handles + 1, 255));
        else
            property.Set(CLuaMan::getFloat(L, handles + 1, 0.0f));
        return 0;
    }
};

// The getter and setter rows of a property.
template <CLibName Name, const auto& Target, auto Accessor>
inline constexpr CLibRow GetProperty = Bind<Name, Target, CPropertyOperations<Accessor>::get, 0>;

template <CLibName Name, const auto& Target, auto Accessor>
inline constexpr CLibRow SetProperty =
    Bind<Name, Target, CPropertyOperations<Accessor>::set, CPropertyOperations<Accessor>::Values>;

// The target class and the value of a getter (Value Target::*() const), a
// member taking one value (Result Target::*(Value)) or a call (Result
// Target::*()).
template <class Member>
struct CMemberOf;

template <class T, class R>
struct CMemberOf<R (T::*)() const> {
    using Target = T;
    using Value = std::remove_cvref_t<R>;
};

template <class T, class R>
struct CMemberOf<R (T::*)()> {
    using Target = T;
};

template <class T, class R, class A>
struct CMemberOf<R (T::*)(A)> {
    using Target = T;
    using Value = std::remove_cvref_t<A>;
};

template <auto Member>
using CTargetOf = typename CMemberOf<decltype(Member)>::Target;

// Pushes a value by its kind: a vector as two numbers, a text, a boolean
// or a number.
template <class Value>
int PushValue(lua_State* L, const Value& value)
{
    if constexpr (std::is_same_v<Value, Vector2>) {
        return CScriptLib::PushVector(L, value);
    } else if constexpr (std::is_same_v<Value, std::string>) {
        return CScriptLib::PushString(L, value);
    } else if constexpr (std::is_same_v<Value, bool>) {
        lua_pushboolean(L, value);
        return 1;
    } else {
        static_assert(std::is_arithmetic_v<Value>);
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
}

template <auto Getter>
int GetValue(lua_State* L, const char*, CTargetOf<Getter>* target, int)
{
    using Value = typename CMemberOf<decltype(Getter)>::Value;
    if (target == nullptr)
        return PushValue(L, Value{});
    return PushValue<Value>(L, (target->*Getter)());
}

template <auto Setter, bool Default = false>
int CallWithValue(lua_State* L, const char*, CTargetOf<Setter>* target, int handles)
{
    using Value = typename CMemberOf<decltype(Setter)>::Value;
    if (target == nullptr)
        return 0;
    if constexpr (std::is_same_v<Value, Vector2>) {
        (target->*Setter)(CScriptLib::ReadVector(L, handles + 1));
    } else if constexpr (std::is_same_v<Value, std::string>) {
        (target->*Setter)(CScriptLib::ReadText(L, handles + 1));
    } else if constexpr (std::is_same_v<Value, bool>) {
        (target->*Setter)(CLuaMan::getBool(L, handles + 1, Default));
    } else {
        static_assert(std::is_same_v<Value, float>);
        (target->*Setter)(CLuaMan::getFloat(L, handles + 1, 0.0f));
    }
    return 0;
}

template <auto Member>
int CallMember(lua_State*, const char*, CTargetOf<Member>* target, int)
{
    if (target != nullptr)
        (target->*Member)();
    return 0;
}
