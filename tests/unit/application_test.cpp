#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "core/CApplication.h"
#include "core/CFileSystemSource.h"
#include "core/CGameMan.h"
#include "core/CSingletonRegistry.h"
#include "core/CSource.h"
#include "core/CTimeMan.h"
#include "core/Panic.h"
#include "game/CLuaMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "gui/CGUIMan.h"

extern "C" {
#include <lua.h>
}
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"
#include "render/CRenderer.h"
#include "support/AppTestUtil.h"

// ------------------------------------------------------------------
// Manager lifecycle with stand-in managers.

namespace {
std::vector<std::string> g_log;

template <char Name, bool Succeeds = true>
struct FakeManager : CSingleton {
    static inline FakeManager* instance = nullptr;
    FakeManager() { g_log.push_back(std::string("new ") + Name + (instance ? " seen-self" : "")); }
    ~FakeManager() override
    {
        g_log.push_back(std::string("delete ") + Name);
        fprintf(stderr, "destroyed %c\n", Name);
    }
    bool Init() override
    {
        g_log.push_back(std::string("init ") + Name);
        fprintf(stderr, "init %c\n", Name);
        return Succeeds;
    }
};
using A = FakeManager<'A'>;
using B = FakeManager<'B'>;
using C = FakeManager<'C'>;
using Failing = FakeManager<'F', false>;
} // namespace

TEST(SingletonRegistry, CreatesInOrderAndDestroysInReverse)
{
    g_log.clear();
    {
        CSingletonRegistry registry([](CSingletonRegistry& r) {
            r.CreateSingleton(A::instance);
            r.CreateSingleton(B::instance);
            r.CreateSingleton(C::instance);
        });
        EXPECT_NE(A::instance, nullptr);
        EXPECT_NE(C::instance, nullptr);
    }
    EXPECT_EQ(g_log,
        (std::vector<std::string>{"new A", "init A", "new B", "init B", "new C", "init C", "delete C", "delete B",
            "delete A"}));
    EXPECT_EQ(A::instance, nullptr);
    EXPECT_EQ(B::instance, nullptr);
    EXPECT_EQ(C::instance, nullptr);
}

TEST(SingletonRegistry, FailingInitEndsWithCodeOneAndKeepsEarlierManagers)
{
    EXPECT_EXIT(
        {
            CSingletonRegistry registry([](CSingletonRegistry& r) {
                r.CreateSingleton(A::instance);
                r.CreateSingleton(B::instance);
                r.CreateSingleton(Failing::instance);
                r.CreateSingleton(C::instance);
            });
        },
        testing::ExitedWithCode(1),
        testing::AllOf(testing::HasSubstr("init F"), testing::HasSubstr("destroyed F"),
            testing::Not(testing::HasSubstr("destroyed A")), testing::Not(testing::HasSubstr("destroyed B")),
            testing::Not(testing::HasSubstr("init C"))));
}

// A test program whose test ends the process with code 0 (as a failed
// start-up does) fails instead of passing with its remaining checks unrun.
TEST(TestProgram, EndingTheProcessInsideATestFails)
{
    if (std::getenv("ENGINE_TEST_END_PROCESS") != nullptr) {
        ExitProcess(0);
        return;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string command = "ENGINE_TEST_END_PROCESS=1 '" + self
        + "' --gtest_filter=TestProgram.EndingTheProcessInsideATestFails >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

// ------------------------------------------------------------------
// The application on the simulated platform, in a program folder of its own.

namespace {
constexpr const char* kApplicationFile =
    "<APPLICATION on_load=\"log = 'L'\" on_paused=\"log = log .. 'P'\" on_activated=\"log = log .. 'A'\" "
    "on_exit=\"exits = (exits or 0) + 1; if fail_exit then error('no') end\">"
    "<SCRIPTS><S name=\"first.lua\"/><S name=\"missing.lua\"/></SCRIPTS></APPLICATION>";

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("application_test",
            "title=\"Test\" personal_folder_name=\"AppTest\" start_GUI=\"menu\" start_level=\"one\"",
            "fullscreen=\"0\"");
        m_game->WriteAsset("Application/Application.xml", kApplicationFile);
        m_game->WriteAsset("Application/Scripts/first.lua", "loaded_first = true");
    }

    void TearDown() override { m_game.reset(); }

    std::string Global(const char* expression) { return apptest::LuaValue(expression); }
    std::vector<std::string> BoxTexts() { return apptest::BoxTexts(); }

    HWND Window() { return g_pRenderer->GetWindow()->GetHandle(); }

    std::unique_ptr<apptest::GameFolder> m_game;
};
} // namespace

