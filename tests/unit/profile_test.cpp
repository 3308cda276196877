// Player profiles: creating, choosing and deleting them with their folders,
// the profile list file, damaged or unlistable stores, and the current
// profile's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "platform/win32/Simulation.h"
#include "support/AppTestUtil.h"
#include "support/DamageTest.h"

namespace fs = std::filesystem;
using apptest::BoxTexts;
using apptest::ReadBytes;
using apptest::WriteBytes;

namespace {

// A profile list file as the format gives it.
std::string ListBytes(const std::vector<std::pair<std::string, std::u16string>>& records, const std::u16string& current)
{
    // The list file is a u32 record count, then each record's folder name and wide display name,
    // then the current profile's display name. Tests compare saved files to this byte for byte.
    CMemoryStream stream(nullptr, 0, 64);
    stream.WriteValue(static_cast<u32>(records.size()));
    for (const auto& record : records) {
        stream.WriteString(record.first);
        stream.WriteWString(WString(record.second.begin(), record.second.end()));
    }
    stream.WriteWString(WString(current.begin(), current.end()));
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

// Each test starts a fresh simulated platform and a game folder whose configuration sets xres to
// 1024, then a CApplication, which sets up g_pProfileMan. Message boxes from start-up are cleared
// so tests see only their own.
class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("profile_test", "", "fullscreen=\"0\" xres=\"1024\"");
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        // The application goes before the game folder, because its shutdown still writes the
        // profile list into that folder.
        m_app.reset();
        m_game.reset();
    }

    CProfileMan& Profiles() { return *g_pProfileMan; }
    // The parent of the profiles source's root. The tests create and expect the profile folders
    // and profiles.bin directly under this path.
    fs::path Folder() const { return fs::path(g_pProfileMan->GetProfilesSource()->GetRoot()).parent_path(); }
    std::vector<std::string> Names() const
    {
        // Only directories count, and they are sorted, so the listing order and files such as
        // profiles.bin do not matter.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.is_directory())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
};

} // namespace

TEST_F(ProfileTest, CreateTakesTheFirstFreeFolderAndRefusesBadNames)
{
    // prof_0 and prof_2 are taken, so the first free name is prof_1.
    fs::create_directories(Folder() / "prof_0");
    fs::create_directories(Folder() / "prof_2");
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    EXPECT_EQ(Profiles().FindProfile(u"Ann")->GetFolderName(), "prof_1");
    // A display name already in use and an empty one are both refused, and neither makes a folder.
    EXPECT_FALSE(Profiles().CreateProfile(u"Ann"));
    EXPECT_FALSE(Profiles().CreateProfile(u""));
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0", "prof_1", "prof_2"}));
    // A new profile is not current and has no settings yet.
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_FALSE(fs::exists(Folder() / "prof_1" / "settings.xml"));
    EXPECT_EQ(Profiles().GetCount(), 1u);
    // Index 1 is past the single profile and yields null.
    EXPECT_EQ(Profiles().GetProfile(1), nullptr);
}

TEST_F(ProfileTest, CurrentProfileGetsSettingsWrittenAndReadBack)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    ASSERT_TRUE(Profiles().SetCurrentProfile(u"Ann"));
    ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
    // Choosing the profile writes its settings.xml at once.
    const fs::path settings = Folder() / "prof_0" / "settings.xml";
    EXPECT_TRUE(fs::exists(settings));

    // Settings are read from the current profile's file, so an edit on disk shows on the next
    // GetSettings.
    WriteBytes(settings, "<SETTINGS xres=\"800\" yres=\"600\" music_volume=\"0.25\"/>");
    EXPECT_EQ(g_pConfigMan->GetSettings().GetXRes(), 800);
    EXPECT_EQ(g_pConfigMan->GetSettings().GetMusicVolume(), 0.25f);
    WriteBytes(settings, "<SETTINGS xres=");
    // Unparsable settings fall back to the game configuration's xres of 1024.
    EXPECT_EQ(g_pConfigMan->GetSettings().GetXRes(), 1024);

    // An unknown name leaves no profile current; the defaults apply.
    ASSERT_TRUE(Profiles().SetCurrentProfile(u"Bob"));
    // SetCurrentProfile returned true for the unknown name all the same.
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(g_pConfigMan->GetSettings().GetXRes(), 1024);
}

