// Speed of saving and restoring a large script state.
//
//   BM_Persist, BM_Unpersist          100,000 tables, each with a number, its
//                                     own string, a closure with its own
//                                     upvalue, a table shared by all and a
//                                     reference to the previous table;
//   BM_PersistPlain, BM_UnpersistPlain  100,000 plain tables of nine values
//                                     each, the data that
//                                     compare_persist.sh also hands to a
//                                     JSON encoder ("items_per_second" counts
//                                     those values).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/LuaPersist.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

const int kTables = 100000;
// New values per table: the table, its number, its string, its closure and
// the closure's upvalue; the shared table and the previous table are
// back-references, the prototype and the key strings are written once.
const int kValuesPerTable = 5;

const char* kBuild = "local shared = {tag = 'shared'}\n"
                     "local list = {}\n"
                     "local prev\n"
                     "for i = 1, 100000 do\n"
                     "  local n = i\n"
                     "  local t = {id = i, name = 'item' .. i, shared = shared, prev = prev}\n"
                     "  t.fn = function() return n end\n"
                     "  list[i] = t\n"
                     "  prev = t\n"
                     "end\n"
                     "return list\n";

// Keep in step with json_persist.lua.
const int kPlainValuesPerTable = 9;
const char* kBuildPlain = "local root = {}\n"
                          "for i = 1, 100000 do\n"
                          "  root[i] = { id = i, name = 'item' .. i, x = i * 0.5, y = -i, found = (i % 3 == 0),\n"
                          "              tags = { 'a', 'b', i % 10 } }\n"
                          "end\n"
                          "return root\n";

int StringWriter(lua_State*, const void* data, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(data), size);
    return 0;
}

int PersistMain(lua_State* L)
{
    std::string* out = static_cast<std::string*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_newtable(L);
    lua_getglobal(L, "root");
    persist(L, StringWriter, out);
    lua_settop(L, 0);
    return 0;
}

// Reads the stream where it lies, as the script manager does.
int UnpersistMain(lua_State* L)
{
    const std::string* bytes = static_cast<const std::string*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_newtable(L);
    unpersist(L, bytes->data(), bytes->size());
    lua_setglobal(L, "root");
    lua_settop(L, 0);
    return 0;
}

void Check(lua_State* L, int status)
{
    if (status != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
}

lua_State* BuildState(const char* script = kBuild)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Check(L, luaL_loadstring(L, script));
    Check(L, lua_pcall(L, 0, 1, 0));
    lua_setglobal(L, "root");
    return L;
}

// Writes into the buffer, which keeps its memory from one call to the next
// (as lua-cjson keeps its encoding buffer).
void PersistState(lua_State* L, std::string& bytes)
{
    bytes.clear();
    Check(L, lua_cpcall(L, PersistMain, &bytes));
}

void RunPersist(benchmark::State& state, const char* script, int valuesPerTable)
{
    lua_State* L = BuildState(script);
    size_t size = 0;
    std::string bytes;
    for (auto _ : state) {
        PersistState(L, bytes);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTables * valuesPerTable);
    state.counters["stream_bytes"] = static_cast<double>(size);
    lua_close(L);
}

void RunUnpersist(benchmark::State& state, const char* script, int valuesPerTable)
{
    lua_State* source = BuildState(script);
    std::string bytes;
    PersistState(source, bytes);
    lua_close(source);
    for (auto _ : state) {
        state.PauseTiming();
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        state.ResumeTiming();
        Check(L, lua_cpcall(L, UnpersistMain, &bytes));
        state.PauseTiming();
        lua_close(L);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTables * valuesPerTable);
}

void BM_Persist(benchmark::State& state)
{
    RunPersist(state, kBuild, kValuesPerTable);
}

void BM_Unpersist(benchmark::State& state)
{
    RunUnpersist(state, kBuild, kValuesPerTable);
}

void BM_PersistPlain(benchmark::State& state)
{
    RunPersist(state, kBuildPlain, kPlainValuesPerTable);
}

void BM_UnpersistPlain(benchmark::State& state)
{
    RunUnpersist(state, kBuildPlain, kPlainValuesPerTable);
}

} // namespace

BENCHMARK(BM_Persist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpersist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersistPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpersistPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