TEST_F(ApplicationTest, StartsEveryManagerRunsScriptsAndTearsDown)
{
    {
        CApplication application({"quorvane"});
        EXPECT_NE(g_pGameMan, nullptr);
        EXPECT_NE(g_pLuaMan, nullptr);
        EXPECT_EQ(Global("loaded_first"), "true");
        EXPECT_EQ(Global("log"), "L");
        EXPECT_FALSE(g_pTimeMan->IsPaused());
        // Without arguments only the start GUI is tried, not the level.
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error loading gui: menu (GUI/menu/gui.xml)"}));
    }
    EXPECT_EQ(g_pGameMan, nullptr);
    EXPECT_EQ(g_pLuaMan, nullptr);
    EXPECT_EQ(g_pRenderer, nullptr);
    EXPECT_EQ(g_pApplication, nullptr);
}

TEST_F(ApplicationTest, FirstArgumentChoosesTheStart)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
        bool startedNothing = false; // the argument names no start, and the scripts load nothing
    };
    const Case cases[] = {
        {{"q", "level=one"}, {"Error loading level: one (Levels/one/level.xml)"}},
        {{"q", "location=hall"}, {"Error loading location: hall (Locations/hall/location.xml)"}},
        {{"q", "gui=pause"}, {"Error loading gui: pause (GUI/pause/gui.xml)"}},
        {{"q", "GUI=pause"}, {}, true},
        {{"q", "nothing"}, {}, true},
        {{"q", "=pause"}, {}, true},
        {{"q", "gui="}, {}, true},
        {{"q", "level="}, {}, true},
        {{"q", "location="}, {}, true},
        {{"q", "gui=a", "level=b"}, {"Error loading gui: a (GUI/a/gui.xml)"}},
    };
    for (const Case& c : cases) {
        sim::ClearMessageBoxes();
        apptest::ForgetWindowClass();
        CApplication application(c.arguments);
        EXPECT_EQ(BoxTexts(), c.boxes) << c.arguments[1];
        // A first content that fails to load is a failed start.
        EXPECT_EQ(application.HasStartFailed(), !c.boxes.empty()) << c.arguments[1];
        EXPECT_EQ(application.HasStartedNothing(), c.startedNothing) << c.arguments[1];
    }
}

// Where neither config.xml nor the command line names a start, the start is
// what Application.xml's scripts and on_load load or ask for. When that is
// nothing, Run tells so (standard error at the CONFIG, or at the first
// argument that took its place) and returns before the first frame, and
// the start counts as failed.
TEST_F(ApplicationTest, WithNoStartNamedTheApplicationScriptsMakeTheStart)
{
    apptest::WriteBytes(m_game->ProgramFolder() / "config.xml",
        "<ROOT><CONFIG title=\"Test\" personal_folder_name=\"AppTest\"/><SETTINGS fullscreen=\"0\"/></ROOT>");
    m_game->WriteAsset("GUI/hud/gui.xml", "<PACK><GUI><DESKTOP name=\"hud\"/></GUI></PACK>");
    m_game->WriteAsset("Locations/hall/location.xml",
        "<PACK><LOCATION name=\"hall\"><LAYER name=\"l\"/></LOCATION></PACK>");
    m_game->WriteAsset("Levels/one/level.xml",
        "<LEVEL name=\"one\" start_location=\"hall\"><LOCATIONS><LOCATION name=\"hall\"/></LOCATIONS></LEVEL>");
    const std::string noKey = "config.xml:1: <CONFIG> without start_GUI, start_location or start_level";
    const std::string windowed = "the first argument \"windowed\" is not level=, location= or gui= with a name";
    const std::string loadedNothing = " (Application/Application.xml's scripts and on_load loaded no GUI pack, level "
                                      "or location either, so nothing to start; the game ends)";
    const struct {
        const char* onLoad;
        std::vector<std::string> arguments;
        std::string nothingStarted; // the box's text; "": something started
    } cases[] = {
        {"x = 1", {"q"}, "Nothing to start: " + noKey},
        {"guiPack.load('hud')", {"q"}, ""},
        {"location.load('hall')", {"q"}, ""},
        {"level.load('one')", {"q"}, ""},
        // A command left waiting may load one.
        {"utility.appendCommand([[level.load('one')]])", {"q"}, ""},
        {"utility.scheduleCommand(1, [[level.load('one')]])", {"q"}, ""},
        // A load asked for brings a game; a save alone shows nothing.
        {"game.loadState('slot')", {"q"}, ""},
        {"game.saveState('slot')", {"q"}, "Nothing to start: " + noKey},
        // A pack that does not load starts nothing.
        {"pcall(guiPack.load, 'gone')", {"q"}, "Nothing to start: " + noKey},
        {"x = 1", {"q", "windowed"}, "Nothing to start: " + windowed},
        {"guiPack.load('hud')", {"q", "windowed"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onLoad);
        m_game->WriteAsset("Application/Application.xml", std::string("<APPLICATION on_load=\"") + c.onLoad + "\"/>");
        apptest::ForgetWindowClass();
        CApplication application(c.arguments);
        ASSERT_EQ(application.HasStartedNothing(), !c.nothingStarted.empty());
        EXPECT_FALSE(application.HasStartFailed());
        if (c.nothingStarted.empty())
            continue;
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        application.Run();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.nothingStarted});
        const std::string place = c.arguments.size() > 1 ? windowed : noKey;
        EXPECT_EQ(told, place + loadedNothing + "\nPanic: " + c.nothingStarted + "\n");
        EXPECT_TRUE(application.HasStartFailed());
    }
}

