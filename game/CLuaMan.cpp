#include "game/CLuaMan.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CMistakePlace.h"
#include "core/CStream.h"
#include "core/CTimeMan.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "game/LuaPersist.h"
#include "scene/GameObjectTypes.h"
#include "scene/ScriptHandler.h"
// Included from a higher floor: the script manager registers the script libraries, whose functions act on every
// floor up to the GUI's, so they are built above it; their list is reached through this one function.
#include "scriptlib/ScriptLibraries.h"

extern "C" {
#include <lualib.h>
}

CLuaMan* g_pLuaMan = nullptr;

namespace {

// The game clock's game time in seconds; stands still while paused.
double GameTime()
{
    return g_pTimeMan != nullptr ? g_pTimeMan->GetGameTime() : 0.0;
}

// The standard libraries whose tables hold functions a script may keep
// anywhere (`local insert = table.insert`). "package" comes after the
// engine's libraries, whose tables package.loaded holds too.
const char* const kStandardLibraries[] = {"coroutine", "debug", "io", "math", "os", "string", "table"};

// Registry key of the names of library values (value -> dotted name).
const char* const kLibraryNamesKey = "__perm_lib";

// A key of a library table that can be part of a name.
struct FieldKey {
    bool number;
    lua_Number value;
    std::string text;
};

// Marks the value on top as visited in the table at seen; answers whether
// it was visited before.
bool Visited(lua_State* L, int seen)
{
    lua_pushvalue(L, -1);
    lua_rawget(L, seen);
    const bool before = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!before) {
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, seen);
    }
    return before;
}

// Gives the value on top the name unless it has one already.
void NameOnce(lua_State* L, int names, const std::string& name)
{
    lua_pushvalue(L, -1);
    lua_rawget(L, names);
    const bool named = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!named) {
        lua_pushvalue(L, -1);
        lua_pushstring(L, name.c_str());
        lua_rawset(L, names);
    }
}

void NameFields(lua_State* L, int names, int seen, const std::string& prefix);
void NameValue(lua_State* L, int names, int seen, const std::string& name);

// Names what a library function written in C keeps in its upvalues and
// hands out: `next` of `pairs`, the iterator of `ipairs`, which a coroutine
// suspended inside such a loop holds.
void NameUpvalues(lua_State* L, int names, int seen, const std::string& name)
{
    if (!lua_iscfunction(L, -1))
        return;
    for (int i = 1; lua_getupvalue(L, -1, i) != nullptr; ++i) {
        NameValue(L, names, seen, name + ":upvalue" + std::to_string(i));
        lua_pop(L, 1);
    }
}

// Names the value on top: a function or a userdata by the name, a
// userdata's metatable and its fields after it, a table not visited yet
// field by field.
void NameValue(lua_State* L, int names, int seen, const std::string& name)
{
    const int type = lua_type(L, -1);
    if (type == LUA_TFUNCTION) {
        NameOnce(L, names, name);
        NameUpvalues(L, names, seen, name);
    } else if (type == LUA_TUSERDATA) {
        NameOnce(L, names, name);
        if (lua_getmetatable(L, -1)) {
            if (!Visited(L, seen)) {
                NameOnce(L, names, name + ":metatable");
                NameFields(L, names, seen, name + ":metatable");
            }
            lua_pop(L, 1);
        }
    } else if (type == LUA_TTABLE && !Visited(L, seen)) {
        NameFields(L, names, seen, name);
    }
}

// Names what the table on top holds under string and whole-number keys,
// in sorted key order, so that every fresh state names its values alike.
void NameFields(lua_State* L, int names, int seen, const std::string& prefix)
{
    const int table = lua_gettop(L);
    std::vector<FieldKey> keys;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            keys.push_back({false, 0, std::string(text, length)});
        } else if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number value = lua_tonumber(L, -1);
            if (value == std::floor(value) && std::fabs(value) < 1e15)
                keys.push_back({true, value, "[" + std::to_string(static_cast<long long>(value)) + "]"});
        }
    }
    std::sort(keys.begin(), keys.end(), [](const FieldKey& a, const FieldKey& b) {
        if (a.number != b.number)
            return b.number;
        return a.number ? a.value < b.value : a.text < b.text;
    });
    for (const FieldKey& key : keys) {
        if (key.number)
            lua_pushnumber(L, key.value);
        else
            lua_pushlstring(L, key.text.data(), key.text.size());
        lua_rawget(L, table);
        NameValue(L, names, seen, key.number ? prefix + key.text : prefix + "." + key.text);
        lua_pop(L, 1);
    }
}

