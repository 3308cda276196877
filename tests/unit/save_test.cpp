// Saved games: requests carried out at the frame's save step, the whole
// game state written and read back, save names, damaged save files and the
// state file's loader-screen field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CFileSystemSource.h"
#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "game/CSaveMan.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CGameObject.h"
#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"
#include "support/AppTestUtil.h"
#include "support/DamageTest.h"
#include "support/GUITestUtil.h"

extern "C" {
#include <lua.h>
}

namespace fs = std::filesystem;
using apptest::BoxTexts;
using apptest::LuaValue;
using apptest::ReadBytes;
using apptest::WriteBytes;

namespace {

std::string Bytes(const CMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

class SaveTest : public testing::Test {
protected:
    // A save or load handler's text: it logs its name, then calls the
    // global function `inside` with it when a test has set one.
    static std::string Handler(const std::string& name)
    {
        return "log = log .. ' " + name + "'; if inside then inside('" + name + "') end";
    }

    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("save_test", "", "fullscreen=\"0\"");
        m_game->WriteAsset("Application/Application.xml",
            "<APPLICATION on_save_state=\"" + Handler("app.saved") + "\" on_load_state=\"" + Handler("app.loaded")
                + "\"/>");
        m_game->WriteAsset("Locations/hall/location.xml",
            "<PACK><LOCATION name=\"hall\"><LAYER name=\"l\">"
            "<SPRITE name=\"lamp\" size=\"10;10\" on_savestate=\""
                + Handler("lamp.save") + "\" on_loadstate=\"" + Handler("lamp.load")
                + "\"/></LAYER></LOCATION></PACK>");
        // Handlers that leave the same state however often they run.
        m_game->WriteAsset("Locations/still/location.xml",
            "<PACK><LOCATION name=\"still\"><LAYER name=\"l\">"
            "<SPRITE name=\"lamp\" size=\"10;10\" on_savestate=\"mark = 'saved'\" "
            "on_loadstate=\"mark = 'loaded'\"/></LAYER></LOCATION></PACK>");
        m_game->WriteAsset("Levels/one/level.xml",
            "<LEVEL name=\"one\" start_location=\"hall\" on_saving_state=\"" + Handler("level.saving")
                + "\" on_load_state=\"" + Handler("level.loaded")
                + "\"><LOCATIONS><LOCATION name=\"hall\"/></LOCATIONS></LEVEL>");
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q", "level=one"});
        ASSERT_TRUE(g_pProfileMan->CreateProfile(u"Ann"));
        g_pProfileMan->SetCurrentProfile(u"Ann");
        g_pLuaMan->ExecuteString("log = ''");
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        m_app.reset();
        m_game.reset();
    }

    fs::path ProfileFolder() const
    {
        return fs::path(g_pProfileMan->GetCurrentProfile()->GetSource()->GetRoot()).parent_path();
    }
    CGameObject* Lamp() const
    {
        CLocationPack* pack = g_pLevelMan->FindLocationPack("hall");
        return pack ? pack->GetRoot()->FindObjectByPath("l/lamp") : nullptr;
    }
    // Empties the handlers' log and the probe of LuaValue, so that two
    // saves of the same game give the same bytes.
    void Quiet() { g_pLuaMan->ExecuteString("log = ''; __probe = nil"); }
    // Every saved part of the running game.
    std::string GameState()
    {
        Quiet();
        CMemoryStream stream(nullptr, 0, 256);
        EXPECT_TRUE(g_pSaveMan->SaveState(&stream));
        Quiet();
        return Bytes(stream);
    }
    // A string global read without running any script.
    std::string Global(const char* name)
    {
        lua_State* state = g_pLuaMan->GetState();
        lua_getglobal(state, name);
        const char* text = lua_tostring(state, -1);
        std::string value = text ? text : "nil";
        lua_pop(state, 1);
        return value;
    }
    std::string TakeLog()
    {
        std::string log = LuaValue("log");
        g_pLuaMan->ExecuteString("log = ''");
        return log;
    }
    bool SoundThreadSuspended() const { return g_pSoundMan->GetUpdateThread()->IsSuspended(); }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
};

} // namespace

TEST_F(SaveTest, HandlersRunAroundSaveAndLoadInOrder)
{
    TakeLog();
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    EXPECT_EQ(TakeLog(), " lamp.save level.saving app.saved");
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    // The saved log comes back first, then the load's handlers add theirs.
    EXPECT_EQ(TakeLog(), " lamp.save level.saving lamp.load level.loaded app.loaded");
    EXPECT_TRUE(BoxTexts().empty());
}

