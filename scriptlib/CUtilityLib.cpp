/*
 * Implements the `utility` library: game and idle time, angle conversion, random numbers,
 * rounding, segment intersection, the script manager's command queues, localized text lookup,
 * credits filling and opening a link file. CUtilityLib's RandIntRange, Round and IsPlainFileName
 * hold the logic that the script functions call, so it can be used apart from Lua. The command
 * rows go through the script-manager target, while scheduleCommand checks the manager itself.
 */
#include "scriptlib/CUtilityLib.h"

#include <memory>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "platform/crt/crt.h"
#include "platform/win32/windows.h"
#include "render/CTextMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "utility";

// The command queues; without a script manager they do nothing.
constexpr CLibTarget<CLuaMan> Commands = GlobalTarget<g_pLuaMan>(Library);

int PushNumber(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

int getTime(lua_State* L)
{
    return PushNumber(L, g_pTimeMan != nullptr ? g_pTimeMan->GetGameTime() : 0.0);
}

int getIdleTime(lua_State* L)
{
    return PushNumber(L, g_pTimeMan != nullptr ? g_pTimeMan->GetIdleTime() : 0.0);
}

int degToRad(lua_State* L)
{
    return PushNumber(L, CScriptLib::DegToRad(CLuaMan::getFloat(L, 1, 0.0f)));
}

int radToDeg(lua_State* L)
{
    return PushNumber(L, CScriptLib::RadToDeg(CLuaMan::getFloat(L, 1, 0.0f)));
}

// Named apart from the C library's rand, which the binder could not tell from it.
int randomFraction(lua_State* L)
{
    // Dividing by CRT_RAND_MAX scales the raw value so that its largest value maps to 1.
    return PushNumber(L, static_cast<double>(crt_rand()) / CRT_RAND_MAX);
}

int randIntRange(lua_State* L)
{
    double result = 0.0;
    if (!CUtilityLib::RandIntRange(CLuaMan::getIntTrunc(L, 1, 0), CLuaMan::getIntTrunc(L, 2, 0), result))
        return CScriptLib::Fail(L, Library, __func__, "Min>Max");
    return PushNumber(L, result);
}

int round(lua_State* L)
{
    // The digit count is read only when exactly two arguments are given and is clamped to 0..8, so
    // ten to that power stays within the i32 in Round.
    const i32 digits = lua_gettop(L) == 2 ? ClampInt(CLuaMan::getIntTrunc(L, 2, 0), 0, 8) : 0;
    return PushNumber(L, CUtilityLib::Round(CLuaMan::getFloat(L, 1, 0.0f), digits));
}

int intersectsLines(lua_State* L)
{
    // Each point takes two numbers, so the segments come from arguments (1,2)-(3,4) and
    // (5,6)-(7,8).
    const Vector2 a1 = CScriptLib::ReadVector(L, 1);
    const Vector2 a2 = CScriptLib::ReadVector(L, 3);
    const Vector2 b1 = CScriptLib::ReadVector(L, 5);
    const Vector2 b2 = CScriptLib::ReadVector(L, 7);
    lua_pushboolean(L, IntersectSegments(a1, a2, b1, b2));
    return 1;
}

int scheduleCommand(lua_State* L)
{
    // The delay comes first and the command text second.
    if (g_pLuaMan != nullptr)
        g_pLuaMan->ScheduleCommand(CLuaMan::getFloat(L, 1, 0.0f), CScriptLib::ReadText(L, 2));
    return 0;
}

// An ID the table lacks gives the empty text, and is told to the author
// with the script line.
int getStringByID(lua_State* L)
{
    if (g_pTextMan == nullptr)
        return CScriptLib::PushString(L, std::string());
    const std::string id = CScriptLib::ReadText(L, 1);
    if (!g_pTextMan->HasText(id) && !g_pTextMan->TellIfLocaleTableMissing("\"" + id + "\""))
        ReportMistake(CLuaMan::ScriptPlace(L), "text ID \"" + id + "\" given to utility.getStringByID names no string",
            "an empty text returned");
    return CScriptLib::PushWideText(L, g_pTextMan->FindText(id));
}

int fillGUIControlByCredits(lua_State* L)
{
    // With no GUI manager a null registry is passed; the mask has every bit set instead of a
    // single class bit.
    CGameObject* control = CScriptLib::FindObject(L, g_pGUIMan != nullptr ? &g_pGUIMan->GetControlRegistry() : nullptr,
        1, 0xFFFFFFFFu);
    if (control == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "GUI control not found");
    if (g_pTextMan != nullptr)
        g_pTextMan->FillGUIControlByCredits(control);
    return 0;
}

int openLink(lua_State* L)
{
    const std::string name = CScriptLib::ReadText(L, 1);
    // Only a file beside the program: a folder part in the name would let
    // a script reach any file and hand it to the shell.
    if (!CUtilityLib::IsPlainFileName(name) || g_pStore == nullptr || g_pStore->GetApplicationSource() == nullptr)
        return 0;
    std::unique_ptr<CMemoryStream> stream(g_pStore->GetApplicationSource()->Open(name));
    if (stream == nullptr)
        return 0;
    // The file's bytes, not its name, go to the shell; the terminator lets ShellExecuteA take the
    // buffer as a C string, and the stream is released before the call.
    std::vector<char> link(stream->GetBuffer(), stream->GetBuffer() + stream->GetSize());
    link.push_back('\0');
    stream.reset();
    ShellExecuteA(nullptr, "open", link.data(), nullptr, nullptr, SW_SHOW);
    return 0;
}

// The three that only read their arguments.
int getChilds(lua_State* L)
{
    return 0;
}

int getParent(lua_State* L)
{
    return 0;
}

int findObject(lua_State* L)
{
    return 0;
}
} // namespace

