// Feeds arbitrary bytes to the save manager as a save file's body, the way
// a damaged or edited ".sav" reaches it, in a running game with a level,
// its location and a script state of its own. A load may succeed or fail;
// either way nothing may crash and the sound update thread must be
// suspended again; a failed load must leave the running level as it was,
// and a game that loads must run a frame and save again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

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

namespace fs = std::filesystem;

namespace {

fs::path g_root;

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
    // STATE_FILE_SEED=path writes the running game's own state file there,
    // the seed of the corpus.
    if (const char* seed = std::getenv("STATE_FILE_SEED")) {
        CMemoryStream saved(nullptr, 0, 256);
        if (g_pSaveMan->SaveState(&saved))
            std::ofstream(seed, std::ios::binary)
                .write(reinterpret_cast<const char*>(saved.GetBuffer()), saved.GetSize());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    sim::ClearSleepLog();
    if (size > (1u << 16))
        return 0;
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    const std::string level = g_pLevelMan->GetLevelName();
    const u32 objects = g_pLevelMan->GetObjectRegistry().GetCount();
    const bool loaded = g_pSaveMan->LoadState(&stream);
    if (!g_pSoundMan->GetUpdateThread()->IsSuspended())
        std::abort();
    // After a failed load the game is the one that ran before it.
    if (!loaded && (g_pLevelMan->GetLevelName() != level || g_pLevelMan->GetObjectRegistry().GetCount() != objects))
        std::abort();
    // Now and then a loaded game runs a frame and saves again.
    static unsigned loads = 0;
    if (loaded && ++loads % 64 == 0) {
        g_pApplication->Tick();
        CMemoryStream saved(nullptr, 0, 256);
        if (!g_pSaveMan->SaveState(&saved))
            std::abort();
    }
    return 0;
}