// A handler of a save or load that asks for another is refused at its
// script line; the save or load under way goes on as asked, and nothing is
// left waiting for the next frame.
TEST_F(SaveTest, ARequestFromAStateHandlerIsRefusedAndTheOneUnderWayGoesOn)
{
    g_pLuaMan->ExecuteString("marker = 'backup'");
    g_pSaveMan->RequestSave("backup");
    g_pSaveMan->ProcessRequest();
    const std::string backup = ReadBytes(ProfileFolder() / "backup.sav");
    ASSERT_FALSE(backup.empty());
    struct Case {
        const char* handler;
        bool duringLoad;
    };
    const Case cases[] = {{"lamp.save", false}, {"level.saving", false}, {"app.saved", false}, {"lamp.load", true},
        {"level.loaded", true}, {"app.loaded", true}};
    for (const Case& c : cases) {
        for (const std::string request : {"saveState", "loadState"}) {
            const std::string label = std::string(c.handler) + " " + request;
            fs::remove(ProfileFolder() / "slot.sav");
            ASSERT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("inside.lua",
                "-- inside.lua\nmarker, after = 'slot', nil\nfunction inside(at)\n    if at == '"
                    + std::string(c.handler) + "' then\n        game." + request
                    + "('backup')\n        after = true\n    end\nend\n")}));
            if (c.duringLoad) {
                g_pSaveMan->RequestSave("slot");
                g_pSaveMan->ProcessRequest();
                g_pLuaMan->ExecuteString("marker = 'running'");
            }
            TakeLog();
            sim::ClearMessageBoxes();
            if (c.duringLoad)
                g_pSaveMan->RequestLoad("slot");
            else
                g_pSaveMan->RequestSave("slot");
            g_pSaveMan->ProcessRequest();
            const std::string underWay = c.duringLoad ? "the load of 'slot'" : "the save of 'slot'";
            const std::string failure = request == "saveState" ? "Error saving state" : "Error loading state";
            EXPECT_EQ(BoxTexts(),
                std::vector<std::string>{"[string \"-- inside.lua...\"]:5: game." + request + " failed: " + failure
                    + ": asked for while " + underWay
                    + " is carried out, and no other save or load is taken until it ends (refused; " + underWay
                    + " goes on)"})
                << label;
            EXPECT_EQ(LuaValue("after"), "nil") << label;
            EXPECT_FALSE(g_pSaveMan->IsPending()) << label;
            EXPECT_TRUE(ReadBytes(ProfileFolder() / "backup.sav") == backup) << label;
            EXPECT_EQ(LuaValue("marker"), "slot") << label;
            if (c.duringLoad) {
                EXPECT_NE(TakeLog().find(" app.loaded"), std::string::npos) << label;
            } else {
                EXPECT_EQ(TakeLog(), " lamp.save level.saving app.saved") << label;
                EXPECT_TRUE(g_pSaveMan->SaveExists("slot")) << label;
            }
            // Once it has ended, a request is taken again.
            g_pLuaMan->ExecuteString("inside = nil");
            EXPECT_EQ(LuaValue("game.saveState('later') == nil"), "true") << label;
            EXPECT_TRUE(g_pSaveMan->IsPending()) << label;
            g_pSaveMan->ProcessRequest();
            EXPECT_TRUE(g_pSaveMan->SaveExists("later")) << label;
        }
    }
    // A command a handler appends asks in the next frame, and is taken;
    // after a load too, from the loaded game's handler.
    for (const std::string handler : {"level.saving", "app.loaded"}) {
        const std::string before = ReadBytes(ProfileFolder() / "backup.sav");
        g_pLuaMan->ExecuteString("marker = 'appended by " + handler + "'; function inside(at) if at == '" + handler
            + "' then utility.appendCommand(\"game.saveState('backup')\") end end");
        sim::ClearMessageBoxes();
        g_pSaveMan->RequestSave("slot");
        g_pSaveMan->ProcessRequest();
        if (handler == "app.loaded") {
            g_pSaveMan->RequestLoad("slot");
            g_pSaveMan->ProcessRequest();
        }
        EXPECT_TRUE(ReadBytes(ProfileFolder() / "backup.sav") == before) << handler;
        g_pLuaMan->ExecuteString("inside = nil");
        m_app->Tick();
        EXPECT_NE(ReadBytes(ProfileFolder() / "backup.sav").find("appended by " + handler), std::string::npos)
            << handler;
        EXPECT_TRUE(BoxTexts().empty()) << handler;
    }
}

// The guide's example under "File: `name`": the lines between the fences
// that follow it.
std::string GuideExample(const std::string& name)
{
    const std::string label = "File: `" + name + "`";
    std::istringstream guide(ReadBytes(fs::path(ENGINE_SOURCE_DIR) / "docs" / "authoring.md"));
    std::string line;
    while (std::getline(guide, line) && line != label) {
    }
    while (std::getline(guide, line) && line.empty()) {
    }
    if (!guide || line != "```lua")
        return std::string();
    std::string text;
    while (std::getline(guide, line) && line != "```")
        text += line + "\n";
    return guide ? text : std::string();
}