struct SaveJob {
    std::string* bytes;
    bool stackInvalid;
};

struct LoadJob {
    const char* data;
    size_t size;
};

// Collects the stream in memory, which grows geometrically: a large state
// is written in many blocks.
int PersistWriter(lua_State*, const void* data, size_t size, void* ud)
{
    std::string* bytes = static_cast<std::string*>(ud);
    if (size > UINT32_MAX - bytes->size())
        return -1;
    try {
        bytes->append(static_cast<const char*>(data), size);
        return 0;
    } catch (...) {
        return -1;
    }
}

// The number at the argument through the conversion into out; false, with
// out untouched, when there is none. A value that is no number is reported
// with out's value, which the call then goes on with.
template <class T, class Convert>
bool ReadConverted(lua_State* L, int index, T& out, Convert convert)
{
    if (L == nullptr)
        return false;
    if (!lua_isnumber(L, index)) {
        CLuaMan::ReportArgument(L, index, "a number", Format("%.14g", static_cast<double>(out)));
        return false;
    }
    out = convert(lua_tonumber(L, index));
    return true;
}

// The value the out form of a reader gives, or the default.
template <class T, bool (*Read)(lua_State*, int, T&)>
T ReadOrDefault(lua_State* L, int index, T value)
{
    Read(L, index, value);
    return value;
}

// A script's text past the UTF-8 byte order mark that some editors put at
// the start of a file, which Lua would take for a symbol.
const char* PastByteOrderMark(const std::string& text)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.c_str() + 3 : text.c_str();
}

} // namespace

CLuaMan::CLuaMan() : m_libraries(ScriptLibraries())
{
    // A mistake found in a value or an object that a script set is told at
    // the script line, which the floors below cannot see.
    CMistakePlace::SetScriptLineProvider([] {
        return g_pLuaMan != nullptr && g_pLuaMan->GetState() != nullptr ? ScriptPlace(g_pLuaMan->GetState())
                                                                        : std::string();
    });
    // The handlers of objects and animations run here.
    SetHandlerRunner([](const std::string& text) {
        if (g_pLuaMan != nullptr)
            g_pLuaMan->ExecuteString(text);
    });
}

CLuaMan::~CLuaMan()
{
    CloseLuaState();
}

bool CLuaMan::Init()
{
    m_initialised = InitLuaState();
    if (!m_initialised)
        Panic("Error creating LUA state");
    return m_initialised;
}

bool CLuaMan::InitLuaState()
{
    CloseLuaState();
    m_state = CreateLuaState();
    return m_state != nullptr;
}

bool CLuaMan::CloseLuaState()
{
    if (m_state != nullptr) {
        lua_close(m_state);
        m_state = nullptr;
    }
    return true;
}

lua_State* CLuaMan::CreateLuaState() const
{
    lua_State* L = luaL_newstate();
    if (L == nullptr)
        return nullptr;
    if (lua_cpcall(L, BuildStateProtected, const_cast<CLuaMan*>(this)) != 0) {
        lua_close(L);
        return nullptr;
    }
    lua_settop(L, 0);
    return L;
}

int CLuaMan::BuildStateProtected(lua_State* L)
{
    const CLuaMan* self = static_cast<const CLuaMan*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_openlibs(L);
    RegisterTypeConstants(L);
    self->RegisterLibraries(L);
    // Every global present now is a permanent of saved states.
    lua_settop(L, 0);
    NewTableSizedFor(L, LUA_GLOBALSINDEX);
    CopyTable(L, 1, LUA_GLOBALSINDEX);
    // A coroutine suspended by coroutine.yield holds that function on its
    // stack; naming it here lets such coroutines be saved. The dotted name
    // can be no global of the snapshot.
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "yield");
    lua_setfield(L, 1, "coroutine.yield");
    lua_pop(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "__perm");
    self->NameLibraryValues(L);
    return 0;
}

