#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/CBindableMemoryStream.h"
#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"
#include "scriptlib/CScriptLib.h"
#include "scriptlib/ScriptLibraries.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

class LuaManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTimeMan = &m_clock;
        g_pLuaMan = &m_man;
        ASSERT_TRUE(m_man.Init());
        AddTestFunctions();
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        g_pLuaMan = nullptr;
        g_pTimeMan = nullptr;
    }

    // Script access to the command lists, as the utility library gives it.
    void AddTestFunctions()
    {
        lua_State* L = m_man.GetState();
        lua_getglobal(L, "utility");
        Add(L, "appendCommand", [](lua_State* S) {
            g_pLuaMan->AppendCommand(lua_tostring(S, 1));
            return 0;
        });
        Add(L, "clearCommands", [](lua_State*) {
            g_pLuaMan->ClearCommands();
            return 0;
        });
        Add(L, "scheduleCommand", [](lua_State* S) {
            g_pLuaMan->ScheduleCommand(static_cast<float>(lua_tonumber(S, 1)), lua_tostring(S, 2));
            return 0;
        });
        Add(L, "clearScheduledCommands", [](lua_State*) {
            g_pLuaMan->ClearScheduledCommands();
            return 0;
        });
        lua_pop(L, 1);
    }

    static void Add(lua_State* L, const char* name, lua_CFunction function)
    {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
    }

    void SetGameTime(double seconds)
    {
        CMemoryStream stream(nullptr, 0, 64);
        const double times[2] = {0.0, seconds};
        stream.Write(times, sizeof(times));
        stream.Seek(0, 0);
        ASSERT_TRUE(m_clock.Load(&stream));
    }

    std::string Global(const char* expression)
    {
        lua_State* L = m_man.GetState();
        const int top = lua_gettop(L);
        luaL_loadstring(L, (std::string("return tostring(") + expression + ")").c_str());
        std::string value = lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<error>";
        lua_settop(L, top);
        return value;
    }

    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const sim::MessageBoxRecord& box : sim::MessageBoxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    CTimeMan m_clock;
    CLuaMan m_man{ScriptLibraries()};
};

} // namespace

TEST_F(LuaManTest, StateHoldsConstantsLibrariesAndSnapshot)
{
    EXPECT_EQ(Global("gotGameObject"), "0");
    EXPECT_EQ(Global("gotProgressBar"), "18");
    EXPECT_EQ(Global("gotListBox"), "19");
    EXPECT_EQ(Global("gotDesktop"), "22");
    EXPECT_EQ(Global("gocProgressBar"), "524288");
    EXPECT_EQ(Global("gocListBox"), "262144");
    EXPECT_EQ(Global("gocDesktop"), "4194304");
    EXPECT_EQ(Global("type(layoutWindow.location) == 'table' and type(layoutWindow.gui) == 'table'"), "true");
    const char* libraries[] = {"object", "sprite", "text", "polygon", "polyline", "particleSystem", "camera", "utility",
        "gui", "cursor", "control", "textControl", "checkBox", "scrollBar", "progressBar", "listBox",
        "scrollableWindow", "layoutWindow", "level", "location", "guiPack", "animation", "sound", "system", "game",
        "profile"};
    for (const char* name : libraries)
        EXPECT_EQ(Global((std::string("type(") + name + ")").c_str()), "table") << name;

    // The snapshot names every global of the fresh state, nothing defined later.
    lua_State* L = m_man.GetState();
    m_man.ExecuteString("later = 1");
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    lua_getfield(L, -1, "gotSprite");
    EXPECT_EQ(lua_tonumber(L, -1), 4);
    lua_getfield(L, -2, "layoutWindow");
    lua_getglobal(L, "layoutWindow");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getfield(L, -4, "later");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(LuaManTest, ExecuteStringReportsErrorsAndKeepsTheStack)
{
    lua_State* L = m_man.GetState();
    EXPECT_TRUE(m_man.ExecuteString(""));
    EXPECT_TRUE(m_man.ExecuteString("return 1, 2, 3"));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_FALSE(m_man.ExecuteString("x = = 1"));
    EXPECT_FALSE(m_man.ExecuteString("error('boom', 0)"));
    EXPECT_FALSE(m_man.ExecuteString("error({})"));
    EXPECT_EQ(lua_gettop(L), 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("Panic: [string \"x = = 1\"]:1:"), std::string::npos);
    EXPECT_EQ(boxes[1], "Panic: boom");
    EXPECT_EQ(boxes[2], "Panic: Unknown error");
}

TEST_F(LuaManTest, RunScriptFilesStopsAtTheFirstFailure)
{
    const std::vector<CScriptFile> files = {{"a.lua", "a = true"}, {"empty.lua", ""}, {"b.lua", "error('bad', 0)"},
        {"c.lua", "c = true"}};
    EXPECT_FALSE(m_man.RunScriptFiles(files));
    EXPECT_EQ(Global("a"), "true");
    EXPECT_EQ(Global("c"), "nil");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Panic: bad", "Panic: Error in b.lua file"}));
    EXPECT_TRUE(m_man.RunScriptFiles({files[0], files[1], files[3]}));
}

TEST_F(LuaManTest, QueuePass)
{
    // Appended during the pass: runs in the same pass.
    m_man.AppendCommand("log = (log or '') .. 'a' utility.appendCommand(\"log = log .. 'b'\")");
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "ab");

    // Cleared before the pass: the first command still runs.
    m_man.ExecuteString("log = ''");
    m_man.AppendCommand("log = log .. '1'");
    m_man.AppendCommand("log = log .. '2'");
    m_man.ClearCommands();
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "1");

    // Cleared by a command: the pass stops after it.
    m_man.ExecuteString("log = ''");
    m_man.AppendCommand("log = log .. '1'");
    m_man.AppendCommand("log = log .. '2' utility.clearCommands()");
    m_man.AppendCommand("log = log .. '3'");
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "12");

    // Deleted: every command with the text is skipped in the next pass.
    m_man.ExecuteString("log = ''");
    m_man.AppendCommand("log = log .. 'x'");
    m_man.AppendCommand("log = log .. 'y'");
    m_man.AppendCommand("log = log .. 'x'");
    m_man.DeleteCommand("log = log .. 'x'");
    m_man.UpdateCommands();
    m_man.AppendCommand("log = log .. 'x'");
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "yx");
}