// The guide's backup, as printed, asked for from the application's save and
// load handlers: after a save or a load, one backup in the next frame in
// which the game runs, holding the game as it runs then, whenever the
// player's load comes: in the same frame, while the game is paused, in the
// frame of the backup's command before or after it, or not at all. Then the
// saves stop, and the next save asks for its backup again. A second save
// asked for in the frame of the command, before it, takes the backup's
// own branch: the backup's own save then asks for one more backup.
TEST_F(SaveTest, TheGuidesBackupIsWrittenAfterASaveOrLoadWheneverALoadComes)
{
    const std::string script = GuideExample("Assets/Application/Scripts/backup.lua");
    ASSERT_FALSE(script.empty()) << "docs/authoring.md has no example backup.lua";
    ASSERT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("backup.lua", script)}));
    // Application.xml is no part of a save: every game, loaded or not, asks.
    g_pLuaMan->ExecuteString(
        "function inside(at) if at == 'app.saved' or at == 'app.loaded' then backup.ask() end end");
    const fs::path backup = ProfileFolder() / "backup.sav";
    const auto forget = [] {
        g_pLuaMan->ClearCommandQueues();
        g_pLuaMan->ExecuteString("utility.backupMark = nil");
    };
    for (const char* name : {"slot", "other"}) {
        g_pLuaMan->ExecuteString("marker = 'game of " + std::string(name) + "'");
        g_pSaveMan->RequestSave(name);
        g_pSaveMan->ProcessRequest();
        forget();
    }
    // The game backup.sav holds: "slot", "other", "" for none.
    const auto held = [&backup] {
        const std::string bytes = ReadBytes(backup);
        const bool slot = bytes.find("game of slot") != std::string::npos;
        const bool other = bytes.find("game of other") != std::string::npos;
        return slot && other ? "both" : slot ? "slot" : other ? "other" : "";
    };
    enum class Load { None, SameFrame, WhilePaused, BeforeTheCommand, AfterTheCommand, SaveBeforeTheCommand };
    struct Order {
        const char* label;
        Load load;
        // What each frame from the first on leaves in backup.sav.
        std::vector<std::string> frames;
    };
    const Order orders[] = {
        {"no load", Load::None, {"", "slot", "", "", ""}},
        {"a load in the same frame", Load::SameFrame, {"", "other", "", "", ""}},
        {"save, load while paused, resume", Load::WhilePaused, {"", "", "", "", "other", "", "", ""}},
        {"a load before the command", Load::BeforeTheCommand, {"", "other", "other", "", "", ""}},
        {"a load after the command", Load::AfterTheCommand, {"", "slot", "other", "", "", ""}},
        {"a second save before the command", Load::SaveBeforeTheCommand, {"", "other", "other", "", "", ""}},
    };
    for (const bool ofLoad : {false, true}) {
        for (const Order& order : orders) {
            const std::string label = std::string(ofLoad ? "load" : "save") + ", " + order.label;
            forget();
            g_pLuaMan->ExecuteString(ofLoad ? "marker = 'running game'" : "marker = 'game of slot'");
            sim::ClearMessageBoxes();
            if (order.load == Load::WhilePaused)
                m_app->SetUserPaused(true);
            if (ofLoad)
                g_pSaveMan->RequestLoad("slot");
            else
                g_pSaveMan->RequestSave("slot");
            if (order.load == Load::SameFrame)
                g_pSaveMan->RequestLoad("other");
            std::vector<std::string> frames;
            for (size_t frame = 0; frame < order.frames.size(); ++frame) {
                if (frame == 1 && order.load == Load::BeforeTheCommand)
                    g_pSaveMan->RequestLoad("other");
                if (frame == 1 && order.load == Load::SaveBeforeTheCommand) {
                    g_pLuaMan->ExecuteString("marker = 'game of other'");
                    g_pSaveMan->RequestSave("other");
                }
                if (frame == 1 && order.load == Load::AfterTheCommand)
                    g_pLuaMan->ExecuteString("utility.appendCommand(\"game.loadState('other')\")");
                if (frame == 2 && order.load == Load::WhilePaused)
                    g_pSaveMan->RequestLoad("other");
                if (frame == 4 && order.load == Load::WhilePaused)
                    m_app->SetUserPaused(false);
                fs::remove(backup);
                m_app->Tick();
                frames.push_back(held());
            }
            EXPECT_EQ(frames, order.frames) << label;
            EXPECT_EQ(LuaValue("marker"), order.load == Load::None ? "game of slot" : "game of other") << label;
            // The game left running asks again, once for each save.
            for (int round = 0; round < 2; ++round) {
                Quiet();
                g_pLuaMan->ExecuteString("marker = 'game of slot'");
                g_pSaveMan->RequestSave("slot");
                frames.clear();
                for (int frame = 0; frame < 4; ++frame) {
                    fs::remove(backup);
                    m_app->Tick();
                    frames.push_back(held());
                }
                EXPECT_EQ(frames, (std::vector<std::string>{"", "slot", "", ""}))
                    << label << ", asked again " << round + 1;
            }
            EXPECT_FALSE(g_pSaveMan->IsPending()) << label;
            EXPECT_TRUE(BoxTexts().empty()) << label;
        }
    }
    // A backup that cannot be stored (a folder in the place of its
    // temporary file) shows its box; the next save asks for none, the one
    // after it does.
    const fs::path blocker = backup.string() + CFileSystemSource::kTemporarySuffix;
    fs::create_directory(blocker);
    std::vector<std::string> frames;
    for (int save = 0; save < 3; ++save) {
        if (save == 1)
            fs::remove(blocker);
        g_pSaveMan->RequestSave("slot");
        for (int frame = 0; frame < 3; ++frame) {
            fs::remove(backup);
            m_app->Tick();
            frames.push_back(held());
        }
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"", "", "", "", "", "", "", "slot", ""}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error saving state to file (" + backup.string() + ")"});
}

TEST_F(SaveTest, WholeGameRoundTripsAndSavesAgainByteForByte)
{
    ASSERT_TRUE(g_pLevelMan->LoadLocationPack("still"));
    ASSERT_TRUE(g_pLevelMan->RemoveLocationPack(g_pLevelMan->FindLocationPack("hall")));
    m_app->Tick();
    g_pLuaMan->ExecuteString(
        "counter = 0; function bump() counter = counter + 1; return counter end "
        "local hidden = 10; adder = function(x) hidden = hidden + x; return hidden end "
        "walker = coroutine.create(function(a) local b = coroutine.yield(a * 2); return a + b end) "
        "coroutine.resume(walker, 5); shared = {1, 2}; alias = shared; bump(); adder(5)");
    CGameObject* lamp = g_pLevelMan->FindLocationPack("still")->GetRoot()->FindObjectByPath("l/lamp");
    lamp->SetPosition(Vector2(30.0f, 40.0f));
    m_app->Tick();
    const double gameTime = g_pTimeMan->GetGameTime();
    Quiet();
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    const std::string saved = ReadBytes(ProfileFolder() / "slot.sav");
    ASSERT_FALSE(saved.empty());

    // Change everything again.
    g_pLuaMan->ExecuteString("bump(); adder(100); counter = 50; coroutine.resume(walker, 1); shared = {}");
    lamp->SetPosition(Vector2(-1.0f, -1.0f));
    ASSERT_TRUE(g_pLevelMan->LoadLocationPack("hall"));
    m_app->Tick();
    m_app->Tick();

    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Global("mark"), "loaded");
    // Saved again straight away, the game writes the same file.
    Quiet();
    g_pSaveMan->RequestSave("again");
    g_pSaveMan->ProcessRequest();
    EXPECT_EQ(ReadBytes(ProfileFolder() / "again.sav"), saved);

    EXPECT_EQ(g_pTimeMan->GetGameTime(), gameTime);
    ASSERT_EQ(g_pLevelMan->GetLocationRegistry().GetCount(), 1u);
    lamp = g_pLevelMan->FindLocationPack("still")->GetRoot()->FindObjectByPath("l/lamp");
    EXPECT_EQ(lamp->GetPosition().x, 30.0f);
    EXPECT_EQ(g_pLevelMan->GetObjectRegistry().Get(lamp->GetId()), lamp);
    EXPECT_EQ(LuaValue("counter"), "1");
    EXPECT_EQ(LuaValue("bump()"), "2");
    EXPECT_EQ(LuaValue("adder(1)"), "16");
    EXPECT_EQ(LuaValue("select(2, coroutine.resume(walker, 7))"), "12");
    EXPECT_EQ(LuaValue("rawequal(shared, alias)"), "true");
    EXPECT_TRUE(SoundThreadSuspended());
}

