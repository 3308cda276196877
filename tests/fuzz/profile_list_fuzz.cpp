// Feeds arbitrary bytes to the profile manager as the content of
// "profiles.bin", the way a damaged or edited profile list reaches it. Loading may succeed or fail;
// writing the list back afterwards may delete stray profile folders, but
// never anything outside "Profiles" and never a profile folder after a list
// that could not be read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "platform/win32/Simulation.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;
fs::path g_profiles;
CProfileMan* g_man = nullptr;

void Touch(const fs::path& path)
{
    if (fs::exists(path))
        return;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "keep";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::UseSimulatedPlatform();
    g_root = fs::temp_directory_path() / ("profile_list_fuzz_" + std::to_string(getpid()));
    fs::remove_all(g_root);
    fs::create_directories(g_root / "game");
    fs::create_directories(g_root / "data");
    std::ofstream(g_root / "game" / "config.xml") << "<ROOT><CONFIG personal_folder_name=\"P\"/></ROOT>";
    setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
    std::atexit([] {
        std::error_code error;
        fs::remove_all(g_root, error);
    });
    g_pConfigMan = new CConfigMan((g_root / "game").string() + "/");
    g_pStore = new CStore();
    if (!g_pStore->Init())
        std::abort();
    g_man = new CProfileMan();
    if (!g_man->Init())
        std::abort();
    g_pProfileMan = g_man;
    g_profiles = fs::path(g_man->GetProfilesSource()->GetRoot()).parent_path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sim::ClearMessageBoxes();
    if (size > (1u << 16))
        return 0;
    Touch(g_profiles.parent_path() / "outside" / "file");
    Touch(g_profiles / "prof_0" / "settings.xml");
    Touch(g_profiles / "prof_1" / "slot.sav");
    CMemoryStream list(data, static_cast<u32>(size), 64);
    const bool complete = g_man->ReadProfileList(&list);
    for (u32 i = 0; i < g_man->GetCount(); ++i)
        if (!CProfileMan::IsPlainFolderName(g_man->GetProfile(i)->GetFolderName()))
            std::abort();
    // Writing the list back is slow (the file goes to disk in one piece):
    // only lists that named a profile are worth it.
    if (g_man->GetCount() != 0)
        g_man->SaveProfiles();
    if (!fs::exists(g_profiles.parent_path() / "outside" / "file"))
        std::abort();
    if (!complete && (!fs::exists(g_profiles / "prof_0") || !fs::exists(g_profiles / "prof_1")))
        std::abort();
    // Folders holding settings or a saved game are never deleted, whatever the list says.
    if (!fs::exists(g_profiles / "prof_0" / "settings.xml") || !fs::exists(g_profiles / "prof_1" / "slot.sav"))
        std::abort();
    return 0;
}
