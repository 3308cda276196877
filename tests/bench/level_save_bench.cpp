// Loading the sample game's harbour level, and saving and loading the
// sample game's state through the save manager (the state file written to
// and read from the profile's folder), in milliseconds each, with the
// state file's size. It runs on the simulated platform, whose device draws
// every frame with its software rasteriser.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CApplication.h"
#include "core/CFileSystemSource.h"
#include "game/CLevelMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "game/CSaveMan.h"
#include "platform/win32/Simulation.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples";
constexpr int Rounds = 5;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The median of the rounds' times.
template <typename Step>
double Median(Step step)
{
    std::vector<double> times;
    for (int i = 0; i < Rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        g_pApplication->Tick();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / ("level_save_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "game");
    fs::create_directories(root / "data");
    std::ofstream(root / "game" / "config.xml")
        << "<ROOT><CONFIG logo_duration=\"0\" start_level=\"harbour\"/><SETTINGS fullscreen=\"0\"/></ROOT>";
    // The sample's assets without its logos, which would only add waiting.
    fs::create_directories(root / "game" / "Assets");
    for (const auto& entry : fs::directory_iterator(kSamples / "Assets"))
        if (entry.path().filename() != "Logos")
            fs::create_symlink(entry.path(), root / "game" / "Assets" / entry.path().filename());
    sim::SetModuleFileName((root / "game" / "quorvane").string());
    sim::SetInstantSleep(true);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ENGINE_MESSAGEBOX", "stderr", 0);
    // The program folder comes from the simulated platform.
    setenv("ENGINE_PLATFORM", "simulated", 1);
    {
        CApplication application({"quorvane"});
        g_pProfileMan->CreateProfile(u"bench");
        g_pProfileMan->SetCurrentProfile(u"bench");
        if (g_pLevelMan->GetLevelName() != "harbour") {
            std::fprintf(stderr, "the sample level did not load\n");
            return 1;
        }
        const double load = Median([] { g_pLevelMan->LoadLevelFile("Levels/harbour", ""); });
        const double save = Median([] {
            g_pSaveMan->RequestSave("bench");
            g_pSaveMan->ProcessRequest();
        });
        const fs::path file = fs::path(g_pProfileMan->GetCurrentProfile()->GetSource()->GetRoot()) / "bench.sav";
        const double restore = Median([] {
            g_pSaveMan->RequestLoad("bench");
            g_pSaveMan->ProcessRequest();
        });
        std::printf("level load: %.2f ms (median of %d)\n", load, Rounds);
        std::printf("save: %.2f ms, load: %.2f ms, state file: %ju bytes\n", save, restore,
            static_cast<std::uintmax_t>(fs::file_size(file)));
    }
    fs::remove_all(root);
    return 0;
}