void CLuaMan::NameLibraryValues(lua_State* L) const
{
    // A script keeps library functions in locals, upvalues and tables of
    // its own, and pure-Lua libraries keep the standard files (io.stdout)
    // too: each is named by where it lies at start, so that a save writes
    // its name. The globals keep their own names (see SaveProtected): they
    // are not walked again, nor is any table reached through a global.
    lua_settop(L, 0);
    lua_newtable(L); // 1: value -> name
    lua_newtable(L); // 2: tables visited
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_istable(L, -1))
            Visited(L, 2);
        lua_pop(L, 1);
    }
    std::vector<std::string> roots(std::begin(kStandardLibraries), std::end(kStandardLibraries));
    for (const CLuaLibraryEntry& library : m_libraries)
        if (library.name.find('.') == std::string::npos)
            roots.push_back(library.name);
    roots.push_back("package");
    for (const std::string& root : roots) {
        lua_getfield(L, LUA_GLOBALSINDEX, root.c_str());
        if (lua_istable(L, -1))
            NameFields(L, 1, 2, root);
        lua_pop(L, 1);
    }
    // The global functions keep their names; what they keep is named here.
    std::vector<std::string> functions;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
            functions.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(functions.begin(), functions.end());
    for (const std::string& function : functions) {
        lua_getfield(L, LUA_GLOBALSINDEX, function.c_str());
        NameUpvalues(L, 1, 2, function);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kLibraryNamesKey);
}

void CLuaMan::RegisterTypeConstants(lua_State* L)
{
    // Type ids in id order, then class bits in the same order, except that
    // the list box's bit is set before the progress bar's (the two bits are
    // swapped against 1 << type id).
    const GameObjectTypeInfo* types = GetGameObjectTypes();
    for (i32 id = 0; id < TypeIdCount; ++id) {
        lua_pushnumber(L, types[id].typeId);
        lua_setfield(L, LUA_GLOBALSINDEX, (std::string("got") + types[id].scriptName).c_str());
    }
    for (i32 i = 0; i < TypeIdCount; ++i) {
        const i32 id = i == TypeIdProgressBar ? TypeIdListBox : i == TypeIdListBox ? TypeIdProgressBar : i;
        lua_pushnumber(L, types[id].classBit);
        lua_setfield(L, LUA_GLOBALSINDEX, (std::string("goc") + types[id].scriptName).c_str());
    }
}

void CLuaMan::RegisterLibraries(lua_State* L) const
{
    // Each function enters its library's table behind its boundary, in row
    // order; luaL_register makes the table with room for all of them.
    std::vector<luaL_Reg> functions;
    for (const CLuaLibraryEntry& library : m_libraries) {
        functions.assign(library.functions.begin(), library.functions.end());
        functions.push_back({nullptr, nullptr});
        luaL_register(L, library.name.c_str(), functions.data());
        lua_pop(L, 1);
    }
}

void CLuaMan::CopyTable(lua_State* L, int destination, int source)
{
    // Relative indices would move while pairs are pushed.
    if (destination < 0 && destination > LUA_REGISTRYINDEX)
        destination = lua_gettop(L) + destination + 1;
    if (source < 0 && source > LUA_REGISTRYINDEX)
        source = lua_gettop(L) + source + 1;
    const int depth = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, source) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, destination);
    }
    if (lua_gettop(L) != depth)
        Panic("Invald stack size");
}

void CLuaMan::NewTableSizedFor(lua_State* L, int source)
{
    if (source < 0 && source > LUA_REGISTRYINDEX)
        source = lua_gettop(L) + source + 1;
    int pairs = 0;
    lua_pushnil(L);
    while (lua_next(L, source) != 0) {
        lua_pop(L, 1);
        ++pairs;
    }
    lua_createtable(L, 0, pairs);
}

// ------------------------------------------------------------- running code

void CLuaMan::ReportError(lua_State* L)
{
    if (lua_gettop(L) > 0 && lua_isstring(L, -1))
        Panic(lua_tostring(L, -1));
    else
        Panic("Unknown error");
    if (lua_gettop(L) > 0)
        lua_pop(L, 1);
}

void CLuaMan::ReportLuaError()
{
    if (m_state != nullptr)
        ReportError(m_state);
}

