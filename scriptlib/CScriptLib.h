#pragma once
// What every script library shares: the one boundary between Lua and a
// library function, the argument-count test, the lookup of a target by
// registry ID with a class test, the readers of every argument kind, the
// result pushers and the one failure path.
//
// A library function is a body behind a boundary: a table row is
// {"name", LibCall<body>}, and the row type admits nothing else. The body
// raises its failures (CheckCount, Fail) as a C++ exception; the boundary
// catches it, so every destructor of the body has run, and only then raises
// the Lua error from a frame that holds nothing to destroy. Lua raises with
// longjmp, so no body calls lua_error or luaL_error itself.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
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
    static void CheckCount(lua_State* L, int min, int max)
    {
        const int count = lua_gettop(L);
        if (count < min || count > max)
            FailCount();
    }
    static void CheckCount(lua_State* L, int count) { CheckCount(L, count, count); }
    [[noreturn]] static void FailCount();
    // Raises "<library>.<function> failed: <reason>" (the script position
    // is put in front at the boundary).
    [[noreturn]] static int Fail(lua_State* L, const char* library, const char* function, const char* reason);
    // At the boundary: pushes the script position and the failure's text.
    static void PushFailure(lua_State* L, const char* text);

    // The registry entry under the ID at the argument (integer reader,
    // default -1); null for a free slot or an ID past the slots.
    static CRegistryObject* FindEntry(lua_State* L, CRegistry* registry, int index);
    // The game object under the ID at the argument when its class mask
    // holds the class bit; null otherwise or without registry.
    static CGameObject* FindObject(lua_State* L, CRegistry* registry, int index, u32 classBit);

    // ---------------------------------------------------------- readers
    // A number argument (or a string that converts) is accepted; any other
    // value, a missing argument or a null state gives the default, or
    // leaves out untouched and returns false. A default is taken by const
    // reference, so that a modifiable variable as the last argument picks
    // the out form.
    //
    // Truncated toward zero to 64 bits with the low 32 bits kept.
    static int ReadInt(lua_State* L, int index, const int& defaultValue);
    static bool ReadInt(lua_State* L, int index, int& out);
    // Truncated toward zero to 32 bits (-2147483648 out of range).
    static int ReadIntTrunc(lua_State* L, int index, const int& defaultValue);
    static bool ReadUInt(lua_State* L, int index, u32& out);
    // The nearest float.
    static float ReadFloat(lua_State* L, int index, const float& defaultValue);
    static bool ReadFloat(lua_State* L, int index, float& out);
    // Only a boolean is accepted.
    static bool ReadBool(lua_State* L, int index, const bool& defaultValue);
    static bool ReadBool(lua_State* L, int index, bool& out);
    // A string or a number (which becomes its text in its own stack slot),
    // up to its first zero byte.
    static bool ReadString(lua_State* L, int index, std::string& out);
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
};

// A library function as a table row holds it: a body behind the boundary.
// Only LibCall makes one.
class CLibFunction {
public:
    constexpr CLibFunction() = default;
    lua_CFunction Get() const { return m_call; }

private:
    template <lua_CFunction Body>
    friend struct CLibBoundary;
    constexpr explicit CLibFunction(lua_CFunction call) : m_call(call) {}

    lua_CFunction m_call = nullptr;
};

// One row of a library's table; a table ends with an empty row.
struct CLibRow {
    const char* name = nullptr;
    CLibFunction function;
};

// The failure a body raises.
class CScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The boundary: runs the body; a failure it raised becomes the Lua error
// once the catch has closed, with nothing left to destroy on this frame.
template <lua_CFunction Body>
struct CLibBoundary {
    static int Call(lua_State* L)
    {
        try {
            return Body(L);
        } catch (const std::exception& error) {
            CScriptLib::PushFailure(L, error.what());
        }
        return lua_error(L);
    }

    static constexpr CLibFunction Function{&Call};
};

template <lua_CFunction Body>
inline constexpr CLibFunction LibCall = CLibBoundary<Body>::Function;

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
