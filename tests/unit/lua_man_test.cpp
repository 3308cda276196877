/*
 * Tests the script manager against its own clock, with message boxes caught by the simulated
 * platform. Covered are the constants and libraries of a fresh state, the "__perm" registry
 * snapshot of its first globals, and how errors are reported. Also covered are the command queue
 * and the scheduled commands timed by the clock's game time, the typed argument readers, and the
 * wide-text conversion checked against the published Windows-1252 table. Save and Load are checked
 * on live states, on fixed stored saves, on values that cannot be written, and on damaged streams.
 * Load replaces the Lua state, so fixture helpers added to it must be added again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/CBindableMemoryStream.h"
#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "game/LuaPersist.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"
#include "scriptlib/CScriptLib.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Owns the clock and the manager and points the global pointers at them, so script functions reach
// these objects.
class LuaManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals point at the members before Init runs.
        g_pTimeMan = &m_clock;
        g_pLuaMan = &m_man;
        ASSERT_TRUE(m_man.Init());
        // The helpers go into the utility table of the state Init built. A Load makes a new state,
        // so they must be added again after one.
        AddTestFunctions();
        // Cleared so each test sees only the message boxes it caused.
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        // Cleared so nothing reaches the members after the fixture is destroyed.
        g_pLuaMan = nullptr;
        g_pTimeMan = nullptr;
    }

    // Script access to the command lists, as the utility library gives it.
    void AddTestFunctions()
    {
        // The utility table stays on top of the stack while Add stores functions in it, and is
        // popped at the end.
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
            // Argument 1 is the delay in seconds and argument 2 the command text.
            g_pLuaMan->ScheduleCommand(static_cast<float>(lua_tonumber(S, 1)), lua_tostring(S, 2));
            return 0;
        });
        Add(L, "clearScheduledCommands", [](lua_State*) {
            g_pLuaMan->ClearScheduledCommands();
            return 0;
        });
        lua_pop(L, 1);
    }

    // The target table must be on top of the stack. After the push it sits at -2, and lua_setfield
    // pops the function.
    static void Add(lua_State* L, const char* name, lua_CFunction function)
    {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
    }

    // Loads the clock from a stream holding two doubles, the second being the requested game time
    // in seconds.
    void SetGameTime(double seconds)
    {
        CMemoryStream stream(nullptr, 0, 64);
        const double times[2] = {0.0, seconds};
        stream.Write(times, sizeof(times));
        // Rewound so Load reads from the first byte.
        stream.Seek(0, 0);
        ASSERT_TRUE(m_clock.Load(&stream));
    }

    // Evaluates an expression and returns it as text through tostring, or "<error>" if it fails to
    // compile or run. The stack is set back to its height on entry.
    std::string Global(const char* expression)
    {
        lua_State* L = m_man.GetState();
        const int top = lua_gettop(L);
        luaL_loadstring(L, (std::string("return tostring(") + expression + ")").c_str());
        std::string value = lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<error>";
        lua_settop(L, top);
        return value;
    }

    // Each recorded box as "caption: text", in the order shown.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const sim::MessageBoxRecord& box : sim::MessageBoxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    CTimeMan m_clock;
    CLuaMan m_man;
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
    // layoutWindow holds two tables of its own, location and gui.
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
    // Stack from here: 1 is the snapshot, 2 is gotSprite, 3 is the snapshot's layoutWindow, 4 is
    // the global layoutWindow. So -4 below refers to the snapshot again.
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    lua_getfield(L, -1, "gotSprite");
    EXPECT_EQ(lua_tonumber(L, -1), 4);
    lua_getfield(L, -2, "layoutWindow");
    lua_getglobal(L, "layoutWindow");
    // The snapshot keeps the same table the global names, not a copy.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getfield(L, -4, "later");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

// Empty chunks and chunks that return values both succeed, and their results are dropped. Each
// failure shows one box captioned "Panic" and leaves the stack empty.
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
    // A syntax error names the chunk by its source and line.
    EXPECT_NE(boxes[0].find("Panic: [string \"x = = 1\"]:1:"), std::string::npos);
    // A level-0 error carries no position, so the text is just the message.
    EXPECT_EQ(boxes[1], "Panic: boom");
    // A non-string error value is reported as "Unknown error".
    EXPECT_EQ(boxes[2], "Panic: Unknown error");
}

// Files run in order and the first failure ends the run. a.lua has run, c.lua has not, and the
// empty file counts as a success. The failure adds a second box naming the file.
TEST_F(LuaManTest, RunScriptFilesStopsAtTheFirstFailure)
{
    const std::vector<CScriptFile> files = {{"a.lua", "a = true"}, {"empty.lua", ""}, {"b.lua", "error('bad', 0)"},
        {"c.lua", "c = true"}};
    EXPECT_FALSE(m_man.RunScriptFiles(files));
    EXPECT_EQ(Global("a"), "true");
    EXPECT_EQ(Global("c"), "nil");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Panic: bad", "Panic: Error in b.lua file"}));
    // The same files without the failing one succeed.
    EXPECT_TRUE(m_man.RunScriptFiles({files[0], files[1], files[3]}));
}

TEST_F(LuaManTest, QueuePass)
{
    // Appended during the pass: runs in the same pass.
    m_man.AppendCommand("log = (log or '') .. 'a' utility.appendCommand(\"log = log .. 'b'\")");
    // The command appends another during the pass, and that one runs before the pass ends, giving
    // "ab".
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
    // Both queued copies of the text are skipped, so the first pass logs only "y". The copy
    // appended afterwards runs in the second pass, giving "yx".
    m_man.DeleteCommand("log = log .. 'x'");
    m_man.UpdateCommands();
    m_man.AppendCommand("log = log .. 'x'");
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "yx");
}

// A command is due at the game time plus its delay and runs only once the clock is strictly past
// that. At 10 nothing runs. At 10.5 'z' (due 10.0) runs. At 11.0 'a' and 'b' (due 11.0) wait. At
// 11.25 both run in the order scheduled.
TEST_F(LuaManTest, ScheduledPassTiming)
{
    SetGameTime(10.0);
    m_man.ExecuteString("log = ''");
    m_man.ScheduleCommand(0.0f, "log = log .. 'z'"); // due strictly after now
    m_man.ScheduleCommand(1.0f, "log = log .. 'a'");
    m_man.ScheduleCommand(1.0f, "log = log .. 'b'"); // same key: after 'a'
    // A NaN delay never becomes due.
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
    // Scheduled at 11.25 and due 11.75, it runs at 12.0 and schedules '2' due 12.0. That is not
    // strictly past 12.0, so '2' waits until 12.5.
    m_man.ScheduleCommand(0.5f, "log = log .. '1' utility.scheduleCommand(0, \"log = log .. '2'\")");
    SetGameTime(12.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "1");
    SetGameTime(12.5);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "12");

    // One deletion suppresses one due run.
    m_man.ExecuteString("log = ''");
    // Due 12.5 and 12.6, both are past at 13.0, but the one deletion suppresses one of the two
    // runs.
    m_man.ScheduleCommand(0.0f, "log = log .. 'd'");
    m_man.ScheduleCommand(0.1f, "log = log .. 'd'");
    m_man.DeleteScheduledCommand("log = log .. 'd'");
    SetGameTime(13.0);
    m_man.UpdateCommands();
    EXPECT_EQ(Global("log"), "d");
}

// At 2.0, '1' (due 1.0) and '2' (due 1.1) are both due, but '1' clears the schedule as it runs, so
// '2' and '3' (due 6.0) never run.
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
    // The trailing numbers are the stack indices the checks below read.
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

    // getInt truncates to 64 bits and keeps the low 32. 4294967295 becomes -1, 2^32 becomes 0, and
    // 2^63 and NaN read as 0.
    EXPECT_EQ(CLuaMan::getInt(L, 1, 7), -1);
    EXPECT_EQ(CLuaMan::getInt(L, 2, 7), 0);
    EXPECT_EQ(CLuaMan::getInt(L, 3, 7), -1);
    EXPECT_EQ(CLuaMan::getInt(L, 4, 7), 0);
    EXPECT_EQ(CLuaMan::getInt(L, 5, 7), 0);
    EXPECT_EQ(CLuaMan::getInt(L, 6, 7), 12);
    EXPECT_EQ(CLuaMan::getInt(L, 7, 7), 7);
    // An index above the stack top reads as missing and gives the default.
    EXPECT_EQ(CLuaMan::getInt(L, 20, 7), 7);
    int out = 3;
    // On failure the out form returns false and leaves its out value unchanged.
    EXPECT_FALSE(CLuaMan::getInt(L, 7, out));
    EXPECT_EQ(out, 3);

    // getIntTrunc converts straight to 32 bits. Out-of-range values and NaN read as INT_MIN.
    EXPECT_EQ(CLuaMan::getIntTrunc(L, 1, 7), INT_MIN);
    EXPECT_EQ(CLuaMan::getIntTrunc(L, 3, 7), -1);
    EXPECT_EQ(CLuaMan::getIntTrunc(L, 5, 7), INT_MIN);
    u32 unsignedOut = 0;
    // 2^31 keeps its bit pattern as unsigned.
    EXPECT_TRUE(CLuaMan::getUInt(L, 11, unsignedOut));
    EXPECT_EQ(unsignedOut, 0x80000000u);

    EXPECT_FLOAT_EQ(CLuaMan::getFloat(L, 3, 0.0f), -1.9f);
    // A boolean is no number, so the default is returned.
    EXPECT_EQ(CLuaMan::getFloat(L, 8, 2.5f), 2.5f);

    EXPECT_TRUE(CLuaMan::getBool(L, 8, false));
    EXPECT_FALSE(CLuaMan::getBool(L, 9, false)); // the number 1 is no boolean
    bool flag = false;
    EXPECT_FALSE(CLuaMan::getBool(L, 9, flag));

    std::string text = "old";
    // Reading a number as a string turns the stack slot itself into a string, as lua_tostring
    // does.
    EXPECT_TRUE(CLuaMan::getString(L, 9, text));
    EXPECT_EQ(text, "5");
    EXPECT_EQ(lua_type(L, 9), LUA_TSTRING);
    EXPECT_FALSE(CLuaMan::getString(L, 7, text));
    EXPECT_EQ(text, "5");
    // The text stops at the embedded zero byte, so "ab\0c" reads as "ab".
    EXPECT_TRUE(CLuaMan::getString(L, 10, text));
    EXPECT_EQ(text, "ab");
    lua_settop(L, 0);
}

// The published mapping of Windows-1252, the ANSI code page
// (tests/data/codepages/cp1252.txt, made by make-cp1252.sh beside it): the
// unit of each byte, -1 where the table leaves the byte undefined, -2 where
// the file does not say.
std::array<int, 256> PublishedCp1252()
{
    std::array<int, 256> units;
    // -2 marks bytes the file never lists; the test asserts none are left.
    units.fill(-2);
    std::ifstream in(ENGINE_SOURCE_DIR "/tests/data/codepages/cp1252.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and '#' comment lines are skipped.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string byte, unit;
        // The first two whitespace-separated fields are the byte and its unit in hex, or
        // "#UNDEFINED" in place of the unit.
        fields >> byte >> unit;
        // std::stoi in base 16 accepts the "0x" prefix. at() throws if a byte above 0xFF appears.
        units.at(static_cast<size_t>(std::stoi(byte, nullptr, 16))) = unit == "#UNDEFINED"
            ? -1
            : std::stoi(unit, nullptr, 16);
    }
    return units;
}

// The script libraries' one wide-text reader and writer against the code
// page's published mapping, over seeded random texts: any bytes (a zero
// among them) into wide text, any UTF-16 units (lone surrogates,
// characters outside the code page, zeros) back. Text after a zero is not
// read. The five bytes the table leaves undefined stand for the C1
// controls of the same value, both ways, as in Windows' own conversion;
// every other unit outside the code page is written as "_".
TEST_F(LuaManTest, WideTextReaderAndWriterFollowThePublishedCodePage)
{
    const std::array<int, 256> published = PublishedCp1252();
    ASSERT_EQ(std::count(published.begin(), published.end(), -2), 0) << "cp1252.txt leaves out bytes";
    // Exactly five bytes are undefined in the table.
    ASSERT_EQ(std::count(published.begin(), published.end(), -1), 5);
    std::array<char16_t, 256> unitOf{};
    std::map<char16_t, char> byteOf;
    for (int b = 0; b < 256; ++b) {
        // An undefined byte maps to the unit of its own value.
        unitOf[static_cast<size_t>(b)] = static_cast<char16_t>(
            published[static_cast<size_t>(b)] < 0 ? b : published[static_cast<size_t>(b)]);
        byteOf[unitOf[static_cast<size_t>(b)]] = static_cast<char>(b);
    }
    // 256 distinct units make the mapping one-to-one, so the expected writer is the exact inverse
    // of the expected reader.
    ASSERT_EQ(byteOf.size(), 256u);
    // Expected reading: each byte through the table, stopping at the first zero byte.
    auto expectedRead = [&](const std::string& bytes) {
        WString units;
        for (char c : bytes) {
            if (c == '\0')
                break;
            units.push_back(unitOf[static_cast<unsigned char>(c)]);
        }
        return units;
    };
    // Expected writing: each unit back to its byte, '_' for a unit with none, stopping at the
    // first zero unit.
    auto expectedWritten = [&](const WString& units) {
        std::string bytes;
        for (char16_t u : units) {
            if (u == 0)
                break;
            const auto found = byteOf.find(u);
            bytes.push_back(found == byteOf.end() ? '_' : found->second);
        }
        return bytes;
    };
    lua_State* L = m_man.GetState();
    // The pushed text is read back only up to its first zero byte.
    auto written = [&](const WString& units) {
        lua_settop(L, 0);
        CScriptLib::PushWideText(L, units);
        return std::string(lua_tostring(L, 1));
    };

    // U+20AC and the undefined U+0081 map to single bytes. Characters outside the code page and
    // lone surrogates each become '_'. A surrogate pair gives two underscores, so pairs are not
    // joined.
    const std::pair<WString, std::string> writes[] = {
        {u"\u20AC\u0081\u00FF", "\x80\x81\xFF"},
        {u"\u65E5\u672C!", "__!"},
        {u"\u0100\uFFFD\uFFFF", "___"},
        {WString(1, char16_t{0xD800}) + u"a" + WString(1, char16_t{0xDC00}), "_a_"},
        {u"\U0001F600", "__"},
    };
    for (const auto& [units, bytes] : writes)
        EXPECT_EQ(written(units), bytes);

    // A fixed seed makes every round repeatable.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> length(0, 24), byte(0, 255), unit(0, 0xFFFF), wide(0, 3);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(static_cast<size_t>(length(rng)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(byte(rng));
        lua_settop(L, 0);
        lua_pushlstring(L, bytes.data(), bytes.size());
        EXPECT_EQ(CScriptLib::ReadWideText(L, 1), expectedRead(bytes));

        WString units(static_cast<size_t>(length(rng)), u'\0');
        for (char16_t& u : units)
            u = static_cast<char16_t>(wide(rng) == 0 ? unit(rng) : byte(rng));
        EXPECT_EQ(written(units), expectedWritten(units));
    }
    lua_settop(L, 0);
}

// Every form of every reader, by the script manager's names: the argument
// is the value of a Lua expression ("none" leaves the argument out). A
// default form's result is the value; an out form's is "true <value>" or
// "false <untouched out>".
TEST_F(LuaManTest, ReaderFormsByCase)
{
    struct Case {
        const char* form;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        // getInt(index, default 7): 64-bit truncation, low 32 bits kept.
        {"getInt", "4294967295", "-1"},
        {"getInt", "4294967296", "0"},
        {"getInt", "4294967297.9", "1"},
        {"getInt", "-1.9", "-1"},
        {"getInt", "2^63", "0"},
        {"getInt", "-2^63", "0"},
        {"getInt", "0/0", "0"},
        {"getInt", "'12'", "12"},
        {"getInt", "' 0x10 '", "16"},
        {"getInt", "'12a'", "7"},
        {"getInt", "true", "7"},
        {"getInt", "{}", "7"},
        {"getInt", "nil", "7"},
        {"getInt", "none", "7"},
        // getInt(index, out 3)
        {"getInt&", "5.7", "true 5"},
        {"getInt&", "4294967295", "true -1"},
        {"getInt&", "'x'", "false 3"},
        {"getInt&", "none", "false 3"},
        // getIntTrunc(index, default 7): 32-bit truncation.
        {"getIntTrunc", "2147483647", "2147483647"},
        {"getIntTrunc", "2147483648", "-2147483648"},
        {"getIntTrunc", "4294967295", "-2147483648"},
        {"getIntTrunc", "-2147483648", "-2147483648"},
        {"getIntTrunc", "-2147483649", "-2147483648"},
        {"getIntTrunc", "-1.9", "-1"},
        {"getIntTrunc", "0/0", "-2147483648"},
        {"getIntTrunc", "1/0", "-2147483648"},
        {"getIntTrunc", "'-3.5'", "-3"},
        {"getIntTrunc", "false", "7"},
        {"getIntTrunc", "none", "7"},
        // getUInt(index, out 9): the truncation's 32-bit pattern.
        {"getUInt&", "7.9", "true 7"},
        {"getUInt&", "-1", "true 4294967295"},
        {"getUInt&", "2147483648", "true 2147483648"},
        {"getUInt&", "4294967295", "true 2147483648"},
        {"getUInt&", "'a'", "false 9"},
        {"getUInt&", "none", "false 9"},
        // getFloat(index, default 2.5): the nearest float.
        {"getFloat", "0.1", "0.100000001"},
        {"getFloat", "'1.5'", "1.5"},
        {"getFloat", "1e39", "inf"},
        {"getFloat", "-1.9", "-1.89999998"},
        {"getFloat", "true", "2.5"},
        {"getFloat", "none", "2.5"},
        // getFloat(index, out 2.5)
        {"getFloat&", "3", "true 3"},
        {"getFloat&", "{}", "false 2.5"},
        // getBool(index, default true): only a boolean counts.
        {"getBool", "false", "false"},
        {"getBool", "true", "true"},
        {"getBool", "0", "true"},
        {"getBool", "'false'", "true"},
        {"getBool", "nil", "true"},
        {"getBool", "none", "true"},
        // getBool(index, out true)
        {"getBool&", "false", "true false"},
        {"getBool&", "1", "false true"},
        // getString(index, out "old"): a string or a number, up to a zero byte.
        {"getString&", "'abc'", "true abc"},
        {"getString&", "''", "true "},
        {"getString&", "'ab\\0c'", "true ab"},
        {"getString&", "5", "true 5"},
        {"getString&", "1.5", "true 1.5"},
        {"getString&", "true", "false old"},
        {"getString&", "{}", "false old"},
        {"getString&", "nil", "false old"},
        {"getString&", "none", "false old"},
    };

    lua_State* L = m_man.GetState();
    // Runs one reader form on index 1 and renders the result as the case table spells it.
    auto read = [](lua_State* L, const std::string& form) -> std::string {
        auto result = [](bool accepted, const auto& value) {
            std::ostringstream text;
            // Nine significant digits are enough to show a float's exact value, so 0.1 shows as
            // 0.100000001.
            text << std::setprecision(9) << std::boolalpha << accepted << " " << value;
            return text.str();
        };
        if (form == "getInt")
            return std::to_string(CLuaMan::getInt(L, 1, 7));
        if (form == "getInt&") {
            int out = 3;
            const bool accepted = CLuaMan::getInt(L, 1, out);
            return result(accepted, out);
        }
        if (form == "getIntTrunc")
            return std::to_string(CLuaMan::getIntTrunc(L, 1, 7));
        if (form == "getUInt&") {
            u32 out = 9;
            const bool accepted = CLuaMan::getUInt(L, 1, out);
            return result(accepted, out);
        }
        if (form == "getFloat") {
            std::ostringstream text;
            text << std::setprecision(9) << CLuaMan::getFloat(L, 1, 2.5f);
            return text.str();
        }
        if (form == "getFloat&") {
            float out = 2.5f;
            const bool accepted = CLuaMan::getFloat(L, 1, out);
            return result(accepted, out);
        }
        if (form == "getBool")
            return CLuaMan::getBool(L, 1, true) ? "true" : "false";
        if (form == "getBool&") {
            bool out = true;
            const bool accepted = CLuaMan::getBool(L, 1, out);
            return result(accepted, out);
        }
        // Any other form is the out form of getString.
        std::string out = "old";
        const bool accepted = CLuaMan::getString(L, 1, out);
        return result(accepted, out);
    };
    for (const Case& c : cases) {
        lua_settop(L, 0);
        // With "none" the stack stays empty, so index 1 is missing.
        if (std::strcmp(c.argument, "none") != 0) {
            ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.argument).c_str()), 0) << c.argument;
            ASSERT_EQ(lua_gettop(L), 1);
        }
        EXPECT_EQ(read(L, c.form), c.expected) << c.form << "(" << c.argument << ")";
        // Without a state every form reads as for a missing argument.
        lua_settop(L, 0);
        // The null-state read is compared with a read of the now empty stack.
        EXPECT_EQ(read(nullptr, c.form), read(L, c.form)) << c.form;
    }
    lua_settop(L, 0);

    // Only the count test raises: a value of the wrong type reads as the
    // reader's default without a failure.
    const Case calls[] = {
        {"", "utility.degToRad('180')", "3.1415927410126"},
        {"", "utility.degToRad({})", "0"},
        {"", "utility.round('2.75', 1)", "2.8"},
        {"", "utility.round(true, 'x')", "0"},
        {"", "select(2, pcall(utility.degToRad))",
            "utility.degToRad: Invalid number of arguments (1 expected, 0 given)"},
        {"", "select(2, pcall(utility.degToRad, 1, 2))",
            "utility.degToRad: Invalid number of arguments (1 expected, 2 given)"},
        {"", "select(2, pcall(utility.round, 1, 2, 3))",
            "utility.round: Invalid number of arguments (1 or 2 expected, 3 given)"},
    };
    for (const Case& c : calls)
        EXPECT_EQ(Global(c.argument), c.expected) << c.argument;
}

// Made with no arguments, the manager holds the engine's 28 libraries in
// their registration order, each with its functions.
TEST(LuaManLibraries, MadeWithoutArgumentsHoldsTheLibrariesInOrder)
{
    // There are 28 names. Two carry a dot: the tables nested inside layoutWindow.
    const char* expected[] = {"object", "sprite", "text", "polygon", "polyline", "particleSystem", "camera", "utility",
        "gui", "cursor", "control", "textControl", "checkBox", "scrollBar", "progressBar", "listBox",
        "scrollableWindow", "layoutWindow", "layoutWindow.location", "layoutWindow.gui", "level", "location", "guiPack",
        "animation", "sound", "system", "game", "profile"};
    // The library list exists before any state is built.
    CLuaMan man;
    const std::vector<CLuaLibraryEntry>& libraries = man.GetLibraries();
    ASSERT_EQ(libraries.size(), std::size(expected));
    for (size_t i = 0; i < libraries.size(); ++i) {
        EXPECT_EQ(libraries[i].name, expected[i]) << i;
        EXPECT_FALSE(libraries[i].functions.empty()) << libraries[i].name;
    }

    // Every state it builds registers them.
    ASSERT_TRUE(man.InitLuaState());
    lua_State* L = man.GetState();
    ASSERT_EQ(luaL_dostring(L, "return type(profile.getCount), type(layoutWindow.gui.getItemIndex)"), 0);
    EXPECT_STREQ(lua_tostring(L, -2), "function");
    EXPECT_STREQ(lua_tostring(L, -1), "function");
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
    // Only the clock is cleared here. The other managers these functions use are never created in
    // this fixture. TearDown clears the clock again.
    g_pTimeMan = nullptr;
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Global(expression), expected) << expression;
}

namespace {

// Saves and then rewinds the stream, so the same stream can be handed straight to Load.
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
    // After this, counter is 1 and the upvalue secret is 41 at the time of the save.
    m_man.ExecuteString("bump() reveal()");
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    m_man.ExecuteString("function later() end counter = 100");

    SetGameTime(0.0);
    m_man.ScheduleCommand(1.0f, "queued = true");
    // Load replaces the state, which also loses the fixture helpers, so they are added again next.
    ASSERT_TRUE(m_man.Load(&stream));
    AddTestFunctions();
    EXPECT_EQ(Global("counter"), "1");
    EXPECT_EQ(Global("bump()"), "2");
    // The upvalue came back as 41, so one more call gives 42.
    EXPECT_EQ(Global("reveal()"), "42");
    EXPECT_EQ(Global("ring.self == ring"), "true");
    EXPECT_EQ(Global("kind"), "4");
    EXPECT_EQ(Global("later"), "nil");
    // The nil global was not saved, so the fresh state's print is kept.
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
    // Resumed with 10, it yielded 10. After the load, resuming with 5 gives 10 + 5 = 15.
    EXPECT_EQ(Global("select(2, coroutine.resume(co, 5))"), "15");
}

TEST_F(LuaManTest, LargeStateSurvivesSaveAndLoad)
{
    // Megabytes of script state, written in many blocks.
    ASSERT_TRUE(m_man.ExecuteString("big = {} for i = 1, 50000 do big[i] = {id = i, name = 'item' .. i} end"));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    // More than 2 MiB (1 << 21 bytes) of output.
    EXPECT_GT(stream.GetSize(), 1u << 21);
    m_man.ExecuteString("big = nil");
    ASSERT_TRUE(m_man.Load(&stream));
    EXPECT_EQ(Global("#big"), "50000");
    // Concatenation gives "item50000" followed by "1".
    EXPECT_EQ(Global("big[50000].name .. big[1].id"), "item500001");
}

// A state as games keep it when every library value they hold is reached
// through a global: library tables and functions under their global names,
// type constants, shared upvalues, a self-calling local function, a
// metatable, a cycle and a suspended coroutine. Tables are keyed by strings
// and numbers only, whose order in a table does not depend on addresses.
const char* const kGlobalsOnlyState = R"(
counter = 3
names = {"boat", "crate", gotSprite, 4, _VERSION, 1.5, true}
helpers = {lib = string, say = print, sound = sound, pairs = pairs, yield = coroutine.yield}
local shared = 0
function bump() shared = shared + 1 return shared end
function peek() return shared end
lookup = setmetatable({known = "yes"}, {__index = function(t, k) return k .. "?" end})
nested = {a = {b = {c = {"deep"}}}}
nested.a.back = nested
local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
factorial = fact
co = coroutine.create(function(a)
  local total = a
  while true do total = total + coroutine.yield(total) end
end)
coroutine.resume(co, 10)
bump()
)";

// A save of kGlobalsOnlyState kept on disk, compared byte for byte with what Save writes now.
const char* const kGlobalsOnlySave = ENGINE_SOURCE_DIR "/tests/data/saves/globals_only_state.bin";

TEST_F(LuaManTest, AStateOfGlobalsOnlyIsWrittenAsBeforeAndItsStoredSaveLoads)
{
    ASSERT_TRUE(m_man.ExecuteString(kGlobalsOnlyState));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(m_man.Save(&stream));
    const std::string written(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
    std::ifstream in(kGlobalsOnlySave, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(stored.empty()) << kGlobalsOnlySave;
    EXPECT_TRUE(written == stored) << "written " << written.size() << " bytes, stored " << stored.size();

    // The stored save, written before library values had names, loads.
    m_man.ExecuteString("counter, names, helpers, bump, peek, lookup, nested, factorial, co = nil");
    CBindableMemoryStream saved(const_cast<char*>(stored.data()), static_cast<u32>(stored.size()));
    ASSERT_TRUE(m_man.Load(&saved));
    EXPECT_EQ(Global("counter"), "3");
    EXPECT_EQ(Global("names[5] == _VERSION and names[3] == gotSprite and names[7]"), "true");
    EXPECT_EQ(Global("helpers.lib == string and helpers.say == print and helpers.yield == coroutine.yield"), "true");
    // shared was 1 at the save. bump makes it 2 and peek reads 2, so the sum is 4.
    EXPECT_EQ(Global("bump() + peek()"), "4");
    // The missing key goes to __index, which gives "other?".
    EXPECT_EQ(Global("lookup.known .. lookup.other"), "yesother?");
    EXPECT_EQ(Global("nested.a.back == nested and nested.a.b.c[1]"), "deep");
    EXPECT_EQ(Global("factorial(5)"), "120");
    EXPECT_EQ(Global("select(2, coroutine.resume(co, 5))"), "15");
    EXPECT_TRUE(Boxes().empty());
}

// Library values a script keeps in locals, upvalues and tables of its own
// are saved by their names and come back as the loaded state's own: the
// standard libraries' functions and files, and the engine libraries'
// functions, also those of the two tables inside layoutWindow.
TEST_F(LuaManTest, LibraryValuesKeptAnywhereSurviveSaveAndLoad)
{
    ASSERT_TRUE(m_man.ExecuteString(R"(
local insert, concat = table.insert, table.concat
bag = {}
function add(item) insert(bag, item) return concat(bag, ",") end
add("key")
guiKey = next(layoutWindow.gui)
kept = {
  out = io.stdout, write = io.stdout.write, mt = getmetatable(io.stdout),
  loader = package.loaders[2], play = sound.playMusic, show = layoutWindow.gui[guiKey],
  gsub = string.gsub, sin = math.sin,
}
)"));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(SaveTo(m_man, stream));
    EXPECT_TRUE(Boxes().empty());
    m_man.ExecuteString("bag, add, kept = nil");
    ASSERT_TRUE(m_man.Load(&stream));
    // The restored upvalues still point at table.insert and table.concat, and bag already held
    // "key".
    EXPECT_EQ(Global("add('lamp')"), "key,lamp");
    EXPECT_EQ(Global("kept.out == io.stdout and kept.write == io.stdout.write and kept.mt == getmetatable(io.stderr)"),
        "true");
    EXPECT_EQ(Global("kept.loader == package.loaders[2] and kept.play == sound.playMusic"), "true");
    EXPECT_EQ(Global("kept.show == layoutWindow.gui[guiKey] and kept.gsub == string.gsub and kept.sin == math.sin"),
        "true");
    // gsub returns the count of replacements as its second value, here 1.
    EXPECT_EQ(Global("select(2, kept.gsub('a-b', '-', '+'))"), "1");

    // The same state as saved by another run of the program: the names
    // are the same in every run.
    std::ifstream in(ENGINE_SOURCE_DIR "/tests/data/saves/library_values_state.bin", std::ios::binary);
    // The file holds only the Lua part of a save. Load expects a 4-byte count of the bytes that
    // follow, so one is prepended in host byte order.
    const std::string lua((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(lua.empty());
    std::string part(4, '\0');
    const u32 size = static_cast<u32>(lua.size());
    memcpy(part.data(), &size, 4);
    part += lua;
    m_man.ExecuteString("bag, add, kept = nil");
    CBindableMemoryStream stored(part.data(), static_cast<u32>(part.size()));
    ASSERT_TRUE(m_man.Load(&stored));
    EXPECT_EQ(Global("add('lamp')"), "key,lamp");
    EXPECT_EQ(Global("kept.out == io.stdout and kept.mt == getmetatable(io.stdout) and kept.sin == math.sin"), "true");
    EXPECT_EQ(Global("kept.show == layoutWindow.gui[guiKey] and kept.loader == package.loaders[2]"), "true");
    EXPECT_TRUE(Boxes().empty());
}

// Naming library values changes nothing for a state whose library values
// are all reached through globals: over random states of that kind, Save
// writes exactly what the writer writes with the globals' names alone.
TEST_F(LuaManTest, LibraryNamesLeaveSavesOfGlobalsAsTheyWere)
{
    // Builds a random value tree driven by a linear congruential generator seeded from its
    // argument. Values can be numbers, strings, booleans, library values, repeated references,
    // closures with upvalues, and tables with metatables. Below depth 3 only kinds 1 to 5 are
    // drawn, so recursion ends. Keys are only strings and small numbers.
    const char* const generator = R"(
local seed = ...
local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648 return seed % n + 1 end
local libraries = {print, pairs, type, string, math, table, sound, object, layoutWindow, gotSprite, gocSprite,
  _VERSION, coroutine.yield, unpack}
local made = {}
local function value(depth)
  local kind = rnd(depth > 3 and 5 or 9)
  if kind == 1 then return rnd(100) - 50
  elseif kind == 2 then return rnd(1000) / 8
  elseif kind == 3 then return "s" .. rnd(20)
  elseif kind == 4 then return libraries[rnd(#libraries)]
  elseif kind == 5 then return rnd(2) == 1
  elseif kind == 6 and #made > 0 then return made[rnd(#made)]
  elseif kind == 7 then
    local up = value(depth + 1)
    local f = function() return up end
    made[#made + 1] = f
    return f
  end
  local t = {}
  made[#made + 1] = t
  for i = 1, rnd(6) do
    t[rnd(2) == 1 and ("k" .. rnd(9)) or rnd(6)] = value(depth + 1)
  end
  if rnd(4) == 1 then setmetatable(t, {__index = value(depth + 1)}) end
  return t
end
random = value(0)
)";
    // Persists the globals using only the snapshot's names as permanents, for comparison with
    // Save.
    struct OldWriter {
        static int Run(lua_State* L)
        {
            // The target string arrives as light userdata at index 1 through lua_cpcall.
            std::string* out = static_cast<std::string*>(lua_touserdata(L, 1));
            lua_settop(L, 0);
            // value -> name from the globals' snapshot alone
            lua_newtable(L);
            lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
            lua_pushnil(L);
            // Each snapshot entry is stored reversed, value to name, in the table at index 1.
            // lua_rawset pops the copied key and the value, leaving the key for lua_next.
            while (lua_next(L, 2) != 0) {
                lua_pushvalue(L, -2);
                lua_rawset(L, 1);
            }
            // Popping the snapshot leaves the new table for the globals' copy at index 2.
            lua_pop(L, 1);
            lua_newtable(L);
            CLuaMan::CopyTable(L, 2, LUA_GLOBALSINDEX);
            persist(
                L,
                [](lua_State*, const void* data, size_t size, void* ud) {
                    static_cast<std::string*>(ud)->append(static_cast<const char*>(data), size);
                    return 0;
                },
                out);
            lua_settop(L, 0);
            return 0;
        }
    };
    lua_State* L = m_man.GetState();
    for (int seed = 1; seed <= 300; ++seed) {
        ASSERT_EQ(luaL_loadstring(L, generator), 0);
        lua_pushnumber(L, seed);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
        std::string before;
        ASSERT_EQ(lua_cpcall(L, OldWriter::Run, &before), 0) << lua_tostring(L, -1);
        CMemoryStream stream(nullptr, 0, 64);
        ASSERT_TRUE(m_man.Save(&stream));
        // The first four bytes of Save's output are the size count, which the direct writer does
        // not emit.
        const std::string now(reinterpret_cast<const char*>(stream.GetBuffer()) + 4, stream.GetSize() - 4);
        ASSERT_TRUE(now == before) << "seed " << seed << ": " << now.size() << " bytes, before " << before.size();
    }
}

TEST_F(LuaManTest, SaveFailsOnValuesItCannotWriteAndOnWriteErrors)
{
    // A function that coroutine.wrap made is no library value.
    m_man.ExecuteString("keep = 1 fmt = coroutine.wrap(function() end)");
    CMemoryStream stream(nullptr, 0, 64);
    EXPECT_FALSE(m_man.Save(&stream));
    // A failed save leaves the stream empty, the globals unchanged and the stack clean.
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Panic: Attempt to persist a C function (at fmt)"}));
    EXPECT_EQ(Global("keep"), "1");
    EXPECT_EQ(lua_gettop(m_man.GetState()), 0);

    m_man.ExecuteString("fmt = nil");
    sim::ClearMessageBoxes();
    m_man.ExecuteString("local wrapped = coroutine.wrap(function() end) function step() return wrapped() end");
    EXPECT_FALSE(m_man.Save(&stream));
    // The message gives the path to the value through the function's upvalue.
    EXPECT_EQ(Boxes(),
        (std::vector<std::string>{"Panic: Attempt to persist a C function (at step > upvalue wrapped)"}));
    m_man.ExecuteString("step = nil");
    char small[16];
    CBindableMemoryStream tooSmall(small, sizeof(small));
    // A 16-byte bound stream cannot hold the save, so Save fails.
    EXPECT_FALSE(m_man.Save(&tooSmall));
    CMemoryStream good(nullptr, 0, 64);
    // After the failures a normal save still succeeds.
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
    // Drops the last 9 bytes but corrects the count, so the size check passes and reading ends
    // inside the Lua data.
    std::vector<u8> shortened(good.begin(), good.end() - 9);
    const u32 inner = static_cast<u32>(shortened.size() - 4);
    memcpy(shortened.data(), &inner, 4);
    damaged.push_back(shortened);
    std::vector<u8> overlong = good;
    // A count far beyond the bytes present.
    const u32 huge = 0x7FFFFFFF;
    memcpy(overlong.data(), &huge, 4);
    damaged.push_back(overlong);
    // Flips one byte in every seven past the count.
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
    // At least the truncated and the overlong streams must fail.
    EXPECT_GE(failures, 2);

    CMemoryStream input(good.data(), static_cast<u32>(good.size()), 64);
    ASSERT_TRUE(m_man.Load(&input));
    EXPECT_EQ(Global("saved .. f()"), "yes7");
    // The saved state predates the marker, so a good Load drops it.
    EXPECT_EQ(Global("marker"), "nil");
}
