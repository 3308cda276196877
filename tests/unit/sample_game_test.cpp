// The sample game as a whole on the simulated platform: its harbour level
// loads behind the loader screen, whose bar fills step by step; and every
// file of it reads without a mistake told on standard error.
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "gui/CGUIMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "render/CFontMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CRenderer.h"
#include "render/CSoundDataMan.h"
#include "render/CTextureMan.h"
#include "support/AppTestUtil.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSampleAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples/Assets";

// The loader screen's bar fill: its progress material's colour.
constexpr D3DCOLOR kBarFill = 0xFFC8963C;
constexpr float kBarWidth = 500.0f;

class SampleGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("sample_game_test", "personal_folder_name=\"Sample\"",
            "fullscreen=\"0\"");
        fs::copy(kSampleAssets, m_game->ProgramFolder() / "Assets",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The logos would wait for a clock that only the test moves.
        fs::remove_all(m_game->ProgramFolder() / "Assets/Logos");
        // An argument keeps the configured start (the menu) from loading.
        testing::internal::CaptureStderr();
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        m_startErrors = testing::internal::GetCapturedStderr();
        sim::ClearMessageBoxes();
        PointScriptsAtProgramFolder();
    }

    // The scripts find config.xml beside the program among the files the
    // process maps, where the simulated program is not: they are pointed at
    // its folder, forget the folder they looked for at the start, and ask
    // for the engine's check as the start does (stored at the next frame).
    void PointScriptsAtProgramFolder() const
    {
        ASSERT_TRUE(g_pLuaMan->ExecuteString("saveFiles.programFolder = function() return '"
            + m_game->ProgramFolder().generic_string() + "/' end; saveFiles.forget(); saveFiles.confirmCurrent()"));
    }

    void TearDown() override
    {
        m_app.reset();
        m_game.reset();
    }

    // Runs that many frames of the game, 50 ms apart.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            sim::AdvanceClockSeconds(0.05);
            m_app->Tick();
        }
    }

    // The width of the bar's fill in each frame presented since the log was
    // cleared (0 when a frame drew no fill).
    static std::vector<float> FillWidths(const D3D9Recorder& recorder)
    {
        std::vector<float> widths;
        float left = 0.0f;
        float right = 0.0f;
        bool seen = false;
        for (const D3D9RecordedCall& call : recorder.Calls()) {
            if (call.call == D3D9Call::Present) {
                widths.push_back(seen ? right - left : 0.0f);
                seen = false;
                continue;
            }
            if (call.draw == static_cast<std::size_t>(-1))
                continue;
            for (const D3D9RecordedVertex& vertex : recorder.Draws()[call.draw].vertices) {
                if (vertex.diffuse != kBarFill)
                    continue;
                left = seen ? std::min(left, vertex.x) : vertex.x;
                right = seen ? std::max(right, vertex.x) : vertex.x;
                seen = true;
            }
        }
        return widths;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
    std::string m_startErrors; // standard error while the application started
};

} // namespace

TEST_F(SampleGameTest, TheHarbourLoadsBehindALoaderScreenWhoseBarFillsStepByStep)
{
    D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    ASSERT_NE(recorder, nullptr);
    recorder->ClearLog();
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    ASSERT_NE(g_pLevelMan->GetCurrentPack(), nullptr);
    EXPECT_EQ(g_pLevelMan->GetCurrentPack()->GetName(), "harbour");

    // One frame before anything loads, one per step, one when all is done.
    const std::vector<float> widths = FillWidths(*recorder);
    ASSERT_EQ(static_cast<int>(widths.size()), g_pLevelMan->GetLoadingStepCount() + 1);
    ASSERT_GE(widths.size(), 3u);
    EXPECT_NEAR(widths.front(), 0.0f, 0.5f);
    EXPECT_NEAR(widths.back(), kBarWidth, 0.5f);
    for (size_t i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << "frame " << i;
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// The sample as shipped is a game without mistakes: its config.xml, its
// start, its level, every GUI pack and every resource its lists name print
// nothing on standard error.
TEST_F(SampleGameTest, EveryFileReadsWithoutAMistake)
{
    EXPECT_EQ(m_startErrors, "");
    testing::internal::CaptureStderr();
    const CConfigMan config(kSampleAssets.parent_path().string() + "/");
    EXPECT_EQ(config.GetStartGUI(), "menu");
    EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    for (const auto& folder : fs::directory_iterator(kSampleAssets / "GUI"))
        EXPECT_TRUE(g_pGUIMan->LoadGUIPack(folder.path().filename().string())) << folder.path();
    const struct {
        CResourceMan* manager;
        const char* list;
    } lists[] = {{g_pTextureMan, "textures.xml"}, {g_pFontMan, "fonts.xml"}, {g_pSoundDataMan, "sounds.xml"},
        {g_pMagicParticleSystemMan, "particles.xml"}};
    for (const auto& list : lists) {
        ASSERT_NE(list.manager, nullptr) << list.list;
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kSampleAssets / list.list).string())) << list.list;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry != nullptr;
             entry = entry->NextSiblingElement())
            EXPECT_NE(list.manager->GetResource(entry->Attribute("ID")), nullptr) << entry->Attribute("ID");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// A notice never stands above a menu, where it would take the menu's clicks
// and keys: an open menu that shows notices itself (the main menu, the
// in-game menu, "Well done") shows it in its own label and stays the top
// screen; only without one does the notice screen open, over the level.
// Clearing the notice hides the label and closes the screen, and a later
// notice over the level, once the menus are closed, shows in the notice
// screen's own label, with no menu open to show one.
TEST_F(SampleGameTest, ANoticeShowsInTheOpenMenuElseAsAScreenOfItsOwn)
{
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    m_app->Tick();
    const std::string hosts[] = {"menu", "ingame", "welldone", ""};
    for (const std::string& host : hosts) {
        SCOPED_TRACE("host " + host);
        const std::string label = host.empty() ? "screens.control('notice', 'text')"
                                               : "screens.control('" + host + "', 'notice')";
        ASSERT_TRUE(g_pLuaMan->ExecuteString(
            "screens.clearNotice(); for _, name in ipairs({'menu', 'ingame', 'welldone'}) do screens.close(name) end"));
        if (!host.empty()) {
            ASSERT_TRUE(g_pGUIMan->LoadGUIPack(host));
        }
        ASSERT_TRUE(g_pLuaMan->ExecuteString("screens.notice('settings_failed', 4)"));
        m_app->Tick();
        ASSERT_FALSE(g_pGUIMan->GetVisiblePacks().empty());
        EXPECT_EQ(g_pGUIMan->GetVisiblePacks().back()->GetName(), host.empty() ? "notice" : host);
        if (!host.empty())
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not screens.isOpen('notice'))"));
        else
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(screens.noticeHost() == nil)"));
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getVisible(" + label + "))"));
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(textControl.getTextID(" + label + ") == 'settings_failed')"));
        ASSERT_TRUE(g_pLuaMan->ExecuteString("screens.clearNotice()"));
        m_app->Tick();
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not screens.isOpen('notice'))"));
        if (!host.empty()) {
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not gui.getVisible(" + label + "))"));
        }
    }
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

namespace {

// Saves of an earlier version of the sample, each its autosave and a save
// to slot 1, made by playing it, and the version they hold.
struct EarlierSaves {
    const char* folder; // under tests/data/saves
    int version;
};

void PrintTo(const EarlierSaves& saves, std::ostream* out)
{
    *out << saves.folder << " (version " << saves.version << ")";
}

class SampleEarlierSaveTest : public SampleGameTest, public testing::WithParamInterface<EarlierSaves> {};

} // namespace

