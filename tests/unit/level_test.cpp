// The level manager: loading a level and its location packs in order,
// replacing and removing locations, picking and clicks, keys, hints and
// the level's part of a saved game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CScriptFile.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "render/CGameWindow.h"
#include "render/CRenderer.h"
#include "scene/CGameObject.h"
#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"
#include "support/AppTestUtil.h"
#include "support/DamageTest.h"

extern "C" {
#include <lua.h>
}

using apptest::BoxTexts;
using apptest::LuaValue;

namespace {

// Three overlapping sprites at the centre of the screen (the location's
// origin), back to front;
// only the back one has click_always. A fourth lies elsewhere.
const char* const kHallXml =
    "<PACK><LOCATION name=\"hall\" position=\"512;384\" on_init=\"log = log .. ' hall.init'\" on_load=\"log = log .. ' hall.load'\" "
    "on_setcurrent=\"log = log .. ' hall.current'\" on_enter=\"log = log .. ' enter'\">"
    "<LAYER name=\"l\">"
    "<SPRITE name=\"back\" size=\"100;100\" click_always=\"1\" on_click=\"log = log .. ' back{0}'\"/>"
    "<SPRITE name=\"middle\" size=\"100;100\" on_click=\"log = log .. ' middle'\"/>"
    "<SPRITE name=\"front\" size=\"50;50\" on_click=\"log = log .. ' front'\" "
    "on_mouse_enter=\"log = log .. ' in'\" on_mouse_leave=\"log = log .. ' out'\" "
    "on_savestate=\"log = log .. ' save'\" on_loadstate=\"log = log .. ' restore'\"/>"
    "<SPRITE name=\"far\" position=\"300;300\" size=\"10;10\"/>"
    "</LAYER></LOCATION><SCRIPTS><S name=\"hall.lua\"/></SCRIPTS></PACK>";

const char* const kLevelXml =
    "<LEVEL name=\"first\" start_location=\"hall\" on_init=\"log = log .. ' level.init'\" "
    "on_load=\"log = log .. ' level.load'\" on_update=\"updates = (updates or 0) + 1\" "
    "on_saving_state=\"log = log .. ' saving'\" on_load_state=\"log = log .. ' loaded'\">"
    "<LOCATIONS><LOCATION name=\"hall\"/><LOCATION name=\"missing\"/><OTHER name=\"yard\"/></LOCATIONS>"
    "<SCRIPTS><S name=\"level.lua\"/><S name=\"absent.lua\"/></SCRIPTS>"
    "<GUIS><G name=\"nogui\"/></GUIS>"
    "<LOCATIONS><LOCATION name=\"yard\"/></LOCATIONS></LEVEL>";

// Lets scripts look at the engine state while a level loads.
int ProbeLoadState(lua_State* L)
{
    CSoundUpdateThread* thread = g_pSoundMan->GetUpdateThread();
    std::string state = g_pGameMan->IsInputEnabled() ? "input" : "noinput";
    state += thread && !thread->IsSuspended() ? "+sound" : "-sound";
    lua_pushstring(L, state.c_str());
    return 1;
}

class LevelTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("level_test", "", "fullscreen=\"0\"");
        m_game->WriteAsset("Locations/hall/location.xml", kHallXml);
        m_game->WriteAsset("Locations/hall/Scripts/hall.lua", "log = log .. ' hall.lua'");
        m_game->WriteAsset("Locations/yard/location.xml",
            "<PACK><LOCATION name=\"yard\" on_init=\"log = log .. ' yard.init'\"/></PACK>");
        m_game->WriteAsset("Levels/one/level.xml", kLevelXml);
        m_game->WriteAsset("Levels/one/Scripts/level.lua", "log = log .. ' level.lua ' .. probe()");
        m_game->WriteAsset("Levels/bad/level.xml", "<LEVEL name=\"bad\"><LOCATIONS></LEVEL>");
        m_game->WriteAsset("Levels/empty/level.xml", "<!-- nothing -->");
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        lua_register(g_pLuaMan->GetState(), "probe", ProbeLoadState);
        g_pLuaMan->ExecuteString("log = ''");
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        m_app.reset();
        m_game.reset();
    }

    CLevelMan& Level() { return *g_pLevelMan; }
    CGameObject* Object(const std::string& path)
    {
        CLocationPack* pack = Level().FindLocationPack("hall");
        return pack ? pack->GetRoot()->FindObjectByPath(path) : nullptr;
    }
    // One frame with the cursor at a screen point (the centre is world 0;0).
    void FrameAt(int x, int y)
    {
        g_pInput->SetCursorPosition(x, y);
        Level().UpdateHover(true);
    }
    std::string TakeLog()
    {
        std::string log = LuaValue("log");
        g_pLuaMan->ExecuteString("log = ''");
        return log;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
};

} // namespace

