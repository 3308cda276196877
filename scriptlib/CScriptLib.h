#pragma once
// The binding layer every script library is built on: the one boundary
// between Lua and a library function, the argument-count test, the lookup
// of a target by registry ID with a class test, the readers of every
// argument kind, the result pushers, the one failure path and the one
// binder.
//
// A library function is a body behind a boundary: a table row holds
// LibCall<body> (or Bind<...>, below), and the row type admits nothing
// else. The body raises its failures (CheckCount, Fail) as a C++
// exception; the boundary catches it, so every destructor of the body has
// run, and only then raises the Lua error from a frame that holds nothing
// to destroy. Lua raises with longjmp, so no body calls lua_error or
// luaL_error itself.
//
// A library describes its target once (CLibTarget: its name, registry,
// class bit, "not found" reason and handle count). Bind<"name", Target,
// Operation, values> is a whole row: the script name, typed once, the
// count test (handles plus values), the lookup, the failure, then the
// operation. A function without a target (most of game, system, utility...)
// is bound the same way to NoTarget, with no handles: Bind<"name", NoTarget,
// body, values> tests the count, then runs the body, a plain
// int body(lua_State* L) that only does its work. The operations shared by
// several libraries come with their
// rows (CObjectRows, CSpriteRows, CParticleSystemRows, CTextControlRows,
// CPolylineRows), and LibTable composes a library's table from them and its
// own rows. A new shared operation is one function and one row; for the
// object rows (object, gui and the layout windows' items), e.g. hasParent:
//
//     // CObjectLibImpl.h, in the class and in CObjectRows::Placement
//     static int hasParent(lua_State* L, const char* library, CGameObject* object, int handles);
//     Bind<"hasParent", Target, I::hasParent, 0>,
//
//     // CObjectLibImpl.cpp
//     int CObjectLibImpl::hasParent(lua_State* L, const char*, CGameObject* object, int)
//     {
//         lua_pushboolean(L, object->GetParent() != nullptr);
//         return 1;
//     }
//
// Besides these two files, a new function touches:
//   - tests/lua/registration.lua: its name in its library's list (and in
//     the count of all functions there);
//   - a Lua test under tests/lua/ that calls it (its first call there
//     becomes its example in the reference);
//   - docs/script-functions.md, the generated reference: rerun
//     `python3 tools/make-script-reference.py` (the test
//     docs_script_functions fails until it is).
//
// An operation that only reads one value of its target, calls one of its
// members with one value or calls one with none is no function of its own
// but a template over that member (CPropertyLibImpl.h), and a manager is a
// target like any other (FindGlobal, below):
//
//     Bind<"getVisible", Target, GetValue<&CGameObject::IsVisible>, 0>,
//     Bind<"setVisible", Target, CallWithValue<&CGameObject::SetVisible>, 1>,
//     Bind<"exit", Application, CallMember<&CApplication::Quit>, 0>,
#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/Color.h"
#include "core/RectF.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/CLuaMan.h"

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
    // max arguments, with the function's library and name in front and
    // the counts after ("object.setVisible: Invalid number of arguments (2
    // expected, 1 given)").
    static void CheckCount(lua_State* L, int min, int max)
    {
        const int count = lua_gettop(L);
        if (count < min || count > max)
            FailCount(L, min, max);
    }
    static void CheckCount(lua_State* L, int count) { CheckCount(L, count, count); }
    [[noreturn]] static void FailCount(lua_State* L, int min, int max);
    // Raises "<library>.<function> failed: <reason>" (the script position
    // is put in front at the boundary).
    [[noreturn]] static int Fail(lua_State* L, const char* library, const char* function, const char* reason);
    // At the boundary: pushes the script position and the failure's text.
    static void PushFailure(lua_State* L, const char* text);

    // The registry entry under the ID at the argument (CLuaMan::getInt,
    // default -1); null for a free slot or an ID past the slots.
    static CRegistryObject* FindEntry(lua_State* L, CRegistry* registry, int index);
    // The game object under the ID at the argument when its class mask
    // holds the class bit; null otherwise or without registry.
    static CGameObject* FindObject(lua_State* L, CRegistry* registry, int index, u32 classBit);

    // ------------------------------------------------------ value readers
    // Arguments are read with the script manager's readers (CLuaMan::getInt,
    // getIntTrunc, getUInt, getFloat, getBool, getString); these put them
    // together into the values the libraries share.
    //
    // A colour component: the truncating integer, clamped to 0..255.
    static u8 ReadColorComponent(lua_State* L, int index);
    // Three components at index, index + 1, index + 2 with the given alpha.
    static Color ReadColor(lua_State* L, int index, u8 alpha);
    // Four components (r, g, b, a) from the index on.
    static Color ReadColorWithAlpha(lua_State* L, int index);
    // Two floats, x then y.
    static Vector2 ReadVector(lua_State* L, int index);
    // Four floats: left, top, right, bottom.
    static RectF ReadRect(lua_State* L, int index);
    // The text the string reader gives, or the empty text.
    static std::string ReadText(lua_State* L, int index);
    // Script text as a wide text: the text ReadText gives, converted from
    // the ANSI code page (every byte has a character there).
    static WString ReadWideText(lua_State* L, int index);
    // Is the optional value after the fixed ones there.
    static bool HasOptional(lua_State* L, int handles, int fixedValues)
    {
        return lua_gettop(L) - handles > fixedValues;
    }

    static int PushId(lua_State* L, u32 id);
    static int PushVector(lua_State* L, const Vector2& v);
    // Red, green and blue; the alpha is not pushed.
    static int PushColor(lua_State* L, const Color& color);
    // Pushes the text up to its first zero byte.
    static int PushString(lua_State* L, const std::string& text);
    // Pushes a wide text converted to the ANSI code page, "_" for each
    // character the code page cannot hold.
    static int PushWideText(lua_State* L, const WString& text);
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