// Saves made by earlier versions of the sample: before the saves held a
// version (earlier_version), those of the last release (last_release,
// version 2, made by commit 267d39b: "Player" started over, found the boat
// and saved to slot 1) and those of versions 3 and 4 (version_3, made the
// same way by commit 66f48b2; version_4, the same steps played by this
// test's game with the scripts of commit 1d6958d; version_5, the same with
// those of commit fc7a6ad; version_6, with those of commit 54107f4), whose
// scripts this version's changed. A save holds the code
// of its version, which this version's application handlers cannot run
// with: such a save is told as one of another version in every list and is
// never loaded. The game goes on as it was, its own saves load, standard
// error stays quiet, no box shows, and the files are kept.
TEST_P(SampleEarlierSaveTest, ASaveOfAnEarlierVersionIsToldAndNotLoaded)
{
    const fs::path fixtures = fs::path(ENGINE_SOURCE_DIR) / "tests/data/saves" / GetParam().folder;
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    auto advance = [this](double seconds) {
        for (int i = 0; i < 10; ++i) {
            sim::AdvanceClockSeconds(seconds / 10);
            m_app->Tick();
        }
    };
    testing::internal::CaptureStderr();
    run("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()");
    const fs::path folder = m_game->DataFolder() / "Sample/Profiles" / apptest::LuaValue("profile.getDirectoryName(1)");
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const char* const saves[] = {"autosave.sav", "slot1.sav"};
    for (const char* save : saves)
        fs::copy_file(fixtures / save, folder / save);
    // The engine reads the version from the save's first field: those
    // versions named the loader screen "loading".
    run("assert(saveVersion.ofSave('autosave') == 0 and saveVersion.ofSave('slot1') == 0)");
    run("assert(saveVersion.refusal('autosave') == 'load_other_version')");
    run("assert(saveVersion.ofSave('slot2') == nil and saveVersion.refusal('slot2') == 'load_unreadable')");
    // A save whose first field the engine cannot read is of no version: it
    // is never continued, and told as not loaded.
    apptest::WriteBytes(folder / "slot3.sav", apptest::ReadBytes(fixtures / "slot1.sav").substr(0, 6));
    run("assert(saveVersion.ofSave('slot3') == nil and saveVersion.refusal('slot3') == 'load_failed')");
    fs::remove(folder / "slot3.sav");

    // The main menu's "Continue": both rows say "other version"; picked, the
    // title says that it cannot be continued, and the menu stays.
    run("guiPack.load('menu')");
    advance(0.5);
    run("menu.continue()");
    advance(0.2);
    run("assert(listBox.getItemCount(screens.control('continue', 'saves')) == 2)");
    for (const char* row : {"time1", "time2"})
        EXPECT_EQ(apptest::LuaValue(std::string("textControl.getText(screens.control('continue', '") + row + "'))"),
            "other version");
    run("listBox.selectItem(screens.control('continue', 'saves'), 0)");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('continue', 'title'))"),
        "saves_cannot_continue");
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('continue') and screens.isOpen('menu')"), "true");
    EXPECT_EQ(g_pLevelMan->GetCurrentPack(), nullptr);
    run("continueScreen.close()");

    // "Continue as this player" on the name screen, while another player
    // is current: the question says so, and the screen stays. Nothing else
    // changes: the player before stays current, in the list of players too.
    run("profile.setCurrent(profile.getDisplayName(0)); profile.save(); menu.newGame()");
    const fs::path list = m_game->DataFolder() / "Sample/Profiles/profiles.bin";
    const std::string listBefore = apptest::ReadBytes(list);
    advance(0.2);
    run("textControl.setText(screens.control('newgame', 'name'), 'Ann'); newGame.start(); newGame.continueAs()");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('newgame', 'taken'))"), "load_other_version");
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('newgame')"), "true");
    EXPECT_EQ(g_pLevelMan->GetCurrentPack(), nullptr);
    EXPECT_EQ(apptest::LuaValue("profile.getCurrent() == profile.getDisplayName(0)"), "true");
    EXPECT_EQ(apptest::ReadBytes(list), listBefore);
    run("newGame.close(); screens.close('menu'); profile.setCurrent('Ann'); profile.save()");

    // In the level: Return (the autosave) tells it in a notice, the in-game
    // menu's "Load" in its title; the game plays on.
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    advance(0.5);
    run("harbour.quickLoad()");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('notice', 'text'))"), "load_other_version");
    run("harbour.menu(); inGame.load()");
    advance(0.2);
    run("listBox.selectItem(screens.control('continue', 'saves'), 1)");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('continue', 'title'))"),
        "saves_cannot_continue");
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('ingame')"), "true");
    run("continueScreen.close(); inGame.close()");

    // The game goes on sound: a find is kept in this version's autosave,
    // which lists with its time and loads ("Game loaded").
    run("harbour.found(object.getIDByPath('harbour/objects/boat'))");
    advance(4);
    run("assert(saveVersion.ofSave('autosave') == saveVersion.CURRENT)");
    run("harbour.quickLoad()");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "4");
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('notice', 'text'))"), "game_loaded");
    run("harbour.menu(); inGame.load()");
    advance(0.2);
    EXPECT_NE(apptest::LuaValue("textControl.getText(screens.control('continue', 'time1'))"), "other version");
    EXPECT_EQ(apptest::LuaValue("textControl.getText(screens.control('continue', 'time2'))"), "other version");
    run("continueScreen.close(); inGame.close()");

    // "Continue as this player" while the list of players cannot be written
    // (a folder stands where its new file goes): the player's own autosave
    // loads, and the loaded game says that the choice of player is not kept
    // for the next start.
    run("saveRequest.save('autosave', false)");
    advance(0.5);
    run("inGame.mainMenu()");
    advance(0.2);
    run("profile.setCurrent(profile.getDisplayName(0)); profile.save(); menu.newGame()");
    advance(0.2);
    fs::create_directory(list.string() + ".tmp~");
    run("textControl.setText(screens.control('newgame', 'name'), 'Ann'); newGame.start(); newGame.continueAs()");
    advance(0.5);
    fs::remove(list.string() + ".tmp~");
    EXPECT_EQ(apptest::LuaValue("profile.getCurrent()"), "Ann");
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('newgame') or screens.isOpen('menu')"), "false");
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('notice', 'text'))"), "player_not_kept");
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "4");

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(apptest::BoxTexts().empty());
    EXPECT_EQ(apptest::ReadBytes(folder / "slot1.sav"), apptest::ReadBytes(fixtures / "slot1.sav"));
}

INSTANTIATE_TEST_SUITE_P(Saves, SampleEarlierSaveTest,
    testing::Values(EarlierSaves{"earlier_version", 1}, EarlierSaves{"last_release", 2}, EarlierSaves{"version_3", 3},
        EarlierSaves{"version_4", 4}, EarlierSaves{"version_5", 5}, EarlierSaves{"version_6", 6}),
    [](const testing::TestParamInfo<EarlierSaves>& info) { return std::string(info.param.folder); });

namespace {

// What a save of the sample carries of its code, file by file (paths from
// the source folder): every Lua script of its assets (the application's,
// the GUI packs' and the locations'), and the handler texts (on_…
// attributes) of every XML file whose elements a save holds: the level,
// its locations and the GUI packs. Application.xml is left out: its
// handlers are read from the game's files at each start, never from a
// save. Each is recorded as the CRC-32 of its text in hexadecimal.
std::map<std::string, std::string> CarriedScripts()
{
    const fs::path source(ENGINE_SOURCE_DIR);
    const fs::path assets = source / "samples/Assets";
    std::map<std::string, std::string> digests;
    const auto add = [&digests](const fs::path& file, const std::string& text) {
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%08lx",
            crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        digests[fs::relative(file, fs::path(ENGINE_SOURCE_DIR)).generic_string()] = hex;
    };
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const fs::path& file = entry.path();
        if (file.extension() == ".lua") {
            add(file, apptest::ReadBytes(file));
        } else if (file.extension() == ".xml" && file != assets / "Application/Application.xml") {
            TiXmlDocument document;
            if (!document.LoadFile(file.string()))
                continue;
            std::string handlers;
            std::vector<const TiXmlElement*> pending{document.RootElement()};
            while (!pending.empty()) {
                const TiXmlElement* element = pending.back();
                pending.pop_back();
                if (element == nullptr)
                    continue;
                for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
                    if (std::string(a->Name()).rfind("on_", 0) == 0)
                        handlers += std::string(element->Value()) + " " + a->Name() + "=" + a->Value() + "\n";
                }
                std::vector<const TiXmlElement*> children;
                for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
                     child = child->NextSiblingElement())
                    children.push_back(child);
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
            if (!handlers.empty())
                add(file, handlers);
        }
    }
    return digests;
}

} // namespace

// A save carries the code of the version that made it (the whole Lua state,
// and the handler texts of the level, its locations and the open GUI
// packs), and a loaded save runs that code. So when any of it changes, the
// save version must decide about the saves made before: either they are of
// another version (saveVersion.CURRENT in screens.lua goes up), or a test
// shows that the new scripts carry them on. tests/data/saves/
// carried_scripts.txt records the digests of what the saves of the current
// version carry; this test fails until the list is written anew with the
// version that decided.
TEST(SampleSaveVersion, TheScriptsASaveCarriesChangeOnlyWithTheSaveVersionDeciding)
{
    const fs::path source(ENGINE_SOURCE_DIR);
    std::smatch match;
    const std::string screens = apptest::ReadBytes(source / "samples/Assets/Application/Scripts/screens.lua");
    ASSERT_TRUE(std::regex_search(screens, match, std::regex(R"(\nsaveVersion\.CURRENT = (\d+)\n)")))
        << "screens.lua sets no saveVersion.CURRENT";
    const std::string current = match[1];

    const fs::path listPath = source / "tests/data/saves/carried_scripts.txt";
    std::string recordedVersion;
    std::map<std::string, std::string> recorded;
    std::istringstream list(apptest::ReadBytes(listPath));
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("version ", 0) == 0)
            recordedVersion = line.substr(8);
        else if (line.size() > 9)
            recorded[line.substr(9)] = line.substr(0, 8);
    }

    const std::map<std::string, std::string> now = CarriedScripts();
    std::string changed;
    for (const auto& [file, digest] : now) {
        const auto before = recorded.find(file);
        if (before == recorded.end())
            changed += "  new: " + file + "\n";
        else if (before->second != digest)
            changed += "  changed: " + file + "\n";
    }
    for (const auto& [file, digest] : recorded) {
        if (now.count(file) == 0)
            changed += "  gone: " + file + "\n";
    }
    std::string newList = "version " + current + "\n";
    for (const auto& [file, digest] : now)
        newList += digest + " " + file + "\n";

    if (recordedVersion == current) {
        EXPECT_EQ(changed, "")
            << "What a save carries changed while saveVersion.CURRENT stayed " << current
            << ", so the saves of version " << current << " would bring back the old code:\n"
            << changed
            << "Decide about those saves: raise saveVersion.CURRENT in samples/Assets/Application/Scripts/screens.lua "
               "(CONTINUES lists only the versions this code carries on), or show by a test with a save of version "
            << current
            << " (as tests/data/saves/last_release) that the new scripts carry it on, on every screen. "
               "Then record the decision: replace the lines after the comments of "
            << listPath.string() << " with\n"
            << newList;
    } else {
        ADD_FAILURE() << listPath.string() << " records the saves of version " << recordedVersion
                      << ", and saveVersion.CURRENT is " << current
                      << ": record what the saves of this version carry, replacing the lines after its comments with\n"
                      << newList;
    }
}