TEST_F(LuaManTest, ScheduledPassTiming)
{
    SetGameTime(10.0);
    m_man.ExecuteString("log = ''");
    m_man.ScheduleCommand(0.0f, "log = log .. 'z'"); // due strictly after now
    m_man.ScheduleCommand(1.0f, "log = log .. 'a'");
    m_man.ScheduleCommand(1.0f, "log = log .. 'b'"); // same key: after 'a'
    m_man.ScheduleCommand(NAN, "log = log .. 'never'");
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "");
    SetGameTime(10.5);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "z");
    SetGameTime(11.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "z");
    SetGameTime(11.25);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "zab");

    // Scheduled during the pass with no delay: a later frame.
    m_man.ExecuteString("log = ''");
    m_man.ScheduleCommand(0.5f, "log = log .. '1' utility.scheduleCommand(0, \"log = log .. '2'\")");
    SetGameTime(12.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "1");
    SetGameTime(12.5);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "12");

    // One deletion suppresses one due run.
    m_man.ExecuteString("log = ''");
    m_man.ScheduleCommand(0.0f, "log = log .. 'd'");
    m_man.ScheduleCommand(0.1f, "log = log .. 'd'");
    m_man.DeleteScheduledCommand("log = log .. 'd'");
    SetGameTime(13.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "d");
}

TEST_F(LuaManTest, ClearingScheduledCommands)
{
    SetGameTime(1.0);
    m_man.ExecuteString("log = ''");
    m_man.ScheduleCommand(0.0f, "log = log .. '1' utility.clearScheduledCommands()");
    m_man.ScheduleCommand(0.1f, "log = log .. '2'");
    m_man.ScheduleCommand(5.0f, "log = log .. '3'");
    SetGameTime(2.0);
    m_man.UpdateCommands();
    SetGameTime(10.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "1");

    // Nothing due: everything goes at once.
    m_man.ScheduleCommand(1.0f, "log = log .. '4'");
    m_man.ClearScheduledCommands();
    m_man.UpdateCommands();
    SetGameTime(20.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "1");
}