// Every request taken is carried out, in the order asked, at the one save
// step: none takes the place of another.
TEST_F(SaveTest, EveryRequestOfAFrameIsCarriedOutInTheOrderAsked)
{
    g_pSaveMan->RequestSave("first");
    g_pSaveMan->ProcessRequest();
    std::string screen = "x";
    EXPECT_TRUE(g_pSaveMan->GetSaveLoaderScreen("first", screen));
    EXPECT_EQ(screen, "");
    // A level without a loader screen heads the file with an empty name.
    EXPECT_EQ(ReadBytes(ProfileFolder() / "first.sav").substr(0, 4), std::string(4, '\0'));

    // Two saves of one frame write both files; a load asked for after them
    // loads once they are stored; a save after the load writes the loaded game.
    g_pLuaMan->ExecuteString("saves = 0; function inside(at) if at == 'lamp.save' then saves = saves + 1; "
                             "marker = 'save number ' .. saves end end");
    TakeLog();
    g_pLuaMan->ExecuteString(
        "game.saveState('second'); game.saveState('third'); game.loadState('first'); game.saveState('fourth')");
    m_app->Tick();
    EXPECT_FALSE(g_pSaveMan->IsPending());
    EXPECT_EQ(LuaValue("marker"), "nil");
    EXPECT_NE(ReadBytes(ProfileFolder() / "second.sav").find("save number 1"), std::string::npos);
    EXPECT_NE(ReadBytes(ProfileFolder() / "third.sav").find("save number 2"), std::string::npos);
    EXPECT_EQ(ReadBytes(ProfileFolder() / "fourth.sav").find("save number"), std::string::npos);
    // Each one ran its handlers; the load brought back the log of "first".
    EXPECT_EQ(TakeLog(), " lamp.save level.saving lamp.load level.loaded app.loaded lamp.save level.saving app.saved");
    EXPECT_TRUE(BoxTexts().empty());

    EXPECT_TRUE(g_pSaveMan->DeleteSave("first"));
    EXPECT_FALSE(g_pSaveMan->SaveExists("first"));
    EXPECT_FALSE(g_pSaveMan->GetSaveLoaderScreen("first", screen));
    EXPECT_TRUE(BoxTexts().empty());
}

// A frame takes requests up to the most that can wait, the last one a save
// or a load; the next is refused at its script line, and those waiting are
// all carried out. Once they are, requests are taken again.
TEST_F(SaveTest, RequestsBeyondTheMostThatCanWaitAreRefusedAtTheirLine)
{
    // The most the guide and the script reference state.
    const size_t most = 16;
    g_pLuaMan->ExecuteString("marker = 'loaded'");
    g_pSaveMan->RequestSave("loaded");
    g_pSaveMan->ProcessRequest();
    struct Case {
        size_t waiting;
        const char* request;
        bool taken;
    };
    const Case cases[] = {{most - 1, "saveState", true}, {most - 1, "loadState", true}, {most, "saveState", false},
        {most, "loadState", false}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.waiting) + " waiting, " + c.request;
        const bool save = std::string(c.request) == "saveState";
        const std::string last = "waiting" + std::to_string(c.waiting);
        for (const std::string& name : {std::string("waiting1"), last, std::string("beyond")})
            fs::remove(ProfileFolder() / (name + ".sav"));
        g_pLuaMan->ExecuteString("marker = 'running'");
        sim::ClearMessageBoxes();
        ASSERT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("many.lua",
            "-- many.lua\nfor i = 1, " + std::to_string(c.waiting)
                + " do game.saveState('waiting' .. i) end\ntaken, refusal = pcall(function()\n    game." + c.request
                + (save ? "('beyond')" : "('loaded')") + "\nend)\n")}));
        const std::string failure = save ? "Error saving state" : "Error loading state";
        EXPECT_EQ(LuaValue("refusal"),
            c.taken ? "nil"
                    : "[string \"-- many.lua...\"]:4: game." + std::string(c.request) + " failed: " + failure
                    + ": asked for while " + std::to_string(most)
                    + " saves and loads wait for the end of the frame, the most that can wait (refused; those "
                      "waiting are carried out)")
            << label;
        g_pSaveMan->ProcessRequest();
        EXPECT_FALSE(g_pSaveMan->IsPending()) << label;
        EXPECT_TRUE(BoxTexts().empty()) << label;
        EXPECT_TRUE(g_pSaveMan->SaveExists("waiting1")) << label;
        EXPECT_TRUE(g_pSaveMan->SaveExists(last)) << label;
        EXPECT_EQ(g_pSaveMan->SaveExists("beyond"), c.taken && save) << label;
        EXPECT_EQ(LuaValue("marker"), c.taken && !save ? "loaded" : "running") << label;
        EXPECT_EQ(LuaValue("game.saveState('later') == nil"), "true") << label;
        EXPECT_TRUE(g_pSaveMan->IsPending()) << label;
        g_pSaveMan->ProcessRequest();
    }
}