namespace {

// The bytes of a list of players as the engine writes it
// (Profiles/profiles.bin): the count, each player's folder name and name,
// then the current player's name (empty for none), little-endian, the names
// in UTF-16 (here ASCII).
std::string ProfileList(const std::vector<std::pair<std::string, std::string>>& players, const std::string& current)
{
    std::string bytes;
    const auto u32 = [&bytes](size_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto utf16 = [&bytes, &u32](const std::string& text) {
        u32(text.size());
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
    };
    u32(players.size());
    for (const auto& [folder, name] : players) {
        u32(folder.size());
        bytes += folder;
        utf16(name);
    }
    utf16(current);
    return bytes;
}

} // namespace

// A start whose list names the default player without a current one (the
// list of a game that ended with no player current): the default player
// is not made again but chosen, and the game plays; nothing says that no
// progress can be kept.
TEST_F(SampleGameTest, ADefaultPlayerListedButNotCurrentIsChosenAndPlays)
{
    const std::string name = apptest::LuaValue("utility.getStringByID('default_player')");
    ASSERT_FALSE(name.empty());
    m_app.reset();
    apptest::ForgetWindowClass();
    const fs::path profiles = m_game->DataFolder() / "Sample/Profiles";
    fs::remove_all(profiles);
    fs::create_directories(profiles / "prof_0");
    apptest::WriteBytes(profiles / "profiles.bin", ProfileList({{"prof_0", name}}, ""));
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    PointScriptsAtProgramFolder();
    EXPECT_EQ(apptest::LuaValue("profile.getCurrent()"), name);
    EXPECT_EQ(apptest::LuaValue("profile.getCount()"), "1");
    EXPECT_EQ(apptest::LuaValue("players.unwritable"), "nil");
    ASSERT_TRUE(g_pLuaMan->ExecuteString("guiPack.load('menu')"));
    m_app->Tick();
    EXPECT_EQ(apptest::LuaValue("gui.getVisible(screens.control('menu', 'notice'))"), "false");
    ASSERT_TRUE(g_pLuaMan->ExecuteString("menu.newGame()"));
    m_app->Tick();
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('newgame')"), "true");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// Whether the list of players on disk lost the choice of the current
// player (players.choiceLost, read by a loaded game): only a whole list
// that names another player as current says so; a list cut short anywhere,
// also inside the current player's name, or one that is not there, says
// nothing.
TEST_F(SampleGameTest, OnlyAWholeListNamingAnotherPlayerTellsAChoiceLost)
{
    ASSERT_TRUE(g_pLuaMan->ExecuteString("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()"));
    Frames(1);
    const std::string first = apptest::LuaValue("profile.getDisplayName(0)");
    const std::string firstFolder = apptest::LuaValue("profile.getDirectoryName(0)");
    const std::string annFolder = apptest::LuaValue("profile.getDirectoryName(1)");
    const fs::path list = m_game->DataFolder() / "Sample/Profiles/profiles.bin";
    const std::vector<std::pair<std::string, std::string>> players{{firstFolder, first}, {annFolder, "Ann"}};
    const std::string namingAnn = ProfileList(players, "Ann");
    const std::string namingFirst = ProfileList(players, first);
    ASSERT_EQ(apptest::ReadBytes(list), namingAnn) << "the layout written differs from the one read";
    const struct {
        const char* what;
        std::string bytes;
        bool lost;
    } cases[] = {
        {"naming Ann", namingAnn, false},
        {"naming the other player", namingFirst, true},
        {"cut short in the current name", namingFirst.substr(0, namingFirst.size() - 2), false},
        {"cut short in the current name's length", namingFirst.substr(0, namingFirst.size() - 2 * first.size() - 2),
            false},
        {"cut short in a player's name", namingFirst.substr(0, 4 + 4 + firstFolder.size() + 4 + 3), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        apptest::WriteBytes(list, c.bytes);
        EXPECT_EQ(apptest::LuaValue("players.choiceLost()"), c.lost ? "true" : "false") << c.what;
    }
    fs::remove(list);
    EXPECT_EQ(apptest::LuaValue("players.choiceLost()"), "false") << "no list";
}

// A save puts "could not save" in place of the notice that shows, and once
// stored brings that notice back; only that one. Two saves asked for in one
// frame bring back the notice before the first, not the first's "could not
// save"; a save stored after a failed one whose notice has shown brings
// back nothing (the failed save's notice ended, and what it replaced is
// old); a notice shown after the failed save comes back.
// Two saves asked for in one frame, over a notice shown before, each
// stored or failing (a folder stands where its file goes), each asked
// with "Game saved" (told) or not. The notice answers for the saves asked
// with "Game saved" when there are any: it says so when all of them are
// stored, whatever became of the other; otherwise "Could not save" stays
// when one failed, and when both are stored the notice shown before comes
// back.
TEST_F(SampleGameTest, AStoredSaveBringsBackOnlyTheNoticeItTookThePlaceOf)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    auto shown = [] { return apptest::LuaValue("screens.shownNotice() and screens.shownNotice().textId"); };
    run("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()");
    const fs::path folder = m_game->DataFolder() / "Sample/Profiles" / apptest::LuaValue("profile.getDirectoryName(1)");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    Frames(3);

    struct Save {
        const char* name;
        bool told;
        bool fails;
    };
    struct Pair {
        Save first;
        Save second;
        const char* notice;
    };
    const Pair pairs[] = {
        {{"autosave", false, false}, {"autosave", false, false}, "settings_failed"},
        {{"slot3", true, false}, {"slot4", false, false}, "game_saved"},
        {{"slot4", false, false}, {"slot3", true, false}, "game_saved"},
        {{"slot3", true, false}, {"slot4", true, false}, "game_saved"},
        {{"slot3", true, false}, {"slot5", false, true}, "game_saved"},
        {{"slot2", false, true}, {"slot3", true, false}, "game_saved"},
        {{"slot2", true, true}, {"slot3", false, false}, "save_failed"},
        {{"slot3", false, false}, {"slot2", true, true}, "save_failed"},
        {{"slot2", true, true}, {"slot3", true, false}, "save_failed"},
        {{"slot3", true, false}, {"slot2", true, true}, "save_failed"},
        {{"slot2", false, true}, {"slot3", false, false}, "save_failed"},
        {{"slot3", false, false}, {"slot5", false, true}, "save_failed"},
        {{"slot2", false, true}, {"slot5", true, true}, "save_failed"},
        {{"slot2", false, true}, {"slot2", false, true}, "save_failed"},
    };
    for (const Pair& pair : pairs) {
        std::ostringstream what;
        for (const Save& save : {pair.first, pair.second})
            what << save.name << (save.told ? " told" : "") << (save.fails ? " failing" : "") << "; ";
        SCOPED_TRACE(what.str());
        for (const Save& save : {pair.first, pair.second}) {
            if (save.fails)
                fs::create_directory(folder / (std::string(save.name) + ".sav"));
        }
        run("screens.notice('settings_failed', 30)");
        Frames(3);
        run(std::string("saveRequest.save('") + pair.first.name + "', " + (pair.first.told ? "true" : "false")
            + "); saveRequest.save('" + pair.second.name + "', " + (pair.second.told ? "true" : "false") + ")");
        Frames(3);
        EXPECT_EQ(shown(), pair.notice);
        for (const Save& save : {pair.first, pair.second}) {
            const fs::path file = folder / (std::string(save.name) + ".sav");
            EXPECT_EQ(fs::is_regular_file(file), !save.fails) << file;
            if (save.fails)
                fs::remove(file);
        }
        EXPECT_EQ(apptest::BoxTexts().empty(), !pair.first.fails && !pair.second.fails);
        sim::ClearMessageBoxes();
        run("screens.clearNotice()");
        Frames(1);
    }

    // A failed save, its notice shown, then a save that is stored.
    fs::create_directory(folder / "slot2.sav");
    run("screens.notice('settings_failed', 30); saveRequest.save('slot2', true)");
    Frames(3);
    EXPECT_EQ(shown(), "save_failed");
    sim::ClearMessageBoxes();
    run("saveRequest.save('autosave', false)");
    Frames(3);
    EXPECT_EQ(shown(), "nil") << "after a save stored once a failed one's notice showed";

    // A failed save, then another notice, then a save that is stored.
    run("saveRequest.save('slot2', true)");
    Frames(3);
    EXPECT_EQ(shown(), "save_failed");
    sim::ClearMessageBoxes();
    run("screens.notice('player_not_kept', 30)");
    Frames(3);
    run("saveRequest.save('autosave', false)");
    Frames(3);
    EXPECT_EQ(shown(), "player_not_kept") << "after a notice that came after a failed save";
    fs::remove(folder / "slot2.sav");
}

namespace {

// A form of config.xml, and the personal folder the engine takes for it.
struct ConfigForm {
    const char* what;
    const char* config;         // inside the root element, before SETTINGS
    const char* folder;         // the engine's personal folder; nullptr: the scripts find none
    const char* prolog = "";    // before the root element
    const char* made = nullptr; // a folder there before the start
};
const char* const kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const ConfigForm kConfigForms[] = {
    {"plain name", R"(<CONFIG personal_folder_name="Sample"/>)", "Sample"},
    {"non-ASCII with a space",
        "<CONFIG personal_folder_name=\"\xC3\x9C"
        "ber Spiel\"/>",
        "\xC3\x9C"
        "ber Spiel"},
    {"none", R"(<CONFIG language="en"/>)", "Kelm"},
    {"entity", R"(<CONFIG personal_folder_name="Tom &amp; Jerry"/>)", "Tom & Jerry"},
    {"quoted > before", R"(<CONFIG title="Lantern > Keeper" personal_folder_name="Lantern"/>)", "Lantern"},
    {"commented out",
        R"(<!-- <CONFIG personal_folder_name="Old"/> -->
           <CONFIG start_GUI="" personal_folder_name = 'Current'/>)",
        "Current"},
    {"letter case over the folder", R"(<CONFIG personal_folder_name="SAMPLE"/>)", "Sample", "", "Sample"},
    {"reference beyond ASCII", R"(<CONFIG personal_folder_name="Caf&#233;"/>)", "Caf\xE9"},
    {"a DOCTYPE", R"(<CONFIG personal_folder_name="Typed"/>)", "Typed", "<!DOCTYPE QUORVANE>"},
    {"a tab in the name", "<CONFIG personal_folder_name=\"Tab\tName\"/>", "Tab\tName"},
    {"a processing instruction holding >",
        R"(<?old > <CONFIG personal_folder_name="Inner"/> ?><CONFIG personal_folder_name="Outer"/>)", "Inner"},
    {"a byte C2-F4 before < in a file of UTF-8",
        "\xE9<CONFIG personal_folder_name=\"Swallowed\"/><CONFIG personal_folder_name=\"Second\"/>", "Second", kUtf8},
    {"a byte C2-F4 before &amp; in the name in a file of UTF-8", "<CONFIG personal_folder_name=\"Caf\xE9&amp;Co\"/>",
        "Caf\xE9&amp;Co", kUtf8},
    {"17 letters in another case over the folder", R"(<CONFIG personal_folder_name="SEVENTEENLETTERAB"/>)", nullptr, "",
        "SeventeenLetterAB"},
    {"25 letters in another case over the folder", R"(<CONFIG personal_folder_name="QuorvaneSampleHarbourGame"/>)",
        nullptr, "", "quorvanesampleharbourgame"},
};

class SampleConfigFormTest : public SampleGameTest, public testing::WithParamInterface<ConfigForm> {};

} // namespace

// The scripts find the players' files in the personal folder the engine
// uses, for each form of config.xml the engine reads: they read the very
// autosave the engine wrote. Where they cannot find the engine's folder
// they read no file, the saves show no time, and "Continue as this player"
// (another player current) loads the autosave all the same: the engine
// tells whether it is there and of which version. Each form is a start of
// the game of its own; the letter case rows find a folder made before under
// another spelling.
TEST_P(SampleConfigFormTest, ContinueAsThisPlayerFindsTheAutosaveInTheEnginesFolder)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    auto advance = [this](double seconds) {
        for (int i = 0; i < 10; ++i) {
            sim::AdvanceClockSeconds(seconds / 10);
            m_app->Tick();
        }
    };
    const ConfigForm& form = GetParam();
    m_app.reset();
    apptest::ForgetWindowClass();
    if (form.made != nullptr)
        fs::create_directories(m_game->DataFolder() / form.made);
    apptest::WriteBytes(m_game->ProgramFolder() / "config.xml",
        std::string(form.prolog) + "<ROOT>" + form.config + R"(<SETTINGS fullscreen="0"/></ROOT>)");
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    PointScriptsAtProgramFolder();
    run("if not profile.exists('Ann') then profile.create('Ann') end; profile.setCurrent('Ann'); profile.save()");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    advance(0.5);
    run("harbour.found(object.getIDByPath('harbour/objects/boat'))");
    advance(4);
    ASSERT_EQ(apptest::LuaValue("harbour.left"), "4");
    EXPECT_EQ(apptest::LuaValue("game.isSaveExists('autosave')"), "true");
    const bool found = form.folder != nullptr;
    EXPECT_EQ(apptest::LuaValue("string.find(saveFiles.bytesOfSave('autosave') or '', saveRequest.mark, 1, true)"
                                " ~= nil"),
        found ? "true" : "false");
    EXPECT_EQ(apptest::LuaValue("saveTimes.ofSave('autosave') ~= nil"), found ? "true" : "false");
    if (found) {
        const fs::path player = m_game->DataFolder() / form.folder / "Profiles"
            / apptest::LuaValue("saveFiles.folderName('Ann')");
        EXPECT_EQ(apptest::LuaValue("saveFiles.folder()"), player.generic_string() + "/");
        // A save of the last release there is of another version.
        fs::copy_file(fs::path(ENGINE_SOURCE_DIR) / "tests/data/saves/last_release/slot1.sav", player / "slot1.sav",
            fs::copy_options::overwrite_existing);
        EXPECT_EQ(apptest::LuaValue("saveVersion.refusal('slot1')"), "load_other_version");
    }
    run("harbour.menu(); inGame.mainMenu()");
    advance(0.5);
    run("profile.setCurrent(profile.getDisplayName(0)); profile.save(); menu.newGame()");
    advance(0.2);
    run("textControl.setText(screens.control('newgame', 'name'), 'Ann'); newGame.start(); newGame.continueAs()");
    advance(0.5);
    EXPECT_EQ(apptest::LuaValue("profile.getCurrent()"), "Ann");
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "4") << "a new game started in place of the autosave";
    EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('notice', 'text'))"), "game_loaded");
    EXPECT_TRUE(apptest::BoxTexts().empty());
    sim::ClearMessageBoxes();
}