// ----------------------------------------------------------------- binding
// What a library's functions act on, given once per library (and once for
// each family of shared operations it takes in): the library's name for
// failure texts, the registry its IDs index and the class bit its targets
// carry, the reason given when there is none, and how many arguments name
// the target (its values follow them). A target found otherwise than by
// registry ID (an item inside a layout window) names its own finder. An
// optional target (the renderer's camera, the sound manager) may be absent:
// its operations then run with null and raise nothing. A target is written
// with its fields named, a field left out keeping its default:
//
//     constexpr CLibTarget<CGUIListBox> Target{.library = "listBox", .registry = CGUILib::Registry,
//         .classBit = ClassMask::ListBox, .notFound = "Listbox not found"};
template <class Target>
struct CLibTarget {
    const char* library = nullptr;
    CRegistry* (*registry)() = nullptr;
    // Tested by the lookup by registry ID (a finder tests its own class).
    u32 classBit = 0xFFFFFFFFu;
    const char* notFound = nullptr;
    int handles = 1;
    // The target named by the argument at the index (the last handle), or null.
    Target* (*find)(lua_State* L, int index) = nullptr;
    bool optional = false;

    // The same target with another reason for its absence.
    constexpr CLibTarget WithReason(const char* reason) const
    {
        CLibTarget target = *this;
        target.notFound = reason;
        return target;
    }

    Target* Find(lua_State* L, int index) const
    {
        if constexpr (std::is_base_of_v<CGameObject, Target>) {
            if (find == nullptr)
                return static_cast<Target*>(CScriptLib::FindObject(L, registry(), index, classBit));
        }
        return find(L, index);
    }
};

// The target of the functions that act on none: no handles, nothing looked
// up, nothing to fail on.
inline constexpr CLibTarget<void> NoTarget{.handles = 0};

// The finder of the one object a global of the game points at (a manager):
// none before it is made or once it is gone.
template <auto& Global>
auto* FindGlobal(lua_State*, int)
{
    return Global;
}

// The target of such a manager: optional, named by no handle.
template <auto& Global>
constexpr auto GlobalTarget(const char* library) -> CLibTarget<std::remove_reference_t<decltype(*Global)>>
{
    return {.library = library, .handles = 0, .find = FindGlobal<Global>, .optional = true};
}

// The operations the binder runs. A plain body (lua_CFunction) is bound to
// NoTarget and reads its arguments itself. A target operation reads its values
// after the handles; a pair operation receives the target and the object
// named by the argument after it (null when there is none); a registry
// operation the target and the library's registry; a lookup operation only
// the registry (it names no target).
template <class Target>
using CLibOperation = int (*)(lua_State* L, const char* library, Target* target, int handles);
template <class Target>
using CLibPairOperation = int (*)(lua_State* L, const char* library, Target* target, Target* other);
template <class Target>
using CLibRegistryOperation = int (*)(lua_State* L, const char* library, CRegistry* registry, Target* target);
using CLibLookupOperation = int (*)(lua_State* L, const char* library, CRegistry* registry);