TEST_F(LuaManTest, ArgumentReaders)
{
    lua_State* L = m_man.GetState();
    lua_settop(L, 0);
    lua_pushnumber(L, 4294967295.0);          // 1
    lua_pushnumber(L, 4294967296.0);          // 2
    lua_pushnumber(L, -1.9);                  // 3
    lua_pushnumber(L, 9223372036854775808.0); // 4
    lua_pushnumber(L, NAN);                   // 5
    lua_pushstring(L, "12");                  // 6
    lua_newtable(L);                          // 7
    lua_pushboolean(L, 1);                    // 8
    lua_pushnumber(L, 5);                     // 9
    lua_pushlstring(L, "ab\0c", 4);           // 10
    lua_pushnumber(L, 2147483648.0);          // 11

    EXPECT_EQ(CScriptLib::ReadInt(L, 1, 7), -1);
    EXPECT_EQ(CScriptLib::ReadInt(L, 2, 7), 0);
    EXPECT_EQ(CScriptLib::ReadInt(L, 3, 7), -1);
    EXPECT_EQ(CScriptLib::ReadInt(L, 4, 7), 0);
    EXPECT_EQ(CScriptLib::ReadInt(L, 5, 7), 0);
    EXPECT_EQ(CScriptLib::ReadInt(L, 6, 7), 12);
    EXPECT_EQ(CScriptLib::ReadInt(L, 7, 7), 7);
    EXPECT_EQ(CScriptLib::ReadInt(L, 20, 7), 7);
    int out = 3;
    EXPECT_FALSE(CScriptLib::ReadInt(L, 7, out));
    EXPECT_EQ(out, 3);

    EXPECT_EQ(CScriptLib::ReadIntTrunc(L, 1, 7), INT_MIN);
    EXPECT_EQ(CScriptLib::ReadIntTrunc(L, 3, 7), -1);
    EXPECT_EQ(CScriptLib::ReadIntTrunc(L, 5, 7), INT_MIN);
    u32 unsignedOut = 0;
    EXPECT_TRUE(CScriptLib::ReadUInt(L, 11, unsignedOut));
    EXPECT_EQ(unsignedOut, 0x80000000u);

    EXPECT_FLOAT_EQ(CScriptLib::ReadFloat(L, 3, 0.0f), -1.9f);
    EXPECT_EQ(CScriptLib::ReadFloat(L, 8, 2.5f), 2.5f);

    EXPECT_TRUE(CScriptLib::ReadBool(L, 8, false));
    EXPECT_FALSE(CScriptLib::ReadBool(L, 9, false)); // the number 1 is no boolean
    bool flag = false;
    EXPECT_FALSE(CScriptLib::ReadBool(L, 9, flag));

    std::string text = "old";
    EXPECT_TRUE(CScriptLib::ReadString(L, 9, text));
    EXPECT_EQ(text, "5");
    EXPECT_EQ(lua_type(L, 9), LUA_TSTRING);
    EXPECT_FALSE(CScriptLib::ReadString(L, 7, text));
    EXPECT_EQ(text, "5");
    EXPECT_TRUE(CScriptLib::ReadString(L, 10, text));
    EXPECT_EQ(text, "ab");
    lua_settop(L, 0);
}

// Before the game has made a manager, or once it is gone, the script
// functions over it do nothing and read as nothing, without a failure.
TEST_F(LuaManTest, FunctionsOverAnAbsentManagerDoNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"game.isPaused()", "false"},
        {"game.isActive()", "false"},
        {"game.isActualPaused()", "false"},
        {"select('#', game.setPaused(true))", "0"},
        {"select('#', game.unloadUnusedResources())", "0"},
        {"select('#', game.deleteSave('x'))", "0"},
        {"system.isFullScreenMode()", "false"},
        {"select('#', system.setFullScreenMode(true))", "0"},
        {"select('#', system.exit())", "0"},
        {"profile.getCount()", "0"},
        {"select('#', profile.save())", "0"},
        {"select('#', profile.load())", "0"},
        {"level.getCurrentName()", ""},
        {"level.getLoaderScreen()", ""},
        {"select('#', level.setLoaderScreen('x'))", "0"},
        {"select('#', level.unload())", "0"},
        {"select('#', location.clearClickQueue())", "0"},
        {"select('#', gui.clearClickQueue())", "0"},
        {"cursor.isVisible()", "false"},
        {"cursor.isLocked()", "false"},
        {"select('#', cursor.setVisible(true))", "0"},
    };
    g_pTimeMan = nullptr;
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Global(expression), expected) << expression;
}

namespace {

bool SaveTo(CLuaMan& man, CMemoryStream& stream)
{
    const bool ok = man.Save(&stream);
    stream.Seek(0, 0);
    return ok;
}

} // namespace