// With no start named, a quit that the start's scripts ask for is a quit,
// not a start that started nothing: the saves asked for before and after
// system.exit() are written in the frame that meets it, and nothing is
// told. A start that is only the load of a save has started once the load
// has; when the load fails (no such save, or one cut short), its own box
// comes first, then the start tells that it started nothing and counts as
// failed, before a second frame is drawn.
TEST_F(ApplicationTest, AStartThatQuitsOrIsOnlyALoadDoesWhatItAsked)
{
    apptest::WriteBytes(m_game->ProgramFolder() / "config.xml",
        "<ROOT><CONFIG title=\"Test\" personal_folder_name=\"AppTest\"/><SETTINGS fullscreen=\"0\"/></ROOT>");
    m_game->WriteAsset("GUI/hud/gui.xml", "<PACK><GUI><DESKTOP name=\"hud\"/></GUI></PACK>");
    const std::string player = "pcall(profile.create, 'Ann'); profile.setCurrent('Ann'); ";
    const auto start = [&](const std::string& onLoad) {
        m_game->WriteAsset("Application/Application.xml", "<APPLICATION on_load=\"" + player + onLoad + "\"/>");
        apptest::ForgetWindowClass();
        sim::ClearMessageBoxes();
        return std::make_unique<CApplication>(std::vector<std::string>{"q"});
    };
    const auto saveFile = [](const char* name) {
        return std::filesystem::path(g_pProfileMan->GetCurrentProfile()->GetSource()->GetRoot()) / name;
    };

    for (const char* onLoad : {"game.saveState('bye'); system.exit()", "system.exit(); game.saveState('bye')"}) {
        SCOPED_TRACE(onLoad);
        std::unique_ptr<CApplication> application = start(onLoad);
        EXPECT_FALSE(application->HasStartedNothing());
        std::filesystem::remove(saveFile("bye.sav"));
        testing::internal::CaptureStderr();
        application->Run();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_FALSE(application->HasStartFailed());
        EXPECT_TRUE(std::filesystem::exists(saveFile("bye.sav")));
    }

    // A save that holds a GUI pack, and one cut short.
    {
        std::unique_ptr<CApplication> application = start("guiPack.load('hud'); game.saveState('slot')");
        ASSERT_TRUE(application->Tick());
        ASSERT_TRUE(std::filesystem::exists(saveFile("slot.sav")));
        const std::string whole = apptest::ReadBytes(saveFile("slot.sav"));
        apptest::WriteBytes(saveFile("cut.sav"), whole.substr(0, std::min<size_t>(whole.size(), 100)));
    }
    const std::string loadFailed = "config.xml:1: <CONFIG> without start_GUI, start_location or start_level "
                                   "(Application/Application.xml's scripts and on_load loaded no GUI pack, level or "
                                   "location either, and the load of a save they asked for failed, so nothing to "
                                   "start; the game ends)\n";
    const std::string nothing = "Nothing to start: config.xml:1: <CONFIG> without start_GUI, start_location or "
                                "start_level";
    const struct {
        const char* save;
        std::vector<std::string> boxes; // the load's own, the last one naming the save; none: the load brings a game
    } loads[] = {
        {"slot", {}},
        {"gone", {"Error loading state from file"}},
        {"cut", {"Deserialization error", "Error loading state"}},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.save);
        std::unique_ptr<CApplication> application = start(std::string("game.loadState('") + c.save + "')");
        ASSERT_FALSE(application->HasStartedNothing());
        const std::string path = saveFile((std::string(c.save) + ".sav").c_str()).string();
        testing::internal::CaptureStderr();
        const bool goesOn = application->Tick();
        const std::string told = testing::internal::GetCapturedStderr();
        if (c.boxes.empty()) {
            EXPECT_TRUE(goesOn);
            EXPECT_EQ(told, "");
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_FALSE(application->HasStartFailed());
            EXPECT_FALSE(g_pGUIMan->GetPacks().empty());
            continue;
        }
        EXPECT_FALSE(goesOn);
        std::vector<std::string> boxes = c.boxes;
        boxes.back() += " (" + path + ")";
        boxes.push_back(nothing);
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_THAT(told, testing::EndsWith(loadFailed + "Panic: " + nothing + "\n"));
        EXPECT_TRUE(application->HasStartFailed());
    }
}