TEST_F(ProfileTest, DeleteRemovesTheFolderWithItsSaves)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    ASSERT_TRUE(Profiles().CreateProfile(u"Bob"));
    Profiles().SetCurrentProfile(u"Ann");
    // The save file makes the folder non-empty, and the delete removes it all the same, with no
    // message box.
    WriteBytes(Folder() / "prof_0" / "slot.sav", "state");
    ASSERT_TRUE(Profiles().DeleteProfile(u"Ann"));
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_1"}));
    // A second delete of the same name fails, and so does a delete with an empty name.
    EXPECT_FALSE(Profiles().DeleteProfile(u"Ann"));
    EXPECT_FALSE(Profiles().DeleteProfile(u""));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ProfileTest, ListFileRoundTripsAndDropsWhatIsGone)
{
    // A display name outside ASCII exercises the wide string in the list file.
    const std::u16string wide = u"\u00c5sa \u4e2d";
    ASSERT_TRUE(Profiles().CreateProfile(WString(wide.begin(), wide.end())));
    ASSERT_TRUE(Profiles().CreateProfile(u"Bob"));
    ASSERT_TRUE(Profiles().CreateProfile(u"Cid"));
    Profiles().SetCurrentProfile(u"Bob");
    // No record names the stray folder, and prof_2's folder is gone, so saving drops Cid's record
    // and deletes the stray folder.
    fs::create_directories(Folder() / "stray");
    fs::remove_all(Folder() / "prof_2"); // deleted by hand
    ASSERT_TRUE(Profiles().SaveProfiles());
    EXPECT_EQ(ReadBytes(Folder() / "profiles.bin"), ListBytes({{"prof_0", wide}, {"prof_1", u"Bob"}}, u"Bob"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0", "prof_1"}));

    ASSERT_TRUE(Profiles().LoadProfiles());
    ASSERT_EQ(Profiles().GetCount(), 2u);
    EXPECT_EQ(Profiles().GetProfile(0)->GetDisplayName(), WString(wide.begin(), wide.end()));
    // After loading, the current profile is found again by its display name.
    EXPECT_EQ(Profiles().GetCurrentProfile(), Profiles().FindProfile(u"Bob"));

    // Clearing and saving forgets every profile and deletes every folder
    // but the one that holds settings (Bob's, written when he was chosen).
    Profiles().DeleteAllProfiles();
    ASSERT_TRUE(Profiles().SaveProfiles());
    // Once emptied, the list is a zero count and an empty current name.
    EXPECT_EQ(ReadBytes(Folder() / "profiles.bin"), ListBytes({}, u""));
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_1"}));
}

TEST_F(ProfileTest, RecordsNamingAnythingButOneFolderAreSkipped)
{
    // "..", "." and "sub/inner" name no single folder below this one, and "" names none. So only
    // prof_0's record survives, and the current name "Up" falls with its record.
    fs::create_directories(Folder() / "prof_0");
    fs::create_directories(Folder() / "sub" / "inner");
    WriteBytes(Folder().parent_path() / "keep.txt", "outside");
    WriteBytes(Folder() / "profiles.bin",
        ListBytes({{"..", u"Up"}, {".", u"Here"}, {"sub/inner", u"Deep"}, {"", u"None"}, {"prof_0", u"Ann"}}, u"Up"));
    ASSERT_TRUE(Profiles().LoadProfiles());
    ASSERT_EQ(Profiles().GetCount(), 1u);
    EXPECT_EQ(Profiles().GetProfile(0)->GetFolderName(), "prof_0");
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_FALSE(Profiles().DeleteProfile(u"Up"));
    // The file beside the profiles folder, which ".." would reach, is still there.
    EXPECT_TRUE(fs::exists(Folder().parent_path() / "keep.txt"));
}

TEST_F(ProfileTest, DamagedListNeverLeadsToDeletedFolders)
{
    // Both folders exist, so every cut of this list leaves folders that must survive.
    const std::string whole = ListBytes({{"prof_0", u"Ann"}, {"prof_1", u"Bob"}}, u"Bob");
    fs::create_directories(Folder() / "prof_0");
    fs::create_directories(Folder() / "prof_1");
    damagetest::Reader reader;
    // Cut lists only: the list has no check of its own, so a flipped byte in
    // a folder name reads as a list without that folder.
    reader.flip = false;
    // Each damaged copy is written as the list file and then loaded.
    reader.load = [&](const std::string& bytes) {
        WriteBytes(Folder() / "profiles.bin", bytes);
        return Profiles().LoadProfiles();
    };
    // Writing the partial list back keeps every folder.
    reader.check = [&](bool) {
        EXPECT_TRUE(Profiles().SaveProfiles());
        EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0", "prof_1"}));
    };
    damagetest::ExpectDamageRefused(whole, reader);
    // A manager whose start fails on the damaged list writes nothing when it goes.
    WriteBytes(Folder() / "profiles.bin", whole.substr(0, 9));
    {
        // Nine bytes hold the count, the first name's 4-byte length and one byte of "prof_0", so
        // Init fails. Destroying the manager at the brace must neither rewrite the list nor remove
        // a folder.
        CProfileMan failing;
        EXPECT_FALSE(failing.Init());
    }
    EXPECT_EQ(ReadBytes(Folder() / "profiles.bin"), whole.substr(0, 9));
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0", "prof_1"}));
    // The failed load shows one error box that names the list file.
    EXPECT_EQ(BoxTexts(),
        (std::vector<std::string>{"Error loading profiles (" + (Folder() / "profiles.bin").string() + ")"}));
}

TEST_F(ProfileTest, UnlistableStoreWritesAndDeletesNothing)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    // Moving the folder away leaves the store unlistable.
    const fs::path moved = Folder().string() + "_moved";
    fs::rename(Folder(), moved);
    EXPECT_FALSE(Profiles().SaveProfiles());
    // With nothing to list, no free folder name can be chosen, so creating a profile fails too.
    EXPECT_EQ(Profiles().GetUniqueDirName(), "");
    EXPECT_FALSE(Profiles().CreateProfile(u"Bob"));
    fs::rename(moved, Folder());
    EXPECT_TRUE(fs::exists(Folder() / "prof_0"));
    // Ann's folder survives, and no list file was written while the folder was away.
    EXPECT_FALSE(fs::exists(Folder() / "profiles.bin"));
}

TEST_F(ProfileTest, ShutdownWritesTheListAndTheNextStartChoosesTheCurrentProfile)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    Profiles().SetCurrentProfile(u"Ann");
    // Destroying the application saves the list with Ann current, and the new application loads it
    // and selects her again.
    m_app.reset();
    apptest::ForgetWindowClass();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetDisplayName(), u"Ann");
}

