// Feeds arbitrary bytes to the save manager as a save file's body, the way
// a damaged or edited ".sav" reaches it, in a running game with a level,
// its location and a script state of its own. A load may succeed or fail;
// either way nothing may crash and the sound update thread must be
// suspended again; a failed load must leave the running game as it was,
// and a game that loads must run a frame and save again. A game that loads
// is then put back by loading the start game's own state file, so that every
// input meets the same game and leaves behind nothing that libFuzzer's leak
// check would take for a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CApplication.h"
#include "core/CMemoryStream.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "game/CProfileMan.h"
#include "game/CSaveMan.h"
#include "platform/win32/Simulation.h"
#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" {
#include <lua.h>
}

namespace fs = std::filesystem;

namespace {

fs::path g_root;
// The game as StartGame leaves it, and its state file.
std::string g_startLevel;
u32 g_startObjects = 0;
std::vector<std::uint8_t> g_startState;

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A game folder with a level of one location, started like the program.
void StartGame()
{
    g_root = fs::temp_directory_path() / ("state_file_fuzz_" + std::to_string(getpid()));
    fs::remove_all(g_root);
    const fs::path game = g_root / "game";
    const fs::path assets = game / "Assets";
    WriteText(game / "config.xml", "<ROOT><CONFIG start_level=\"one\"/><SETTINGS fullscreen=\"0\"/></ROOT>");
    WriteText(assets / "Animations/Animations.xml", "<A><ANIMATIONS/></A>");
    WriteText(assets / "Cursors/Cursors.xml", "<C><LAYER/></C>");
    WriteText(assets / "Levels/one/level.xml",
        "<LEVEL name=\"one\" start_location=\"hall\"><LOCATIONS><LOCATION name=\"hall\"/></LOCATIONS></LEVEL>");
    WriteText(assets / "Locations/hall/location.xml",
        "<PACK><LOCATION name=\"hall\"><LAYER name=\"l\"><SPRITE name=\"a\" size=\"10;10\"/>"
        "<POLYGON name=\"p\"><INTERNAL><POINT position=\"0;0\"/><POINT position=\"5;0\"/>"
        "<POINT position=\"0;5\"/></INTERNAL></POLYGON></LAYER></LOCATION></PACK>");
    fs::create_directories(g_root / "data");
    sim::SetModuleFileName((game / "quorvane").string());
    setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::atexit([] {
        std::error_code error;
        fs::remove_all(g_root, error);
    });
    static CApplication application({"quorvane"});
    g_pProfileMan->CreateProfile(u"fuzz");
    g_pProfileMan->SetCurrentProfile(u"fuzz");
    g_pLuaMan->ExecuteString("t = {1, 'two', {3}}; f = function(x) return x + #t end");
    g_startLevel = g_pLevelMan->GetLevelName();
    g_startObjects = g_pLevelMan->GetObjectRegistry().GetCount();
}

// Is the running game the one StartGame made: its level, its objects and
// its script state. The script state is read through the stack, which
// leaves no garbage behind (a compiled check would, until a collection).
bool IsStartGame()
{
    if (g_pLevelMan->GetLevelName() != g_startLevel || g_pLevelMan->GetObjectRegistry().GetCount() != g_startObjects)
        return false;
    lua_State* L = g_pLuaMan->GetState();
    lua_getglobal(L, "t");
    bool same = lua_istable(L, -1) && lua_objlen(L, -1) == 3;
    if (same) {
        lua_rawgeti(L, -1, 3);
        lua_rawgeti(L, -1, 1);
        same = lua_isnumber(L, -1) && lua_tonumber(L, -1) == 3;
    }
    lua_settop(L, 0);
    lua_getglobal(L, "f");
    lua_pushnumber(L, 1);
    same = same && lua_pcall(L, 1, 1, 0) == 0 && lua_isnumber(L, -1) && lua_tonumber(L, -1) == 4;
    lua_settop(L, 0);
    return same;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::UseSimulatedPlatform();
    sim::SetInstantSleep(true);
    StartGame();
    // From here on the sound update thread, let run while a state is saved
    // or loaded, sleeps between its passes for real instead of spinning on
    // its lock against the loading thread.
    sim::SetInstantSleep(false);
    CMemoryStream saved(nullptr, 0, 256);
    if (!g_pSaveMan->SaveState(&saved))
        std::abort();
    g_startState.assign(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize());
    // STATE_FILE_SEED=path writes the running game's own state file there,
    // the seed of the corpus.
    if (const char* seed = std::getenv("STATE_FILE_SEED"))
        std::ofstream(seed, std::ios::binary)
            .write(reinterpret_cast<const char*>(g_startState.data()),
                static_cast<std::streamsize>(g_startState.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearSleepLog();
    if (size > (1u << 16))
        return 0;
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    const bool loaded = g_pSaveMan->LoadState(&stream);
    if (!g_pSoundMan->GetUpdateThread()->IsSuspended())
        std::abort();
    if (loaded) {
        // Now and then a loaded game runs a frame and saves again.
        static unsigned loads = 0;
        if (++loads % 64 == 0) {
            g_pApplication->Tick();
            CMemoryStream saved(nullptr, 0, 256);
            if (!g_pSaveMan->SaveState(&saved))
                std::abort();
        }
        // The next input meets the game as it started.
        CMemoryStream start(g_startState.data(), static_cast<u32>(g_startState.size()), 64);
        if (!g_pSaveMan->LoadState(&start))
            std::abort();
    }
    // After a failed load the game is the one that ran before it.
    if (!IsStartGame())
        std::abort();
    // A load that fails inside the script part keeps the running script
    // state, with the garbage of the snapshot taken for the way back; it
    // goes with the input that made it.
    lua_gc(g_pLuaMan->GetState(), LUA_GCCOLLECT, 0);
    sim::ClearMessageBoxes();
    return 0;
}