// An application file that does not parse stops the start-up: no scripts,
// no first content, the clock still paused, and the start counts as failed.
TEST_F(ApplicationTest, ABrokenApplicationFileStopsTheStartAndCountsAsFailed)
{
    m_game->WriteAsset("Application/Application.xml", "<APPLICATION on_load=\"log = 'L'\"");
    sim::ClearMessageBoxes();
    CApplication application({"q"});
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error loading application data (Application/Application.xml)"}));
    EXPECT_TRUE(application.HasStartFailed());
    EXPECT_EQ(Global("log"), "nil");
    EXPECT_TRUE(g_pTimeMan->IsPaused());
    EXPECT_TRUE(application.Tick());
}

// A config.xml that is missing, does not parse, or holds no CONFIG and is
// given no start on the command line ends the start at once with status 1,
// after its box, and before anything is made for the player's data or any
// window opens. So does a CONFIG without a start key when Application.xml
// has no script that could load one.
TEST_F(ApplicationTest, AConfigFileThatIsNotReadEndsTheStartBeforeAnythingIsMade)
{
    const std::filesystem::path config = m_game->ProgramFolder() / "config.xml";
    const struct {
        const char* text; // null: no config.xml
        std::string told;
        std::vector<std::string> arguments = {"q", "level=one"};
        const char* application = kApplicationFile;
    } cases[] = {
        {nullptr, "Panic: config.xml not found in " + m_game->ProgramFolder().string() + "/"},
        {"<ROOT>\n<CONFIG personal_folder_name=\"A\" personal_folder_name=\"B\"/>\n</ROOT>",
            "config.xml:2: Error parsing Element. (file not read)\n"
            "Panic: Error parsing config.xml at line 2: Error parsing Element."},
        {"<ROOT>\n<CONFG start_level=\"one\"/>\n</ROOT>",
            "Panic: Nothing to start: config.xml:1: no <CONFIG> in the root <ROOT>", {"q"}},
        {"<ROOT>\n<CONFIG title=\"Tiny Game\" personal_folder_name=\"TinyGame\"/>\n</ROOT>",
            "Panic: Nothing to start: config.xml:2: <CONFIG> without start_GUI, start_location or start_level", {"q"},
            "<APPLICATION on_exit=\"system.exit()\"/>"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(config);
        if (c.text != nullptr)
            apptest::WriteBytes(config, c.text);
        m_game->WriteAsset("Application/Application.xml", c.application);
        EXPECT_EXIT({ CApplication application(c.arguments); }, testing::ExitedWithCode(1), testing::HasSubstr(c.told));
        EXPECT_TRUE(std::filesystem::is_empty(m_game->DataFolder())) << c.told;
    }
}

TEST_F(ApplicationTest, ForegroundChangesPauseAndRunHandlersInOrder)
{
    CApplication application({"q"});
    sim::SetForegroundWindow(Window());
    ASSERT_TRUE(application.Tick()); // the first look only records the state
    sim::SetForegroundWindow(nullptr);
    ASSERT_TRUE(application.Tick());
    EXPECT_TRUE(g_pTimeMan->IsPaused());
    EXPECT_EQ(Global("log"), "LPA");
    EXPECT_EQ(sim::SleepLog().back(), 50u);

    sim::SetForegroundWindow(Window());
    ASSERT_TRUE(application.Tick());
    EXPECT_FALSE(g_pTimeMan->IsPaused());
    EXPECT_EQ(Global("log"), "LPAPA");

    // With the game paused by script, losing focus changes no pause state.
    application.SetUserPaused(true);
    EXPECT_EQ(Global("log"), "LPAPAP");
    sim::SetForegroundWindow(nullptr);
    ASSERT_TRUE(application.Tick());
    EXPECT_EQ(Global("log"), "LPAPAPA");
}

// The application keeps the quiet count: nested quiet scopes silence the
// thread that made them until the outer one ends, and no other thread.
TEST_F(ApplicationTest, QuietPanicSilencesOnlyItsOwnThreadUntilTheOuterScopeEnds)
{
    CApplication application({"q"});
    sim::ClearMessageBoxes();
    {
        CQuietPanic quiet;
        Panic("hidden");
        std::thread([] { Panic("other thread"); }).join();
        {
            CQuietPanic inner;
        }
        Panic("still hidden");
    }
    Panic("shown");
    std::vector<std::string> texts;
    for (const sim::MessageBoxRecord& box : sim::MessageBoxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"other thread", "shown"}));
}