// A level steps its loading bar once for each script it lists, after that
// script is read, a missing one too.
TEST_F(LevelTest, EachScriptReadIsOneLoadingStep)
{
    std::vector<CScriptFile> files{CScriptFile("level.lua", ""), CScriptFile("none.lua", ""),
        CScriptFile("level.lua", "")};
    std::vector<std::string> steps;
    testing::internal::CaptureStderr();
    CScriptFile::ReadTexts(g_pStore->GetAssetsSource(), "Levels/one/Scripts/", files, [&] {
        std::string read;
        for (const CScriptFile& file : files)
            read += file.GetText().empty() ? '-' : '+';
        steps.push_back(read);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Levels/one/Scripts/none.lua: listed script file not found (skipped)\n");
    EXPECT_EQ(steps, (std::vector<std::string>{"+--", "+--", "+-+"}));
}

TEST_F(LevelTest, LoadRunsScriptsHandlersAndPacksInOrder)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    EXPECT_EQ(TakeLog(),
        " level.lua noinput+sound level.init hall.lua hall.init yard.init level.load hall.load"
        " hall.current");
    EXPECT_EQ(Level().GetLevelName(), "first");
    EXPECT_EQ(Level().GetLocationRegistry().GetCount(), 2u);
    ASSERT_NE(Level().GetCurrentPack(), nullptr);
    EXPECT_EQ(Level().GetCurrentPack()->GetName(), "hall");
    // Objects: the location, the layer and four sprites; the yard alone.
    EXPECT_EQ(Level().GetObjectRegistry().GetCount(), 7u);
    // Step count: one plus every child of the three kinds of section.
    EXPECT_EQ(Level().GetLoadingStepCount(), 1 + 3 + 2 + 1 + 1);
    EXPECT_EQ(Level().GetLoadingStep(), Level().GetLoadingStepCount());
    EXPECT_TRUE(g_pGameMan->IsInputEnabled());
    EXPECT_TRUE(g_pSoundMan->GetUpdateThread()->IsSuspended());
    EXPECT_TRUE(g_pGameMan->IsResourceSweepRequested());
    EXPECT_TRUE(BoxTexts().empty());

    // A start-location override wins; an unknown one leaves none current.
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", "yard"));
    EXPECT_EQ(Level().GetCurrentPack()->GetName(), "yard");
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", "nowhere"));
    m_app->Tick();
    EXPECT_EQ(Level().GetCurrentPack(), nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LevelTest, FailedLoadsLeaveTheRunningLevelAlone)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    TakeLog();
    for (const char* folder : {"Levels/none", "Levels/bad"}) {
        EXPECT_FALSE(Level().LoadLevelFile(folder, "")) << folder;
        EXPECT_EQ(Level().GetLevelName(), "first") << folder;
        EXPECT_EQ(Level().GetCurrentPack()->GetName(), "hall") << folder;
    }
    // A document without a root element gets as far as clearing the level.
    EXPECT_FALSE(Level().LoadLevelFile("Levels/empty", ""));
    EXPECT_EQ(Level().GetLevelName(), "");
    EXPECT_TRUE(g_pGameMan->IsInputEnabled());
    EXPECT_TRUE(g_pSoundMan->GetUpdateThread()->IsSuspended());
    EXPECT_EQ(TakeLog(), "");
    // The application's start reports it.
    sim::ClearMessageBoxes();
    m_app->LoadLevel("none");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error loading level: none (Levels/none/level.xml)"}));
}

TEST_F(LevelTest, ReloadingALocationReplacesItAndRemovalWaitsForPostUpdate)
{
    ASSERT_TRUE(Level().LoadLocationPack("hall"));
    CLocationPack* old = Level().FindLocationPack("hall");
    ASSERT_TRUE(Level().SetLocationPack(old));
    ASSERT_TRUE(Level().LoadLocationPack("yard"));
    ASSERT_TRUE(Level().LoadLocationPack("hall"));
    CLocationPack* fresh = Level().FindLocationPack("hall");
    EXPECT_NE(fresh, old);
    EXPECT_EQ(old->GetId(), -1);
    // The freed IDs are handed out again, lowest first.
    EXPECT_EQ(fresh->GetId(), 0);
    EXPECT_EQ(Level().GetCurrentPack(), old);
    Level().PostUpdate();
    EXPECT_EQ(Level().GetCurrentPack(), nullptr);

    EXPECT_FALSE(Level().LoadLocationPack("missing"));
    EXPECT_FALSE(Level().RemoveLocationPack(nullptr));
    ASSERT_TRUE(Level().SetLocationPack(nullptr));
    CLocationPack stray;
    EXPECT_FALSE(Level().SetLocationPack(&stray));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"LocationPack not found"}));
}