bool CLuaMan::Call(int nargs, int nresults)
{
    if (m_state == nullptr)
        return false;
    if (lua_pcall(m_state, nargs, nresults, 0) != 0) {
        ReportLuaError();
        return false;
    }
    return true;
}

bool CLuaMan::ExecuteString(const std::string& text)
{
    if (text.empty())
        return true;
    if (m_state == nullptr)
        return false;
    lua_State* L = m_state;
    // The chunk's results are dropped, so that handlers never pile up
    // values on the main stack.
    const int top = lua_gettop(L);
    bool ok = false;
    if (luaL_loadstring(L, PastByteOrderMark(text)) != 0)
        ReportLuaError();
    else
        ok = Call(0, LUA_MULTRET);
    if (m_state == L)
        lua_settop(L, top);
    return ok;
}

bool CLuaMan::RunScriptFiles(const std::vector<CScriptFile>& files, const std::function<bool()>& keepGoing)
{
    const std::vector<CScriptFile> snapshot = files;
    for (const CScriptFile& file : snapshot) {
        if (keepGoing && !keepGoing())
            return true;
        // Lua knows the file's functions by the text they were made from
        // (past a byte order mark, as it is run); a mistake found in one
        // names the file by it.
        if (!file.GetText().empty())
            m_scriptFileNames[PastByteOrderMark(file.GetText())] = file.GetFileName();
        if (!ExecuteString(file.GetText())) {
            Panic(Format("Error in %s file", file.GetFileName().c_str()));
            return false;
        }
    }
    return true;
}

// ----------------------------------------------------------------- commands

void CLuaMan::AppendCommand(const std::string& text)
{
    m_commands.push_back(text);
}

void CLuaMan::DeleteCommand(const std::string& text)
{
    m_skipCommands.insert(text);
}

void CLuaMan::ClearCommands()
{
    m_clearCommands = true;
}

void CLuaMan::ScheduleCommand(float delay, const std::string& text)
{
    const float now = static_cast<float>(GameTime());
    float key = static_cast<float>(static_cast<double>(now) + static_cast<double>(delay));
    // A NaN key would break the order of the list; such a command is never due.
    if (std::isnan(key))
        key = HUGE_VALF;
    // Inserted after every entry with an equal key.
    m_scheduled.emplace(key, ScheduledCommand{m_nextSerial++, text});
}

void CLuaMan::DeleteScheduledCommand(const std::string& text)
{
    m_skipScheduled.insert(text);
}

void CLuaMan::ClearScheduledCommands()
{
    m_clearScheduled = true;
}

void CLuaMan::ClearCommandQueues()
{
    m_commands.clear();
    m_scheduled.clear();
}

void CLuaMan::SetCommandQueues(const CommandQueues& queues)
{
    m_commands = queues.commands;
    m_scheduled = queues.scheduled;
}

void CLuaMan::UpdateCommands()
{
    // Queue pass: commands appended meanwhile run in the same pass.
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const std::string text = m_commands[i];
        if (m_skipCommands.count(text) == 0)
            ExecuteString(text);
        if (m_clearCommands)
            break;
    }
    m_commands.clear();
    m_clearCommands = false;
    m_skipCommands.clear();

    // Scheduled pass: entries strictly earlier than now, in key order.
    const float now = static_cast<float>(GameTime());
    while (!m_scheduled.empty()) {
        auto first = m_scheduled.begin();
        if (!(first->first < now))
            break;
        const float key = first->first;
        const u64 serial = first->second.serial;
        const std::string text = first->second.text;
        if (m_skipScheduled.count(text) == 0)
            ExecuteString(text);
        if (m_clearScheduled)
            break;
        m_skipScheduled.erase(text);
        // The command may have changed the list; remove this very entry.
        auto range = m_scheduled.equal_range(key);
        for (auto entry = range.first; entry != range.second; ++entry) {
            if (entry->second.serial == serial) {
                m_scheduled.erase(entry);
                break;
            }
        }
    }
    if (m_clearScheduled) {
        m_scheduled.clear();
        m_clearScheduled = false;
        m_skipScheduled.clear();
    }
}

// --------------------------------------------------------- argument readers

