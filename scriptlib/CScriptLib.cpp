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

bool ReadNumber(lua_State* L, int index, lua_Number& out)
{
    if (L == nullptr || !lua_isnumber(L, index))
        return false;
    out = lua_tonumber(L, index);
    return true;
}

// The number at the argument through the conversion into out; false, with
// out untouched, when there is none.
template <class T, class Convert>
bool ReadConverted(lua_State* L, int index, T& out, Convert convert)
{
    lua_Number value;
    if (!ReadNumber(L, index, value))
        return false;
    out = convert(value);
    return true;
}

// The value the out form of a reader gives, or the default.
template <class T, bool (*Read)(lua_State*, int, T&)>
T ReadOrDefault(lua_State* L, int index, T value)
{
    Read(L, index, value);
    return value;
}
} // namespace

void CScriptLib::FailCount()
{
    throw CScriptError("Invalid number of arguments");
}

int CScriptLib::Fail(lua_State*, const char* library, const char* function, const char* reason)
{
    // The function name may be qualified ("CObjectLibImpl::getType"): keep
    // what follows the first "::".
    const char* name = function;
    for (const char* p = function; p[0] != '\0' && p[1] != '\0'; ++p) {
        if (p[0] == ':' && p[1] == ':') {
            name = p + 2;
            break;
        }
    }
    std::string text = library;
    text += '.';
    text += name;
    text += " failed: ";
    text += reason;
    throw CScriptError(text);
}

void CScriptLib::PushFailure(lua_State* L, const char* text)
{
    luaL_where(L, 1);
    lua_pushstring(L, text);
    lua_concat(L, 2);
}

CRegistryObject* CScriptLib::FindEntry(lua_State* L, CRegistry* registry, int index)
{
    if (registry == nullptr)
        return nullptr;
    const int id = ReadInt(L, index, -1);
    return registry->Get(static_cast<u32>(id));
}

CGameObject* CScriptLib::FindObject(lua_State* L, CRegistry* registry, int index, u32 classBit)
{
    // Object registries hold game objects only.
    CRegistryObject* entry = FindEntry(L, registry, index);
    CGameObject* object = entry != nullptr ? static_cast<CGameObject*>(entry) : nullptr;
    if (object == nullptr || (object->GetClassMask() & classBit) == 0)
        return nullptr;
    return object;
}

int CScriptLib::ReadInt(lua_State* L, int index, const int& defaultValue)
{
    return ReadOrDefault<int, &CScriptLib::ReadInt>(L, index, defaultValue);
}

bool CScriptLib::ReadInt(lua_State* L, int index, int& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return TruncToIntLow32(value); });
}

int CScriptLib::ReadIntTrunc(lua_State* L, int index, const int& defaultValue)
{
    int value = defaultValue;
    ReadConverted(L, index, value, [](lua_Number value) { return TruncToInt(value); });
    return value;
}

bool CScriptLib::ReadUInt(lua_State* L, int index, u32& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return static_cast<u32>(TruncToInt(value)); });
}

float CScriptLib::ReadFloat(lua_State* L, int index, const float& defaultValue)
{
    return ReadOrDefault<float, &CScriptLib::ReadFloat>(L, index, defaultValue);
}

bool CScriptLib::ReadFloat(lua_State* L, int index, float& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return ToFloat(value); });
}

bool CScriptLib::ReadBool(lua_State* L, int index, const bool& defaultValue)
{
    return ReadOrDefault<bool, &CScriptLib::ReadBool>(L, index, defaultValue);
}

bool CScriptLib::ReadBool(lua_State* L, int index, bool& out)
{
    if (L == nullptr || lua_type(L, index) != LUA_TBOOLEAN)
        return false;
    out = lua_toboolean(L, index) != 0;
    return true;
}

bool CScriptLib::ReadString(lua_State* L, int index, std::string& out)
{
    if (L == nullptr || !lua_isstring(L, index))
        return false;
    out = lua_tostring(L, index);
    return true;
}

u8 CScriptLib::ReadColorComponent(lua_State* L, int index)
{
    return static_cast<u8>(ClampInt(ReadIntTrunc(L, index, 0), 0, 255));
}

Color CScriptLib::ReadColor(lua_State* L, int index, u8 alpha)
{
    return Color(ReadColorComponent(L, index), ReadColorComponent(L, index + 1), ReadColorComponent(L, index + 2),
        alpha);
}

Vector2 CScriptLib::ReadVector(lua_State* L, int index)
{
    return Vector2(ReadFloat(L, index, 0.0f), ReadFloat(L, index + 1, 0.0f));
}

std::string CScriptLib::ReadString(lua_State* L, int index)
{
    return ReadOrDefault<std::string, &CScriptLib::ReadString>(L, index, std::string());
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

int CScriptLib::PushIdList(lua_State* L, const u32* ids, size_t count)
{
    lua_createtable(L, static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(ids[i]));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

float CScriptLib::DegToRad(float degrees)
{
    return ToFloat(static_cast<double>(degrees) * Pi / 180.0);
}

float CScriptLib::RadToDeg(float radians)
{
    return ToFloat(static_cast<double>(radians) * 180.0 / Pi);
}