TEST_F(LevelTest, ClickGoesToTheFrontHitThenToClickAlwaysObjectsBehind)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    TakeLog();
    FrameAt(512, 384);
    EXPECT_EQ(Level().GetHovered(), Object("l/front"));
    EXPECT_EQ(Level().GetHitList().size(), 3u);
    EXPECT_EQ(Level().GetClickQueue().size(), 1u);
    EXPECT_TRUE(Level().OnClick(1));
    const std::string backId = std::to_string(Object("l/back")->GetId());
    EXPECT_EQ(TakeLog(), " in front back" + backId);

    // Off the front sprite but over the other two.
    FrameAt(512 + 40, 384);
    EXPECT_EQ(Level().GetHovered(), Object("l/middle"));
    EXPECT_TRUE(Level().OnClick(1));
    EXPECT_EQ(TakeLog(), " out middle back" + backId);

    // Nothing under the cursor: not consumed, no handler.
    FrameAt(5, 5);
    EXPECT_FALSE(Level().OnClick(1));
    EXPECT_EQ(TakeLog(), "");

    // With the GUI holding the cursor the level picks nothing.
    FrameAt(512, 384);
    TakeLog();
    Level().UpdateHover(false);
    EXPECT_EQ(Level().GetHovered(), nullptr);
    EXPECT_FALSE(Level().OnClick(1));
    EXPECT_EQ(TakeLog(), " out");
}

// A move and a press that arrive in one frame: the press finds what is under
// the pointer where it went down, after the move's leave and enter.
TEST_F(LevelTest, APressRightAfterAMoveFindsWhatIsUnderThePointerNow)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    const std::string backId = std::to_string(Object("l/back")->GetId());
    HWND window = g_pRenderer->GetWindow()->GetHandle();
    const auto frameWith = [&](std::vector<UINT> messages, int x, int y) {
        for (UINT message : messages)
            sim::PostTestMessage(window, message, 0, message == WM_MOUSEMOVE ? MAKELONG(x, y) : 0);
        m_app->Tick();
    };
    // Resting on nothing, then a jump onto the front sprite and a press there.
    frameWith({WM_MOUSEMOVE}, 5, 5);
    frameWith({}, 0, 0);
    TakeLog();
    frameWith({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}, 512, 384);
    EXPECT_EQ(TakeLog(), " in front back" + backId);
    // Resting on it, then a flick off to nothing and a press there.
    frameWith({}, 0, 0);
    TakeLog();
    frameWith({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}, 5, 5);
    EXPECT_EQ(TakeLog(), " out");
}