int CLuaMan::getInt(lua_State* L, int index, const int& defaultValue)
{
    return ReadOrDefault<int, &CLuaMan::getInt>(L, index, defaultValue);
}

bool CLuaMan::getInt(lua_State* L, int index, int& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return TruncToIntLow32(value); });
}

int CLuaMan::getIntTrunc(lua_State* L, int index, const int& defaultValue)
{
    int value = defaultValue;
    ReadConverted(L, index, value, [](lua_Number value) { return TruncToInt(value); });
    return value;
}

bool CLuaMan::getUInt(lua_State* L, int index, u32& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return static_cast<u32>(TruncToInt(value)); });
}

float CLuaMan::getFloat(lua_State* L, int index, const float& defaultValue)
{
    return ReadOrDefault<float, &CLuaMan::getFloat>(L, index, defaultValue);
}

bool CLuaMan::getFloat(lua_State* L, int index, float& out)
{
    return ReadConverted(L, index, out, [](lua_Number value) { return ToFloat(value); });
}

bool CLuaMan::getBool(lua_State* L, int index, const bool& defaultValue)
{
    return ReadOrDefault<bool, &CLuaMan::getBool>(L, index, defaultValue);
}

bool CLuaMan::getBool(lua_State* L, int index, bool& out)
{
    if (L == nullptr)
        return false;
    if (lua_type(L, index) != LUA_TBOOLEAN) {
        ReportArgument(L, index, "true or false", out ? "true" : "false");
        return false;
    }
    out = lua_toboolean(L, index) != 0;
    return true;
}

bool CLuaMan::getString(lua_State* L, int index, std::string& out)
{
    if (L == nullptr)
        return false;
    if (!lua_isstring(L, index)) {
        ReportArgument(L, index, "a text", "\"" + out + "\"");
        return false;
    }
    out = lua_tostring(L, index);
    return true;
}

void CLuaMan::ReportArgument(lua_State* L, int index, const char* needed, const std::string& used)
{
    // A missing argument, or nil in its place, is left out on purpose.
    const int type = lua_type(L, index);
    if (type == LUA_TNONE || type == LUA_TNIL)
        return;
    std::string given;
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        given = "\"" + std::string(text, std::min<size_t>(length, 40)) + (length > 40 ? "...\"" : "\"");
    } else if (type == LUA_TNUMBER) {
        // Read as a number: a text conversion would change the argument.
        given = Format("%.14g", static_cast<double>(lua_tonumber(L, index)));
    } else if (type == LUA_TBOOLEAN) {
        given = lua_toboolean(L, index) != 0 ? "true" : "false";
    } else {
        given = std::string("(a ") + lua_typename(L, type) + ")";
    }
    const int position = index > 0 ? index : lua_gettop(L) + index + 1;
    ReportMistake(ScriptPlace(L),
        CalledFunction(L) + " argument " + std::to_string(position) + " " + given + " is not " + needed,
        used + " used");
}

std::string CLuaMan::ScriptPlace(lua_State* L)
{
    // The nearest script function on the call stack: the running library
    // function is level 0, what called it level 1 (a C function such as
    // pcall may stand between).
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar) != 0; ++level) {
        if (lua_getinfo(L, "Sl", &ar) == 0 || ar.currentline < 0)
            continue;
        std::string chunk = ar.short_src;
        if (g_pLuaMan != nullptr && ar.source != nullptr) {
            const auto file = g_pLuaMan->m_scriptFileNames.find(ar.source);
            if (file != g_pLuaMan->m_scriptFileNames.end())
                chunk = file->second;
        }
        return chunk + ":" + std::to_string(ar.currentline);
    }
    return std::string();
}

std::string CLuaMan::CalledFunction(lua_State* L)
{
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) == 0 || lua_getinfo(L, "nf", &ar) == 0)
        return "a library function";
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    const std::string called = ar.name != nullptr ? ar.name : std::string();
    // The library whose table holds this very function, by the name it was
    // called by when two libraries hold it.
    std::string found;
    if (g_pLuaMan != nullptr && function != nullptr) {
        for (const CLuaLibraryEntry& library : g_pLuaMan->m_libraries) {
            for (const luaL_Reg& row : library.functions) {
                if (row.func != function || row.name == nullptr)
                    continue;
                if (found.empty() || called == row.name)
                    found = library.name + "." + row.name;
            }
        }
    }
    if (!found.empty())
        return found;
    return called.empty() ? std::string("a library function") : called;
}

