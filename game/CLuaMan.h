#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ISerializable.h"
#include "core/Types.h"
#include "game/CScriptFile.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

class CStream;

// One engine script library: its global name and its functions in the
// order they enter its table.
struct CLuaLibraryEntry {
    std::string name;
    std::vector<luaL_Reg> functions;
};

// Owner of the game's one Lua state: builds it with the standard libraries,
// the engine's script libraries and the type constants, runs script files
// and handler texts, keeps the deferred command lists, and saves and loads
// the whole state. Its argument readers are the ones every script library
// reads its arguments with.
class CLuaMan : public CSingleton, public ISerializable {
public:
    // Takes in the engine's 28 script libraries, in the order every state
    // built registers them.
    CLuaMan();
    ~CLuaMan() override;

    CLuaMan(const CLuaMan&) = delete;
    CLuaMan& operator=(const CLuaMan&) = delete;

    bool Init() override;

    // The manager's part of a saved game: a u32 byte count, then the
    // persisted globals. Load builds a new state aside and takes it only
    // when the whole part was read; only then do the command lists, which
    // belong to the old state, go.
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    bool InitLuaState();
    bool CloseLuaState();

    // Runs the text as a chunk (read past a UTF-8 byte order mark at its
    // start); an error is shown in a box and gives false.
    bool ExecuteString(const std::string& text);
    bool Call(int nargs, int nresults);
    void ReportLuaError();
    // Runs the files in order and stops at the first that fails (reported
    // with its name). The run keeps to its own copy of the list, so a
    // script may change the list it came from; when keepGoing is given it
    // is asked before each file, and a false ends the run (true then).
    bool RunScriptFiles(const std::vector<CScriptFile>& files, const std::function<bool()>& keepGoing = {});

    // Raw-copies every pair of the source table into the destination table.
    static void CopyTable(lua_State* L, int destination, int source);
    // Pushes a new empty table with room for as many pairs as the table at
    // the index holds, so that filling it never rehashes.
    static void NewTableSizedFor(lua_State* L, int source);

    // Deferred commands (the utility library).
    void AppendCommand(const std::string& text);
    void DeleteCommand(const std::string& text);
    void ClearCommands();
    void ScheduleCommand(float delay, const std::string& text);
    void DeleteScheduledCommand(const std::string& text);
    void ClearScheduledCommands();
    void ClearCommandQueues();
    void UpdateCommands();

    lua_State* GetState() const { return m_state; }
    const std::vector<CLuaLibraryEntry>& GetLibraries() const { return m_libraries; }

    // ------------------------------------------------- argument readers
    // Each reads the argument at the index of the running call in L. A
    // number argument (or a string that converts) is accepted; any other
    // value, a missing argument or a null state gives the default, or
    // leaves out untouched and returns false. A default is taken by const
    // reference, so that a modifiable variable as the last argument picks
    // the out form.
    //
    // Truncated toward zero to 64 bits with the low 32 bits kept: an ID of
    // 4294967295 (none) reads as -1.
    static int getInt(lua_State* L, int index, const int& defaultValue);
    static bool getInt(lua_State* L, int index, int& out);
    // Truncated toward zero to 32 bits (-2147483648 out of range).
    static int getIntTrunc(lua_State* L, int index, const int& defaultValue);
    // The truncating conversion kept as its 32-bit pattern.
    static bool getUInt(lua_State* L, int index, u32& out);
    // The nearest float.
    static float getFloat(lua_State* L, int index, const float& defaultValue);
    static bool getFloat(lua_State* L, int index, float& out);
    // Only a boolean is accepted.
    static bool getBool(lua_State* L, int index, const bool& defaultValue);
    static bool getBool(lua_State* L, int index, bool& out);
    // A string or a number (which becomes its text in its own stack slot),
    // up to its first zero byte.
    static bool getString(lua_State* L, int index, std::string& out);
    // A value in an argument's place that the reader cannot take (a text
    // that is no number where a number is read, a number where true or
    // false is) is told on standard error with the value the call goes on
    // with instead (the reader's default, or the out value left as it
    // was), which `used` holds as text:
    //     room.lua:7: object.setPosition argument 2 "abc" is not a number (0 used)
    // That value need not be the one a function takes for the argument
    // left out. An argument left out, or nil, is no mistake.
    static void ReportArgument(lua_State* L, int index, const char* needed, const std::string& used);
    // "<file>:<line>" of the script line running the library call (the
    // chunk as Lua names it when the line is in no script file), "" when
    // no script runs.
    static std::string ScriptPlace(lua_State* L);
    // "<library>.<function>" of the running library call.
    static std::string CalledFunction(lua_State* L);

    struct ScheduledCommand {
        u64 serial;
        std::string text;
    };
    // Both deferred command lists, kept aside while a load that may fail
    // runs, so that the game it leaves alone keeps its commands.
    struct CommandQueues {
        std::vector<std::string> commands;
        std::multimap<float, ScheduledCommand> scheduled;
    };
    CommandQueues GetCommandQueues() const { return {m_commands, m_scheduled}; }
    void SetCommandQueues(const CommandQueues& queues);

private:
    // A complete fresh state (standard libraries, type constants, engine
    // libraries, the "__perm" snapshot), or null.
    lua_State* CreateLuaState() const;
    static void RegisterTypeConstants(lua_State* L);
    void RegisterLibraries(lua_State* L) const;
    // Names the values of the library tables as permanents of saved states,
    // in the registry beside "__perm".
    void NameLibraryValues(lua_State* L) const;

    static int BuildStateProtected(lua_State* L);
    static int SaveProtected(lua_State* L);
    static int LoadProtected(lua_State* L);
    static void ReportError(lua_State* L);

    lua_State* m_state = nullptr;
    std::vector<std::string> m_commands;
    std::multimap<float, ScheduledCommand> m_scheduled;
    std::vector<CLuaLibraryEntry> m_libraries;
    // The file of each script text run (ScriptPlace).
    std::map<std::string, std::string> m_scriptFileNames;
    bool m_clearCommands = false;
    bool m_clearScheduled = false;
    std::set<std::string> m_skipCommands;
    std::set<std::string> m_skipScheduled;
    u64 m_nextSerial = 0;
};

extern CLuaMan* g_pLuaMan;