// Without a current profile the box is the profile manager's; a line names
// the call and the script line that asked, with the name's control bytes
// written out, so that a name holding a line break keeps the line whole.
TEST_F(SaveTest, WithoutAProfileNothingIsSavedAndTheRequestGoes)
{
    g_pProfileMan->SetCurrentProfile(u"nobody");
    testing::internal::CaptureStderr();
    g_pLuaMan->ExecuteString("-- quit.lua\n\ngame.saveState('slot')\ngame.loadState('two\\nlines')");
    g_pSaveMan->ProcessRequest();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[string \"-- quit.lua...\"]:3: game.saveState(\"slot\") asked for with no current profile (nothing saved)\n"
        "Panic: Profile does not exists\n"
        "[string \"-- quit.lua...\"]:4: game.loadState(\"two\\x0Alines\") asked for with no current profile (nothing "
        "loaded)\n"
        "Panic: Profile does not exists\n");
    EXPECT_FALSE(g_pSaveMan->IsPending());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Profile does not exists", "Profile does not exists"}));
    sim::ClearMessageBoxes();
    // The questions about saves: each line names its call.
    testing::internal::CaptureStderr();
    g_pLuaMan->ExecuteString("-- ask.lua\nexists = game.isSaveExists('slot')\ngame.deleteSave('tab\\tbed')\n"
                             "told = pcall(game.getLoaderScreen, 'slot')");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[string \"-- ask.lua...\"]:2: game.isSaveExists(\"slot\") asked for with no current profile (false)\n"
        "Panic: Profile does not exist\n"
        "[string \"-- ask.lua...\"]:3: game.deleteSave(\"tab\\x09bed\") asked for with no current profile (nothing "
        "deleted)\n"
        "Panic: Profile does not exist\n"
        "[string \"-- ask.lua...\"]:4: game.getLoaderScreen(\"slot\") asked for with no current profile (the call "
        "fails)\n"
        "Panic: Profile does not exist\n");
    EXPECT_EQ(LuaValue("exists"), "false");
    EXPECT_EQ(LuaValue("told"), "false");
    sim::ClearMessageBoxes();
    std::string screen;
    EXPECT_FALSE(g_pSaveMan->SaveExists("slot"));
    EXPECT_FALSE(g_pSaveMan->DeleteSave("slot"));
    EXPECT_FALSE(g_pSaveMan->GetSaveLoaderScreen("slot", screen));
    EXPECT_EQ(BoxTexts(),
        (std::vector<std::string>{"Profile does not exist", "Profile does not exist", "Profile does not exist"}));
}

// A save that carries two objects of one name under one parent: the load
// keeps both, as the location's file did, and names them and the save
// before the box.
TEST_F(SaveTest, ASavedObjectUnderANameInUseIsNamedWithTheSave)
{
    m_game->WriteAsset("Locations/twice/location.xml",
        "<PACK><LOCATION name=\"twice\"><LAYER name=\"l\"><SPRITE name=\"door\"/><SPRITE name=\"door\"/>"
        "</LAYER><LAYER name=\"m\"><SPRITE name=\"door\"/></LAYER></LOCATION></PACK>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(g_pLevelMan->LoadLocationPack("twice"));
    testing::internal::GetCapturedStderr();
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    sim::ClearMessageBoxes();
    testing::internal::CaptureStderr();
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
        (ProfileFolder() / "slot.sav").string()
            + ": second object named \"door\" in \"twice/l\" (both kept; \"twice/l/door\" finds this one)\n"
              "Panic: Dict error\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Dict error"});
    ASSERT_NE(g_pLevelMan->FindLocationPack("twice"), nullptr);
    EXPECT_EQ(g_pLevelMan->FindLocationPack("twice")->GetRoot()->FindObjectByPath("l")->GetChildren().size(), 2u);
    // Once the load is over, the same mistake made by a script is the
    // script's: a third door moved in beside them.
    sim::ClearMessageBoxes();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("move.lua",
        "-- move.lua\nobject.link(object.getIDByPath('twice/m/door'), object.getIDByPath('twice/l'))\n")}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "move.lua:2: second object named \"door\" in \"twice/l\" (both kept; \"twice/l/door\" finds this one)\n"
        "Panic: Dict error\n");
}

