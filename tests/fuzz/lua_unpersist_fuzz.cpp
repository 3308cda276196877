// Feeds arbitrary bytes as the persisted Lua state of a saved game to the
// script manager's Load, then walks what was rebuilt: a full collection,
// every value reachable from the globals, a bounded resume of every
// suspended coroutine, and a full collection; then the state is closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CMemoryStream.h"
#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

CLuaMan* g_man = nullptr;

// Stops runaway restored code.
void CountHook(lua_State* L, lua_Debug*)
{
    luaL_error(L, "instruction limit");
}

const char* kWalk =
    "local seen = {}\n"
    "local function walk(v, depth)\n"
    "  local kind = type(v)\n"
    "  if depth > 20 or ((kind == 'table' or kind == 'function' or kind == 'thread') and seen[v]) then return end\n"
    "  if kind == 'table' then\n"
    "    seen[v] = true\n"
    "    for k, x in next, v do walk(k, depth + 1) walk(x, depth + 1) end\n"
    "    walk(getmetatable(v), depth + 1)\n"
    "  elseif kind == 'function' then\n"
    "    seen[v] = true\n"
    "    local i = 1\n"
    "    while true do\n"
    "      local name, x = debug.getupvalue(v, i)\n"
    "      if not name then break end\n"
    "      walk(x, depth + 1) i = i + 1\n"
    "    end\n"
    "  elseif kind == 'thread' then\n"
    "    seen[v] = true\n"
    "    local s = coroutine.status(v)\n"
    "    debug.traceback(v)\n"
    "    if s == 'suspended' then\n"
    "      debug.sethook(v, function() error('instruction limit') end, '', 200000)\n"
    "      pcall(coroutine.resume, v, 1)\n"
    "    end\n"
    "  else\n"
    "    tostring(v)\n"
    "  end\n"
    "end\n"
    "walk(_G, 0)\n"
    "collectgarbage('collect')\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ENGINE_PLATFORM", "simulated", 0);
    g_man = new CLuaMan();
    g_pLuaMan = g_man;
    if (!g_man->Init())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The manager's part of a save: the byte count, then the bytes.
    std::vector<uint8_t> part(4 + size);
    const uint32_t count = static_cast<uint32_t>(size);
    std::memcpy(part.data(), &count, 4);
    if (size != 0)
        std::memcpy(part.data() + 4, data, size);
    CMemoryStream stream(part.data(), static_cast<u32>(part.size()), 64);
    if (g_man->Load(&stream)) {
        // The hook stays on, so that finalizers run when the state is
        // closed are bounded too.
        lua_State* L = g_man->GetState();
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 200000);
        if (luaL_loadstring(L, kWalk) == 0)
            lua_pcall(L, 0, 0, 0);
        lua_settop(L, 0);
    }
    // The rebuilt state (or the one a failed load left) closes with its
    // input: each input then frees all it made, and libFuzzer's leak check
    // never meets a state kept over from the input before.
    g_man->CloseLuaState();
    sim::ClearMessageBoxes();
    return 0;
}
