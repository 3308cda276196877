// The cursor an object shows while hovered, when the object goes away under
// the pointer: its pack closed or cleared, the object hidden or deleted, the
// current location changed. The cursor it replaced comes back as when the
// pointer leaves it; on_mouse_leave runs only for an object still in its
// tree (hidden, or in a location no longer current).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "support/AppTestUtil.h"
#include "support/GUITestUtil.h"

namespace {

const char* const kCursors = "<CURSORS default_cursor=\"arrow\"><LAYER>"
                             "<SPRITE name=\"arrow\" size=\"32;32\"/><SPRITE name=\"hand\" size=\"32;32\"/>"
                             "<SPRITE name=\"wait\" size=\"32;32\"/></LAYER></CURSORS>";

// Logs its leave, as 'name-'.
std::string Leaves(const std::string& name)
{
    return "on_mouse_leave=\"log = log .. '" + name + "-'\"";
}

// A transparent desktop with a button that shows the hand and closes its own
// pack when clicked, and a plain control elsewhere.
const std::string kCloser = "<PACK><GUI><DESKTOP name=\"closer\" pivot=\"-512;-384\" size=\"1024;768\" "
                            "default_color=\"0;0;0;0\">"
                            "<BUTTON name=\"close\" position=\"300;300\" size=\"100;100\" cursor=\"hand\" "
                            "on_click=\"guiPack.unload(guiPack.getIDByName('closer'))\" "
    + Leaves("close")
    + "/>"
      "<CONTROL name=\"plain\" position=\"700;300\" size=\"100;100\"/>"
      "</DESKTOP></GUI></PACK>";

// A location with a find that shows the hand, and a second location.
const std::string kRoom = "<PACK><LOCATION name=\"room\"><LAYER name=\"l\">"
                          "<SPRITE name=\"find\" position=\"300;300\" size=\"100;100\" cursor=\"hand\" "
    + Leaves("find") + "/></LAYER></LOCATION></PACK>";
const std::string kYard = "<PACK><LOCATION name=\"yard\"/></PACK>";

class HoverCursorTest : public testing::Test {
public:
    void SetUp() override
    {
        m_app.Folder().WriteAsset("Locations/room/location.xml", kRoom);
        m_app.Folder().WriteAsset("Locations/yard/location.xml", kYard);
        ASSERT_TRUE(Cursors().LoadCursorsFromText(kCursors));
        Run("log = ''");
        sim::ClearMessageBoxes();
    }
    // Nothing went wrong on the way.
    void TearDown() override { EXPECT_EQ(apptest::BoxTexts(), std::vector<std::string>{}); }

    static CCursorMan& Cursors() { return g_pGUIMan->GetCursorMan(); }
    static CGameObject* Cursor(const std::string& name) { return Cursors().FindCursor(name); }
    void Run(const std::string& code) { EXPECT_TRUE(g_pLuaMan->ExecuteString(code)) << code; }
    std::string TakeLog()
    {
        const std::string log = m_app.Global("log");
        Run("log = ''");
        return log;
    }
    void Hover(float x, float y)
    {
        const Vector2 pixel = guitest::WorldToPixel(Vector2(x, y));
        m_app.MoveMouse(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
    static CGameObject* GUIObject(const std::string& path)
    {
        const CRegistry& packs = g_pGUIMan->GetPackRegistry();
        auto* pack = static_cast<CPack*>(packs.Get(packs.FindIdByName("closer")));
        return pack != nullptr ? pack->GetRoot()->FindObjectByPath(path) : nullptr;
    }
    static CGameObject* RoomObject(const std::string& path)
    {
        CLocationPack* pack = g_pLevelMan->FindLocationPack("room");
        return pack != nullptr ? pack->GetRoot()->FindObjectByPath(path) : nullptr;
    }

    guitest::GUIApp m_app{"hover_cursor_test", {{"closer", kCloser}}};
};

// How an object under the pointer goes away, and what the player then sees.
struct AwayCase {
    const char* name;
    std::function<void(HoverCursorTest&)> goAway;
    // Whether on_mouse_leave runs (only for an object still in its tree).
    bool leaveRuns;
};

} // namespace

TEST_F(HoverCursorTest, AButtonThatClosesItsOwnPackGivesTheCursorBack)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
    Hover(300, 300);
    ASSERT_EQ(g_pGUIMan->GetHovered(), GUIObject("close"));
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));

    // The click closes the pack; the pointer does not move.
    m_app.ClickLeft();
    EXPECT_EQ(g_pGUIMan->GetPacks().size(), 0u);
    EXPECT_EQ(Cursors().GetCursor(), nullptr);
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
    // The button is out of the GUI by then: no leave handler of it runs.
    EXPECT_EQ(TakeLog(), "");
    m_app.Tick();
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
}

