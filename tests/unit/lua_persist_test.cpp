/*
 * Tests the persist and unpersist functions of LuaPersist by writing Lua values to bytes in one
 * state and reading them back in another. NewState builds each state with the standard libraries,
 * the global gotSprite and a registry table "__perm" of permanents. PersistMain and UnpersistMain
 * run inside lua_cpcall and turn that table into the shape each direction takes. The tests pin
 * exact byte layouts, check round trips of plain values, closures, environments, metatables and
 * coroutines, and match writer error messages. They also check that the reader rejects truncated,
 * altered or misplaced streams. ReadRecord and StreamWalker parse the value records the way the
 * expected bytes lay them out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/LuaPersist.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>

#include "lobject.h"
#include "lopcodes.h"
#include "lstate.h"
}

namespace {

// A state with the standard libraries, one type constant and the snapshot
// of its globals as the permanents, as the script manager builds it, plus
// coroutine.yield.
lua_State* NewState()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Makes the number 4 a global, so every 4 the writer meets is found among the permanents and
    // written by name instead of as a number.
    lua_pushnumber(L, 4);
    lua_setglobal(L, "gotSprite");
    // The permanents table, keyed by global name; it is filled with a snapshot taken before any
    // test code runs.
    lua_newtable(L);
    lua_pushnil(L);
    // After lua_next the stack holds table, key, value. Copying the key and moving it under the
    // value gives table, key, key, value, so lua_rawset stores table[key] = value and leaves the
    // key for the next step.
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    // A yielded coroutine holds coroutine.yield on its stack.
    lua_getglobal(L, "coroutine");
    // With the permanents table at -3 and the coroutine library at -2, this adds yield under a
    // dotted name that no global uses, then pops the library.
    lua_getfield(L, -1, "yield");
    lua_setfield(L, -3, "coroutine.yield");
    lua_pop(L, 1);
    // Pops the permanents table into the registry; the returned state's stack is empty.
    lua_setfield(L, LUA_REGISTRYINDEX, "__perm");
    return L;
}

// A lua_Writer that collects every chunk into the std::string passed as ud; returning 0 tells the
// writer to go on.
int StringWriter(lua_State*, const void* data, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(data), size);
    return 0;
}

// A lua_Writer whose nonzero result marks each write as failed, which persist reports as "Error
// writing script state".
int FailingWriter(lua_State*, const void*, size_t, void*)
{
    return -1;
}

// Arguments for PersistMain, handed over through lua_cpcall's light userdata.
struct PersistJob {
    const char* chunk; // returns the root
    // When set, the root is the thread running PersistMain and chunk is not read.
    bool runningThread;
    // Routes every write to FailingWriter, and out is not touched.
    bool failWrites;
    std::string* out;
};

// Builds the persist-direction permanents at index 1 and the root at index 2, then calls persist;
// any Lua error reaches lua_cpcall's status.
int PersistMain(lua_State* L)
{
    // lua_cpcall passes the job as the only argument, which settop(0) then clears so the stack
    // indices below start at 1.
    PersistJob* job = static_cast<PersistJob*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    lua_pushnil(L);
    // Inverts the registry table: with name at -2 and value at -1, pushing the name and calling
    // rawset on table 1 stores perms[value] = name and leaves the name as the next key.
    while (lua_next(L, 2) != 0) {
        lua_pushvalue(L, -2);
        lua_rawset(L, 1);
    }
    lua_pop(L, 1);
    // lua_pushthread pushes the thread running this function, which the writer must refuse.
    if (job->runningThread) {
        lua_pushthread(L);
    } else {
        if (luaL_loadstring(L, job->chunk) != 0)
            lua_error(L);
        lua_call(L, 0, 1);
    }
    if (job->failWrites)
        persist(L, FailingWriter, nullptr);
    else
        persist(L, StringWriter, job->out);
    // persist must leave both the permanents and the root in place, so the stack height after it
    // is exactly 2.
    if (lua_gettop(L) != 2)
        luaL_error(L, "persist left the stack wrong");
    return 0;
}

// State of StringReader: the bytes to give and whether they have been given yet.
struct ReadJob {
    const std::string* bytes;
    bool given;
};

// A lua_Reader that hands over the whole string in one chunk; each later call, and the first call
// for an empty string, returns null with size 0, which ends the input.
const char* StringReader(lua_State*, void* ud, size_t* size)
{
    ReadJob* job = static_cast<ReadJob*>(ud);
    if (job->given || job->bytes->empty()) {
        *size = 0;
        return nullptr;
    }
    job->given = true;
    *size = job->bytes->size();
    return job->bytes->data();
}

// Mirror of PersistMain: permanents keyed by name at index 1, then unpersist pushes the root as
// index 2, which is stored in the global root.
int UnpersistMain(lua_State* L)
{
    ReadJob* job = static_cast<ReadJob*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    lua_pushnil(L);
    // Unlike PersistMain, lua_insert puts the name back under the value, so rawset stores
    // perms[name] = value, the same shape as the registry table.
    while (lua_next(L, 2) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, 1);
    }
    lua_pop(L, 1);
    // A reader error raises a Lua error, so the stack check and the store into root are skipped
    // and the previous root stays.
    unpersist(L, StringReader, job);
    if (lua_gettop(L) != 2)
        luaL_error(L, "unpersist left the stack wrong");
    lua_setglobal(L, "root");
    return 0;
}

// Turns a protected call's status into a message and pops it; success gives "", and an error
// object that is not a string or number becomes "?".
std::string ErrorOf(lua_State* L, int status)
{
    if (status == 0)
        return "";
    std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return message;
}

// Runs the chunk in a fresh state and persists what it returns. Returns the
// error message, "" on success.
std::string Persist(const char* chunk, std::string& bytes)
{
    lua_State* L = NewState();
    PersistJob job{chunk, false, false, &bytes};
    const std::string error = ErrorOf(L, lua_cpcall(L, PersistMain, &job));
    lua_close(L);
    return error;
}

// Reads into the caller's state, so repeated calls on one state keep only the last root read.
std::string Unpersist(lua_State* L, const std::string& bytes)
{
    ReadJob job{&bytes, false};
    return ErrorOf(L, lua_cpcall(L, UnpersistMain, &job));
}

std::string RunLua(lua_State* L, const char* code)
{
    return ErrorOf(L, luaL_dostring(L, code));
}

// Persists in one state, reads back in another and runs the checks there.
void RoundTrip(const char* chunk, const char* checks)
{
    // Each ASSERT returns from this helper on failure, so the checks run only on bytes that were
    // both written and read.
    std::string bytes;
    ASSERT_EQ(Persist(chunk, bytes), "");
    lua_State* L = NewState();
    ASSERT_EQ(Unpersist(L, bytes), "");
    EXPECT_EQ(RunLua(L, checks), "");
    lua_close(L);
}

// The int32 in host byte order, the form the writer emits; the expected streams below are built
// from it.
std::string I32(int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// The double's eight bytes in host order, as the writer stores numbers.
std::string F64(double v)
{
    return std::string(reinterpret_cast<const char*>(&v), 8);
}

} // namespace

TEST(LuaPersist, NilRootIsEightZeroBytes)
{
    std::string bytes;
    ASSERT_EQ(Persist("return nil", bytes), "");
    // A nil root is one record whose two int32s are both 0, the form ReadRecord treats as nil.
    EXPECT_EQ(bytes, std::string(8, '\0'));
    lua_State* L = NewState();
    EXPECT_EQ(Unpersist(L, bytes), "");
    EXPECT_EQ(RunLua(L, "assert(root == nil)"), "");
    lua_close(L);
}

TEST(LuaPersist, SelfContainingTableEndsInABackReference)
{
    std::string bytes;
    ASSERT_EQ(Persist("local t = {} t.self = t return t", bytes), "");
    // Table records are: 1 (a new value), the reference number, the type (LUA_TTABLE is 5), 0 for
    // a literal table, a nil record for the metatable, then key and value records ended by a nil
    // key. The key is string reference 2 (LUA_TSTRING, length 4), and the value 0, 1 refers back
    // to reference 1.
    const std::string expected = I32(1) + I32(1) + I32(5) + I32(0)     // table 1, literal
        + I32(0) + I32(0)                                              // no metatable
        + I32(1) + I32(2) + I32(4) + I32(4) + "self" + I32(0) + I32(1) // back-reference to the table
        + I32(0) + I32(0);                                             // end mark
    EXPECT_EQ(bytes, expected);
    RoundTrip("local t = {} t.self = t return t", "assert(root.self == root)");
}

TEST(LuaPersist, NumberEqualToAGlobalIsWrittenAsPermanent)
{
    std::string bytes;
    ASSERT_EQ(Persist("return {4}", bytes), "");
    // The key 1 is number reference 2 (LUA_TNUMBER is 3). The value 4 becomes reference 3 of type
    // 101, a permanent, whose name follows as string reference 4, "gotSprite" of length 9.
    const std::string expected = I32(1) + I32(1) + I32(5) + I32(0) + I32(0) + I32(0) + I32(1) + I32(2) + I32(3)
        + F64(1.0)                   // key 1
        + I32(1) + I32(3) + I32(101) // value: permanent
        + I32(1) + I32(4) + I32(4) + I32(9) + "gotSprite" + I32(0) + I32(0);
    EXPECT_EQ(bytes, expected);
    // _VERSION and the string library are globals too, so both come back as the reader state's own
    // values.
    RoundTrip("return {4, _VERSION, string}", "assert(root[1] == 4 and root[2] == _VERSION and root[3] == string)");
}

TEST(LuaPersist, ValuesRoundTrip)
{
    // In the C literal, '\\0' reaches Lua as the escape \0, so the string keeps an embedded zero
    // byte; 2^53 checks that numbers keep every bit.
    RoundTrip("return {b = true, f = false, n = -2.5, s = 'a\\0b', big = 2^53, [3.5] = 'k', t = {1, {2}}}",
        "assert(root.b == true and root.f == false and root.n == -2.5)\n"
        "assert(root.s == 'a\\0b' and root.big == 2^53 and root[3.5] == 'k')\n"
        "assert(root.t[1] == 1 and root.t[2][1] == 2)");
    // A NaN never enters the reference table; each one is its own value.
    RoundTrip("local n = 0/0 return {a = n, b = n, list = {n, n}}",
        "assert(root.a ~= root.a and root.b ~= root.b and root.list[2] ~= root.list[2])");
    // Two slots holding one table must read back as one table, not two copies.
    RoundTrip("local shared = {} return {x = shared, y = shared}", "assert(root.x == root.y)");
}

TEST(LuaPersist, ClosuresKeepSharedUpvaluesAndRecursion)
{
    // inc and get share the upvalue n, which is 1 at write time; after reading, inc must change
    // the n that get sees. fact reaches itself through its own upvalue.
    RoundTrip("local n = 0\n"
              "local function inc() n = n + 1 return n end\n"
              "local function get() return n end\n"
              "inc()\n"
              "local function fact(k) if k <= 1 then return 1 end return k * fact(k - 1) end\n"
              "return {inc = inc, get = get, fact = fact}",
        "assert(root.get() == 1)\n"
        "assert(root.inc() == 2 and root.get() == 2)\n"
        "assert(root.fact(5) == 120)");
}

TEST(LuaPersist, FunctionEnvironments)
{
    // f keeps the global table as its environment, and after reading it must be the reader state's
    // _G, so the x set afterwards is visible. g's own table comes back as a separate table.
    RoundTrip("local f = function() return x end\n"
              "local g = setfenv(function() return y end, {y = 7})\n"
              "return {f = f, g = g}",
        "x = 3\n"
        "assert(getfenv(root.f) == _G and root.f() == 3)\n"
        "assert(getfenv(root.g) ~= _G and root.g() == 7)");
}

TEST(LuaPersist, MetatablePersistField)
{
    // With __persist true the table is written literally along with its metatable, including the
    // Lua function in __index.
    RoundTrip("local mt = {__persist = true, __index = function(t, k) return k .. '!' end}\n"
              "return setmetatable({v = 1}, mt)",
        "assert(root.v == 1 and root.hello == 'hello!' and getmetatable(root).__persist == true)");
    // A __persist function gets the table and returns a rebuild function whose result stands for
    // the table after reading. Both slots referred to one table, so both get the one rebuilt
    // table.
    RoundTrip("local t = setmetatable({v = 5}, {__persist = function(t)\n"
              "  local v = t.v\n"
              "  return function() return {v = v, rebuilt = true} end\n"
              "end})\n"
              "return {t, t}",
        "assert(root[1].rebuilt and root[1].v == 5 and root[1] == root[2])");
    // newproxy(true) gives userdata with a metatable; marked with __persist true it is written
    // along with that metatable.
    RoundTrip("local u = newproxy(true) getmetatable(u).__persist = true getmetatable(u).tag = 'u' return u",
        "assert(type(root) == 'userdata' and getmetatable(root).tag == 'u')");
}

TEST(LuaPersist, WriterErrors)
{
    struct Case {
        const char* chunk;
        const char* message;
    };
    // The "(at ...)" part names the path from the root: field names, [n] for array slots, "key
    // [function]" for a bad key, and steps through upvalues, metatables and environments.
    const Case cases[] = {
        // A value that cannot be written is named by where the writer met it.
        {"return {f = string.format}", "Attempt to persist a C function (at f)"},
        {"local insert = table.insert\n"
         "local function add(t, v) insert(t, v) end\n"
         "return {add = add}",
            "Attempt to persist a C function (at add > upvalue insert)"},
        {"return {bag = setmetatable({}, {__index = {go = string.rep}})}",
            "Attempt to persist a C function (at bag > metatable > __index > go)"},
        {"return {[string.rep] = 1}", "Attempt to persist a C function (at key [function])"},
        {"local f = loadstring('return 1') setfenv(f, {p = string.sub}) return {f}",
            "Attempt to persist a C function (at [1] > environment > p)"},
        {"return {list = {1, 2, newproxy()}}", "Type not literally persistable by default (at list > [3])"},
        {"return setmetatable({}, {__persist = false})", "Metatable forbade persistence (at the root)"},
        {"return setmetatable({}, {__persist = 5})", "__persist not nil, boolean, or function"},
        {"return setmetatable({}, {__persist = function() return 5 end})",
            "__persist function did not return a function"},
        {"return setmetatable({}, {__persist = function() error('mine', 0) end})", "mine"},
        {"return newproxy()", "Type not literally persistable by default (at the root)"},
        {"return newproxy(true)", "Type not literally persistable by default (at the root)"},
        {"local t = {} for i = 1, 6000 do t = {t} end return t", "Value nesting too deep to persist"},
    };
    // Each chunk runs in its own fresh state through Persist.
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(Persist(c.chunk, bytes), c.message) << c.chunk;
    }

    // The last two cases run in one state: the running thread, then a failing writer.
    lua_State* L = NewState();
    std::string bytes;
    // PersistMain pushes the main thread that lua_cpcall runs on, which is the running thread.
    PersistJob running{nullptr, true, false, &bytes};
    EXPECT_EQ(ErrorOf(L, lua_cpcall(L, PersistMain, &running)), "Can't persist currently running thread (at the root)");
    PersistJob failing{"return {1, 2, 3}", false, true, &bytes};
    EXPECT_EQ(ErrorOf(L, lua_cpcall(L, PersistMain, &failing)), "Error writing script state");
    // In Lua 5.1 a threshold of MAX_LUMEM is how the collector is stopped, so this checks persist
    // did not leave it stopped after the write error.
    EXPECT_NE(G(L)->GCthreshold, MAX_LUMEM) << "the collector runs again after a failed write";
    lua_close(L);
}

// One value record of a key or a plain value, as text: "new <ref> <value>"
// or "back <ref>". Reads tables as their (empty) contents.
std::string ReadRecord(const std::string& bytes, size_t& at)
{
    // Reads a host-order int32 at the cursor and moves past it; callers pass streams that hold the
    // bytes they read.
    auto i32 = [&]() {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return v;
    };
    const int32_t first = i32();
    const int32_t ref = i32();
    // A first int32 of 0 is nil when the reference is also 0, and otherwise a reference back to an
    // earlier value.
    if (first == 0)
        return ref == 0 ? "nil" : "back " + std::to_string(ref);
    const int32_t type = i32();
    std::string value;
    if (type == LUA_TBOOLEAN) {
        value = i32() ? "true" : "false";
    } else if (type == LUA_TNUMBER) {
        double n = 0;
        std::memcpy(&n, bytes.data() + at, 8);
        at += 8;
        // Prints numbers with %.14g, the format the Lua side uses to list keys, so the two orders
        // compare as text.
        char text[32];
        std::snprintf(text, sizeof text, "%.14g", n);
        value = text;
    } else if (type == LUA_TSTRING) {
        const int32_t length = i32();
        value = bytes.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
    } else if (type == LUA_TTABLE) {
        // Only empty literal tables without metatables are read here: the next records must be the
        // nil metatable and the nil end mark.
        EXPECT_EQ(i32(), 0);                     // literal
        EXPECT_EQ(ReadRecord(bytes, at), "nil"); // no metatable
        EXPECT_EQ(ReadRecord(bytes, at), "nil"); // empty
        value = "table";
    } else if (type == 101) {
        value = "permanent " + ReadRecord(bytes, at);
    } else {
        ADD_FAILURE() << "unexpected type " << type;
    }
    return "new " + std::to_string(ref) + " " + value;
}

// The key order the writer uses must equal the order next gives in the same state, and equal
// values must share one reference. The second part traces the value 0, written at zero or negzero,
// and 'dup', written at one of 3, s1 and s2.
TEST(LuaPersist, PairsFollowNextAndEqualValuesAreWrittenOnce)
{
    // Array part with a hole, then the hash part: keys of every plain kind,
    // values equal to each other in the ways a table's keys are (0 and -0).
    lua_State* L = NewState();
    // Builds the table and records its next order in the same state that persists it, so the two
    // walk one table.
    ASSERT_EQ(RunLua(L,
                  "root = {10, nil, 'dup', zero = 0, negzero = -0, s1 = 'dup', s2 = 'dup',\n"
                  "        [1.5] = true, [true] = false, [false] = 7, [-3] = 8, [{}] = 9}\n"
                  "for i = 1, 20 do root['k' .. i] = i + 100 end\n"
                  "local keys = {}\n"
                  "for k in next, root do\n"
                  "  keys[#keys + 1] = type(k) == 'number' and string.format('%.14g', k)\n"
                  "                    or type(k) == 'table' and 'table' or tostring(k)\n"
                  "end\n"
                  "order = table.concat(keys, ',')"),
        "");
    std::string bytes;
    // Persists through PersistMain in this state instead of through Persist, which would rebuild
    // root in a fresh state.
    PersistJob job{"return root", false, false, &bytes};
    ASSERT_EQ(ErrorOf(L, lua_cpcall(L, PersistMain, &job)), "");
    lua_getglobal(L, "order");
    const std::string expected = lua_tostring(L, -1);
    lua_close(L);

    // The root: table 1, literal, no metatable; its pairs follow.
    ASSERT_EQ(bytes.substr(0, 24), I32(1) + I32(1) + I32(5) + I32(0) + I32(0) + I32(0));
    // The first 24 bytes are the root's six int32s: new, reference 1, table, literal, and the two
    // int32s of the nil metatable.
    size_t at = 24;
    std::string order;
    std::vector<std::pair<std::string, std::string>> pairs;
    // seen[r - 1] holds the text of reference r; this only works because new references are
    // numbered in write order from 1, with the root's entry left empty.
    std::vector<std::string> seen(1); // the root is reference 1
    for (;;) {
        std::string key = ReadRecord(bytes, at);
        // A nil key is the end mark of the root's pairs.
        if (key == "nil")
            break;
        const std::string value = ReadRecord(bytes, at);
        // Registers every new key and value so that later back references, such as true used both
        // as a value and as a key, can be turned into text.
        for (std::string* r : {&key, const_cast<std::string*>(&value)}) {
            if (r->rfind("new ", 0) == 0)
                seen.push_back(r->substr(r->find(' ', 4) + 1));
        }
        // A key that refers back is named by what it refers to, so the order text lists values and
        // not reference numbers.
        const std::string keyText = key.rfind("back ", 0) == 0 ? seen[static_cast<size_t>(std::stoi(key.substr(5))) - 1]
                                                               : key.substr(key.find(' ', 4) + 1);
        order += (order.empty() ? "" : ",") + keyText;
        pairs.emplace_back(keyText, value);
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(order, expected);

    // Of equal values the first written is new and the others refer to it.
    auto valueOf = [&](const std::string& key) {
        for (const auto& p : pairs)
            if (p.first == key)
                return p.second;
        return std::string("missing");
    };
    // 0 and -0 are equal, as are the three 'dup' strings, so each group must hold exactly one new
    // record.
    const std::vector<std::vector<std::string>> groups = {{"zero", "negzero"}, {"3", "s1", "s2"}};
    for (const auto& group : groups) {
        // Concatenates every new record in the group; with more than one, the text matches none of
        // them and the checks below fail.
        std::string fresh;
        for (const std::string& key : group) {
            if (valueOf(key).rfind("new ", 0) == 0)
                fresh += valueOf(key);
        }
        ASSERT_FALSE(fresh.empty()) << group[0];
        // Takes N out of "new N ..." to form the back reference the other keys must hold.
        const std::string back = "back " + fresh.substr(4, fresh.find(' ', 4) - 4);
        for (const std::string& key : group) {
            if (valueOf(key) != fresh) {
                EXPECT_EQ(valueOf(key), back) << key;
            }
        }
    }
}

namespace {

// Walks a stream of plain values, permanents and literal tables without
// metatables, noting what each reference number stands for and the pairs of
// each table.
struct StreamWalker {
    // Keeps only a reference to the stream, so the string must outlive the walker.
    explicit StreamWalker(const std::string& stream) : bytes(stream) {}

    const std::string& bytes;
    size_t at = 0;
    // Numbers are kept as their raw eight bytes, so 0 and -0 give different texts here.
    std::map<int32_t, std::string> values; // "table", or a plain value's type and bytes
    // For each table reference, its (key reference, value reference) pairs in stream order; a nil
    // value would show as 0.
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> pairs;

    int32_t I32()
    {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return v;
    }

    // The reference number the record stands for; 0 for nil.
    int32_t Record()
    {
        const int32_t first = I32();
        const int32_t ref = I32();
        // A back reference must name a value already read, so every reference resolves to
        // something written earlier in the stream.
        if (first == 0) {
            EXPECT_TRUE(ref == 0 || values.count(ref) != 0) << ref;
            return ref;
        }
        const int32_t type = I32();
        if (type == LUA_TBOOLEAN) {
            values[ref] = "boolean " + std::to_string(I32());
        } else if (type == LUA_TNUMBER) {
            double n = 0;
            std::memcpy(&n, bytes.data() + at, 8);
            at += 8;
            values[ref] = "number " + std::string(reinterpret_cast<const char*>(&n), 8);
        } else if (type == LUA_TSTRING) {
            const size_t length = static_cast<size_t>(I32());
            values[ref] = "string " + bytes.substr(at, length);
            at += length;
        } else if (type == LUA_TTABLE) {
            values[ref] = "table";
            EXPECT_EQ(I32(), 0);    // literal
            EXPECT_EQ(Record(), 0); // no metatable
            // Reads pairs until a nil key; nested tables are walked recursively, so their
            // references are noted before the outer pair is stored.
            for (;;) {
                const int32_t key = Record();
                if (key == 0)
                    break;
                const int32_t value = Record();
                pairs[ref].emplace_back(key, value);
            }
        } else if (type == 101) {
            const int32_t name = Record();
            values[ref] = "permanent " + values[name];
        } else {
            ADD_FAILURE() << "unexpected type " << type;
        }
        return ref;
    }
};

} // namespace

// The first list holds 30 fixed values, 1201 integers from -600 to 600 and 3000 rounds of a new
// table, a string and a number, so 10231 entries. Several of them repeat, such as 0 or 257, and
// the second list repeats every one.
TEST(LuaPersist, EqualValuesAreWrittenOnceWhateverTheirSizeOrPlace)
{
    // Numbers on both sides of every boundary the writer might divide them
    // at, and thousands of tables and strings; the second list holds the
    // values of the first in the same order, and -0 equals 0.
    const std::string values =
        "local function values()\n"
        "  local list = {0, 1, 2, 255, 256, 257, -1, -255, -256, -257, 4095, 4096, 65536,\n"
        "    1048575, 1048576, 1048577, -1048576, -1048577, 2^31, -2^31, 2^53, -2^53, 2^53 + 2,\n"
        "    0.5, -0.5, 1e300, 5e-324, true, false, ''}\n"
        "  for i = -600, 600 do list[#list + 1] = i end\n"
        "  for i = 1, 3000 do\n"
        "    list[#list + 1] = {}\n"
        "    list[#list + 1] = 'string ' .. i\n"
        "    list[#list + 1] = i * 997 - 1500000\n"
        "  end\n"
        "  return list\n"
        "end\n";
    // second holds the same values, tables included, so every pair of it must refer back to what
    // first wrote.
    const std::string chunk = values
        + "local first = values()\n"
          "local second = {}\n"
          "for i = 1, #first do second[i] = first[i] end\n"
          "return {first, second, -0}";
    std::string bytes;
    ASSERT_EQ(Persist(chunk.c_str(), bytes), "");
    StreamWalker walker(bytes);
    // The whole stream is a single root record, reference 1, with nothing after it.
    ASSERT_EQ(walker.Record(), 1);
    EXPECT_EQ(walker.at, bytes.size());
    const auto& root = walker.pairs[1];
    ASSERT_EQ(root.size(), 3u);
    // Each pair's second member is the value's reference, so these look up the two lists' pair
    // vectors.
    const auto& first = walker.pairs[root[0].second];
    const auto& second = walker.pairs[root[1].second];
    // 30 + 1201 + 9000 pairs; a nil or lost entry would shorten the list.
    ASSERT_EQ(first.size(), 30u + 1201u + 3 * 3000u);
    ASSERT_EQ(second.size(), first.size());
    // Pair i of each list must name the same reference, so a shared table or an equal number is
    // never written a second time.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i].second, first[i].second) << i;
    // The root's third value, -0, must refer back to the first list's 0.
    EXPECT_EQ(root[2].second, first[0].second); // -0 refers to 0

    // No plain value was written twice, and each reads back as itself.
    std::set<std::string> plain;
    // Each written plain value has a distinct text, so a value written under two references would
    // show up twice here.
    for (const auto& [ref, value] : walker.values) {
        if (value != "table") {
            EXPECT_TRUE(plain.insert(value).second) << ref;
        }
    }
    lua_State* L = NewState();
    ASSERT_EQ(Unpersist(L, bytes), "");
    // values() is run again in the reader state to compare entry by entry; the last check takes
    // the third entry from the end, which is the last table, and needs it to be one table in both
    // lists.
    EXPECT_EQ(RunLua(L,
                  (values
                      + "for i, v in ipairs(values()) do\n"
                        "  if type(v) ~= 'table' then assert(root[1][i] == v and root[2][i] == v, i) end\n"
                        "end\n"
                        "assert(root[1][#root[1] - 2] == root[2][#root[2] - 2] and root[3] == 0)")
                      .c_str()),
        "");
    lua_close(L);
}

// Each of the 200 closures keeps its own loop variable i, and the rebuilt table comes back as the
// rebuild result.
TEST(LuaPersist, WrittenValuesSurviveACollectionDuringTheWrite)
{
    // The rebuild function is made after the values written before it have
    // lost their last references and the collector has run: it must not be
    // taken for one of them, whose memory it may well reuse.
    RoundTrip("local root = {}\n"
              "for i = 1, 200 do root[i] = function() return i end end\n"
              "root[201] = setmetatable({}, {__persist = function()\n"
              "  for i = 1, 200 do root[i] = nil end\n"
              "  collectgarbage('collect')\n"
              "  local tag = 'rebuilt'\n"
              "  return function() return tag end\n"
              "end})\n"
              "return root",
        "assert(root[201] == 'rebuilt')\n"
        "for i = 1, 200 do assert(root[i]() == i) end");
}

TEST(LuaPersist, DeepButBoundedNestingRoundTrips)
{
    // 1000 levels stay under the writer's nesting limit, which the 6000-level case in WriterErrors
    // exceeds.
    RoundTrip("local t = {} for i = 1, 1000 do t = {t} end return t",
        "local n = 0 local t = root while t[1] do t = t[1] n = n + 1 end assert(n == 1000)");
}

TEST(LuaPersist, SuspendedCoroutineResumesWhereItYielded)
{
    // co has yielded 10, then 15 after adding 5, so resuming with 7 gives 22 and then 1 gives 23.
    // fresh has not started yet, and dead must stay finished.
    RoundTrip("local co = coroutine.create(function(a)\n"
              "  local total = a\n"
              "  while true do total = total + coroutine.yield(total) end\n"
              "end)\n"
              "coroutine.resume(co, 10) coroutine.resume(co, 5)\n"
              "local fresh = coroutine.create(function(x) return x * 2 end)\n"
              "local dead = coroutine.create(function() end) coroutine.resume(dead)\n"
              "return {co = co, fresh = fresh, dead = dead}",
        "local ok, v = coroutine.resume(root.co, 7) assert(ok and v == 22, tostring(v))\n"
        "ok, v = coroutine.resume(root.co, 1) assert(ok and v == 23)\n"
        "ok, v = coroutine.resume(root.fresh, 4) assert(ok and v == 8)\n"
        "assert(coroutine.status(root.dead) == 'dead' and not coroutine.resume(root.dead))");

    // Yielded from a nested call, with a closure outside holding an open
    // upvalue on the coroutine's stack.
    RoundTrip("local getter\n"
              "local co = coroutine.create(function()\n"
              "  local total = 0\n"
              "  getter = function() return total end\n"
              "  local function step(x) return coroutine.yield(x) end\n"
              "  while true do total = total + step(total) end\n"
              "end)\n"
              "coroutine.resume(co) coroutine.resume(co, 5)\n"
              "return {co = co, getter = getter}",
        "assert(root.getter() == 5)\n"
        "local ok, v = coroutine.resume(root.co, 3) assert(ok and v == 8)\n"
        "assert(root.getter() == 8)");
}

TEST(LuaPersist, ThreadWithAFunctionBelowItsFirstCallIsRefused)
{
    // A coroutine stopped by an error keeps its calls; its own slot below
    // them is nil. With a Lua function there the debug library's walk
    // takes the base record for a Lua caller and reads its saved
    // instruction, which it has none of.
    lua_State* L = NewState();
    ASSERT_EQ(RunLua(L,
                  "co = coroutine.create(function() local x = 1 error('stop') end)\n"
                  "assert(not coroutine.resume(co))\n"
                  "f = function() end"),
        "");
    // The untouched dead coroutine, written first as a control case.
    std::string whole;
    PersistJob job{"return co", false, false, &whole};
    // Persisting "return co" reads the global co in this state, the coroutine the chunk above
    // made.
    ASSERT_EQ(ErrorOf(L, lua_cpcall(L, PersistMain, &job)), "");
    lua_getglobal(L, "co");
    lua_State* co = lua_tothread(L, -1);
    lua_getglobal(L, "f");
    // Writes f straight into the coroutine's first stack slot, below its kept calls, where the
    // dead coroutine had nil.
    setobj2s(co, co->stack, L->top - 1);
    lua_pop(L, 2);
    std::string damaged;
    job.out = &damaged;
    // The writer accepts the altered thread; only the reader checks its base record.
    ASSERT_EQ(ErrorOf(L, lua_cpcall(L, PersistMain, &job)), "");
    lua_close(L);

    lua_State* reader = NewState();
    ASSERT_EQ(Unpersist(reader, whole), "");
    // The control thread reads back dead, and the debug library can walk it without error.
    EXPECT_EQ(RunLua(reader, "assert(coroutine.status(root) == 'dead') debug.traceback(root)"), "");
    // Reading the altered stream must fail with this message instead of leaving a thread the debug
    // walk would misread.
    EXPECT_NE(Unpersist(reader, damaged).find("bad thread base record"), std::string::npos);
    lua_close(reader);
}

TEST(LuaPersist, RebuildFunctionsMayRunTheCollector)
{
    // All 200 entries share f, the suspended co and odd, so one rebuild result stands for odd
    // everywhere. The rebuild function runs during reading, forces a collection and restarts the
    // collector while references are being resolved.
    RoundTrip("local function f() return 1 end\n"
              "local co = coroutine.create(function() local a = {} coroutine.yield() return a end)\n"
              "coroutine.resume(co)\n"
              "local odd = setmetatable({}, {__persist = function()\n"
              "  return function() collectgarbage('collect') collectgarbage('restart') return {ok = true} end\n"
              "end})\n"
              "local list = {}\n"
              "for i = 1, 200 do list[i] = {f, co, odd, tostring(i)} end\n"
              "return list",
        "collectgarbage('collect')\n"
        "assert(root[200][3].ok and root[1][1]() == 1 and coroutine.resume(root[5][2]))");
}

namespace {

// A stream holding every kind of value the writer produces.
const char* kRichChunk =
    "local n = 0\n"
    "local function inc() n = n + 1 return n end\n"
    "local co = coroutine.create(function(a) local t = a while true do t = t + coroutine.yield(t) end end)\n"
    "coroutine.resume(co, 1)\n"
    "local u = newproxy(true) getmetatable(u).__persist = true\n"
    "local t = {1, 2.5, 'text', true, inc, co, u, setfenv(function() return 1 end, {}), gotSprite}\n"
    "t.self = t\n"
    "return t";

} // namespace

// The rich stream must first read back whole; the checks below then alter it in every way they
// can.
TEST(LuaPersist, DamagedStreamsFailCleanly)
{
    std::string bytes;
    // Persist uses its own fresh state, so the stream starts from reference 1 and holds no value
    // from L.
    ASSERT_EQ(Persist(kRichChunk, bytes), "");
    lua_State* L = NewState();
    ASSERT_EQ(Unpersist(L, bytes), "");
    EXPECT_EQ(RunLua(L,
                  "assert(root.self == root and root[5]() == 1 and select(2, coroutine.resume(root[6], 2)) == 3)"),
        "");

    // Every truncation is detected, and so is data after the end.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_NE(Unpersist(L, bytes.substr(0, size)), "") << size;
    // Every proper prefix, the empty one included, fails, and so does one extra byte after the
    // end.
    EXPECT_NE(Unpersist(L, bytes + "x"), "");

    // Changed bytes never crash the reader; many are caught.
    int caught = 0;
    // Flips the low bit, the high bit and all bits of each byte in turn; the reader may accept
    // some of these, but none may crash.
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            // Every attempt reads into the same state L; a failed read leaves the previous root in
            // place.
            if (!Unpersist(L, damaged).empty())
                ++caught;
        }
    }
    EXPECT_GT(caught, 0);
    // A full collection after all those failed reads walks whatever they left on the heap.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_close(L);
}

TEST(LuaPersist, ReaderRejectsUnverifiableCode)
{
    // The instruction of `return` in a function whose only code is a return.
    std::string bytes;
    ASSERT_EQ(Persist("return function() end", bytes), "");
    // A function with no code of its own still ends in this return instruction, and the
    // prototype's code is written as raw Instruction words, so find locates it in the stream.
    const Instruction ret = CREATE_ABC(OP_RETURN, 0, 1, 0);
    const std::string pattern(reinterpret_cast<const char*>(&ret), 4);
    const size_t at = bytes.find(pattern);
    ASSERT_NE(at, std::string::npos);

    lua_State* L = NewState();
    ASSERT_EQ(Unpersist(L, bytes), "");
    std::string damaged = bytes;
    // The function has no constants, so an index of 200 is out of range; the stream stays
    // well-formed and only the code itself is wrong.
    const Instruction load = CREATE_ABx(OP_LOADK, 0, 200); // no constant 200
    damaged.replace(at, 4, std::string(reinterpret_cast<const char*>(&load), 4));
    // The undamaged stream reads back in this same state just before, so the failure comes from
    // the altered instruction alone.
    EXPECT_NE(Unpersist(L, damaged).find("invalid byte code"), std::string::npos);
    lua_close(L);
}

TEST(LuaPersist, ReaderRejectsMisplacedKinds)
{
    struct Case {
        std::string bytes;
        const char* what;
    };
    // Each stream is well-formed up to one wrong field: a first int32 other than 0 or 1, a first
    // new reference other than 1, a back reference to nothing, an unknown or misplaced type, a
    // string longer than the bytes left, or a number where a closure's prototype must be.
    const Case cases[] = {
        {I32(2) + I32(1), "bad value record"},
        {I32(1) + I32(2) + I32(1) + I32(1), "bad reference number"},
        {I32(0) + I32(1), "unknown reference"},
        {I32(1) + I32(1) + I32(42), "unexpected value type"},
        {I32(1) + I32(1) + I32(9), "unexpected value type"},  // a prototype as a value
        {I32(1) + I32(1) + I32(10), "unexpected value type"}, // an upvalue as a value
        {I32(1) + I32(1) + I32(4) + I32(100) + "abc", "unexpected end of data"},
        // A closure whose prototype record is a number.
        {I32(1) + I32(1) + I32(6) + std::string(1, '\0') + I32(1) + I32(2) + I32(3) + F64(1), "unexpected value type"},
    };
    lua_State* L = NewState();
    for (const Case& c : cases)
        EXPECT_NE(Unpersist(L, c.bytes).find(c.what), std::string::npos) << c.what;
    lua_close(L);
}

namespace {

// 64-bit FNV-1a over every byte, using the standard offset basis and prime; it only serves as a
// checksum to pin streams.
uint64_t Fnv1a(const std::string& bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace

TEST(LuaPersist, StreamsKeepTheirExactBytes)
{
    // Saves written by earlier builds must stay readable and new saves must
    // stay byte for byte what they were: each stream's size and checksum are
    // pinned. The states hold no value whose place in its table depends on
    // an address, so their streams do not vary from run to run.
    struct Case {
        const char* chunk;
        size_t size;
        uint64_t checksum;
    };
    const Case cases[] = {
        {kRichChunk, 1495, 0x32cfaea63e843718ull},
        // Many plain tables sharing keys and numbers, with a permanent, a
        // metatable, a rebuilt table and a NaN.
        {"local root = {}\n"
         "for i = 1, 300 do\n"
         "  root[i] = {id = i, name = 'item' .. i, x = i * 0.5, y = -i, found = (i % 3 == 0),\n"
         "             tags = {'a', 'b', i % 10}}\n"
         "end\n"
         "root.meta = setmetatable({v = 1}, {__persist = true, kind = 'meta'})\n"
         "root.rebuilt = setmetatable({}, {__persist = function() return function() return {} end end})\n"
         "root.sprite, root.nan, root.text = gotSprite, 0/0, string.rep('long text ', 2000)\n"
         "return root",
            96785, 0x129557defe9f5b40ull},
    };
    // Each chunk is persisted in its own fresh state, so reference numbers and the permanents
    // match from run to run.
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_EQ(Persist(c.chunk, bytes), "");
        EXPECT_EQ(bytes.size(), c.size) << c.chunk;
        EXPECT_EQ(Fnv1a(bytes), c.checksum) << c.chunk;
    }
}