TEST_F(LevelTest, CapturedObjectGetsTheMouseUpAndRemovalForgetsIt)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    FrameAt(512, 384);
    Level().OnMouseDown(1);
    EXPECT_EQ(Level().GetCaptured(), Object("l/front"));
    FrameAt(5, 5);
    EXPECT_TRUE(Level().OnMouseMove());
    EXPECT_FALSE(Level().OnMouseUp(1));
    EXPECT_EQ(Level().GetCaptured(), nullptr);

    FrameAt(512, 384);
    Level().OnMouseDown(1);
    ASSERT_TRUE(Level().RemoveLocationPack(Level().FindLocationPack("hall")));
    EXPECT_EQ(Level().GetCaptured(), nullptr);
    EXPECT_EQ(Level().GetHovered(), nullptr);
}

TEST_F(LevelTest, EnterIsConsumedOnlyWithAHandler)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    EXPECT_FALSE(Level().OnKeyDown(13)); // no hover pass yet: no frame pack
    FrameAt(5, 5);
    TakeLog();
    EXPECT_TRUE(Level().OnKeyDown(13));
    EXPECT_FALSE(Level().OnKeyDown(27));
    EXPECT_FALSE(Level().OnKeyDown(65));
    EXPECT_EQ(TakeLog(), " enter");
}

TEST_F(LevelTest, HandlerThatLoadsAnotherLevelEndsTheOldLoadSafely)
{
    m_game->WriteAsset("Levels/jump/level.xml",
        "<LEVEL name=\"jump\" start_location=\"hall\" on_init=\"loadOther()\">"
        "<LOCATIONS><LOCATION name=\"hall\"/><LOCATION name=\"yard\"/></LOCATIONS></LEVEL>");
    lua_register(g_pLuaMan->GetState(), "loadOther", [](lua_State*) -> int {
        g_pLevelMan->LoadLevelFile("Levels/one", "yard");
        return 0;
    });
    ASSERT_TRUE(Level().LoadLevelFile("Levels/jump", ""));
    EXPECT_EQ(Level().GetLevelName(), "first");
    EXPECT_EQ(Level().GetCurrentPack()->GetName(), "yard");
    m_app->Tick();
    EXPECT_EQ(Level().GetLocationRegistry().GetCount(), 2u);
}