TEST_F(HoverCursorTest, AGUIObjectThatGoesAwayGivesTheCursorBack)
{
    const std::vector<AwayCase> cases = {
        {"hidden", [](HoverCursorTest&) { GUIObject("close")->SetVisible(false); }, true},
        {"pack hidden", [](HoverCursorTest&) { GUIObject("")->SetVisible(false); }, true},
        {"closed by the engine",
            [](HoverCursorTest&) {
                const CRegistry& packs = g_pGUIMan->GetPackRegistry();
                g_pGUIMan->RemoveGUIPack(static_cast<CPack*>(packs.Get(packs.FindIdByName("closer"))));
            },
            false},
        {"removed", [](HoverCursorTest&) { g_pGUIMan->RemoveObject(GUIObject("close")); }, false},
        {"all packs cleared", [](HoverCursorTest&) { g_pGUIMan->Clear(); }, false},
    };
    for (const AwayCase& away : cases) {
        SCOPED_TRACE(away.name);
        ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
        Hover(300, 300);
        ASSERT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));
        away.goAway(*this);
        m_app.Tick();
        EXPECT_EQ(Cursors().GetCursor(), nullptr);
        EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
        EXPECT_EQ(TakeLog(), away.leaveRuns ? "close-" : "");
        // The next object under the pointer sets its own cursor as ever.
        g_pGUIMan->Clear();
        m_app.Tick();
    }
}

TEST_F(HoverCursorTest, ALocationObjectThatGoesAwayGivesTheCursorBack)
{
    const std::vector<AwayCase> cases = {
        {"hidden", [](HoverCursorTest&) { RoomObject("l/find")->SetVisible(false); }, true},
        {"another location current",
            [](HoverCursorTest& t) { t.Run("location.setCurrent(location.getIDByName('yard'))"); }, true},
        {"location unloaded", [](HoverCursorTest& t) { t.Run("location.unload(location.getIDByName('room'))"); },
            false},
        {"level cleared", [](HoverCursorTest&) { g_pLevelMan->Clear(); }, false},
    };
    for (const AwayCase& away : cases) {
        SCOPED_TRACE(away.name);
        Run("location.load('room'); location.load('yard'); location.setCurrent(location.getIDByName('room'))");
        Hover(300, 300);
        ASSERT_EQ(g_pLevelMan->GetHovered(), RoomObject("l/find"));
        ASSERT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));
        away.goAway(*this);
        m_app.Tick();
        EXPECT_EQ(Cursors().GetCursor(), nullptr);
        EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
        EXPECT_EQ(TakeLog(), away.leaveRuns ? "find-" : "");
        g_pLevelMan->Clear();
        m_app.Tick();
    }
}

// Its owner deletes a control without taking it out of the GUI first (the
// GUI's own removal deletes at the end of the frame, as above).
TEST_F(HoverCursorTest, AnObjectDeletedOutrightUnderThePointerGivesTheCursorBack)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
    auto* extra = new CGUIButton("extra");
    extra->SetPosition(Vector2(700, 600));
    extra->SetSize(Vector2(100, 100));
    extra->GetCursorProperty().Set("hand");
    ASSERT_TRUE(GUIObject("")->AttachChild(extra));
    Hover(700, 600);
    ASSERT_EQ(g_pGUIMan->GetHovered(), extra);
    ASSERT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));

    ASSERT_TRUE(GUIObject("")->DetachChild(extra));
    delete extra;
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
    m_app.Tick();
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("arrow"));
}

TEST_F(HoverCursorTest, ACursorSetSinceOrALockStaysWhenTheObjectGoes)
{
    // A script puts another cursor in the slot before the pack closes: the
    // closing does not take it away.
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
    Hover(300, 300);
    Cursors().SetCursor(Cursor("wait"));
    g_pGUIMan->Clear();
    m_app.Tick();
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("wait"));
    Cursors().SetCursor(nullptr);

    // While the cursor is locked, the object's going changes nothing, as
    // the pointer leaving it would not.
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
    Hover(300, 300);
    ASSERT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));
    Cursors().SetLocked(true);
    g_pGUIMan->Clear();
    m_app.Tick();
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));
    Cursors().SetLocked(false);
    Cursors().SetCursor(nullptr);

    // The cursor the object replaced is the one that comes back: here the
    // one a script had set before the pointer came.
    Cursors().SetCursor(Cursor("wait"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("closer"));
    Hover(300, 300);
    ASSERT_EQ(Cursors().GetActiveCursor(), Cursor("hand"));
    m_app.ClickLeft();
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursor("wait"));
}
