/*
 * Provides the helpers the script libraries share. It raises argument-count and failure errors as
 * thrown CScriptError, finds registry entries by an ID argument, reads arguments with defaults and
 * clamping, pushes results while returning how many values were pushed, and converts between
 * degrees and radians. A multi-value reader takes consecutive stack slots: a vector uses index and
 * index+1, and a colour uses index to index+2.
 */
#include "scriptlib/CScriptLib.h"

#include <climits>
#include <cmath>

#include "core/CRegistry.h"
#include "core/Utils.h"
#include "scene/CGameObject.h"

extern "C" {
#include <lauxlib.h>
}

namespace {
// pi as the float 3.1415927, widened.
constexpr double Pi = static_cast<double>(3.1415927f);
} // namespace

// For example, min 2 with max 3 gives "2 or 3", and min 1 with max 4 gives "1 to 4". A max equal
// to or below min gives only min.
void CScriptLib::FailCount(lua_State* L, int min, int max)
{
    // The counts take the handles in, as the script line gives them.
    std::string expected = std::to_string(min);
    if (max == min + 1)
        expected += " or " + std::to_string(max);
    else if (max > min)
        expected += " to " + std::to_string(max);
    // The count given is the whole stack height, with the handles included.
    throw CScriptError(CLuaMan::CalledFunction(L) + ": Invalid number of arguments (" + expected + " expected, "
        + std::to_string(lua_gettop(L)) + " given)");
}

// Every path ends in the throw, so the int return value is never produced.
int CScriptLib::Fail(lua_State*, const char* library, const char* function, const char* reason)
{
    // The function name may be qualified ("CObjectLibImpl::getType"): keep
    // what follows the first "::".
    const char* name = function;
    // The loop stops one character before the terminator so that p[1] stays readable. For example,
    // "A::B::c" keeps "B::c", and a name with no "::" stays whole.
    for (const char* p = function; p[0] != '\0' && p[1] != '\0'; ++p) {
        if (p[0] == ':' && p[1] == ':') {
            name = p + 2;
            break;
        }
    }
    // For example, library "profile", function "delete_" and reason "Error deleting profile" give
    // "profile.delete_ failed: Error deleting profile".
    std::string text = library;
    text += '.';
    text += name;
    text += " failed: ";
    text += reason;
    throw CScriptError(text);
}

void CScriptLib::PushFailure(lua_State* L, const char* text)
{
    // luaL_where pushes the script position for call level 1, and lua_concat joins it with the
    // text so that one string is left on the stack.
    luaL_where(L, 1);
    lua_pushstring(L, text);
    lua_concat(L, 2);
}

CRegistryObject* CScriptLib::FindEntry(lua_State* L, CRegistry* registry, int index)
{
    // A null registry finds nothing.
    if (registry == nullptr)
        return nullptr;
    // The default of -1 becomes 4294967295 after the u32 cast, and any other negative ID wraps the
    // same way.
    const int id = CLuaMan::getInt(L, index, -1);
    return registry->Get(static_cast<u32>(id));
}

CGameObject* CScriptLib::FindObject(lua_State* L, CRegistry* registry, int index, u32 classBit)
{
    // Object registries hold game objects only.
    CRegistryObject* entry = FindEntry(L, registry, index);
    CGameObject* object = entry != nullptr ? static_cast<CGameObject*>(entry) : nullptr;
    // An entry passes when its class mask shares any bit with classBit, so a classBit with several
    // bits set accepts any of those kinds.
    if (object == nullptr || (object->GetClassMask() & classBit) == 0)
        return nullptr;
    return object;
}

u8 CScriptLib::ReadColorComponent(lua_State* L, int index)
{
    // The integer read is clamped to the byte range: 300 gives 255 and -5 gives 0.
    return static_cast<u8>(ClampInt(CLuaMan::getIntTrunc(L, index, 0), 0, 255));
}

Color CScriptLib::ReadColor(lua_State* L, int index, u8 alpha)
{
    return Color(ReadColorComponent(L, index), ReadColorComponent(L, index + 1), ReadColorComponent(L, index + 2),
        alpha);
}

Color CScriptLib::ReadColorWithAlpha(lua_State* L, int index)
{
    // Reads four consecutive slots: red, green and blue at index to index+2, and alpha at index+3,
    // each clamped to 0..255.
    return ReadColor(L, index, ReadColorComponent(L, index + 3));
}

Vector2 CScriptLib::ReadVector(lua_State* L, int index)
{
    // Each missing component reads as 0.
    return Vector2(CLuaMan::getFloat(L, index, 0.0f), CLuaMan::getFloat(L, index + 1, 0.0f));
}

RectF CScriptLib::ReadRect(lua_State* L, int index)
{
    return RectF(CLuaMan::getFloat(L, index, 0.0f), CLuaMan::getFloat(L, index + 1, 0.0f),
        CLuaMan::getFloat(L, index + 2, 0.0f), CLuaMan::getFloat(L, index + 3, 0.0f));
}

std::string CScriptLib::ReadText(lua_State* L, int index)
{
    std::string text;
    CLuaMan::getString(L, index, text);
    return text;
}

WString CScriptLib::ReadWideText(lua_State* L, int index)
{
    // Decodes the script's bytes with the ANSI code page, the reverse of PushWideText.
    return StringToWString(ReadText(L, index), AnsiCodePage());
}

int CScriptLib::PushId(lua_State* L, u32 id)
{
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

int CScriptLib::PushVector(lua_State* L, const Vector2& v)
{
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    return 2;
}

int CScriptLib::PushColor(lua_State* L, const Color& color)
{
    // Pushes only red, green and blue; a caller that needs alpha pushes it itself, as
    // getHintBackColor does.
    lua_pushnumber(L, color.r);
    lua_pushnumber(L, color.g);
    lua_pushnumber(L, color.b);
    return 3;
}

int CScriptLib::PushString(lua_State* L, const std::string& text)
{
    lua_pushstring(L, text.c_str());
    return 1;
}

int CScriptLib::PushWideText(lua_State* L, const WString& text)
{
    return PushString(L, WStringToString(text, AnsiCodePage()));
}

int CScriptLib::PushIdList(lua_State* L, const u32* ids, size_t count)
{
    // Reserves count array slots and stores each ID at key i+1, so ids[0] becomes t[1]. A count of
    // zero pushes an empty table.
    lua_createtable(L, static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(ids[i]));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

float CScriptLib::DegToRad(float degrees)
{
    // Pi is the float-rounded value, so 180 degrees gives exactly 3.1415927f, and RadToDeg takes
    // that float back to exactly 180.
    return ToFloat(static_cast<double>(degrees) * Pi / 180.0);
}

float CScriptLib::RadToDeg(float radians)
{
    return ToFloat(static_cast<double>(radians) * 180.0 / Pi);
}
