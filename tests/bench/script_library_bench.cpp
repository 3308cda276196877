// A script moving 10,000 scene objects per frame through the object
// library (object.getPosition then object.setPosition on each), against the
// same loop calling an empty C function with the same arguments: the ratio
// is what the binding layer (count test, ID reader, registry look-up,
// failure path) costs. The C++ allocations per call are counted too; the
// binding layer makes none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/CTimeMan.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "scene/CGameObject.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {
std::atomic<long long> g_allocations{0};
} // namespace

// The counting operator new pairs malloc with free; GCC cannot see that
// the replaced operators belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int ObjectCount = 10000;

const char* const FrameScript = R"lua(
local getPosition, setPosition = object.getPosition, object.setPosition
local emptyGet, emptySet = bench.emptyGet, bench.emptySet
function frame(ids)
    for i = 1, #ids do
        local id = ids[i]
        local x, y = getPosition(id)
        setPosition(id, x + 1, y)
    end
end
function emptyFrame(ids)
    for i = 1, #ids do
        local id = ids[i]
        local x, y = emptyGet(id)
        emptySet(id, x + 1, y)
    end
end
)lua";

int EmptyGet(lua_State* L)
{
    lua_pushnumber(L, 0.0);
    lua_pushnumber(L, 0.0);
    return 2;
}

int EmptySet(lua_State*)
{
    return 0;
}

struct Scene {
    CTimeMan clock;
    CLuaMan lua;
    CLevelMan level;
    std::vector<std::unique_ptr<CGameObject>> objects;

    Scene()
    {
        g_pTimeMan = &clock;
        g_pLuaMan = &lua;
        g_pLevelMan = &level;
        lua.Init();
        lua_State* L = lua.GetState();
        lua_newtable(L);
        lua_pushcfunction(L, EmptyGet);
        lua_setfield(L, -2, "emptyGet");
        lua_pushcfunction(L, EmptySet);
        lua_setfield(L, -2, "emptySet");
        lua_setglobal(L, "bench");
        luaL_dostring(L, FrameScript);
        lua_newtable(L);
        for (int i = 0; i < ObjectCount; ++i) {
            objects.push_back(std::make_unique<CGameObject>("object_" + std::to_string(i)));
            lua_pushnumber(L, level.GetObjectRegistry().Add(objects.back().get()));
            lua_rawseti(L, -2, i + 1);
        }
        lua_setglobal(L, "ids");
    }

    ~Scene()
    {
        for (const auto& object : objects)
            level.GetObjectRegistry().Delete(object.get());
        g_pLevelMan = nullptr;
        g_pLuaMan = nullptr;
        g_pTimeMan = nullptr;
    }

    void Frame(const char* function)
    {
        lua_State* L = lua.GetState();
        lua_getglobal(L, function);
        lua_getglobal(L, "ids");
        if (lua_pcall(L, 1, 0, 0) != 0)
            std::abort();
    }
};

void RunFrames(benchmark::State& state, const char* function)
{
    Scene scene;
    scene.Frame(function); // warm-up: the Lua state grows its stack once
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        scene.Frame(function);
        ++frames;
    }
    const double calls = static_cast<double>(frames) * ObjectCount * 2;
    state.counters["calls_per_second"] = benchmark::Counter(calls, benchmark::Counter::kIsRate);
    state.counters["allocations_per_call"] = static_cast<double>(g_allocations.load() - before) / calls;
}

void ObjectLibraryFrame(benchmark::State& state)
{
    RunFrames(state, "frame");
}
BENCHMARK(ObjectLibraryFrame)->Unit(benchmark::kMillisecond);

void EmptyFunctionFrame(benchmark::State& state)
{
    RunFrames(state, "emptyFrame");
}
BENCHMARK(EmptyFunctionFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