// A level script that loads another level ends the old level's script run:
// nothing more of the old level runs, and each of the new level's scripts
// runs once, whether its list is shorter or longer than the old one.
TEST_F(LevelTest, ScriptThatLoadsAnotherLevelEndsTheOldLevelsScripts)
{
    m_game->WriteAsset("Levels/a/level.xml",
        "<LEVEL name=\"a\" on_init=\"log = log .. ' a.init'\" on_load=\"log = log .. ' a.load'\">"
        "<SCRIPTS><S name=\"a1.lua\"/><S name=\"b1.lua\"/><S name=\"b2.lua\"/></SCRIPTS></LEVEL>");
    m_game->WriteAsset("Levels/a/Scripts/a1.lua", "log = log .. ' a1' level.load('two')");
    m_game->WriteAsset("Levels/a/Scripts/b1.lua", "log = log .. ' b1'");
    m_game->WriteAsset("Levels/a/Scripts/b2.lua", "log = log .. ' b2'");
    // A location's scripts end the same way.
    m_game->WriteAsset("Locations/jumper/location.xml",
        "<PACK><LOCATION name=\"jumper\" on_init=\"log = log .. ' jumper.init'\"/>"
        "<SCRIPTS><S name=\"j1.lua\"/><S name=\"j2.lua\"/></SCRIPTS></PACK>");
    m_game->WriteAsset("Locations/jumper/Scripts/j1.lua", "log = log .. ' j1' level.load('two')");
    m_game->WriteAsset("Locations/jumper/Scripts/j2.lua", "log = log .. ' j2'");
    m_game->WriteAsset("Levels/b/level.xml",
        "<LEVEL name=\"b\" on_load=\"log = log .. ' b.load'\"><LOCATIONS><LOCATION name=\"jumper\"/></LOCATIONS>"
        "<SCRIPTS><S name=\"b1.lua\"/></SCRIPTS></LEVEL>");
    m_game->WriteAsset("Levels/b/Scripts/b1.lua", "log = log .. ' b1'");
    struct Case {
        const char* level;
        int scripts;
        std::string expected;
    };
    const Case cases[] = {
        {"a", 1, " a1 t1 two.init yard.init two.load"},
        {"a", 12, " a1 t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 two.init yard.init two.load"},
        {"b", 2, " b1 j1 t1 t2 two.init yard.init two.load"},
    };
    for (const Case& c : cases) {
        std::string list;
        for (int i = 1; i <= c.scripts; ++i) {
            const std::string name = "t" + std::to_string(i);
            list += "<S name=\"" + name + ".lua\"/>";
            m_game->WriteAsset("Levels/two/Scripts/" + name + ".lua", "log = log .. ' " + name + "'");
        }
        m_game->WriteAsset("Levels/two/level.xml",
            "<LEVEL name=\"two\" start_location=\"yard\" on_init=\"log = log .. ' two.init'\" "
            "on_load=\"log = log .. ' two.load'\"><LOCATIONS><LOCATION name=\"yard\"/></LOCATIONS>"
            "<SCRIPTS>"
                + list + "</SCRIPTS></LEVEL>");
        ASSERT_TRUE(Level().LoadLevelFile(std::string("Levels/") + c.level, "")) << c.level << c.scripts;
        EXPECT_EQ(TakeLog(), c.expected) << c.level << c.scripts;
        EXPECT_EQ(Level().GetLevelName(), "two");
        ASSERT_NE(Level().GetCurrentPack(), nullptr);
        EXPECT_EQ(Level().GetCurrentPack()->GetName(), "yard");
        m_app->Tick();
        EXPECT_TRUE(BoxTexts().empty());
    }
}

