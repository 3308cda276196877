// Feeds arbitrary calls to the script libraries the way scripts make them:
// each input is a list of calls, each naming a library function and giving
// it arguments of any type (nil, booleans, numbers including NaN and the
// infinities, strings, tables) in any count, against a small scene of every
// scene-object kind. No call may crash; failures are Lua errors. Every
// input meets the same scene, built afresh after the one before.
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CRegistry.h"
#include "core/CTimeMan.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/CGameObject.h"
#include "scene/CGameObjectVisitor.h"
#include "scene/GameObjectFactory.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

const char* const Libraries[] = {"object", "sprite", "text", "polygon", "polyline", "particleSystem", "camera",
    "utility", "animation", "sound"};

const char* const Scene = R"xml(<LOCATION name="scene" size="800;600">
  <LAYER name="layer">
    <SPRITE name="sprite" position="10;20" size="64;32">
      <SPRITE name="child" position="5;5" size="8;8"/>
    </SPRITE>
    <POLYGON name="polygon"><INTERNAL><POINT position="-5;-5"/><POINT position="5;-5"/><POINT position="0;5"/></INTERNAL></POLYGON>
    <POLYLINE name="polyline" pivot="1;2"><INTERNAL><POINT position="0;0"/><POINT position="3;3"/></INTERNAL></POLYLINE>
    <PARTICLE_SYSTEM name="particles"/>
    <SOUNDOBJECT name="sound"/>
  </LAYER>
</LOCATION>)xml";

class Register : public CGameObjectVisitor {
public:
    void Visit(CGameObject* object) override { g_pLevelMan->GetObjectRegistry().Add(object); }
};

// Every function of a library, in the table's order.
std::vector<std::string> Functions(lua_State* L, const char* library)
{
    std::vector<std::string> names;
    lua_getglobal(L, library);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        names.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(names.begin(), names.end());
    return names;
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void PushArgument(lua_State* L, Reader& in)
{
    switch (in.Byte() % 8) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.Byte() & 1);
        break;
    case 2: { // a small ID or count
        lua_pushnumber(L, in.Byte() % 16);
        break;
    }
    case 3: { // any double, NaN and the infinities included
        std::uint8_t bytes[8];
        for (std::uint8_t& b : bytes)
            b = in.Byte();
        double value;
        std::memcpy(&value, bytes, sizeof(value));
        lua_pushnumber(L, value);
        break;
    }
    case 4: {
        const double edges[] = {4294967295.0, 4294967296.0, -1.0, -0.5, 5.9, 2147483648.0, -2147483649.0, 1e300};
        lua_pushnumber(L, edges[in.Byte() % 8]);
        break;
    }
    case 5: {
        std::string text;
        for (int n = in.Byte() % 12; n > 0; --n)
            text += static_cast<char>(in.Byte());
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 6: {
        const char* const names[] = {"crate", "sparkle", "chime", "tmp", "main", "scene/layer/sprite", "", "5"};
        lua_pushstring(L, names[in.Byte() % 8]);
        break;
    }
    default:
        lua_newtable(L);
        break;
    }
}

int RunCalls(lua_State* L)
{
    Reader& in = *static_cast<Reader*>(lua_touserdata(L, 1));
    static std::vector<std::vector<std::string>> functions;
    if (functions.empty()) {
        for (const char* library : Libraries)
            functions.push_back(Functions(L, library));
    }
    for (int calls = 0; in.More() && calls < 64; ++calls) {
        const std::size_t library = in.Byte() % functions.size();
        const std::vector<std::string>& names = functions[library];
        if (names.empty())
            continue;
        const std::string& name = names[in.Byte() % names.size()];
        lua_settop(L, 1);
        lua_getglobal(L, Libraries[library]);
        lua_getfield(L, -1, name.c_str());
        const int count = in.Byte() % 11;
        for (int i = 0; i < count; ++i)
            PushArgument(L, in);
        lua_pcall(L, count, LUA_MULTRET, 0);
        if (in.Byte() % 4 == 0) {
            sim::AdvanceClockSeconds(0.25);
            g_pTimeMan->Update();
            g_pLevelMan->GetObjectRegistry().Get(0);
        }
    }
    return 0;
}

// The scene as the XML gives it, parsed once.
TiXmlDocument s_document;
std::unique_ptr<CGameObject> s_scene;
u32 s_sceneObjects = 0;

// A fresh scene from the document, its objects registered under IDs 0 up
// (the registry hands out the lowest free IDs first), the same each time.
void BuildScene()
{
    s_scene = CreateGameObjectByTag("LOCATION");
    s_scene->LoadXml(s_document.RootElement());
    Register visitor;
    s_scene->Accept(visitor);
}

// Puts back all an input can change, so that every input meets the same
// game and leaves nothing behind that libFuzzer's leak check would take
// for a leak: the scene (vertices added, children linked, animations
// started, textures set), the game clock, the script garbage and the
// queued commands. The scripts' objects must all still be registered, and
// the animations must go with the scene that held them.
void ResetGame(lua_State* L)
{
    CRegistry& objects = g_pLevelMan->GetObjectRegistry();
    if (objects.GetCount() != s_sceneObjects)
        std::abort();
    objects.Clear();
    s_scene.reset();
    g_pAnimationMan->ReleaseFinished();
    if (g_pAnimationMan->GetRegistry().GetCount() != 0 || !g_pAnimationMan->GetAutoRelease().empty())
        std::abort();
    g_pLuaMan->ClearCommandQueues();
    lua_gc(L, LUA_GCCOLLECT, 0);
    sim::ClearMessageBoxes();
    g_pTimeMan->Reset();
    g_pTimeMan->Update();
    BuildScene();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    fuzz::StartRenderer("script_call_fuzz");
    static CLuaMan lua;
    g_pLuaMan = &lua;
    lua.Init();
    static CLevelMan level;
    g_pLevelMan = &level;
    s_document.Parse(Scene);
    BuildScene();
    s_sceneObjects = level.GetObjectRegistry().GetCount();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    if (size > 4096)
        return 0;
    Reader in{data, size};
    lua_State* L = g_pLuaMan->GetState();
    lua_cpcall(L, RunCalls, &in);
    lua_settop(L, 0);
    // What the frame would do: tick the scene, release finished animations,
    // drop the commands scripts queued.
    s_scene->UpdateAll();
    g_pAnimationMan->ReleaseFinished();
    g_pLuaMan->ClearCommandQueues();
    ResetGame(L);
    return 0;
}