INSTANTIATE_TEST_SUITE_P(Forms, SampleConfigFormTest, testing::ValuesIn(kConfigForms),
    [](const testing::TestParamInfo<ConfigForm>& info) {
        // The description, its letters and digits joined by "_".
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c)) != 0)
                name += *c;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        if (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    });

// What earlier versions left in each player's folder goes once the
// engine's check of the start is found: the temporary file of the save
// times they noted, which a killed game left, and the file by which the
// last version confirmed the folder. The file by which the scripts try
// whether the folder takes a save, cut short by a game killed while it was
// written, is theirs: the check is asked for all the same, and the file
// goes. Nothing else of the folder changes.
TEST_F(SampleGameTest, WhatEarlierVersionsLeftGoesAtTheStart)
{
    ASSERT_TRUE(g_pLuaMan->ExecuteString("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()"));
    const fs::path folder = m_game->DataFolder() / "Sample/Profiles" / apptest::LuaValue("profile.getDirectoryName(1)");
    const std::string oldCheck = apptest::LuaValue("saveFiles.oldCheckName([==[" + folder.generic_string() + "/]==])");
    ASSERT_EQ(oldCheck.rfind("folder-check-", 0), 0u) << oldCheck;
    apptest::WriteBytes(folder / "savetimes.txt.tmp", "slot1\t2026-03-14 18:05\n");
    apptest::WriteBytes(folder / "savetimes.txt", "slot1\t2026-03-14 18:05\n");
    apptest::WriteBytes(folder / "autosave.sav.tmp", "kept");
    apptest::WriteBytes(folder / oldCheck, "held");
    apptest::WriteBytes(folder / "folder-check-0123456789abcdef.sav", "another folder's, kept");
    apptest::WriteBytes(folder / "folder-check.probe", std::string(4096, '\0'));
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(folder))
        before[entry.path().filename().string()] = apptest::ReadBytes(entry.path());
    before.erase("savetimes.txt.tmp");
    before.erase(oldCheck);
    before.erase("folder-check.probe");
    // The application's start script, as a start runs it (the scripts
    // pointed at the program's folder); the check is stored in the frame.
    ASSERT_TRUE(g_pLuaMan->ExecuteString("saveFiles.forget()"));
    ASSERT_TRUE(
        g_pLuaMan->ExecuteString(apptest::ReadBytes(m_game->ProgramFolder() / "Assets/Application/Scripts/main.lua")));
    Frames(1);
    ASSERT_EQ(apptest::LuaValue("saveFiles.profilesFolder()"), (folder.parent_path().generic_string() + "/"));
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(folder))
        after[entry.path().filename().string()] = apptest::ReadBytes(entry.path());
    // Besides, the start leaves the engine's check in the current player's folder.
    EXPECT_EQ(after.erase("folder-check.sav"), 1u);
    EXPECT_EQ(after, before);
}

// A first start whose personal folder cannot be written (a file stands
// where the first player's folder goes, a folder where the list of players
// is written first): no player is made, and no script fails. The engine
// shows its own box about the folder; the main menu says in the game's
// words that no progress can be kept, and "New game" says it again instead
// of starting. "Continue" lists nothing, the options tell that their
// settings are not kept, and quitting runs no script error either (the
// engine tells at exit that it could not write the list).
TEST_F(SampleGameTest, AFirstStartWhoseFolderCannotBeWrittenSaysSoAndStartsNoGame)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    auto notice = [] {
        return apptest::LuaValue("gui.getVisible(screens.control('menu', 'notice'))"
                                 " and textControl.getTextID(screens.control('menu', 'notice'))");
    };
    m_app.reset();
    apptest::ForgetWindowClass();
    const fs::path profiles = m_game->DataFolder() / "Sample/Profiles";
    fs::remove_all(profiles);
    fs::create_directories(profiles / "profiles.bin.tmp~");
    apptest::WriteBytes(profiles / "prof_0", "");
    sim::ClearMessageBoxes();
    testing::internal::CaptureStderr();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    PointScriptsAtProgramFolder();
    EXPECT_EQ(apptest::BoxTexts(), std::vector<std::string>{"Error creating profile directory"});
    sim::ClearMessageBoxes();
    EXPECT_EQ(apptest::LuaValue("profile.getCurrent()"), "nil");
    EXPECT_EQ(apptest::LuaValue("profile.getCount()"), "0");

    run("guiPack.load('menu')");
    m_app->Tick();
    EXPECT_EQ(notice(), "progress_not_kept");
    run("screens.clearNotice(); menu.newGame()");
    m_app->Tick();
    EXPECT_EQ(notice(), "progress_not_kept");
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('newgame')"), "false");
    run("menu.continue()");
    m_app->Tick();
    EXPECT_EQ(apptest::LuaValue("gui.getVisible(screens.control('continue', 'none'))"), "true");
    run("continueScreen.close(); menu.options()");
    m_app->Tick();
    run("options.close()");
    m_app->Tick();
    EXPECT_EQ(notice(), "settings_failed");
    EXPECT_TRUE(apptest::BoxTexts().empty());
    run("screens.quit()");
    m_app->Tick();
    m_app.reset();
    ASSERT_EQ(apptest::BoxTexts().size(), 1u);
    EXPECT_EQ(apptest::BoxTexts()[0].rfind("Error saving profiles", 0), 0u) << apptest::BoxTexts()[0];
    // Only the engine's two boxes are told: no script failed.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("lua"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("nil value"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_FALSE(fs::exists(profiles / "profiles.bin"));
}

// A hand quicker than the frames: three clicks on a row of the Save list
// reach the game in one frame, as window messages (press, release, the
// second press as a double click, release, a plain press, release). The
// first saves to the row's slot and closes the list and the in-game menu;
// the rest are aimed at the list that is gone, and nothing of it runs
// again: the slot is asked for once, no script fails and no box shows.
TEST_F(SampleGameTest, ThreeClicksInOneFrameOnASaveRowSaveOnce)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    HWND window = g_pRenderer->GetWindow()->GetHandle();
    auto post = [window](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        sim::PostTestMessage(window, message, wParam, lParam);
    };
    run("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()");
    const fs::path folder = m_game->DataFolder() / "Sample/Profiles" / apptest::LuaValue("profile.getDirectoryName(1)");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    Frames(3);
    run("asked = {}; local save = saveRequest.save; "
        "saveRequest.save = function(name, told) table.insert(asked, name); save(name, told) end");
    testing::internal::CaptureStderr();

    // Escape, then "Save" of the in-game menu (window points of the game's
    // 1024 x 768 frame), then three clicks on the second row.
    post(WM_KEYDOWN, VK_ESCAPE);
    post(WM_KEYUP, VK_ESCAPE);
    Frames(2);
    ASSERT_EQ(apptest::LuaValue("screens.isOpen('ingame')"), "true");
    post(WM_MOUSEMOVE, 0, MAKELONG(512, 378));
    Frames(1);
    post(WM_LBUTTONDOWN);
    post(WM_LBUTTONUP);
    Frames(2);
    ASSERT_EQ(apptest::LuaValue("screens.isOpen('continue') and screens.savesMode"), "save");
    post(WM_MOUSEMOVE, 0, MAKELONG(480, 323));
    Frames(1);
    for (const UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}) {
        post(press);
        post(WM_LBUTTONUP);
    }
    Frames(3);

    EXPECT_EQ(apptest::LuaValue("table.concat(asked, ' ')"), "slot2");
    EXPECT_TRUE(fs::exists(folder / "slot2.sav"));
    EXPECT_EQ(apptest::LuaValue("screens.isOpen('continue') or screens.isOpen('ingame')"), "false");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