// A kill while a save, the settings or the list was written leaves the
// write's temporary file: the next start removes every one, and nothing
// else (the saves themselves, a folder of that name, a file outside).
TEST_F(ProfileTest, TheNextStartRemovesTheTemporaryFilesOfWritesCutShort)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    Profiles().SetCurrentProfile(u"Ann");
    // The path is kept before the application goes, because Folder() reads the live manager.
    const fs::path profiles = Folder();
    m_app.reset();
    apptest::ForgetWindowClass();
    const fs::path ann = profiles / "prof_0";
    // Only files ending in ".tmp~" count as leftovers, whether in a profile's folder, in prof_9
    // (which no record names), or beside the list.
    const std::vector<fs::path> leftovers{ann / "slot1.sav.tmp~", ann / "settings.xml.tmp~",
        profiles / "profiles.bin.tmp~", profiles / "prof_9" / "autosave.sav.tmp~"};
    // A ".tmp" file without the tilde, the finished saves, and a ".tmp~" file above the profiles
    // folder must all stay.
    const std::vector<fs::path> kept{ann / "slot1.sav", ann / "slot1.sav.tmp", profiles / "prof_9" / "autosave.sav",
        profiles.parent_path() / "outside.tmp~"};
    fs::create_directories(profiles / "prof_9");
    for (const fs::path& path : leftovers)
        WriteBytes(path.string(), "half written");
    for (const fs::path& path : kept)
        WriteBytes(path.string(), "whole");
    // A directory with the suffix is not a leftover and must stay.
    fs::create_directories(ann / "folder.tmp~");

    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_EQ(ReadBytes(path.string()), "whole") << path;
    EXPECT_TRUE(fs::is_directory(ann / "folder.tmp~"));
}