TEST_F(ApplicationTest, CloseRunsOnExitAndQuitsOnlyWhenItFails)
{
    CApplication application({"q"});
    sim::PostTestMessage(Window(), WM_CLOSE);
    EXPECT_TRUE(application.Tick());
    EXPECT_EQ(Global("exits"), "1");
    EXPECT_FALSE(sim::QuitPosted());

    g_pLuaMan->ExecuteString("fail_exit = true");
    sim::ClearMessageBoxes();
    sim::PostTestMessage(Window(), WM_CLOSE);
    // The failing handler quits: the quit message ends this very frame.
    EXPECT_FALSE(application.Tick());
    EXPECT_EQ(BoxTexts().size(), 1u); // the script error
    EXPECT_EQ(Global("exits"), "2");
}

TEST_F(ApplicationTest, PausedFramesSkipScriptCommands)
{
    CApplication application({"q"});
    application.SetUserPaused(true);
    g_pLuaMan->AppendCommand("ran = true");
    application.Tick();
    EXPECT_EQ(Global("ran"), "nil");
    application.SetUserPaused(false);
    application.Tick();
    EXPECT_EQ(Global("ran"), "true");
}

// A profile's settings.xml asking for a window no display can make (damaged
// or hand-edited) does not lock the player out: the window is made at the
// game's own size, nothing is said about it, and the file stays as it is.
TEST_F(ApplicationTest, AProfileWindowSizeTheDisplayCannotMakeFallsBackToTheGamesOwn)
{
    std::filesystem::path settings;
    {
        CApplication application({"quorvane"});
        ASSERT_TRUE(g_pProfileMan->CreateProfile(u"Ann"));
        g_pProfileMan->SetCurrentProfile(u"Ann");
        settings = std::filesystem::path(g_pProfileMan->GetCurrentProfile()->GetSource()->GetRoot()) / "settings.xml";
    }
    apptest::ForgetWindowClass();
    const std::string damaged = "<SETTINGS fullscreen=\"0\" xres=\"100000\" yres=\"100000\"/>";
    apptest::WriteBytes(settings, damaged);
    sim::ClearMessageBoxes();
    {
        CApplication application({"quorvane"});
        ASSERT_NE(g_pProfileMan->GetCurrentProfile(), nullptr);
        ASSERT_NE(g_pRenderer, nullptr);
        EXPECT_TRUE(g_pRenderer->GetWindow()->IsCreated());
        EXPECT_TRUE(g_pRenderer->IsDeviceReady());
        const sim::WindowInfo window = sim::GetWindowInfo(Window());
        EXPECT_EQ(window.clientWidth, 1024);
        EXPECT_EQ(window.clientHeight, 768);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error loading gui: menu (GUI/menu/gui.xml)"}));
        EXPECT_EQ(apptest::ReadBytes(settings), damaged);
    }
    EXPECT_EQ(apptest::ReadBytes(settings), damaged);
}