// A name that is not one plain file name reaches no file: the request is
// carried out as a failure, told at the script line that asked, and no
// other function of saves finds, reads or deletes a file under it.
TEST_F(SaveTest, SaveNamesAreOnePlainFileName)
{
    WriteBytes(ProfileFolder().parent_path() / "up.sav", "outside");
    // A whole save in a folder of the player's folder, where "a/b" and
    // "a\b" would lead.
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    fs::create_directories(ProfileFolder() / "a");
    fs::rename(ProfileFolder() / "slot.sav", ProfileFolder() / "a" / "b.sav");
    struct Case {
        const char* name;
        const char* fault; // how the line after the name goes on
    };
    const Case cases[] = {
        {"", "\"\" is empty"},
        {".", "\".\" names a folder"},
        {"..", "\"..\" names a folder"},
        {"../up", "\"../up\" holds a \"/\""},
        {"a/b", "\"a/b\" holds a \"/\""},
        {"a\\b", "\"a\\b\" holds a \"\\\""},
        {"c:x", "\"c:x\" holds a \":\""},
        {"tab\tname", "\"tab\\x09name\" holds a control character (\\x09)"},
        {"/abs", "\"/abs\" holds a \"/\""},
    };
    lua_State* state = g_pLuaMan->GetState();
    for (const Case& c : cases) {
        lua_pushstring(state, c.name);
        lua_setglobal(state, "name");
        const std::string fault = std::string("the save name ") + c.fault + ", and a save name is one plain file name";
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        g_pLuaMan->ExecuteString("game.saveState(name)");
        g_pSaveMan->ProcessRequest();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[string \"game.saveState(name)\"]:1: Error saving state to file: " + fault
                + " (nothing saved)\nPanic: Error saving state to file\n")
            << c.name;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error saving state to file"})) << c.name;
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        g_pLuaMan->ExecuteString("game.loadState(name)");
        g_pSaveMan->ProcessRequest();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[string \"game.loadState(name)\"]:1: Error loading state from file: " + fault
                + " (nothing loaded)\nPanic: Error loading state from file\n")
            << c.name;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error loading state from file"})) << c.name;
        EXPECT_EQ(LuaValue("game.isSaveExists(name)"), "false") << c.name;
        std::string screen;
        EXPECT_FALSE(g_pSaveMan->GetSaveLoaderScreen(c.name, screen)) << c.name;
        EXPECT_FALSE(g_pSaveMan->DeleteSave(c.name)) << c.name;
    }
    EXPECT_EQ(ReadBytes(ProfileFolder().parent_path() / "up.sav"), "outside");
    EXPECT_TRUE(fs::exists(ProfileFolder() / "a" / "b.sav"));
    EXPECT_FALSE(fs::exists(ProfileFolder() / ".sav"));
    // Each request of a frame is told at its own line.
    testing::internal::CaptureStderr();
    g_pLuaMan->ExecuteString("game.saveState('x/y')\ngame.saveState('z/w')");
    g_pSaveMan->ProcessRequest();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[string \"game.saveState('x/y')...\"]:1: Error saving state to file: the save name \"x/y\" holds a \"/\", "
        "and a save name is one plain file name (nothing saved)\nPanic: Error saving state to file\n"
        "[string \"game.saveState('x/y')...\"]:2: Error saving state to file: the save name \"z/w\" holds a \"/\", "
        "and a save name is one plain file name (nothing saved)\nPanic: Error saving state to file\n");

    // A plain name too long for a file: the write is tried and fails as
    // ever, and the line says why. A name of exactly the longest length is
    // stored; where its write fails for another reason (a folder in the
    // place of its temporary file), the box alone tells it, as for any
    // other plain name.
    const size_t longest = CFileSystemSource::kLongestWrittenName - 4;
    struct Length {
        size_t length;
        bool blocked;
        bool stored;
        bool tooLong;
    };
    const Length lengths[] = {{longest, false, true, false}, {longest, true, false, false},
        {longest + 1, false, false, true}};
    for (const Length& c : lengths) {
        const std::string name(c.length, c.blocked ? 'b' : 'n');
        const std::string label = std::to_string(c.length) + (c.blocked ? " blocked" : "");
        const fs::path path = ProfileFolder() / (name + ".sav");
        if (c.blocked)
            fs::create_directory(path.string() + CFileSystemSource::kTemporarySuffix);
        lua_pushstring(state, name.c_str());
        lua_setglobal(state, "name");
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        g_pLuaMan->ExecuteString("-- long.lua\ngame.saveState(name)");
        g_pSaveMan->ProcessRequest();
        const std::string box = "Error saving state to file (" + path.string() + ")";
        const std::string line = "[string \"-- long.lua...\"]:2: Error saving state to file: the save name \"" + name
            + "\" is too long for a file name (" + std::to_string(c.length + 4)
            + " bytes with \".sav\", at most 250) (nothing saved)\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            c.stored ? std::string() : (c.tooLong ? line : std::string()) + "Panic: " + box + "\n")
            << label;
        EXPECT_EQ(BoxTexts(), c.stored ? std::vector<std::string>{} : std::vector<std::string>{box}) << label;
        EXPECT_EQ(g_pSaveMan->SaveExists(name), c.stored) << label;
    }

    // An ordinary name whose save is missing: the box and its path only.
    sim::ClearMessageBoxes();
    testing::internal::CaptureStderr();
    g_pLuaMan->ExecuteString("game.loadState('missing')");
    g_pSaveMan->ProcessRequest();
    const std::string missing = "Error loading state from file (" + (ProfileFolder() / "missing.sav").string() + ")";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Panic: " + missing + "\n");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{missing}));
}

