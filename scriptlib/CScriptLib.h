#pragma once
// What every script library shares: the argument-count test, the lookup of
// a target by registry ID with a class test, the readers of the common
// value kinds, the result pushers and the one failure path.
//
// Lua raises errors with longjmp, which skips C++ destructors. A library
// function therefore raises (Fail, CheckCount) only from a frame that holds
// no object with a destructor: read strings inside an inner block, decide
// there, and raise after the block has closed.
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/Color.h"
#include "core/Types.h"
#include "core/Vector2.h"

extern "C" {
#include <lua.h>
}

class CGameObject;
class CRegistry;
class CRegistryObject;

class CScriptLib {
public:
    static constexpr u32 NoId = 0xFFFFFFFFu;

    // Raises "Invalid number of arguments" unless the stack holds min to
    // max arguments.
    static void CheckCount(lua_State* L, int min, int max);
    static void CheckCount(lua_State* L, int count) { CheckCount(L, count, count); }
    // Raises "<library>.<function> failed: <reason>" with the script
    // position in front; never returns.
    static int Fail(lua_State* L, const char* library, const char* function, const char* reason);

    // The registry entry under the ID at the argument (integer reader,
    // default -1); null for a free slot or an ID past the slots.
    static CRegistryObject* FindEntry(lua_State* L, CRegistry* registry, int index);
    // The game object under the ID at the argument when its class mask
    // holds the class bit; null otherwise or without registry.
    static CGameObject* FindObject(lua_State* L, CRegistry* registry, int index, u32 classBit);

    // A colour component: truncated toward zero and clamped to 0..255.
    static u8 ReadColorComponent(lua_State* L, int index);
    // Three components at index, index + 1, index + 2 with the given alpha.
    static Color ReadColor(lua_State* L, int index, u8 alpha);
    static Vector2 ReadVector(lua_State* L, int index);
    // The string reader with the empty text as default.
    static std::string ReadString(lua_State* L, int index);
    // Is the optional value after the fixed ones there.
    static bool HasOptional(lua_State* L, int handles, int fixedValues) { return lua_gettop(L) - handles > fixedValues; }

    static int PushId(lua_State* L, u32 id);
    static int PushVector(lua_State* L, const Vector2& v);
    // Red, green and blue; the alpha is not pushed.
    static int PushColor(lua_State* L, const Color& color);
    // Pushes the text up to its first zero byte.
    static int PushString(lua_State* L, const std::string& text);
    static int PushIdList(lua_State* L, const u32* ids, size_t count);

    // Degrees and radians, in double precision with pi as its float value.
    static float DegToRad(float degrees);
    static float RadToDeg(float radians);
    // Truncated toward zero to 32 bits; NaN and values outside the range
    // give -2147483648.
    static i32 TruncToInt(double value);
};

// A text usable as a template argument: a function or property name.
template <size_t N>
struct CLibName {
    char text[N];
    constexpr CLibName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The binding of a shared operation into a library: count test, target
// lookup, then the operation with the library's name and handle count.
template <typename Target>
using CLibOperation = int (*)(lua_State* L, const char* library, Target* target, int handles);

template <typename Target>
using CLibFinder = Target* (*)(lua_State* L, int index);

template <const char* Library, typename Target, CLibFinder<Target> Find, CLibOperation<Target> Operation, int MinArgs,
    int MaxArgs = MinArgs>
int BindTarget(lua_State* L)
{
    CScriptLib::CheckCount(L, MinArgs, MaxArgs);
    return Operation(L, Library, Find(L, 1), 1);
}

// The same for the libraries whose handle is two arguments (a layout window
// and an object inside it): the finder reads argument 2 and the operation
// reads its values from argument 3 on.
template <const char* Library, typename Target, CLibFinder<Target> Find, CLibOperation<Target> Operation, int MinArgs,
    int MaxArgs = MinArgs>
int BindItem(lua_State* L)
{
    CScriptLib::CheckCount(L, MinArgs, MaxArgs);
    return Operation(L, Library, Find(L, 2), 2);
}

// The colour functions of the shape libraries over the colour property that
// Property finds (after the count test; it raises when there is no object).
// setColor sets alpha 255; setAlpha keeps the colour.
template <class ColorProperty, ColorProperty* (*Property)(lua_State* L, int count, const char* function)>
struct CColorLibFunctions {
    static int getColor(lua_State* L) { return CScriptLib::PushColor(L, Property(L, 1, __func__)->Get()); }

    static int setColor(lua_State* L)
    {
        Property(L, 4, __func__)->Set(CScriptLib::ReadColor(L, 2, 255));
        return 0;
    }

    static int getAlpha(lua_State* L)
    {
        lua_pushnumber(L, Property(L, 1, __func__)->Get().a);
        return 1;
    }

    static int setAlpha(lua_State* L)
    {
        auto* property = Property(L, 2, __func__);
        Color color = property->Get();
        color.a = CScriptLib::ReadColorComponent(L, 2);
        property->Set(color);
        return 0;
    }
};