namespace {

// The folder tests: beside the engine's folder (Sample) the data folder
// holds folders a config.xml may name, each with the players' folders of
// the engine's; the scripts must take none of them. Ann's autosave in the
// engine's folder is of version 3, which no version continues; in a folder
// of the "saves" kind Ann has an autosave of this version, in one of the
// "players" kind none: the scripts deciding from such a folder would load
// the other version, or start a new game over Ann's autosave.
enum class Outcome { Agree, SampleRefuses, EngineRefuses, OtherFolder };

const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Agree:
        return "agree";
    case Outcome::SampleRefuses:
        return "the sample finds no folder";
    case Outcome::EngineRefuses:
        return "the engine refuses";
    case Outcome::OtherFolder:
        return "the sample reads another folder";
    }
    return "?";
}

// The folder of a personal folder name below the data folder, as the
// engine's store takes the name (CStore): "/" and "\" separate its parts,
// empty parts and "." parts are left out; an empty path for a name it
// refuses (empty, beginning with "/" or "\", holding a ":" or a ".." part,
// or of no part of its own), or one holding a zero byte.
fs::path EngineFolderOf(const fs::path& data, const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\'
        || name.find_first_of(std::string(":\0", 2)) != std::string::npos)
        return {};
    fs::path folder = data;
    bool own = false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return {};
        if (!part.empty() && part != ".") {
            folder /= part;
            own = true;
        }
        start = end + 1;
    }
    return own ? folder : fs::path();
}

// The personal folder name the engine reads from a config.xml of that text
// (its own reading, in a folder of its own); "" when it refuses the text:
// a file that does not parse, or a name its store refuses (EngineFolderOf).
std::string EnginePersonalName(const fs::path& folder, const std::string& text)
{
    fs::create_directories(folder);
    apptest::WriteBytes(folder / "config.xml", text);
    testing::internal::CaptureStderr();
    CConfigMan config(folder.string() + "/");
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string name = config.GetPersonalFolderName();
    if (errors.find("(file not read)") != std::string::npos || EngineFolderOf("data", name).empty())
        return "";
    return name;
}

// What earlier runs left beside the engine's folder.
struct Earlier {
    // Names of earlier engine folders: each one the engine used, its check
    // written there by an earlier run, then copied whole (the check too) to
    // the engine's folder of now.
    std::vector<std::string> copies;
    // The spelling under which the engine's folder lies when it differs
    // from the name the engine reads only in letter case ("": none).
    std::string engineAs;
    // Whether the earlier folders cannot be written (every file write of
    // the scripts under them fails, as in a folder of another owner).
    bool unwritable = false;
};

// The bytes of a save of this version as the scripts read it: the loader
// screen of this version, the clock, then the script state holding the
// number and a time.
std::string SaveOfThisVersion()
{
    const auto withLength = [](const std::string& text) {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
        return bytes + text;
    };
    return withLength("loading-v7") + std::string(16, '\0')
        + withLength("Quorvane sample save version 7;Quorvane save made 2001-01-01 00:00");
}

// Every file and folder under a folder, with its bytes ("folder" for a
// folder), leaving out the scripts' confirming files.
std::map<std::string, std::string> FilesUnder(const fs::path& root)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().rfind("folder-check", 0) == 0)
            continue;
        files[entry.path().string()] = entry.is_directory() ? "folder" : apptest::ReadBytes(entry.path());
    }
    return files;
}

class SampleFolderTest : public SampleGameTest {
protected:
    void SetUp() override
    {
        SampleGameTest::SetUp();
        // Ann's settings are written once, when she is first made current.
        ASSERT_TRUE(
            g_pLuaMan->ExecuteString("profile.create('Ann'); profile.save(); local player = profile.getCurrent();"
                                     " profile.setCurrent('Ann'); profile.setCurrent(player)"));
        ASSERT_EQ(apptest::LuaValue("profile.getCurrent() ~= 'Ann'"), "true");
        m_engine = m_game->DataFolder() / "Sample";
        const fs::path ann = m_engine / "Profiles" / apptest::LuaValue("saveFiles.folderName('Ann')");
        ASSERT_TRUE(fs::is_directory(ann));
        const fs::path autosave = fs::path(ENGINE_SOURCE_DIR) / "tests/data/saves/version_3/autosave.sav";
        fs::copy_file(autosave, ann / "autosave.sav");
        std::smatch time;
        const std::string bytes = apptest::ReadBytes(autosave);
        ASSERT_TRUE(
            std::regex_search(bytes, time, std::regex("Quorvane save made (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d)")));
        m_annTime = time[1];
    }

    // Lays out the data folder for a config.xml of that text, whose other
    // names are given: first the earlier engine folders (earlier.copies,
    // each holding the check of an earlier run), then a folder of each kind
    // in turn for each name (the engine's folder aside), and the engine's
    // own folder under the name it reads, found as the engine finds it (a
    // link to Sample, which the running engine uses; under earlier.engineAs
    // when given). Then starts as a start does: the scripts ask for the
    // engine's check, a frame stores it, and they look for the folder of
    // the players. Tells how that folder stands to the engine's reading of
    // the same text, and checks what the scripts tell of Ann's autosave:
    // whether "Continue as this player" continues it (it is of version 3,
    // which no version continues) and its time (it holds none).
    Outcome Judge(const std::string& text, const std::vector<std::string>& names, const Earlier& earlier = {},
        std::string* detail = nullptr)
    {
        const fs::path data = m_game->DataFolder();
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path() != m_engine)
                fs::remove_all(entry.path());
        }
        const std::string engineName = EnginePersonalName(m_game->Root() / "engine_reading", text);
        std::string earlierRoots;
        bool earlierCheck = false;
        for (const std::string& name : earlier.copies) {
            const fs::path folder = EngineFolderOf(data, name);
            if (folder.empty() || fs::exists(folder))
                continue;
            if (!earlierCheck) {
                EXPECT_TRUE(g_pLuaMan->ExecuteString("saveFiles.checkMark = saveFiles.CHECK_MARK .. 'an earlier run;';"
                                                     " game.saveState(saveFiles.CHECK)"));
                m_app->Tick();
                earlierCheck = true;
            }
            fs::create_directories(folder.parent_path());
            fs::copy(m_engine, folder, fs::copy_options::recursive);
            earlierRoots += "[====[" + folder.generic_string() + "/]====], ";
        }
        if (!earlier.engineAs.empty() && !fs::exists(data / earlier.engineAs))
            fs::create_directory_symlink(m_engine, data / earlier.engineAs);
        bool saves = false;
        for (const std::string& name : names) {
            const fs::path folder = EngineFolderOf(data, name);
            if (folder.empty() || fs::exists(folder) || (!earlier.engineAs.empty() && name == engineName))
                continue;
            for (const char* other : {"prof_0", "prof_1"}) {
                fs::create_directories(folder / "Profiles" / other);
                if (saves)
                    apptest::WriteBytes(folder / "Profiles" / other / "autosave.sav", SaveOfThisVersion());
            }
            saves = !saves;
        }
        if (!engineName.empty()) {
            fs::path found = win32::ResolvePath((data / engineName).string().c_str());
            if (found.filename().empty())
                found = found.parent_path();
            if (!fs::exists(found) || !fs::equivalent(found, m_engine)) {
                fs::remove_all(found);
                fs::create_directories(found.parent_path());
                fs::create_directory_symlink(m_engine, found);
            }
            EXPECT_TRUE(fs::equivalent(win32::ResolvePath((data / engineName).string().c_str()), m_engine));
        }
        const auto before = FilesUnder(data);
        apptest::WriteBytes(m_game->ProgramFolder() / "config.xml", text);
        // The start's check, with the earlier folders unwritable when asked.
        const std::string start = "saveFiles.forget(); saveFiles.confirmCurrent()";
        EXPECT_TRUE(g_pLuaMan->ExecuteString(earlier.unwritable && !earlierRoots.empty()
                ? "local open, roots = io.open, {" + earlierRoots
                    + "}; io.open = function(path, mode)"
                      " for _, root in ipairs(roots) do"
                      " if mode ~= nil and mode:find('[wa+]') and path:sub(1, #root) == root then"
                      " return nil, 'Permission denied' end end"
                      " return open(path, mode) end; "
                    + start + "; io.open = open"
                : start));
        m_app->Tick();
        const std::string folder = apptest::LuaValue("saveFiles.profilesFolder()");
        const std::string decision = apptest::LuaValue(
            "(function() local player = profile.getCurrent(); profile.setCurrent('Ann');"
            " local told = tostring(saveFiles.hasSave('autosave')) .. ' ' .. tostring(saveVersion.refusal('autosave'))"
            " .. ' ' .. tostring(saveTimes.ofSave('autosave')); profile.setCurrent(player); return told end)()");
        EXPECT_EQ(FilesUnder(data), before) << "a file stayed changed";
        if (detail != nullptr) {
            *detail = "engine: \"" + engineName + "\", scripts: " + folder + ", Ann: " + decision + ", copied:";
            for (const std::string& name : earlier.copies)
                *detail += " \"" + name + "\"";
            *detail += earlier.unwritable ? " (unwritable)" : "";
            *detail += ", engine's folder as \"" + earlier.engineAs + "\"";
        }
        if (engineName.empty())
            return Outcome::EngineRefuses;
        if (folder == "nil") {
            EXPECT_EQ(decision, "true load_other_version nil");
            return Outcome::SampleRefuses;
        }
        EXPECT_EQ(decision, "true load_other_version " + m_annTime);
        if (!fs::equivalent(folder, m_engine / "Profiles"))
            return Outcome::OtherFolder;
        return Outcome::Agree;
    }

    fs::path m_engine;
    std::string m_annTime; // the time Ann's autosave holds
};

} // namespace