TEST_F(ProfileTest, UnreadableProfilesFolderWritesMakesAndDeletesNothing)
{
    ASSERT_TRUE(Profiles().CreateProfile(u"Ann"));
    WriteBytes(Folder() / "prof_0" / "slot.sav", "state");
    ASSERT_TRUE(Profiles().SaveProfiles());
    const std::string list = ReadBytes(Folder() / "profiles.bin");
    sim::ClearMessageBoxes();

    // From here on, the simulated directory search fails with access denied.
    sim::SetFindFailure(ERROR_ACCESS_DENIED);
    std::vector<std::string> names{"old"};
    // A failed listing empties the output rather than leaving "old" in it.
    EXPECT_FALSE(Profiles().GetProfilesSource()->ListDirectories("", names));
    EXPECT_TRUE(names.empty());
    // Without a listing, the save, the choice of a new folder and CreateProfile all fail, and the
    // profile count stays at 1.
    EXPECT_FALSE(Profiles().SaveProfiles());
    EXPECT_EQ(Profiles().GetUniqueDirName(), "");
    EXPECT_FALSE(Profiles().CreateProfile(u"Bob"));
    EXPECT_EQ(Profiles().GetCount(), 1u);
    // Shutting down with the folder unreadable loses nothing either.
    const fs::path folder = Folder();
    m_app.reset();
    apptest::ForgetWindowClass();
    // Across these calls and the shutdown, two listing errors and one save error are the only
    // boxes shown. The list file and the save stay as they were.
    const std::vector<std::string> boxes{"Error retrieving directory list", "Error retrieving directory list",
        "Error saving profiles (" + (folder / "profiles.bin").string() + ")"};
    EXPECT_EQ(BoxTexts(), boxes);
    sim::SetFindFailure(ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(folder / "prof_0" / "slot.sav"));
    EXPECT_EQ(ReadBytes(folder / "profiles.bin"), list);

    // A list that is there but cannot be read is no empty list.
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    // After a restart with searching working again, the list loads with Ann.
    ASSERT_EQ(Profiles().GetCount(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0"}));
    fs::rename(Folder() / "profiles.bin", Folder() / "kept.bin");
    // With a directory in place of profiles.bin, the list is there but cannot be read, so loading
    // fails. The save after it must not remove prof_0 with its save.
    fs::create_directories(Folder() / "profiles.bin");
    EXPECT_FALSE(Profiles().LoadProfiles());
    Profiles().SaveProfiles();
    fs::remove(Folder() / "profiles.bin");
    EXPECT_TRUE(fs::exists(Folder() / "prof_0" / "slot.sav"));
}

TEST_F(ProfileTest, FolderNamesCompareWithoutRegardToCase)
{
    // A record naming its folder in other letters keeps that folder.
    fs::create_directories(Folder() / "prof_0");
    // The record's folder name in capitals still matches the folder prof_0.
    WriteBytes(Folder() / "profiles.bin", ListBytes({{"PROF_0", u"Ann"}}, u""));
    ASSERT_TRUE(Profiles().LoadProfiles());
    ASSERT_EQ(Profiles().GetCount(), 1u);
    ASSERT_TRUE(Profiles().SaveProfiles());
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_0"}));
    // The saved list keeps the name as the record gave it, in capitals.
    EXPECT_EQ(ReadBytes(Folder() / "profiles.bin"), ListBytes({{"PROF_0", u"Ann"}}, u""));

    // A new profile never gets a folder that is there in other letters.
    fs::create_directories(Folder() / "PROF_1");
    // PROF_1 counts as taking prof_1, so the new profile gets prof_2.
    ASSERT_TRUE(Profiles().CreateProfile(u"Bob"));
    EXPECT_EQ(Profiles().FindProfile(u"Bob")->GetFolderName(), "prof_2");
}

// A list damaged once is saved short; the next start reads that short list
// whole. The folders it no longer names keep the players' saves and settings.
TEST_F(ProfileTest, FoldersWithSavesOrSettingsOutliveADamagedList)
{
    struct Entry {
        const char* name;
        const char* file;
        bool stays;
    };
    // Each folder's file decides whether it survives without a record. Saves and settings keep a
    // folder, while other files or no file do not.
    const Entry entries[] = {
        {"prof_0", "slot.sav", true},
        {"prof_1", "slot.sav", true},
        {"prof_2", "settings.xml", true},
        {"prof_3", "notes.txt", false},
        {"prof_4", nullptr, false},
    };
    for (const Entry& entry : entries) {
        fs::create_directories(Folder() / entry.name);
        if (entry.file)
            WriteBytes(Folder() / entry.name / entry.file, "data");
    }
    // The cut below keeps the count, "prof_0" with its 4-byte length, "Ann" with its length as 3
    // two-byte characters, the length of Bob's folder name, and 3 bytes of "prof_1".
    const std::string whole = ListBytes({{"prof_0", u"Ann"}, {"prof_1", u"Bob"}, {"prof_2", u"Cid"}}, u"");
    // Cut inside Bob's record.
    WriteBytes(Folder() / "profiles.bin", whole.substr(0, 4 + 4 + 6 + 4 + 6 + 4 + 3));
    // A cut list fails to load yet keeps the records read before the cut, so the save writes Ann
    // alone.
    EXPECT_FALSE(Profiles().LoadProfiles());
    ASSERT_TRUE(Profiles().SaveProfiles());
    EXPECT_EQ(ReadBytes(Folder() / "profiles.bin"), ListBytes({{"prof_0", u"Ann"}}, u""));

    // The next start reads the short list completely, and saves at the end.
    m_app.reset();
    apptest::ForgetWindowClass();
    // The restart loads the one-record list fully, and the save below runs against it. Folders are
    // checked after shutdown.
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    ASSERT_EQ(Profiles().GetCount(), 1u);
    ASSERT_TRUE(Profiles().SaveProfiles());
    const fs::path folder = Folder();
    m_app.reset();
    // prof_1 and prof_2 are unlisted but stay for their save and settings, while prof_3 and prof_4
    // go.
    for (const Entry& entry : entries)
        EXPECT_EQ(fs::exists(folder / entry.name), entry.stays) << entry.name;
    EXPECT_TRUE(fs::exists(folder / "prof_1" / "slot.sav"));
    // None of this shows a message box.
    EXPECT_TRUE(BoxTexts().empty());
}
