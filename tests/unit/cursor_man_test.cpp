// The cursor manager: the cursors file, the standard and object cursor
// slots, hovering objects, the system cursor and the saved state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CFileSystemSource.h"
#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/CCursorMan.h"
#include "scene/CSprite.h"
#include "support/RenderTestUtil.h"

namespace {

// The cursors file every test starts from: arrow is the default, so it is the active cursor after
// loading, and the NOTHING element adds no cursor, which is why the count is 2. The positions 5;6
// and 7;8 are where each cursor sits while it is not following the mouse.
const char* const kCursors = "<CURSORS default_cursor=\"arrow\"><LAYER>"
                             "<SPRITE name=\"arrow\" position=\"5;6\" size=\"32;32\" pivot=\"-16;16\"/>"
                             "<SPRITE name=\"hand\" position=\"7;8\" size=\"32;32\"/>"
                             "<NOTHING name=\"skipped\"/>"
                             "</LAYER></CURSORS>";

class CursorManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulated platform is reset and its message boxes cleared, so the counts and boxes a
        // test checks start from its own SetUp.
        sim::Reset();
        sim::ClearMessageBoxes();
        ASSERT_TRUE(rendertest::StartRenderer(m_folder, "fullscreen=\"0\""));
        // MoveMouse below uses both g_pInput and g_pGUIMan, so both are created before it runs.
        g_pInput = new CInput();
        g_pGUIMan = new CGUIMan();
        // The mouse is placed before the cursors load, so the first test can check that the
        // default cursor starts at this window point.
        MoveMouse(100, 200);
        ASSERT_TRUE(Cursors().LoadCursorsFromText(kCursors));
    }
    void TearDown() override
    {
        // Torn down in reverse order of creation; the globals go back to null so no later test
        // reaches a deleted object.
        delete g_pGUIMan;
        g_pGUIMan = nullptr;
        delete g_pInput;
        g_pInput = nullptr;
        rendertest::StopRenderer();
    }
    // The cursor manager is reached through g_pGUIMan, so it is usable only between SetUp and
    // TearDown.
    static CCursorMan& Cursors() { return g_pGUIMan->GetCursorMan(); }
    // Feeds a move the way the window would: the input learns the position first, then the cursor
    // manager reads it to move the active cursor.
    static void MoveMouse(int x, int y)
    {
        g_pInput->SetCursorPosition(x, y);
        g_pInput->OnMouseMove();
        Cursors().OnMouseMove();
    }
    // Where the camera puts the mouse at a window pixel.
    static Vector2 MousePoint(float x, float y) { return g_pRenderer->GetCamera()->ScreenToWorld(Vector2(x, y)); }
    // Win32's ShowCursor keeps a display counter and shows the cursor while it is 0 or above; the
    // simulation exposes that counter.
    static bool SystemCursorShown() { return sim::CursorCounter() >= 0; }

    rendertest::TempFolder m_folder{"cursor_man_test"};
};

} // namespace

TEST_F(CursorManTest, TheObjectCursorWinsAndEachCursorGetsItsPlaceBack)
{
    CGameObject* arrow = Cursors().FindCursor("arrow");
    CGameObject* hand = Cursors().FindCursor("hand");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Cursors().GetCursorCount(), 2u);
    EXPECT_EQ(Cursors().GetActiveCursor(), arrow);
    // The default cursor follows the mouse placed in SetUp, and because a cursor object is drawn
    // the system cursor is hidden.
    EXPECT_EQ(arrow->GetPosition(), MousePoint(100, 200));
    EXPECT_FALSE(SystemCursorShown());

    MoveMouse(300, 400);
    EXPECT_EQ(arrow->GetPosition(), MousePoint(300, 400));
    // The object cursor outranks the standard one: the hand takes the mouse point, and the arrow
    // it displaced goes back to its file position 5;6.
    Cursors().SetCursor(hand);
    EXPECT_EQ(Cursors().GetActiveCursor(), hand);
    EXPECT_EQ(hand->GetPosition(), MousePoint(300, 400));
    EXPECT_EQ(arrow->GetPosition(), Vector2(5, 6));

    MoveMouse(10, 20);
    // Emptying the object slot hands the mouse point back to the standard arrow, and the hand
    // returns to 7;8.
    Cursors().SetCursor(nullptr);
    EXPECT_EQ(Cursors().GetActiveCursor(), arrow);
    EXPECT_EQ(arrow->GetPosition(), MousePoint(10, 20));
    EXPECT_EQ(hand->GetPosition(), Vector2(7, 8));

    // No cursor object: the system cursor shows; leaving the window always
    // shows it, and coming back hides it again under a cursor object.
    Cursors().SetStandardCursor(nullptr);
    EXPECT_EQ(Cursors().GetActiveCursor(), nullptr);
    EXPECT_TRUE(SystemCursorShown());
    Cursors().SetStandardCursor(hand);
    EXPECT_FALSE(SystemCursorShown());
    // Both the input and the cursor manager hear of the leave, as the window would tell them.
    g_pInput->OnMouseLeave();
    Cursors().OnMouseLeave();
    EXPECT_TRUE(SystemCursorShown());
    MoveMouse(1, 1);
    Cursors().OnMouseEnter();
    EXPECT_FALSE(SystemCursorShown());

    // Hidden: neither the cursor object nor the system cursor inside.
    Cursors().SetVisible(false);
    // With the manager hidden, dropping the standard cursor must not bring the system cursor back;
    // only SetVisible(true) does.
    Cursors().SetStandardCursor(nullptr);
    EXPECT_FALSE(SystemCursorShown());
    Cursors().SetVisible(true);
    EXPECT_TRUE(SystemCursorShown());
    // Pins the total ShowCursor calls over the whole test, so a show or hide issued twice for one
    // change fails here.
    EXPECT_EQ(sim::ShowCursorCallCount(), 6);
}