bool CUtilityLib::RandIntRange(i32 min, i32 max, double& result)
{
    // The arithmetic is in i64 so that max - min cannot overflow for extreme i32 values; the range
    // is capped at 32767 values, so min 0 and max 100000 give results 0..32766.
    i64 high = max;
    if (high - min >= 32767)
        high = static_cast<i64>(min) + 32766;
    // Only min greater than max fails: min 5 and max 3 leave high at 3 and return false; min equal
    // to max always gives min.
    if (min > high)
        return false;
    const i64 r = crt_rand();
    // r % (high + 1 - min) lies in 0..high-min, so adding min lands in min..high.
    result = static_cast<double>(min + r % (high + 1 - min));
    return true;
}

double CUtilityLib::Round(float value, i32 digits)
{
    // Zero digits adds 0.5 and truncates, so 2.5 gives 3.
    if (digits <= 0)
        return TruncToInt(static_cast<double>(value) + 0.5);
    i32 power = 1;
    for (i32 i = 0; i < digits; ++i)
        power *= 10;
    // With two digits, 1.236 becomes 123.6 + 0.5 = 124.1, which truncates to 124 and divides back
    // to 1.24.
    return TruncToInt(static_cast<double>(power) * value + 0.5) / static_cast<double>(power);
}

bool CUtilityLib::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Any slash, backslash or colon rejects the name, which shuts out drive letters and folder
    // parts.
    return name.find_first_of("/\\:") == std::string::npos;
}

namespace {
constexpr auto Table = LibTable(std::array{
    Bind<"getTime", NoTarget, getTime, 0>,
    Bind<"getIdleTime", NoTarget, getIdleTime, 0>,
    Bind<"degToRad", NoTarget, degToRad, 1>,
    Bind<"radToDeg", NoTarget, radToDeg, 1>,
    Bind<"rand", NoTarget, randomFraction, 0>,
    Bind<"randIntRange", NoTarget, randIntRange, 2>,
    Bind<"round", NoTarget, round, 1, 2>,
    Bind<"intersectsLines", NoTarget, intersectsLines, 8>,
    Bind<"appendCommand", Commands, CallWithValue<&CLuaMan::AppendCommand>, 1>,
    Bind<"deleteCommand", Commands, CallWithValue<&CLuaMan::DeleteCommand>, 1>,
    Bind<"scheduleCommand", NoTarget, scheduleCommand, 2>,
    Bind<"deleteScheduledCommand", Commands, CallWithValue<&CLuaMan::DeleteScheduledCommand>, 1>,
    Bind<"clearCommands", Commands, CallMember<&CLuaMan::ClearCommands>, 0>,
    Bind<"clearScheduledCommands", Commands, CallMember<&CLuaMan::ClearScheduledCommands>, 0>,
    Bind<"getStringByID", NoTarget, getStringByID, 1>,
    Bind<"fillGUIControlByCredits", NoTarget, fillGUIControlByCredits, 1>,
    Bind<"openLink", NoTarget, openLink, 1>,
    Bind<"getChilds", NoTarget, getChilds, 1>,
    Bind<"getParent", NoTarget, getParent, 1>,
    Bind<"findObject", NoTarget, findObject, 2>,
});
} // namespace

const CLibRow* const UtilityLibFunctions = Table.data();