// Does the operation have the form (one of the types above).
template <auto Operation, class Form>
inline constexpr bool IsForm = std::is_convertible_v<decltype(Operation), Form>;

// Is the operation one of the forms above for a target of class T.
template <class T, auto Operation>
inline constexpr bool IsLibOperation = (IsForm<Operation, lua_CFunction>) || (IsForm<Operation, CLibLookupOperation>)
    || (IsForm<Operation, CLibOperation<T>>) || (IsForm<Operation, CLibPairOperation<T>>)
    || (IsForm<Operation, CLibRegistryOperation<T>>);

// The one binder: the count test (the handles plus MinValues to MaxValues
// values), the lookup, the failure with the target's reason, then the
// operation.
template <CLibName Name, const auto& Target, auto Operation, int MinValues, int MaxValues>
int BoundOperation(lua_State* L)
{
    using T = std::remove_pointer_t<decltype(Target.find(L, 0))>;
    static_assert(IsLibOperation<T, Operation>,
        "Bind: the operation must be int(lua_State* L) (a body that reads its own arguments), "
        "int(lua_State* L, const char* library, T* target, int handles), "
        "int(lua_State* L, const char* library, T* target, T* other), "
        "int(lua_State* L, const char* library, CRegistry* registry, T* target) or "
        "int(lua_State* L, const char* library, CRegistry* registry), "
        "where T is the class of the row's CLibTarget<T>");
    CScriptLib::CheckCount(L, Target.handles + MinValues, Target.handles + MaxValues);
    if constexpr (IsForm<Operation, lua_CFunction>) {
        return Operation(L);
    } else if constexpr (IsForm<Operation, CLibLookupOperation>) {
        return Operation(L, Target.library, Target.registry());
    } else if constexpr (IsLibOperation<T, Operation>) {
        T* target = Target.Find(L, Target.handles);
        if (target == nullptr && !Target.optional)
            CScriptLib::Fail(L, Target.library, Name.text, Target.notFound);
        if constexpr (IsForm<Operation, CLibOperation<T>>)
            return Operation(L, Target.library, target, Target.handles);
        else if constexpr (IsForm<Operation, CLibPairOperation<T>>)
            return Operation(L, Target.library, target, Target.Find(L, Target.handles + 1));
        else
            return Operation(L, Target.library, Target.registry(), target);
    } else {
        return 0;
    }
}

// The table row of an operation: its script name typed once, the target,
// the operation and the number of values it takes.
template <CLibName Name, const auto& Target, auto Operation, int MinValues, int MaxValues = MinValues>
inline constexpr CLibRow Bind{Name.text, LibCall<&BoundOperation<Name, Target, Operation, MinValues, MaxValues>>};

// Row lists one after the other.
template <size_t... Counts>
constexpr std::array<CLibRow, (Counts + ... + 0)> JoinRows(const std::array<CLibRow, Counts>&... parts)
{
    std::array<CLibRow, (Counts + ... + 0)> rows{};
    size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + next), next += Counts), ...);
    return rows;
}

// A library's table: its row lists (shared families and its own rows) one
// after the other, then the empty row that ends it.
template <size_t... Counts>
constexpr auto LibTable(const std::array<CLibRow, Counts>&... parts)
{
    return JoinRows(parts..., std::array<CLibRow, 1>{});
}

// The colour operations of the shape libraries over the colour property a
// member function of their target gives. setColor sets alpha 255; setAlpha
// keeps the colour.
template <auto Property>
struct CColorOperations;

template <class Target, class ColorProperty, ColorProperty& (Target::*Property)()>
struct CColorOperations<Property> {
    static int getColor(lua_State* L, const char*, Target* target, int)
    {
        return CScriptLib::PushColor(L, (target->*Property)().Get());
    }

    static int setColor(lua_State* L, const char*, Target* target, int handles)
    {
        (target->*Property)().Set(CScriptLib::ReadColor(L, handles + 1, 255));
        return 0;
    }

    static int getAlpha(lua_State* L, const char*, Target* target, int)
    {
        lua_pushnumber(L, (target->*Property)().Get().a);
        return 1;
    }

    static int setAlpha(lua_State* L, const char*, Target* target, int handles)
    {
        ColorProperty& property = (target->*Property)();
        Color color = property.Get();
        color.a = CScriptLib::ReadColorComponent(L, handles + 1);
        property.Set(color);
        return 0;
    }
};