TEST_F(CursorManTest, ACursorObjectThatEndsIsLetGoEvenAfterAnEarlyDeInit)
{
    CGameObject* arrow = Cursors().FindCursor("arrow");
    // Four rounds: the object is deleted with or without an earlier DoDeInit, from either slot.
    for (const bool earlyDeInit : {false, true}) {
        for (const bool standard : {false, true}) {
            auto* object = new CGameObject("gone");
            if (earlyDeInit)
                object->DoDeInit();
            if (standard)
                Cursors().SetStandardCursor(object);
            else
                Cursors().SetCursor(object);
            ASSERT_EQ(Cursors().GetActiveCursor(), object);
            // Deleting the object must clear whichever slot held it: from the object slot the
            // standard arrow takes over, from the standard slot nothing is left because the object
            // slot was already empty.
            delete object;
            CGameObject* const left = standard ? nullptr : arrow;
            EXPECT_EQ(Cursors().GetCursor(), nullptr) << earlyDeInit << standard;
            EXPECT_EQ(Cursors().GetStandardCursor(), left) << earlyDeInit << standard;
            EXPECT_EQ(Cursors().GetActiveCursor(), left) << earlyDeInit << standard;
            // Puts the arrow back as the standard cursor so the next round starts as SetUp left
            // it.
            Cursors().SetStandardCursor(arrow);
        }
    }
}

TEST_F(CursorManTest, HoveredObjectsShowTheirCursorUnlessLocked)
{
    CGameObject* arrow = Cursors().FindCursor("arrow");
    CGameObject* hand = Cursors().FindCursor("hand");
    CSprite boat("boat");
    // A cursor name on an object resolves to the loaded cursor object of that name.
    boat.GetCursorProperty().Set("hand");
    EXPECT_EQ(boat.GetCursorObject(), hand);
    CSprite rock("rock");
    // A name that no cursor has is not kept: the property reads back empty.
    rock.GetCursorProperty().Set("nothing");
    EXPECT_EQ(rock.GetCursorProperty().Get(), "");

    // Hovering makes the object's cursor the active one; leaving restores the standard arrow.
    boat.OnMouseEnter();
    EXPECT_EQ(Cursors().GetActiveCursor(), hand);
    boat.OnMouseLeave();
    EXPECT_EQ(Cursors().GetActiveCursor(), arrow);

    // While locked, hovering changes nothing; the lock is lifted again so the steps below behave
    // as usual.
    Cursors().SetLocked(true);
    boat.OnMouseEnter();
    EXPECT_EQ(Cursors().GetActiveCursor(), arrow);
    boat.OnMouseLeave();
    Cursors().SetLocked(false);

    // An object cursor that goes away empties the slot.
    {
        // A sprite can itself be the object cursor; at the end of this block its destructor runs,
        // and that must empty the slot.
        CSprite scripted("scripted");
        Cursors().SetCursor(&scripted);
        EXPECT_EQ(Cursors().GetActiveCursor(), &scripted);
    }
    EXPECT_EQ(Cursors().GetCursor(), nullptr);
    EXPECT_EQ(Cursors().GetActiveCursor(), arrow);
}

TEST_F(CursorManTest, ALaterCursorOfTheSameNameReplacesTheEarlierOne)
{
    // Two sprites share the name a: the second one loaded is kept and the first dropped, so there
    // is one cursor, 2;2 in size, and it is the default.
    ASSERT_TRUE(Cursors().LoadCursorsFromText("<C default_cursor=\"a\"><LAYER>"
                                              "<SPRITE name=\"a\" size=\"1;1\"/><SPRITE name=\"a\" size=\"2;2\"/>"
                                              "</LAYER></C>"));
    EXPECT_EQ(Cursors().GetCursorCount(), 1u);
    EXPECT_EQ(Cursors().FindCursor("a")->GetSize(), Vector2(2, 2));
    EXPECT_EQ(Cursors().GetActiveCursor(), Cursors().FindCursor("a"));
}