// ------------------------------------------------------------- saved state

int CLuaMan::SaveProtected(lua_State* L)
{
    SaveJob* job = static_cast<SaveJob*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    // 1: value -> name: the library values' names, then the "__perm"
    // snapshot (name -> value) over them, so that a global keeps its own
    // name and a save of values reached through globals only is written as
    // it always was.
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    if (lua_istable(L, 1))
        NewTableSizedFor(L, 1);
    else
        lua_newtable(L);
    lua_insert(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kLibraryNamesKey);
    if (lua_istable(L, 3))
        CopyTable(L, 1, 3);
    lua_pop(L, 1);
    if (lua_istable(L, 2)) {
        lua_pushnil(L);
        while (lua_next(L, 2) != 0) {
            if (lua_type(L, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1))) {
                lua_pop(L, 1);
                continue;
            }
            lua_pushvalue(L, -2);
            lua_rawset(L, 1);
        }
    }
    lua_pop(L, 1);
    // 2: a copy of the globals, the root.
    lua_newtable(L);
    CopyTable(L, 2, LUA_GLOBALSINDEX);
    if (lua_gettop(L) != 2) {
        job->stackInvalid = true;
        return 0;
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TTABLE);
    persist(L, PersistWriter, job->bytes);
    lua_settop(L, 0);
    return 0;
}

bool CLuaMan::Save(CStream* stream)
{
    if (m_state == nullptr || stream == nullptr)
        return false;
    lua_settop(m_state, 0);
    std::string bytes;
    SaveJob job{&bytes, false};
    if (lua_cpcall(m_state, SaveProtected, &job) != 0) {
        ReportError(m_state);
        lua_settop(m_state, 0);
        return false;
    }
    lua_settop(m_state, 0);
    if (job.stackInvalid) {
        Panic("LUA stack size invalid");
        return false;
    }
    const u32 size = static_cast<u32>(bytes.size());
    if (!stream->Write(&size, sizeof(size)))
        return false;
    if (size != 0 && !stream->Write(bytes.data(), size))
        return false;
    return true;
}

int CLuaMan::LoadProtected(lua_State* L)
{
    LoadJob* job = static_cast<LoadJob*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    // 1: name -> value, a raw copy of the fresh state's "__perm".
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    luaL_checktype(L, 1, LUA_TTABLE);
    NewTableSizedFor(L, 1);
    lua_insert(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kLibraryNamesKey);
    if (lua_istable(L, 3)) {
        lua_pushnil(L);
        while (lua_next(L, 3) != 0) {
            lua_pushvalue(L, -2);
            lua_rawset(L, 1);
        }
    }
    lua_pop(L, 1);
    CopyTable(L, 1, 2);
    lua_pop(L, 1);
    unpersist(L, job->data, job->size);
    if (!lua_istable(L, 2))
        luaL_error(L, "Damaged script state (the saved globals are no table)");
    // Saved globals replace the fresh ones; fresh globals the save lacks stay.
    CopyTable(L, LUA_GLOBALSINDEX, 2);
    lua_settop(L, 0);
    return 0;
}

bool CLuaMan::Load(CStream* stream)
{
    if (m_state != nullptr)
        lua_settop(m_state, 0);
    if (stream == nullptr)
        return false;
    u32 size = 0;
    if (!stream->Read(&size, sizeof(size)))
        return false;
    if (size > stream->GetRemaining())
        return false;
    std::vector<char> bytes(size);
    if (size != 0 && !stream->Read(bytes.data(), size))
        return false;

    // The new state is built aside: a damaged stream leaves the running
    // state as it is.
    lua_State* fresh = CreateLuaState();
    if (fresh == nullptr) {
        Panic("Error creating LUA state");
        return false;
    }
    LoadJob job{bytes.data(), bytes.size()};
    if (lua_cpcall(fresh, LoadProtected, &job) != 0) {
        ReportError(fresh);
        lua_close(fresh);
        return false;
    }
    lua_settop(fresh, 0);
    CloseLuaState();
    m_state = fresh;
    ClearCommandQueues();
    return true;
}