// The scripts' folder for a config.xml against the engine's reading of the
// same text, one row for each rule of the reading: every name the text may
// give is only tried, and only the folder holding the engine's check of
// this run is taken. A name of more letters than the scripts look for in
// every spelling finds no folder (its saves show no time, and continue);
// the engine refuses a name it would not take.
TEST_F(SampleFolderTest, TheScriptsTakeOnlyTheFolderTheEngineConfirms)
{
    const std::string settings = R"(<SETTINGS fullscreen="0"/>)";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> names; // the folders beside the engine's
        Outcome outcome;
        Earlier earlier = {};
    } rows[] = {
        {"byte order mark", "\xEF\xBB\xBF<ROOT><CONFIG personal_folder_name=\"Marked\"/>" + settings + "</ROOT>",
            {"\xEF\xBB\xBFMarked", "Kelm"}, Outcome::Agree},
        {"nested CONFIG before",
            R"(<ROOT><GROUP><CONFIG personal_folder_name="Nested"/></GROUP><CONFIG personal_folder_name="Outer"/>)"
                + settings + "</ROOT>",
            {"Nested", "Kelm"}, Outcome::Agree},
        {"the last CONFIG",
            R"(<ROOT><CONFIG personal_folder_name="First"/><CONFIG personal_folder_name="Last"/>)" + settings
                + "</ROOT>",
            {"Last", "Kelm"}, Outcome::Agree},
        {"a second root",
            R"(<ROOT><CONFIG personal_folder_name="One"/>)" + settings
                + R"(</ROOT><ROOT><CONFIG personal_folder_name="Two"/></ROOT>)",
            {"One", "Two", "Kelm"}, Outcome::Agree},
        {"a raw < in the value", R"(<ROOT><CONFIG personal_folder_name="a<b"/>)" + settings + "</ROOT>",
            {"a<b", "a", "Kelm"}, Outcome::Agree},
        {"..", R"(<ROOT><CONFIG personal_folder_name=".."/>)" + settings + "</ROOT>", {"Kelm"}, Outcome::EngineRefuses},
        {"a slash", R"(<ROOT><CONFIG personal_folder_name="a/b"/>)" + settings + "</ROOT>", {"a", "Kelm"},
            Outcome::Agree},
        {"a backslash", R"(<ROOT><CONFIG personal_folder_name="a\b"/>)" + settings + "</ROOT>", {"a", "Kelm"},
            Outcome::Agree},
        {"a slash at the end", R"(<ROOT><CONFIG personal_folder_name="QuorvaneSample/"/>)" + settings + "</ROOT>",
            {"Kelm"}, Outcome::Agree},
        {"a folder in a folder there", R"(<ROOT><CONFIG personal_folder_name="Studio/Game"/>)" + settings + "</ROOT>",
            {"Studio", "Game", "Kelm"}, Outcome::Agree},
        {"an empty part", R"(<ROOT><CONFIG personal_folder_name="a//b"/>)" + settings + "</ROOT>", {"a", "b", "Kelm"},
            Outcome::Agree},
        {"a . part", R"(<ROOT><CONFIG personal_folder_name="./Game"/>)" + settings + "</ROOT>", {"Kelm"},
            Outcome::Agree},
        {"parts in another case, 16 letters each",
            R"(<ROOT><CONFIG personal_folder_name="sixteenlettersab/sixteenlettersab"/>)" + settings + "</ROOT>",
            {"SixteenLettersAB", "SixteenLettersAB/SixteenLettersAB", "Kelm"}, Outcome::Agree},
        {"a part of 17 letters in another case",
            R"(<ROOT><CONFIG personal_folder_name="Studio/seventeenletterab"/>)" + settings + "</ROOT>",
            {"Studio", "Studio/SeventeenLetterAB", "Kelm"}, Outcome::SampleRefuses},
        {"a .. part", R"(<ROOT><CONFIG personal_folder_name="a/../b"/>)" + settings + "</ROOT>", {"a", "b", "Kelm"},
            Outcome::EngineRefuses},
        {"a slash first", R"(<ROOT><CONFIG personal_folder_name="/Game"/>)" + settings + "</ROOT>", {"Game", "Kelm"},
            Outcome::EngineRefuses},
        {"only . parts", R"(<ROOT><CONFIG personal_folder_name="./"/>)" + settings + "</ROOT>", {"Kelm"},
            Outcome::EngineRefuses},
        {"a colon", R"(<ROOT><CONFIG personal_folder_name="a:b"/>)" + settings + "</ROOT>", {"a", "Kelm"},
            Outcome::EngineRefuses},
        {"an earlier folder in a comment, copied as the engine's",
            R"(<ROOT><!-- <CONFIG personal_folder_name="QuorvaneSample"/> -->)"
            R"(<CONFIG personal_folder_name="QuorvaneHarbour"/>)"
                + settings + "</ROOT>",
            {"Kelm"}, Outcome::Agree, {{"QuorvaneSample"}, ""}},
        {"an earlier folder in a CONFIG not read, copied as the engine's",
            R"(<ROOT><GROUP><CONFIG personal_folder_name="QuorvaneSample"/></GROUP>)"
            R"(<CONFIG personal_folder_name="QuorvaneHarbour"/>)"
                + settings + "</ROOT>",
            {"Kelm"}, Outcome::Agree, {{"QuorvaneSample"}, ""}},
        {"an earlier folder that cannot be written, named first, copied as the engine's",
            R"(<ROOT><!-- <CONFIG personal_folder_name="QuorvaneSample"/> -->)"
            R"(<CONFIG personal_folder_name="QuorvaneHarbour"/>)"
                + settings + "</ROOT>",
            {"Kelm"}, Outcome::Agree, {{"QuorvaneSample"}, "", true}},
        {"25 letters in another case",
            R"(<ROOT><CONFIG personal_folder_name="quorvanesampleharbourgame"/>)" + settings + "</ROOT>", {"Kelm"},
            Outcome::SampleRefuses, {{}, "QuorvaneSampleHarbourGame"}},
        {"the default folder copied as the engine's in other letter case",
            R"(<ROOT><CONFIG personal_folder_name="QuorvaneHarbour"/>)" + settings + "</ROOT>", {"Kelm"},
            Outcome::Agree, {{"Kelm"}, "Quorvaneharbour"}},
        {"control bytes", "<ROOT><CONFIG personal_folder_name=\"a\x01\tb\"/>" + settings + "</ROOT>", {"a b", "Kelm"},
            Outcome::Agree},
        {"a repeated attribute",
            R"(<ROOT><CONFIG personal_folder_name="First" personal_folder_name="Second"/>)" + settings + "</ROOT>",
            {"First", "Second", "Kelm"}, Outcome::EngineRefuses},
        {"two spellings of the name, upper case first in byte order",
            R"(<ROOT><CONFIG personal_folder_name="CASE"/>)" + settings + "</ROOT>", {"case", "Case", "cASE"},
            Outcome::Agree},
        {"16 letters in another case",
            R"(<ROOT><CONFIG personal_folder_name="sixteenlettersab"/>)" + settings + "</ROOT>",
            {"SixteenLettersAB", "Kelm"}, Outcome::Agree},
        {"17 letters in another case",
            R"(<ROOT><CONFIG personal_folder_name="seventeenletterab"/>)" + settings + "</ROOT>",
            {"SeventeenLetterAB", "Kelm"}, Outcome::SampleRefuses},
        {"a DOCTYPE",
            R"(<!DOCTYPE QUORVANE><QUORVANE><CONFIG personal_folder_name="Typed"/>)" + settings + "</QUORVANE>",
            {"Kelm"}, Outcome::Agree},
        {"a character reference beyond ASCII",
            R"(<ROOT><CONFIG personal_folder_name="&#xDC;ber Spiel"/>)" + settings + "</ROOT>",
            {"\xDC"
             "ber Spiel",
                "&#xDC;ber Spiel", "Kelm"},
            Outcome::Agree},
        {"a reference beyond ASCII in a file of one byte a character",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT><CONFIG personal_folder_name=\"Caf&#233;\"/>"
                + settings + "</ROOT>",
            {"Caf\xC3\xA9", "Kelm"}, Outcome::Agree},
        {"a tab and a line break", "<ROOT><CONFIG personal_folder_name=\"Two\tParts\r\nHere\"/>" + settings + "</ROOT>",
            {"Two Parts Here", "Kelm"}, Outcome::Agree},
        {"a processing instruction holding >",
            R"(<ROOT><?old > <CONFIG personal_folder_name="Inner"/> ?><CONFIG personal_folder_name="Outer"/>)"
                + settings + "</ROOT>",
            {"Inner", "Outer", "Kelm"}, Outcome::Agree},
        {"a byte C2-F4 before <",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT>\xE9<CONFIG personal_folder_name=\"Hidden\"/>" + settings
                + "</ROOT>",
            {"Hidden", "Kelm"}, Outcome::Agree},
    };
    for (const auto& row : rows) {
        std::string detail;
        const Outcome outcome = Judge(row.text, row.names, row.earlier, &detail);
        EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(row.outcome))) << row.what << ": " << detail;
    }
}

namespace {

// A config.xml of random form, seeded: the names it may give the personal
// folder go to `names`. Its parts: a byte order mark, a declaration naming
// UTF-8, a single-byte encoding or none, a DOCTYPE, comments, processing
// instructions (some holding a ">"), CDATA, nested elements, elements whose
// name starts with ":", several CONFIG (also in other letter case), the
// name's attribute missing or written twice, in either quotes, among
// others and with white space (tabs, line breaks) around "=", the name
// written with entities and character references, bytes beyond ASCII (of
// UTF-8 or not, also just before a "<" or a "&"), a second root.
class ConfigForms {
public:
    explicit ConfigForms(unsigned seed) : m_random(seed) {}