// What a line says of a name that is no save name: the first fault from the
// left; a plain name (a space and any other printable byte included) has none.
TEST_F(SaveTest, TheRefusalOfASaveNameNamesItsFirstFault)
{
    struct Case {
        std::string name;
        const char* reason; // "" for a plain name
    };
    const Case cases[] = {
        {"my save 2", ""},
        {"~!@#$%^&*()_+=-`'\"<>?,;{}[]|", ""},
        {"caf\xC3\xA9", ""},
        {"...", ""},
        {"del\x7F"
         "ete",
            "the save name \"del\\x7Fete\" holds a control character (\\x7F)"},
        {"a b/c", "the save name \"a b/c\" holds a \"/\""},
        {"a b\x01", "the save name \"a b\\x01\" holds a control character (\\x01)"},
        {"x/y\\z:w", "the save name \"x/y\\z:w\" holds a \"/\""},
        {"x:y/z", "the save name \"x:y/z\" holds a \":\""},
        {"new\nline/", "the save name \"new\\x0Aline/\" holds a control character (\\x0A)"},
        {"c\\\x1F", "the save name \"c\\\\x1F\" holds a \"\\\""},
        {std::string("nul\0", 4), "the save name \"nul\\x00\" holds a control character (\\x00)"},
    };
    for (const Case& c : cases) {
        const std::string expected = *c.reason == '\0'
            ? std::string()
            : std::string(c.reason) + ", and a save name is one plain file name";
        EXPECT_EQ(CSaveMan::SaveNameRefusal(c.name), expected) << c.name;
        EXPECT_EQ(CSaveMan::IsPlainSaveName(c.name), *c.reason == '\0') << c.name;
    }
}

TEST_F(SaveTest, DamagedSaveLeavesTheRunningGameAsItWas)
{
    g_pLuaMan->ExecuteString("kept = {1, 2, 3}");
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    const std::string saved = ReadBytes(ProfileFolder() / "slot.sav");
    g_pLuaMan->ExecuteString("kept = 'changed'");
    Lamp()->SetPosition(Vector2(5.0f, 6.0f));
    const std::string before = GameState();

    damagetest::Reader reader;
    reader.load = [&](const std::string& bytes) {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        sim::ClearMessageBoxes();
        return g_pSaveMan->LoadState(&stream);
    };
    reader.check = [&](bool accepted) {
        if (accepted) {
            // A flip inside a value may still give a readable game.
            g_pSaveMan->RequestLoad("slot");
            g_pSaveMan->ProcessRequest();
            g_pLuaMan->ExecuteString("kept = 'changed'");
            Lamp()->SetPosition(Vector2(5.0f, 6.0f));
            ASSERT_EQ(GameState(), before);
            return;
        }
        ASSERT_EQ(Global("log"), "");
        ASSERT_EQ(GameState(), before);
        ASSERT_TRUE(SoundThreadSuspended());
    };
    damagetest::ExpectDamageRefused(saved, reader);
    // Through the request, "Error loading state" follows the record's own message.
    WriteBytes(ProfileFolder() / "slot.sav", saved.substr(0, saved.size() / 2));
    sim::ClearMessageBoxes();
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "Error loading state (" + (ProfileFolder() / "slot.sav").string() + ")");
    EXPECT_EQ(LuaValue("kept"), "changed");
}

TEST_F(SaveTest, ALoadFailingInTheScriptPartKeepsTheRunningScriptState)
{
    // The registry is no part of a saved game: it shows whether the running
    // script state was kept or rebuilt from the way back.
    g_pLuaMan->ExecuteString("debug.getregistry().kept = 'here'; kept = 'global'");
    lua_State* running = g_pLuaMan->GetState();
    const std::string before = GameState();
    // A state file whose script part is damaged: the parts before it are
    // whole, the script bytes are no persisted state.
    CMemoryStream damaged(nullptr, 0, 64);
    const u32 scriptSize = 4;
    const char scriptBytes[] = "\xff\xff\xff\xff";
    ASSERT_TRUE(damaged.WriteString(""));
    ASSERT_TRUE(g_pTimeMan->Save(&damaged));
    ASSERT_TRUE(g_pInput->Save(&damaged));
    ASSERT_TRUE(damaged.Write(&scriptSize, sizeof(scriptSize)));
    ASSERT_TRUE(damaged.Write(scriptBytes, scriptSize));
    damaged.Seek(0, 0);
    sim::ClearMessageBoxes();

    EXPECT_FALSE(g_pSaveMan->LoadState(&damaged));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_NE(BoxTexts().front().find("Damaged script state"), std::string::npos) << BoxTexts().front();
    EXPECT_EQ(g_pLuaMan->GetState(), running);
    lua_getfield(running, LUA_REGISTRYINDEX, "kept");
    EXPECT_STREQ(lua_tostring(running, -1), "here");
    lua_pop(running, 1);
    EXPECT_EQ(GameState(), before);
    EXPECT_TRUE(SoundThreadSuspended());
}

TEST_F(SaveTest, AGameWithoutARecordOfItsOwnLoadsWithoutExtraMessages)
{
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    const std::string saved = ReadBytes(ProfileFolder() / "slot.sav");
    const std::string snapshotMessages[] = {"Attempt to persist a C function", "Serialization error"};
    auto toldAboutTheSnapshot = [&] {
        for (const std::string& text : BoxTexts())
            for (const std::string& message : snapshotMessages)
                if (text.find(message) != std::string::npos)
                    return true;
        return false;
    };

    // A C function in a global: the running game cannot be written, so the
    // load has no way back, yet a good save loads without a word.
    g_pLuaMan->ExecuteString("held = coroutine.wrap(function() end)");
    TakeLog();
    sim::ClearMessageBoxes();
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_EQ(TakeLog(), " lamp.save level.saving lamp.load level.loaded app.loaded");
    EXPECT_EQ(Global("held"), "nil");

    // A damaged save: only the load's own messages, and without a snapshot
    // the start content comes back in place of a partly loaded game.
    g_pLuaMan->ExecuteString("held = coroutine.wrap(function() end)");
    Lamp()->SetPosition(Vector2(5.0f, 6.0f));
    WriteBytes(ProfileFolder() / "slot.sav", saved.substr(0, saved.size() / 2));
    sim::ClearMessageBoxes();
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "Error loading state (" + (ProfileFolder() / "slot.sav").string() + ")");
    EXPECT_FALSE(toldAboutTheSnapshot()) << BoxTexts().front();
    ASSERT_NE(Lamp(), nullptr);
    EXPECT_EQ(Lamp()->GetPosition(), Vector2(0.0f, 0.0f));
}