TEST_F(LuaManTest, SaveAndLoadRestoreTheGlobals)
{
    ASSERT_TRUE(m_man.RunScriptFiles({{"game.lua",
        "counter = 0\n"
        "function bump() counter = counter + 1 return counter end\n"
        "local secret = 40\n"
        "function reveal() secret = secret + 1 return secret end\n"
        "ring = {} ring.self = ring\n"
        "kind = gotSprite\n"
        "print = nil\n"}}));
    m_man.ExecuteString("bump() reveal()");
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    m_man.ExecuteString("function later() end counter = 100");

    SetGameTime(0.0);
    m_man.ScheduleCommand(1.0f, "queued = true");
    ASSERT_TRUE(m_man.Load(&stream));
    AddTestFunctions();
    EXPECT_EQ(Global("counter"), "1");
    EXPECT_EQ(Global("bump()"), "2");
    EXPECT_EQ(Global("reveal()"), "42");
    EXPECT_EQ(Global("ring.self == ring"), "true");
    EXPECT_EQ(Global("kind"), "4");
    EXPECT_EQ(Global("later"), "nil");
    EXPECT_EQ(Global("type(print)"), "function"); // the fresh value stays
    EXPECT_EQ(Global("type(layoutWindow.gui)"), "table");
    EXPECT_EQ(lua_gettop(m_man.GetState()), 0);

    // The command lists went with the old state.
    SetGameTime(5.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("queued"), "nil");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LuaManTest, SuspendedCoroutineSurvivesSaveAndLoad)
{
    ASSERT_TRUE(m_man.ExecuteString("co = coroutine.create(function(a)\n"
                                    "  local total = a\n"
                                    "  while true do total = total + coroutine.yield(total) end\n"
                                    "end)\n"
                                    "coroutine.resume(co, 10)"));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    ASSERT_TRUE(m_man.Load(&stream));
    EXPECT_EQ(Global("select(2, coroutine.resume(co, 5))"), "15");
}

TEST_F(LuaManTest, LargeStateSurvivesSaveAndLoad)
{
    // Megabytes of script state, written in many blocks.
    ASSERT_TRUE(m_man.ExecuteString("big = {} for i = 1, 50000 do big[i] = {id = i, name = 'item' .. i} end"));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    EXPECT_GT(stream.GetSize(), 1u << 21);
    m_man.ExecuteString("big = nil");
    ASSERT_TRUE(m_man.Load(&stream));
    EXPECT_EQ(Global("#big"), "50000");
    EXPECT_EQ(Global("big[50000].name .. big[1].id"), "item500001");
}

TEST_F(LuaManTest, SaveFailsOnValuesItCannotWriteAndOnWriteErrors)
{
    m_man.ExecuteString("keep = 1 fmt = string.format");
    CMemoryStream stream(nullptr, 0, 64);
    EXPECT_FALSE(m_man.Save(&stream));
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Panic: Attempt to persist a C function"}));
    EXPECT_EQ(Global("keep"), "1");
    EXPECT_EQ(lua_gettop(m_man.GetState()), 0);

    m_man.ExecuteString("fmt = nil");
    char small[16];
    CBindableMemoryStream tooSmall(small, sizeof(small));
    EXPECT_FALSE(m_man.Save(&tooSmall));
    CMemoryStream good(nullptr, 0, 64);
    EXPECT_TRUE(m_man.Save(&good));
}

TEST_F(LuaManTest, DamagedStreamLeavesTheRunningStateIntact)
{
    m_man.ExecuteString("saved = 'yes' function f() return 7 end");
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    const std::vector<u8> good(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    lua_State* running = nullptr;

    // Truncated inside the Lua part, a count beyond the data, flipped bytes.
    std::vector<std::vector<u8>> damaged;
    std::vector<u8> shortened(good.begin(), good.end() - 9);
    const u32 inner = static_cast<u32>(shortened.size() - 4);
    memcpy(shortened.data(), &inner, 4);
    damaged.push_back(shortened);
    std::vector<u8> overlong = good;
    const u32 huge = 0x7FFFFFFF;
    memcpy(overlong.data(), &huge, 4);
    damaged.push_back(overlong);
    for (size_t at = 4; at < good.size(); at += 7) {
        std::vector<u8> flipped = good;
        flipped[at] ^= 0x5A;
        damaged.push_back(flipped);
    }
    int failures = 0;
    for (const std::vector<u8>& bytes : damaged) {
        // A flip inside a string's text loads fine and replaces the state.
        m_man.ExecuteString("marker = 'still here'");
        running = m_man.GetState();
        CMemoryStream input(bytes.data(), static_cast<u32>(bytes.size()), 64);
        if (!m_man.Load(&input)) {
            ++failures;
            EXPECT_EQ(m_man.GetState(), running);
            EXPECT_EQ(Global("marker"), "still here");
        }
    }
    EXPECT_GE(failures, 2);

    CMemoryStream input(good.data(), static_cast<u32>(good.size()), 64);
    ASSERT_TRUE(m_man.Load(&input));
    EXPECT_EQ(Global("saved .. f()"), "yes7");
    EXPECT_EQ(Global("marker"), "nil");
}