    std::string Next(std::vector<std::string>& names)
    {
        names.clear();
        m_names = &names;
        std::string text;
        if (Chance(10))
            text += "\xEF\xBB\xBF";
        if (Chance(50))
            text += Pick({"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                "<?xml version='1.0' encoding='ISO-8859-1'?>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"});
        text += Space();
        if (Chance(20))
            text += Pick({"<!DOCTYPE QUORVANE>", "<!DOCTYPE QUORVANE [ <!ENTITY x \"y\"> ]>"}) + Space();
        if (Chance(20))
            text += Hidden();
        const std::string root = Pick({"QUORVANE", "ROOT", "quorvane", ":root"});
        text += "<" + root + ">" + Space();
        const int parts = 1 + Number(5);
        bool config = false;
        for (int i = 0; i < parts; ++i) {
            switch (Number(8)) {
            case 0:
            case 1:
            case 2:
                text += Config();
                config = true;
                break;
            case 3:
                text += Hidden();
                break;
            case 4:
                text += "<" + Pick({"GROUP", ":x", "a:b"}) + ">" + Config() + "</" + Pick({"GROUP", ":x", "a:b"}) + ">";
                break;
            case 5:
                text += R"(<SETTINGS fullscreen="0"/>)";
                break;
            case 6:
                text += Pick({"\xE9", "\xC3", "\xF4", "\xC3\xA9", "\xFF", "text"});
                break;
            default:
                text += Space();
                break;
            }
        }
        if (!config || Chance(50))
            text += Config();
        text += "</" + (Chance(95) ? root : Pick({"QUORVANE", "ROOT"})) + ">" + Space();
        if (Chance(10))
            text += Chance(50) ? Hidden() : "<ROOT2>" + Config() + "</ROOT2>";
        names.push_back("Kelm");
        return text;
    }

private:
    bool Chance(int percent) { return Number(100) < percent; }
    int Number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    std::string Pick(std::initializer_list<const char*> choices)
    {
        return *(choices.begin() + Number(static_cast<int>(choices.size())));
    }
    std::string Space() { return Pick({"", " ", "\n", "\t", "\r\n  "}); }

    // A comment, processing instruction or CDATA holding a CONFIG that the
    // engine should not read.
    std::string Hidden()
    {
        const std::string config = Config();
        switch (Number(4)) {
        case 0:
            return "<!--" + config + "-->";
        case 1:
            return "<?old > " + config + " ?>";
        case 2:
            return "<?old " + config + "?>";
        default:
            return "<![CDATA[" + config + "]]>";
        }
    }

    std::string Config()
    {
        std::vector<std::string> attributes;
        if (Chance(40))
            attributes.push_back(Attribute("title", Pick({"Lantern > Keeper", "Quorvane", "a &amp; b"})));
        if (Chance(30))
            attributes.push_back(Attribute("language", "en"));
        const int names = Chance(85) ? 1 : Chance(50) ? 0 : 2;
        for (int i = 0; i < names; ++i)
            attributes.push_back(Attribute("personal_folder_name", Name()));
        std::shuffle(attributes.begin(), attributes.end(), m_random);
        std::string element = "<" + Pick({"CONFIG", "CONFIG", "CONFIG", "CONFIG", "config", "Config"});
        for (const std::string& attribute : attributes)
            element += Pick({" ", "\n    ", "\t"}) + attribute;
        return element + Space() + Pick({"/>", "/>", "></CONFIG>"});
    }

    std::string Attribute(const std::string& name, const std::string& value)
    {
        const char quote = Chance(80) || value.find('"') != std::string::npos ? '"' : '\'';
        return name + Pick({"=", " = ", "\n=\t"}) + quote + value + quote;
    }

    // A folder name as written, its meanings noted.
    std::string Name()
    {
        static const char* const kNames[] = {"Quorvane", "OldSample", "Lantern", "Kelm", "quorvane", "QUORVANE",
            "Spiel", "a:b", "a\tb", "Two\nParts"};
        std::string name = kNames[Number(static_cast<int>(std::size(kNames)))];
        std::string written;
        std::string meant;
        for (char c : name) {
            if (Chance(10)) {
                written += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            } else if (Chance(5)) {
                char hex[8];
                std::snprintf(hex, sizeof(hex), "&#x%X;", static_cast<unsigned char>(c));
                written += hex;
            } else {
                written += c;
            }
            meant += c;
        }
        switch (Number(12)) {
        case 0:
            written = "&#xDC;" + written;
            m_names->push_back("\xC3\x9C" + meant);
            m_names->push_back("\xDC" + meant);
            break;
        case 1:
            written = "\xC3\x9C" + written;
            m_names->push_back("\xC3\x9C" + meant);
            break;
        case 2:
            written = "\xDC" + written;
            m_names->push_back("\xDC" + meant);
            break;
        case 3:
            written += "\xE9&amp;Co";
            m_names->push_back(meant + "\xE9&Co");
            m_names->push_back(meant + "\xE9&amp;Co");
            break;
        case 4:
            written += " &amp; Co";
            m_names->push_back(meant + " & Co");
            break;
        case 5:
            written += "&unknown;";
            m_names->push_back(meant + "&unknown;");
            break;
        case 6:
            written += Pick({"<", "/x", ".."});
            m_names->push_back(meant);
            break;
        default:
            m_names->push_back(meant);
            break;
        }
        m_names->push_back(written);
        return written;
    }

    std::mt19937 m_random;
    std::vector<std::string>* m_names = nullptr;
};

} // namespace

// A differential run over seeded random forms of config.xml: the engine's
// own reading of each against the folder the scripts decide from, with
// folders beside the engine's under every name the form may give (one
// holding the players' folders and no autosave, one holding saves of this
// version under the same names). Some of those names are earlier engine
// folders, copied whole (the check of an earlier run too) as the engine's
// own, at times unwritable, and at times the engine's folder lies under
// another letter case of the name it reads (a second seeded draw, so the
// forms stay those of the seed). No form makes the scripts read another
// folder, a form whose folder they cannot find changes no file, and in
// every form the engine's answer decides Ann's autosave. The counts of the
// outcomes are printed.
TEST_F(SampleFolderTest, NoFormOfConfigMakesTheScriptsDecideFromAnotherFolder)
{
    // SAMPLE_CONFIG_FORMS runs more forms (the first ones stay the same).
    constexpr unsigned kSeed = 80;
    const char* asked = std::getenv("SAMPLE_CONFIG_FORMS");
    const int kForms = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 1000;
    ConfigForms forms(kSeed);
    std::mt19937 layout(kSeed);
    const auto chance = [&layout](int percent) { return std::uniform_int_distribution<int>(0, 99)(layout) < percent; };
    std::map<Outcome, int> counts;
    std::vector<std::string> names;
    for (int i = 0; i < kForms; ++i) {
        const std::string text = forms.Next(names);
        Earlier earlier;
        for (const std::string& name : names) {
            if (name.find_first_of("/\\") == std::string::npos && chance(30))
                earlier.copies.push_back(name);
        }
        earlier.unwritable = chance(50);
        // The engine's name with the case of its last letter turned.
        std::string respelled = EnginePersonalName(m_game->Root() / "engine_reading", text);
        const auto letter = std::find_if(respelled.rbegin(), respelled.rend(),
            [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 && (c & 0x80) == 0; });
        if (respelled.find_first_of("/\\") == std::string::npos && letter != respelled.rend() && chance(30)) {
            *letter = static_cast<char>(*letter ^ 0x20);
            earlier.engineAs = respelled;
        }
        std::string detail;
        const Outcome outcome = Judge(text, names, earlier, &detail);
        ++counts[outcome];
        EXPECT_NE(outcome, Outcome::OtherFolder) << "form " << i << " (seed " << kSeed << "): " << detail << "\n"
                                                 << text;
        if (HasFailure())
            break;
    }
    std::ostringstream line;
    line << "seed " << kSeed << ", " << kForms << " forms:";
    for (const auto& [outcome, count] : counts)
        line << " " << OutcomeName(outcome) << " " << count << ";";
    std::cout << line.str() << std::endl;
    RecordProperty("outcomes", line.str());
    EXPECT_GT(counts[Outcome::Agree], kForms / 4) << line.str();
}

// A folder that can no longer be written (a full disk, say: here the
// scripts' every file write fails, or every write past the few bytes that
// still fit, and the check of the earlier run is gone) still lets a player
// continue a save of this version: the engine tells its version, whatever
// folder the scripts find. No check is asked for where no folder the
// scripts find can take one of about a save's size, so no box shows, and
// no file stays changed.
TEST_F(SampleGameTest, AFolderThatCannotBeWrittenStillLetsAPlayerContinue)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    auto advance = [this](double seconds) {
        for (int i = 0; i < 10; ++i) {
            sim::AdvanceClockSeconds(seconds / 10);
            m_app->Tick();
        }
    };
    const fs::path profiles = m_game->DataFolder() / "Sample/Profiles";
    run("players.make('Ann'); players.choose('Ann')");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    advance(0.5);
    run("harbour.found(object.getIDByPath('harbour/objects/boat'))");
    advance(4);
    ASSERT_EQ(apptest::LuaValue("saveVersion.ofSave('autosave')"), "7");

    // The scripts' writes fail as on a full disk: no file opens for writing,
    // or one opens and its bytes do not fit.
    const char* const fullDisk[] = {
        "local open = io.open; io.open = function(path, mode)"
        " if mode ~= nil and mode:find('[wa+]') then return nil, 'No space left on device' end"
        " return open(path, mode) end",
        "local open = io.open; io.open = function(path, mode)"
        " local file, fault = open(path, mode)"
        " if file == nil or mode == nil or not mode:find('[wa+]') then return file, fault end"
        " return {write = function() return nil, 'No space left on device' end,"
        " close = function() file:close() return nil, 'No space left on device' end} end",
        // A few KiB still fit: an empty file, or a small one, is written.
        "local open = io.open; io.open = function(path, mode)"
        " local file, fault = open(path, mode)"
        " if file == nil or mode == nil or not mode:find('[wa+]') then return file, fault end"
        " local room = 4096"
        " return {write = function(self, ...) local size = 0"
        " for _, part in ipairs({...}) do size = size + #tostring(part) end"
        " if size > room then return nil, 'No space left on device' end"
        " room = room - size return file:write(...) end,"
        " close = function() return file:close() end} end",
    };
    for (const char* hook : fullDisk) {
        SCOPED_TRACE(hook);
        m_app.reset();
        apptest::ForgetWindowClass();
        for (const auto& entry : fs::recursive_directory_iterator(profiles)) {
            if (entry.path().filename() == "folder-check.sav")
                fs::remove(entry.path());
        }
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        run(hook);
        PointScriptsAtProgramFolder();
        run("players.choose(profile.getDisplayName(0))");
        const auto before = FilesUnder(profiles);
        advance(0.2);
        EXPECT_EQ(apptest::LuaValue("saveFiles.profilesFolder()"), "nil");
        EXPECT_TRUE(FilesUnder(profiles) == before) << "a file changed";
        run("guiPack.load('newgame'); textControl.setText(screens.control('newgame', 'name'), 'Ann');"
            " newGame.start(); newGame.continueAs()");
        advance(0.5);
        EXPECT_EQ(apptest::LuaValue("profile.getCurrent()"), "Ann");
        EXPECT_EQ(apptest::LuaValue("harbour.left"), "4");
        EXPECT_EQ(apptest::LuaValue("textControl.getTextID(screens.control('notice', 'text'))"), "game_loaded");
        EXPECT_TRUE(apptest::BoxTexts().empty());
    }
}

// A find is kept in the autosave at once: a player who leaves the level
// for the main menu, or closes the window, while the found object still
// fades keeps it. The putting away of that object, scheduled for the end
// of its fade, comes due in whatever game runs then: in a fresh game, whose
// objects may have the same ids, it leaves the objects not found there
// alone.
TEST_F(SampleGameTest, AFindIsKeptWhenThePlayerLeavesWhileTheObjectFades)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    const std::string findBoat = "harbour.found(object.getIDByPath('harbour/objects/boat'))";
    run("players.make('Ann'); players.choose('Ann')");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    Frames(10);