TEST_F(SaveTest, OnSaveStateRunsOnlyOnceTheFileIsStored)
{
    std::filesystem::create_directories(ProfileFolder() / "taken.sav");
    struct Case {
        const char* name;
        const char* setup;
        std::string box; // "" when the save is stored
    };
    const Case cases[] = {
        {"slot", "", ""},
        // The file's place holds a folder.
        {"taken", "", "Error saving state to file (" + (ProfileFolder() / "taken.sav").string() + ")"},
        {"a/b", "", "Error saving state to file"},
        {"slot", "held = coroutine.wrap(function() end)",
            "Error saving state (" + (ProfileFolder() / "slot.sav").string() + ")"},
    };
    for (const Case& c : cases) {
        g_pLuaMan->ExecuteString(c.setup);
        TakeLog();
        sim::ClearMessageBoxes();
        g_pSaveMan->RequestSave(c.name);
        g_pSaveMan->ProcessRequest();
        const bool stored = c.box.empty();
        EXPECT_EQ(TakeLog(), stored ? " lamp.save level.saving app.saved" : " lamp.save level.saving") << c.name;
        if (stored)
            EXPECT_TRUE(BoxTexts().empty()) << c.name;
        else
            EXPECT_EQ(BoxTexts().back(), c.box) << c.name;
        g_pLuaMan->ExecuteString("held = nil");
    }
    EXPECT_TRUE(fs::is_directory(ProfileFolder() / "taken.sav"));
}

TEST_F(SaveTest, AFailedLoadKeepsTheCommandsWaitingToRun)
{
    g_pSaveMan->RequestSave("slot");
    g_pSaveMan->ProcessRequest();
    const std::string saved = ReadBytes(ProfileFolder() / "slot.sav");
    // Cut in the clock part, after the script part, and near the end.
    const size_t cuts[] = {6, saved.size() / 2, saved.size() - 1};
    for (size_t cut : cuts) {
        g_pLuaMan->ExecuteString("appended, scheduled = nil, nil");
        g_pLuaMan->AppendCommand("appended = true");
        g_pLuaMan->ScheduleCommand(-1.0f, "scheduled = true");
        const std::string damaged = saved.substr(0, cut);
        CMemoryStream stream(damaged.data(), static_cast<u32>(damaged.size()), 64);
        ASSERT_FALSE(g_pSaveMan->LoadState(&stream)) << cut;
        g_pLuaMan->UpdateCommands();
        EXPECT_EQ(LuaValue("appended"), "true") << cut;
        EXPECT_EQ(LuaValue("scheduled"), "true") << cut;
    }
    // A good load drops them with the game they belonged to.
    g_pLuaMan->ExecuteString("appended = nil");
    g_pLuaMan->AppendCommand("appended = true");
    g_pSaveMan->RequestLoad("slot");
    g_pSaveMan->ProcessRequest();
    g_pLuaMan->UpdateCommands();
    EXPECT_EQ(LuaValue("appended"), "nil");
}

// A save asked for in the frame that quits is carried out before the
// program ends, whether a button's handler asks for it and then for the
// quit, or the window is closed and on_exit does; the quit still ends that
// frame. A save failing there is told as any failing save is.
TEST(SaveAtQuitTest, ASaveAskedForInTheFrameThatQuitsIsCarriedOutFirst)
{
    struct Case {
        const char* label;
        const char* onClick;
        const char* onExit;
        const char* name;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"a button's handler", "game.saveState('quitsave') system.exit()", "", "quitsave", {}},
        {"on_exit", "", "game.saveState('quitsave') system.exit()", "quitsave", {}},
        {"on_exit, a save that fails", "", "game.saveState('a/b') system.exit()", "a/b",
            {"Error saving state to file"}},
    };
    for (const Case& c : cases) {
        const std::string button = std::string("<BUTTON name=\"quit\" position=\"300;300\" size=\"100;100\" ")
            + "default_color=\"255;0;0;255\" on_click=\"" + c.onClick + "\"/>";
        guitest::GUIApp app("save_quit_test",
            {{"hud",
                "<PACK><GUI><DESKTOP name=\"hud\" pivot=\"-512;-384\" size=\"1024;768\" "
                "default_color=\"0;0;0;0\">"
                    + button + "</DESKTOP></GUI></PACK>"}},
            std::string("<APPLICATION on_load=\"guiPack.load('hud')\" on_exit=\"") + c.onExit
                + "\" on_save_state=\"saved = (saved or 0) + 1\"><SCRIPTS/><LOADER_SCREENS/></APPLICATION>");
        ASSERT_TRUE(g_pProfileMan->CreateProfile(u"Ann")) << c.label;
        g_pProfileMan->SetCurrentProfile(u"Ann");
        ASSERT_EQ(g_pGUIMan->GetPacks().size(), 1u) << c.label;
        if (c.onClick[0] != '\0') {
            const Vector2 pixel = guitest::WorldToPixel(Vector2(300.0f, 300.0f));
            app.MoveMouse(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
            app.Post(WM_LBUTTONDOWN);
        } else {
            app.Post(WM_CLOSE);
        }
        sim::ClearMessageBoxes();
        EXPECT_FALSE(app.App().Tick()) << c.label;
        EXPECT_FALSE(g_pSaveMan->IsPending()) << c.label;
        const bool stored = c.boxes.empty();
        EXPECT_EQ(g_pSaveMan->SaveExists(c.name), stored) << c.label;
        EXPECT_EQ(app.Global("saved"), stored ? "1" : "nil") << c.label;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.label;
    }
}