TEST_F(CursorManTest, CursorsFilesThatCannotServeFailStartUp)
{
    // Start-up ends on each, and the author is told which file to mend.
    const std::pair<const char*, const char*> failures[] = {
        {"", "Error parsing Cursors/Cursors.xml"},
        {"<C><LAYER>", "Error parsing Cursors/Cursors.xml"},
        {"<C><OTHER/></C>", "No LAYER in Cursors/Cursors.xml"},
        {"<!-- only a comment -->", "Error parsing Cursors/Cursors.xml"},
    };
    // Each text must return false and raise exactly one message box naming the file; the boxes are
    // cleared first so the count is per text.
    for (const auto& [text, message] : failures) {
        sim::ClearMessageBoxes();
        EXPECT_FALSE(Cursors().LoadCursorsFromText(text)) << text;
        ASSERT_EQ(sim::MessageBoxes().size(), 1u) << text;
        EXPECT_EQ(sim::MessageBoxes()[0].text, message) << text;
    }
    sim::ClearMessageBoxes();
    // A default name that no cursor has does not fail the load; it only leaves no active cursor.
    ASSERT_TRUE(Cursors().LoadCursorsFromText("<C default_cursor=\"missing\"><LAYER/></C>"));
    EXPECT_EQ(Cursors().GetActiveCursor(), nullptr);

    CStore store;
    // Init reads through the global store, here a local one over the test folder; g_pStore is
    // reset at the end because store dies with the test.
    g_pStore = &store;
    store.AddSource(new CFileSystemSource(m_folder.Path().string()));
    // Before the file exists, Init fails with a single message box.
    EXPECT_FALSE(Cursors().Init());
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Cursor.xml not found");
    // Once Cursors/Cursors.xml is written into the folder, the same Init succeeds and loads both
    // cursors.
    m_folder.Write("Cursors/Cursors.xml", kCursors);
    EXPECT_TRUE(Cursors().Init());
    EXPECT_EQ(Cursors().GetCursorCount(), 2u);
    g_pStore = nullptr;
}

TEST_F(CursorManTest, TheRecordRestoresCursorsFlagsAndSlots)
{
    // A sprite that is not among the loaded cursors.
    CSprite stranger("stranger");
    Cursors().SetStandardCursor(Cursors().FindCursor("hand"));
    Cursors().SetCursor(Cursors().FindCursor("arrow"));
    Cursors().SetLocked(true);
    Cursors().SetVisible(false);
    CMemoryStream stream(nullptr, 0, 256);
    // This record holds the hand as the standard cursor, the arrow as the object cursor, and both
    // flags.
    ASSERT_TRUE(Cursors().Save(&stream));

    // A second record whose object cursor lies outside the loaded cursors.
    Cursors().SetCursor(&stranger);
    CMemoryStream strangerStream(nullptr, 0, 256);
    ASSERT_TRUE(Cursors().Save(&strangerStream));

    // A fresh manager, so everything it ends with comes from the record: the cursors themselves,
    // both slots and both flags.
    CCursorMan restored;
    stream.Seek(0, 0);
    ASSERT_TRUE(restored.Load(&stream));
    EXPECT_EQ(restored.GetCursorCount(), 2u);
    EXPECT_EQ(restored.GetStandardCursor(), restored.FindCursor("hand"));
    EXPECT_EQ(restored.GetCursor(), restored.FindCursor("arrow"));
    EXPECT_TRUE(restored.IsLocked());
    EXPECT_FALSE(restored.IsVisible());
    // The hand fills the standard slot, but the arrow, being the object cursor, is active, so the
    // hand sits at its file position.
    EXPECT_EQ(restored.FindCursor("hand")->GetPosition(), Vector2(7, 8));

    strangerStream.Seek(0, 0);
    // An object cursor outside the cursor list is not restored: its slot comes back empty and the
    // standard hand is active.
    ASSERT_TRUE(restored.Load(&strangerStream));
    EXPECT_EQ(restored.GetCursor(), nullptr);
    EXPECT_EQ(restored.GetActiveCursor(), restored.FindCursor("hand"));

    // Every shortened record fails.
    for (u32 size = 0; size < stream.GetSize(); size += 7) {
        // Every length below the full record, in steps of 7 (0, 7, 14 and on), is read as a record
        // cut short, and each must make Load fail.
        CMemoryStream cut(stream.GetBuffer(), size, 64);
        EXPECT_FALSE(restored.Load(&cut)) << size;
    }
    // Empties the object slot before stranger, a local, is destroyed.
    Cursors().SetCursor(nullptr);
}