    // Found, then the in-game menu and "Main menu" before the fade ends.
    run(findBoat);
    Frames(2);
    run("harbour.menu()");
    Frames(2);
    run("inGame.mainMenu()");
    Frames(40);
    ASSERT_EQ(g_pLevelMan->GetCurrentPack(), nullptr);
    run("harbour = nil; saveRequest.load('autosave')");
    Frames(4);
    ASSERT_NE(g_pLevelMan->GetCurrentPack(), nullptr) << "no autosave loaded";
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "4");
    EXPECT_EQ(apptest::LuaValue("tostring(object.getVisible(object.getIDByPath('harbour/objects/boat')))"), "false");

    // The putting away of an object found in an earlier game comes due in
    // a fresh one (run here as its scheduled command runs): the fresh
    // game's boat, of the same id, stays.
    g_pLevelMan->UnloadLevel();
    Frames(1);
    run("harbour = nil");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    Frames(4);
    run("harbour.put(object.getIDByPath('harbour/objects/boat'))");
    Frames(4);
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "5");
    EXPECT_EQ(apptest::LuaValue("tostring(object.getVisible(object.getIDByPath('harbour/objects/boat')))"), "true");

    // Found, then the window closed before the fade ends.
    run(findBoat);
    Frames(1);
    sim::PostTestMessage(g_pRenderer->GetWindow()->GetHandle(), WM_CLOSE);
    bool running = true;
    for (int i = 0; i < 10 && running; ++i) {
        sim::AdvanceClockSeconds(0.05);
        running = m_app->Tick();
    }
    EXPECT_FALSE(running) << "the window closed, the game goes on";
    m_app.reset();
    apptest::ForgetWindowClass();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    PointScriptsAtProgramFolder();
    run("players.choose('Ann'); saveRequest.load('autosave')");
    Frames(4);
    ASSERT_NE(g_pLevelMan->GetCurrentPack(), nullptr) << "no autosave loaded";
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "4");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// Input the player gave before the screen it would act on was drawn
// reaches nothing of that screen, whether it comes in the frame of the
// change (a hand quicker than the frames) or in a later frame, given
// before the frame that showed the change (a slow frame, a loading
// screen). The same input given once that frame showed acts at once. Each
// case is a test of its own (by its place in the table), each run in one
// frame and with the second input a frame later.
namespace {
const char* const kInputCases[] = {"pause_menu_Escape_then_a_click", "pause_menu_Escape_then_Return",
    "level_Escape_and_Return", "Load_list_Back_twice", "Start_over_then_a_click",
    "Continue_as_this_player_then_a_click", "pause_menu_Load_list_Back_then_a_double_click"};

class SampleInputBeforeDrawnTest : public SampleGameTest, public testing::WithParamInterface<size_t> {};
} // namespace

TEST_P(SampleInputBeforeDrawnTest, InputGivenBeforeItsScreenWasDrawnReachesNothingOfIt)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    HWND window = g_pRenderer->GetWindow()->GetHandle();
    auto post = [window](const std::vector<MSG>& messages, DWORD seen) {
        for (const MSG& m : messages)
            sim::PostTestMessageSeen(window, m.message, m.wParam, m.lParam, seen);
    };
    auto message = [](UINT kind, WPARAM wParam = 0, LPARAM lParam = 0) {
        MSG m{};
        m.message = kind;
        m.wParam = wParam;
        m.lParam = lParam;
        return m;
    };
    const std::vector<MSG> escape = {message(WM_KEYDOWN, VK_ESCAPE), message(WM_KEYUP, VK_ESCAPE)};
    const std::vector<MSG> enter = {message(WM_KEYDOWN, VK_RETURN), message(WM_KEYUP, VK_RETURN)};
    const std::vector<MSG> click = {message(WM_LBUTTONDOWN), message(WM_LBUTTONUP)};
    const std::vector<MSG> doubleClick = {message(WM_LBUTTONDBLCLK), message(WM_LBUTTONUP)};
    const std::vector<MSG> clickOnBoat = {message(WM_MOUSEMOVE, 0, MAKELONG(262, 474)), message(WM_LBUTTONDOWN),
        message(WM_LBUTTONUP)};
    const std::string toNameTaken = "harbour.menu(); inGame.mainMenu(); menu.newGame()";
    const std::string nameTaken = "textControl.setText(screens.control('newgame', 'name'), 'Ann'); newGame.start()";
    struct Case {
        const char* name;
        std::vector<std::string> setup; // Lua steps from the level, each followed by frames
        std::vector<MSG> first;
        std::vector<MSG> second;
        int point[2];        // where the pointer is before the first input
        const char* dropped; // true after the second input reached nothing
        const char* acted;   // true after the second input, given once drawn
    };
    const Case cases[] = {
        {"the pause menu, Escape, then a click on the boat", {"harbour.menu()"}, escape, click, {262, 474},
            "not screens.isOpen('ingame') and harbour.left == 5", "harbour.left == 4"},
        {"the pause menu, Escape, then Return", {"harbour.menu()"}, escape, enter, {900, 700},
            "not screens.isOpen('ingame') and loads == 0", "loads == 1"},
        {"the level, Escape and Return", {}, escape, enter, {900, 700},
            "screens.isOpen('ingame') and loads == 0 and ignored == 0", "ignored == 1"},
        // "Back" of the list where the main menu's "Credits" lies under it.
        {"the Load list's Back, twice", {"harbour.menu(); inGame.mainMenu(); menu.continue()"}, click, click,
            {512, 550}, "screens.isOpen('menu') and not screens.isOpen('continue') and credits == 0", "credits == 1"},
        {"\"Start over\", then a click on the boat", {toNameTaken, nameTaken}, click, clickOnBoat, {512, 558},
            "harbour ~= nil and harbour.left == 5", "harbour.left == 4"},
        {"\"Continue as this player\", then a click on the boat",
            {"saveRequest.save('autosave', false)", toNameTaken, nameTaken}, click, clickOnBoat, {512, 506},
            "harbour ~= nil and harbour.left == 5 and profile.getCurrent() == 'Ann'", "harbour.left == 4"},
        // The pause menu's "Main menu" lies under the Load list's "Back":
        // a click there soon after the first is the second of a double
        // click, which acts once the pause menu showed.
        {"the pause menu's Load list, Back, then a double click", {"harbour.menu(); inGame.load()"}, click, doubleClick,
            {512, 570}, "screens.isOpen('ingame') and not screens.isOpen('continue') and not screens.isOpen('menu')",
            "screens.isOpen('menu') and not screens.isOpen('ingame')"},
    };
    ASSERT_EQ(std::size(cases), std::size(kInputCases));
    const Case& c = cases[GetParam()];
    run("profile.create('Ann'); profile.setCurrent('Ann'); profile.save()");
    testing::internal::CaptureStderr();
    for (const bool sameFrame : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (sameFrame ? ", in one frame" : ", the second a frame later"));
        // The level with "Ann" playing, nothing found yet. What the run
        // before scheduled goes with its level (its find's putting away
        // would hide this level's boat, as ids start again).
        g_pLevelMan->UnloadLevel();
        Frames(1);
        run("harbour = nil; utility.clearScheduledCommands()");
        ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
        Frames(3);
        for (const std::string& step : c.setup) {
            run(step);
            Frames(3);
        }
        // What Return in the level, Return in the in-game menu and the
        // main menu's "Credits" reach is counted, and does nothing more.
        run("loads, ignored, credits = 0, 0, 0; harbour.quickLoad = function() loads = loads + 1 end; "
            "screens.ignoreKey = function() ignored = ignored + 1 end; "
            "if menu then menu.credits = function() credits = credits + 1 end end");
        post({message(WM_MOUSEMOVE, 0, MAKELONG(c.point[0], c.point[1]))}, GetPresentCount());
        Frames(2);
        const DWORD before = GetPresentCount();
        post(c.first, before);
        if (sameFrame)
            post(c.second, before);
        Frames(1);
        if (!sameFrame) {
            // Given before the frame that showed the first input's
            // screen, reaching the game only now.
            Frames(2);
            post(c.second, before);
        }
        Frames(4);
        EXPECT_EQ(apptest::LuaValue(std::string("tostring(") + c.dropped + ")"), "true") << c.dropped;
        Frames(10);
        post(c.second, GetPresentCount());
        Frames(4);
        if (c.acted != nullptr) {
            EXPECT_EQ(apptest::LuaValue(std::string("tostring(") + c.acted + ")"), "true") << c.acted;
        }
        run("for _, name in ipairs({'menu', 'ingame', 'continue', 'credits', 'newgame', 'notice'}) do "
            "screens.close(name) end; game.setPaused(false)");
        Frames(2);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleInputBeforeDrawnTest, testing::Range(size_t{0}, std::size(kInputCases)),
    [](const testing::TestParamInfo<size_t>& info) { return std::string(kInputCases[info.param]); });

// A find asks for the autosave at once; the notice of a failed save is
// opened in case it fails, and closed again at the end of the frame when
// the save is stored, before any frame showed it. A click on another object
// given in the frame of the find, before it showed, then finds that one.
TEST_F(SampleGameTest, ASecondClickInTheFrameOfAFindActs)
{
    auto run = [](const std::string& code) { ASSERT_TRUE(g_pLuaMan->ExecuteString(code)) << code; };
    run("players.make('Ann'); players.choose('Ann')");
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    Frames(10);
    HWND window = g_pRenderer->GetWindow()->GetHandle();
    const DWORD seen = GetPresentCount();
    const struct {
        int x;
        int y;
    } boatThenCrate[] = {{262, 474}, {662, 542}};
    for (const auto& at : boatThenCrate) {
        sim::PostTestMessageSeen(window, WM_MOUSEMOVE, 0, MAKELONG(at.x, at.y), seen);
        sim::PostTestMessageSeen(window, WM_LBUTTONDOWN, 0, 0, seen);
        sim::PostTestMessageSeen(window, WM_LBUTTONUP, 0, 0, seen);
    }
    Frames(4);
    EXPECT_EQ(apptest::LuaValue("harbour.left"), "3");
    EXPECT_EQ(apptest::LuaValue("tostring(screens.isOpen('notice'))"), "false");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}