// A level's GUI pack belongs to the GUI manager once it is open: however the
// GUI manager lets go of it while a level still lists it, the pack is
// deleted once.
TEST_F(LevelTest, LevelGUIPackClosedByTheGUIManagerIsDeletedOnce)
{
    m_game->WriteAsset("GUI/menu/gui.xml",
        "<PACK><GUI><DESKTOP name=\"menu\" on_init=\"log = log .. ' menu.init'\"/></GUI></PACK>");
    m_game->WriteAsset("Levels/withgui/level.xml", "<LEVEL name=\"withgui\"><GUIS><G name=\"menu\"/></GUIS></LEVEL>");
    struct Case {
        const char* name;
        void (*close)(CApplication& app);
    };
    const Case cases[] = {
        {"level.unload", [](CApplication&) { g_pLuaMan->ExecuteString("level.unload()"); }},
        {"guiPack.unload then level.load",
            [](CApplication&) {
                g_pLuaMan->ExecuteString("guiPack.unload(guiPack.getIDByName('menu')) level.load('one')");
            }},
        {"start content over the level", [](CApplication& app) { app.LoadLevel("one"); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Level().LoadLevelFile("Levels/withgui", "")) << c.name;
        EXPECT_EQ(TakeLog(), " menu.init") << c.name;
        ASSERT_EQ(Level().GetLevelGUIPacks().size(), 1u) << c.name;
        c.close(*m_app);
        m_app->Tick();
        m_app->Tick();
        EXPECT_TRUE(Level().GetLevelGUIPacks().empty()) << c.name;
        EXPECT_EQ(g_pGUIMan->GetPackRegistry().FindIdByName("menu"), CRegistry::NoId) << c.name;
        TakeLog();
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LevelTest, UnloadKeepsTheUpdateHandlerRunning)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    Level().UnloadLevel();
    EXPECT_EQ(Level().GetLevelName(), "");
    EXPECT_EQ(Level().GetLocationRegistry().GetCount(), 0u);
    m_app->Tick();
    m_app->Tick();
    EXPECT_EQ(LuaValue("updates"), "2");
    EXPECT_EQ(Level().GetCurrentPack(), nullptr);
}

TEST_F(LevelTest, SavedPartRoundTripsWithIdsAndHandlers)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    ASSERT_TRUE(Level().LoadLocationPack("yard")); // replaces the first yard: IDs get a gap
    const i32 frontId = Object("l/front")->GetId();
    Object("l/front")->SetPosition(Vector2(7.0f, 8.0f));
    TakeLog();
    Level().BeforeSaveState();
    EXPECT_EQ(TakeLog(), " save saving");

    CMemoryStream first(nullptr, 0, 256);
    ASSERT_TRUE(Level().Save(&first));
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", "yard"));
    TakeLog();
    first.Seek(0, 0);
    ASSERT_TRUE(Level().Load(&first));
    EXPECT_EQ(first.GetRemaining(), 0u);
    EXPECT_EQ(Level().GetLevelName(), "first");
    EXPECT_EQ(Level().GetCurrentPack()->GetName(), "hall");
    EXPECT_EQ(Object("l/front")->GetId(), frontId);
    EXPECT_EQ(Level().GetObjectRegistry().Get(frontId), Object("l/front"));
    EXPECT_EQ(Object("l/front")->GetPosition().x, 7.0f);
    EXPECT_EQ(TakeLog(), "");
    Level().AfterLoadState();
    EXPECT_EQ(TakeLog(), " restore loaded");

    CMemoryStream second(nullptr, 0, 256);
    ASSERT_TRUE(Level().Save(&second));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.GetBuffer()), second.GetSize()),
        std::string(reinterpret_cast<const char*>(first.GetBuffer()), first.GetSize()));

    // No current location is written as -1 and read back as none.
    ASSERT_TRUE(Level().SetLocationPack(nullptr));
    CMemoryStream none(nullptr, 0, 256);
    ASSERT_TRUE(Level().Save(&none));
    none.Seek(0, 0);
    ASSERT_TRUE(Level().Load(&none));
    EXPECT_EQ(Level().GetCurrentPack(), nullptr);
}

TEST_F(LevelTest, DamagedSavedPartFailsAtEveryTruncation)
{
    ASSERT_TRUE(Level().LoadLevelFile("Levels/one", ""));
    CMemoryStream saved(nullptr, 0, 256);
    ASSERT_TRUE(Level().Save(&saved));
    const std::string good(reinterpret_cast<const char*>(saved.GetBuffer()), saved.GetSize());
    TakeLog();
    // A refused part runs no script and may leave what it read before the
    // damage (the save manager brings the whole game back); the good part
    // then loads into the same level, which saves the same bytes again.
    damagetest::Reader reader;
    reader.load = [&](const std::string& bytes) {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        return Level().Load(&stream);
    };
    reader.check = [&](bool) {
        EXPECT_EQ(TakeLog(), "");
        CMemoryStream whole(good.data(), static_cast<u32>(good.size()), 64);
        ASSERT_TRUE(Level().Load(&whole));
        CMemoryStream again(nullptr, 0, 256);
        ASSERT_TRUE(Level().Save(&again));
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(again.GetBuffer()), again.GetSize()), good);
    };
    damagetest::ExpectDamageRefused(good, reader);
    // A location record whose root is no location fails the part.
    CMemoryStream wrong(nullptr, 0, 64);
    wrong.WriteValue(u32(1));
    wrong.WriteValue(i32(0));
    wrong.WriteValue(u8(0));
    wrong.Seek(0, 0);
    EXPECT_FALSE(Level().Load(&wrong));
    EXPECT_EQ(Level().GetLocationRegistry().GetCount(), 0u);
}
