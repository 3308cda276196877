// The container controls: scroll bar, scrollable window, list box and
// layout window: their arithmetic, input, XML and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CMemoryStream.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "gui/CGUIButton.h"
#include "gui/CGUILabel.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIMan.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIControlFactory.h"
#include "render/CMaterial.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "support/GUITestUtil.h"

extern "C" {
#include <lua.h>
}

namespace {

// Fixture for the direct tests. Controls come from the tag factory, Lua runs in the state the
// GUIApp brings up, and a control's Save record can be read back into a fresh control of the same
// tag. m_app is built per test, so Lua globals and registered functions last only for one test.
class GUIContainersTest : public testing::Test {
protected:
    // Builds a control of the tag through the GUI factory and hands it back as T.
    template <typename T>
    std::unique_ptr<T> Make(const std::string& tag)
    {
        std::unique_ptr<CGameObject> object = CreateGUIControl(tag);
        EXPECT_NE(object, nullptr) << tag;
        // static_cast checks nothing, so T must be the class the tag makes, as in
        // Make<CGUIListBox>("LISTBOX"). If the factory returns null, the EXPECT above reports it
        // and the caller gets a null pointer.
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

    // ASSERT_TRUE inside a helper only leaves the helper, so a failing script is reported but the
    // calling test carries on.
    static void Lua(const std::string& text) { ASSERT_TRUE(g_pLuaMan->ExecuteString(text)) << text; }
    // Returns the expression's value as text, so tests compare against strings such as "2", "nil",
    // "true" or the name a handler stored.
    static std::string Value(const std::string& expression) { return apptest::LuaValue(expression); }

    // Saves the object into a memory stream that starts with no buffer, then copies out exactly
    // GetSize bytes from the buffer's start. The vector can then be cut or patched for the failure
    // tests.
    static std::vector<u8> Record(CGameObject& object)
    {
        CMemoryStream stream(nullptr, 0, 64);
        EXPECT_TRUE(object.Save(&stream));
        return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }

    // Loads the record into a new control of the tag; null when it fails.
    template <typename T>
    std::unique_ptr<T> Loaded(const std::string& tag, const std::vector<u8>& bytes)
    {
        // A fresh control of the tag reads the record, so nothing left from the saved one can make
        // the comparison pass.
        auto control = Make<T>(tag);
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        // The round trip goes through Deserialize, while EveryTruncationFails calls Load. A failed
        // read yields null, which lets the damaged-record checks use EXPECT_EQ(..., nullptr).
        if (!control->Deserialize(&stream))
            return nullptr;
        // The whole record must be consumed. Bytes left over would mean the reader takes less than
        // the writer wrote, even if the fields it did read look right.
        EXPECT_EQ(stream.GetRemaining(), 0u);
        return control;
    }

    // Every shortened copy of the record fails to load, without a crash.
    template <typename T>
    void EveryTruncationFails(const std::string& tag, const std::vector<u8>& bytes)
    {
        // Tries every strict prefix, from the empty stream up to one byte short, so a record of n
        // bytes gives n separate loads.
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A new control for each cut, so a control left half filled by one failed load cannot
            // affect the next.
            auto control = Make<T>(tag);
            // The stream sees only the first length bytes of the same buffer. Nothing is copied.
            CMemoryStream stream(bytes.data(), static_cast<u32>(length), 64);
            EXPECT_FALSE(control->Load(&stream)) << tag << " cut at " << length;
        }
    }

    // Parses the text into a document. A parse error is reported, but the document is still
    // returned, and its RootElement may then be null.
    static std::unique_ptr<TiXmlDocument> Xml(const std::string& text)
    {
        auto document = std::make_unique<TiXmlDocument>();
        document->Parse(text.c_str());
        EXPECT_FALSE(document->Error()) << text;
        return document;
    }

    // The application the fixture's tests run in, named after this test file.
    guitest::GUIApp m_app{"gui_containers_test"};
};

// The box around an object's rectangle in world coordinates.
RectF Box(const CGameObject* object)
{
    // Maps the four corners of the local rectangle through the world matrix and keeps their
    // extents. With all four corners, a turned or flipped object still gives its true box.
    const RectF& r = object->GetLocalRect();
    const Vector2 corners[] = {Vector2(r.left, r.top), Vector2(r.right, r.bottom), Vector2(r.left, r.bottom),
        Vector2(r.right, r.top)};
    // Starts as an inverted box, so the first Extend replaces both corners. The second field ends
    // as the smallest y and the fourth as the largest.
    RectF box(1e9f, 1e9f, -1e9f, -1e9f);
    for (const Vector2& corner : corners)
        box.Extend(corner * object->GetWorldMatrix());
    return box;
}

// A bar 120 long with 10-unit arrows: a track of 100 over the range 0..100.
std::unique_ptr<CGUIScrollBar> TrackBar()
{
    // Pivot (-60, -5) on a 120 x 10 size puts the local rectangle at (0, 0, 120, 10). The default
    // 10-wide arrows then sit at 0..10 and 110..120, and the track runs from 10 to 110.
    auto bar = std::make_unique<CGUIScrollBar>("bar");
    bar->SetPivot(Vector2(-60.0f, -5.0f));
    bar->SetSize(Vector2(120.0f, 10.0f));
    // Refresh makes the new size take effect in the rectangle and the parts before a test measures
    // them.
    bar->Refresh();
    return bar;
}

} // namespace

// Each tag must come out the same from all four creation paths: the GUI factory by tag and by type
// ID, and the game object factory by tag and by type ID.
TEST_F(GUIContainersTest, FactoryMakesTheContainers)
{
    struct Case {
        const char* tag;
        i32 typeId;
        u32 mask;
    };
    const Case cases[] = {
        {"SCROLLBAR", TypeIdScrollBar, 0x20000 | 0x200},
        {"LISTBOX", TypeIdListBox, 0x40000 | 0x200},
        {"SCROLLABLEWINDOW", TypeIdScrollableWindow, 0x100000 | 0x10000 | 0x200},
        {"LAYOUTWINDOW", TypeIdLayoutWindow, 0x200000 | 0x100000 | 0x10000 | 0x200},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGameObject> made[] = {CreateGUIControl(c.tag), CreateGUIControlByTypeId(c.typeId),
            CreateGameObjectByTag(c.tag), CreateGameObjectByTypeId(c.typeId)};
        for (const std::unique_ptr<CGameObject>& object : made) {
            ASSERT_NE(object, nullptr) << c.tag;
            EXPECT_EQ(object->GetTypeId(), c.typeId);
            EXPECT_EQ(object->GetTypeName(), c.tag);
            // Bits 0x11 are cleared before comparing, so the test fixes every other bit of the
            // class mask and leaves those two free.
            EXPECT_EQ(object->GetClassMask() & ~0x11u, c.mask) << c.tag;
        }
    }
}

// ------------------------------------------------------------- scroll bar

TEST_F(GUIContainersTest, ScrollBarSettersKeepTheRange)
{
    // Each case starts a new bar from raw values, writes one property through its setter, and
    // checks all four values that result.
    struct Case {
        const char* what;
        float min, max, value, large;
        const char* set;
        float to;
        float wantMin, wantMax, wantValue, wantLarge;
    };
    // "max below min": a max of -5 pulls min and value down to -5, and the large change drops to
    // the empty range, 0. "max shrinks the large change": a max of 30 leaves a range of 30, so a
    // large change of 80 and a value of 50 both become 30.
    const Case cases[] = {
        {"max below min", 0, 100, 50, 10, "max", -5, -5, -5, -5, 0},
        {"min above max", 0, 100, 50, 10, "min", 150, 150, 150, 150, 0},
        {"large change below 1", 0, 100, 50, 10, "large", 0.5f, 0, 100, 50, 1},
        {"large change above the range", 0, 100, 50, 10, "large", 500, 0, 100, 50, 100},
        {"value above max", 0, 100, 50, 10, "value", 150, 0, 100, 100, 10},
        {"value below min", 20, 100, 50, 10, "value", -7, 20, 100, 20, 10},
        {"max shrinks the large change", 0, 100, 50, 80, "max", 30, 0, 30, 30, 30},
    };
    for (const Case& c : cases) {
        auto bar = TrackBar();
        // SetValue writes without the setter rules, so the starting state does not depend on the
        // order of these four writes. Through Set, for example, a value written before max could
        // be clamped.
        bar->GetMinProperty().SetValue(c.min);
        bar->GetMaxProperty().SetValue(c.max);
        bar->GetValueProperty().SetValue(c.value);
        bar->GetLargeChangeProperty().SetValue(c.large);
        const std::string set = c.set;
        // Any name other than min, max or large falls through to the value property.
        CFloatProperty& property = set == "min" ? bar->GetMinProperty()
            : set == "max"                      ? bar->GetMaxProperty()
            : set == "large"                    ? bar->GetLargeChangeProperty()
                                                : bar->GetValueProperty();
        // Set applies the rules that the expected columns describe.
        property.Set(c.to);
        EXPECT_EQ(bar->GetMin(), c.wantMin) << c.what;
        EXPECT_EQ(bar->GetMax(), c.wantMax) << c.what;
        EXPECT_EQ(bar->GetValue(), c.wantValue) << c.what;
        EXPECT_EQ(bar->GetLargeChange(), c.wantLarge) << c.what;
    }

    // The arrows are at most (length - 5) / 2 wide.
    auto bar = std::make_unique<CGUIScrollBar>("");
    bar->SetSize(Vector2(100.0f, 10.0f));
    bar->GetBtnSizeProperty().Set(60.0f);
    EXPECT_EQ(bar->GetBtnSize(), 47.5f);
    bar->GetBtnSizeProperty().Set(3.0f);
    EXPECT_EQ(bar->GetBtnSize(), 3.0f);
}

// Checks where the arrows and slider land in the bar's local space for several ranges, values and
// large changes.
TEST_F(GUIContainersTest, ScrollBarPlacesArrowsAndSlider)
{
    auto bar = TrackBar();
    // Local rectangle (0, 0, 120, 10): arrows at both ends.
    EXPECT_EQ(Box(bar->GetLeftButton()), RectF(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ(Box(bar->GetRightButton()), RectF(110.0f, 0.0f, 120.0f, 10.0f));

    struct Case {
        float min, max, value, large;
        RectF slider;
    };
    // The cases follow this rule, with a track from 10 to 110: start = 10 + (value - min) / (max -
    // min) * 100, and length = large / (max - min) * 100, capped at the track. For example, value
    // 45 with large 50 gives 55..105, and -50..50 with value 0 and large 25 gives 60..85. The
    // start is not capped, so value 100 lands at 110..120.
    const Case cases[] = {
        {0, 100, 0, 10, RectF(10, 0, 20, 10)},
        {0, 100, 90, 10, RectF(100, 0, 110, 10)},
        {0, 100, 45, 50, RectF(55, 0, 105, 10)},
        {0, 100, 100, 10, RectF(110, 0, 120, 10)}, // pushed past the right arrow
        {0, 0.0001f, 0, 1, RectF(10, 0, 110, 10)}, // no range: the whole track at its left
        {0, 100, 0, 400, RectF(10, 0, 110, 10)},   // a slider longer than the track stops at it
        {-50, 50, 0, 25, RectF(60, 0, 85, 10)},
    };
    for (const Case& c : cases) {
        bar->GetMinProperty().SetValue(c.min);
        bar->GetMaxProperty().SetValue(c.max);
        bar->GetValueProperty().SetValue(c.value);
        bar->GetLargeChangeProperty().SetValue(c.large);
        // The values above went in raw, so UpdateSlider is called to place the slider from them.
        bar->UpdateSlider();
        EXPECT_EQ(Box(bar->GetSlider()), c.slider) << c.value << " of " << c.min << ".." << c.max;
    }

    // A new length keeps the right arrow at the right end.
    bar->SetPivot(Vector2(-100.0f, -5.0f));
    bar->SetSize(Vector2(200.0f, 10.0f));
    EXPECT_EQ(Box(bar->GetRightButton()), RectF(190.0f, 0.0f, 200.0f, 10.0f));
}

// Arrow clicks step the value and run the on-value-changed handler with the bar's ID in place of
// {0}.
TEST_F(GUIContainersTest, ScrollBarArrowsStepAndRunTheHandler)
{
    auto bar = TrackBar();
    bar->SetId(7);
    bar->GetOnValueChangedProperty().Set("calls = (calls or 0) + 1; last = '{0} {0}'");
    // 95 passes the setter, which clamps only to max. The next right click then gives 90, because
    // an arrow step stops at max - large change (100 - 10).
    bar->GetValueProperty().Set(95.0f);
    // The count is reset after the Set so that only the two clicks are counted.
    Lua("calls = 0");
    bar->OnPartEvent(bar->GetRightButton(), ChildEventClick, Vector2());
    EXPECT_EQ(bar->GetValue(), 90.0f);
    // The left arrow steps by a small change of 1, so 90 becomes 89.
    bar->OnPartEvent(bar->GetLeftButton(), ChildEventClick, Vector2());
    EXPECT_EQ(bar->GetValue(), 89.0f);
    EXPECT_EQ(Value("calls"), "2");
    EXPECT_EQ(Value("last"), "7 {0}");

    // At the minimum a left click keeps the value and still tells.
    bar->GetValueProperty().Set(0.0f);
    Lua("calls = 0");
    // The value cannot go below 0, yet the handler still runs once.
    bar->OnPartEvent(bar->GetLeftButton(), ChildEventClick, Vector2());
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(Value("calls"), "1");

    // A click on the track does nothing; range changes and disabled handlers run nothing.
    bar->GetValueProperty().Set(40.0f);
    Lua("calls = 0");
    // OnClick on the bar itself, outside its parts, neither moves the value nor runs the handler.
    bar->OnClick(1);
    bar->GetMaxProperty().Set(20.0f);
    EXPECT_EQ(bar->GetValue(), 20.0f);
    // With Lua handlers turned off, a value change runs nothing.
    bar->SetLuaHandlersEnabled(false);
    bar->GetValueProperty().Set(5.0f);
    EXPECT_EQ(Value("calls"), "0");
}

// Mouse down on the slider starts a drag, each move sets the value from the cursor's travel, and
// mouse up ends the drag. With a track of 100 over a range of 100, one unit of travel is one unit
// of value.
TEST_F(GUIContainersTest, ScrollBarDragFollowsTheCursorAlongTheTrack)
{
    struct Case {
        const char* what;
        float startValue;
        float dx;
        float want;
    };
    // Worked cases: 0 + 50 gives 50. 50 - 25 gives 25. 0 + 100 would be 100 but stops at 100 - 10
    // = 90. 30 - 80 would be -50 but stops at min, 0.
    const Case cases[] = {
        {"middle", 0, 50, 50},
        {"a quarter back", 50, -25, 25},
        {"whole track to the right stops at max - large_change", 0, 100, 90},
        {"past the left end stops at min", 30, -80, 0},
        {"no movement", 30, 0, 30},
    };
    for (const Case& c : cases) {
        auto bar = TrackBar();
        bar->GetValueProperty().Set(c.startValue);
        // The mouse positions are in the bar's local space, and only the difference between the
        // down and move points counts.
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseDown, Vector2(20.0f, 5.0f));
        EXPECT_TRUE(bar->IsDragging());
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseMove, Vector2(20.0f + c.dx, 5.0f));
        EXPECT_FLOAT_EQ(bar->GetValue(), c.want) << c.what;
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseUp, Vector2(20.0f + c.dx, 5.0f));
        EXPECT_FALSE(bar->IsDragging());
        // Moves after the release change nothing.
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseMove, Vector2(0.0f, 5.0f));
        EXPECT_FLOAT_EQ(bar->GetValue(), c.want) << c.what;
    }

    // A track of no length leaves the value alone.
    for (float btnSize : {60.0f, 65.0f}) {
        auto bar = TrackBar();
        bar->GetBtnSizeProperty().SetValue(btnSize);
        bar->GetValueProperty().Set(30.0f);
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseDown, Vector2(20.0f, 5.0f));
        bar->OnPartEvent(bar->GetSlider(), ChildEventMouseMove, Vector2(70.0f, 5.0f));
        EXPECT_EQ(bar->GetValue(), 30.0f) << btnSize;
    }
}

// Reads a scroll bar from XML whose INTERNAL children named btnleft, btnright and btnslider become
// its parts. The extra button named 'other' does not stop the load.
TEST_F(GUIContainersTest, ScrollBarLoadsItsPartsFromXmlAndRecords)
{
    const std::string parts = "<INTERNAL><BUTTON name='btnleft' size='7;7'/><BUTTON name='btnright'/>"
                              "<BUTTON name='btnslider' hint_text='drag'/><BUTTON name='other'/></INTERNAL>";
    auto document = Xml("<SCROLLBAR name='s' max='100' value='150' size='120;10'>" + parts + "</SCROLLBAR>");
    auto bar = Make<CGUIScrollBar>("SCROLLBAR");
    ASSERT_TRUE(bar->LoadXml(document->RootElement()));
    EXPECT_EQ(bar->GetObjectName(), "s");
    EXPECT_EQ(bar->GetLeftButton()->GetObjectName(), "btnleft");
    EXPECT_EQ(bar->GetSlider()->GetShownHintText(), u"drag");
    EXPECT_EQ(bar->GetValue(), 150.0f) << "loading stores values without the setters";

    // In order, these fail for: no INTERNAL section, a label where the btnleft button should be,
    // and a root tag that is not SCROLLBAR. An empty INTERNAL is enough for SCROLLBAR, as the
    // windows' XML below shows.
    const char* failing[] = {
        "<SCROLLBAR name='s'/>",
        "<SCROLLBAR><INTERNAL><LABEL name='btnleft'/></INTERNAL></SCROLLBAR>",
        "<BUTTON><INTERNAL/></BUTTON>",
    };
    for (const char* text : failing) {
        auto failed = Make<CGUIScrollBar>("SCROLLBAR");
        EXPECT_FALSE(failed->LoadXml(Xml(text)->RootElement())) << text;
    }

    // The record must carry the value, the handler text, the part names and the slider's hint.
    bar->GetValueProperty().Set(42.0f);
    bar->GetOnValueChangedProperty().Set("x = 1");
    const std::vector<u8> bytes = Record(*bar);
    auto copy = Loaded<CGUIScrollBar>("SCROLLBAR", bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetValue(), 42.0f);
    EXPECT_EQ(copy->GetOnValueChangedProperty().Get(), "x = 1");
    EXPECT_EQ(copy->GetLeftButton()->GetObjectName(), "btnleft");
    EXPECT_EQ(copy->GetSlider()->GetShownHintText(), u"drag");
    EveryTruncationFails<CGUIScrollBar>("SCROLLBAR", bytes);
}

// ------------------------------------------------------ scrollable window

TEST_F(GUIContainersTest, ScrollableWindowSizesAndBarWidths)
{
    // A width of 10 is raised to 20, twice the 10-wide bars.
    auto window = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
    window->GetSizeProperty().Set(Vector2(10.0f, 300.0f));
    EXPECT_EQ(window->GetSize(), Vector2(20.0f, 300.0f));
    EXPECT_EQ(window->GetScrollWidth(), 10.0f);

    window->GetSizeProperty().Set(Vector2(200.0f, 100.0f));
    // Each pair is {asked, stored} for a 200 x 100 window. The stored scroll width stays between
    // 10 and half the smaller side: 80 becomes 50, 4 becomes 10, and 30 stays 30.
    const float widths[][2] = {{80, 50}, {4, 10}, {30, 30}};
    for (const auto& w : widths) {
        window->GetScrollWidthProperty().Set(w[0]);
        EXPECT_EQ(window->GetScrollWidth(), w[1]) << w[0];
    }

    window->GetScrollWidthProperty().Set(10.0f);
    // An arrow size below 10 is raised to 10 and passed to both bars.
    window->GetScrollBtnSizeProperty().Set(4.0f);
    EXPECT_EQ(window->GetScrollBtnSize(), 10.0f);
    EXPECT_EQ(window->GetHorizontalBar()->GetBtnSize(), 10.0f);
    EXPECT_EQ(window->GetVerticalBar()->GetBtnSize(), 10.0f);
    // Disabling the window disables both bars but leaves the content enabled.
    window->GetEnabledProperty().Set(false);
    EXPECT_FALSE(window->GetHorizontalBar()->IsEnabled());
    EXPECT_FALSE(window->GetVerticalBar()->IsEnabled());
    EXPECT_TRUE(window->GetContent()->IsEnabled());
}

// Content size, scroll position, the two bars and the content's place must stay in step, whichever
// side changes.
TEST_F(GUIContainersTest, ScrollableWindowContentAndBarsMoveTogether)
{
    auto window = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
    window->SetPivot(Vector2(-150.0f, 100.0f)); // position = upper-left corner
    // A new size reaches the rectangle at the next Refresh.
    window->GetSizeProperty().Set(Vector2(300.0f, 200.0f));
    window->Refresh();
    // With an 800-high content in a 300 x 200 window, the scroll size is content minus window, (0,
    // 600). The view is the window less one bar width, 290 x 190, and that view height is the
    // vertical bar's large change.
    window->GetContentSizeProperty().Set(Vector2(300.0f, 800.0f));
    EXPECT_EQ(window->GetScrollSize(), Vector2(0.0f, 600.0f));
    EXPECT_EQ(window->GetVerticalBar()->GetLargeChange(), 190.0f);
    EXPECT_EQ(window->GetViewSize(), Vector2(290.0f, 190.0f));
    // The content's upper-left corner sits on the window's.
    EXPECT_EQ(Box(window->GetContent()), RectF(0.0f, -800.0f, 300.0f, 0.0f));

    // The content moves up by the scroll position, so its box shifts from -800..0 to -650..150.
    // The bar's value follows.
    window->GetScrollPositionProperty().Set(Vector2(0.0f, 150.0f));
    EXPECT_EQ(Box(window->GetContent()), RectF(0.0f, -650.0f, 300.0f, 150.0f));
    EXPECT_EQ(window->GetVerticalBar()->GetValue(), 150.0f);

    // Beyond the range the content follows the position; the bar stops at its max.
    window->GetScrollPositionProperty().Set(Vector2(0.0f, 5000.0f));
    EXPECT_EQ(window->GetContent()->GetPosition(), Vector2(0.0f, 5000.0f));
    EXPECT_EQ(window->GetVerticalBar()->GetValue(), 800.0f);

    // The window follows its bar on move and release, not on click.
    window->GetScrollPositionProperty().Set(Vector2(0.0f, 0.0f));
    CGUIScrollBar* bar = window->GetVerticalBar();
    bar->GetValueProperty().Set(300.0f);
    window->OnChildEvent(bar, ChildEventClick);
    EXPECT_EQ(window->GetScrollPosition(), Vector2(0.0f, 0.0f));
    window->OnChildEvent(bar, ChildEventMouseUp);
    EXPECT_EQ(window->GetScrollPosition(), Vector2(0.0f, 300.0f));
    EXPECT_EQ(window->GetContent()->GetPosition(), Vector2(0.0f, 300.0f));
    // An arrow click reaches the window through the bar at the release.
    bar->OnPartEvent(bar->GetRightButton(), ChildEventClick, Vector2());
    bar->OnPartEvent(bar->GetRightButton(), ChildEventMouseUp, Vector2());
    EXPECT_EQ(window->GetScrollPosition(), Vector2(0.0f, 301.0f));

    // Without a vertical bar the horizontal one runs the whole width.
    bar->SetVisible(false);
    window->GetContentSizeProperty().Set(Vector2(1000.0f, 800.0f));
    EXPECT_EQ(window->GetHorizontalBar()->GetSize(), Vector2(300.0f, 10.0f));
    // The horizontal bar's large change also becomes the whole 300 width.
    EXPECT_EQ(window->GetHorizontalBar()->GetLargeChange(), 300.0f);
}

// The window's local rectangle is (0, -100)..(100, 0), and a 200 x 200 child hangs from the
// content's corner. A point hits content only when it is inside both the child and the window, and
// the 10-wide bars win at the right and bottom edges.
TEST_F(GUIContainersTest, ScrollableWindowHitsContentOnlyInsideItself)
{
    auto window = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
    window->SetPivot(Vector2(-50.0f, 50.0f));
    window->GetSizeProperty().Set(Vector2(100.0f, 100.0f));
    window->Refresh();
    window->GetContentSizeProperty().Set(Vector2(400.0f, 400.0f));
    auto child = std::make_unique<CGUIControl>("child");
    child->SetPivot(Vector2(-100.0f, 100.0f));
    child->SetSize(Vector2(200.0f, 200.0f));
    CGUIControl* inside = child.get();
    // Linking into the window puts the child into the content, not among the window's own
    // children.
    ASSERT_TRUE(window->Link(child.release()));
    EXPECT_EQ(inside->GetParent(), window->GetContent());
    // Placed at (0, 0) in the content, the child's upper-left corner sits on the content's corner.
    inside->SetPosition(Vector2(0.0f, 0.0f));

    struct Case {
        Vector2 point;
        CGameObject* want;
    };
    const Case cases[] = {
        {Vector2(20.0f, -20.0f), inside},
        {Vector2(150.0f, -20.0f), nullptr},                 // the child, outside the window
        {Vector2(95.0f, -50.0f), window->GetVerticalBar()}, // the bar's track
        {Vector2(50.0f, -97.0f), window->GetHorizontalBar()},
    };
    for (const Case& c : cases) {
        std::vector<CGameObject*> hits;
        // CollectObjectsAt gathers every object under the point with the front one last. The test
        // checks that it and FindObjectAt agree on the front object.
        window->CollectObjectsAt(c.point, hits);
        CGameObject* front = hits.empty() ? nullptr : hits.back();
        EXPECT_EQ(front, c.want) << c.point.x << ";" << c.point.y;
        EXPECT_EQ(window->FindObjectAt(c.point), c.want) << c.point.x << ";" << c.point.y;
    }
    // Scrolled by 50 the child's far part comes into view.
    window->GetScrollPositionProperty().Set(Vector2(50.0f, 0.0f));
    EXPECT_EQ(window->FindObjectAt(Vector2(20.0f, -20.0f)), inside);
    EXPECT_EQ(Box(inside).left, -50.0f);
}

// In the window XML, INTERNAL holds the two bars and the content window. The IMAGE outside
// INTERNAL becomes one of the window's own children.
TEST_F(GUIContainersTest, ScrollableWindowXmlAndRecord)
{
    const std::string internal = "<INTERNAL><SCROLLBAR name='hscroll'><INTERNAL/></SCROLLBAR>"
                                 "<SCROLLBAR name='vscroll'><INTERNAL/></SCROLLBAR>"
                                 "<WINDOW name='content'><LABEL name='a'/></WINDOW></INTERNAL>";
    auto document = Xml("<SCROLLABLEWINDOW name='w' size='300;200' content_size='300;800' scroll_position='0;100'>"
        + internal + "<IMAGE name='own'/></SCROLLABLEWINDOW>");
    auto window = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
    auto old = std::make_unique<CGUILabel>("old");
    window->GetContent()->AttachChild(old.release());
    ASSERT_TRUE(window->LoadXml(document->RootElement()));
    ASSERT_EQ(window->GetContent()->GetChildren().size(), 1u) << "the old content goes first";
    EXPECT_EQ(window->GetContent()->GetChildren()[0]->GetObjectName(), "a");
    EXPECT_NE(window->FindChild("own"), nullptr);
    // scroll_position sets the bar's value to 100, and content_size sets its max to 800.
    EXPECT_EQ(window->GetVerticalBar()->GetValue(), 100.0f);
    EXPECT_EQ(window->GetVerticalBar()->GetMax(), 800.0f);

    // These fail: no INTERNAL at all, and an INTERNAL with only an hscroll bar that has no
    // INTERNAL of its own.
    for (const char* text : {"<SCROLLABLEWINDOW/>",
             "<SCROLLABLEWINDOW><INTERNAL><SCROLLBAR name='hscroll'/></INTERNAL></SCROLLABLEWINDOW>"}) {
        auto failed = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
        EXPECT_FALSE(failed->LoadXml(Xml(text)->RootElement())) << text;
    }

    // The record must restore the scroll position, the bar's value, the content's child and the
    // content's offset.
    const std::vector<u8> bytes = Record(*window);
    auto copy = Loaded<CGUIScrollableWindow>("SCROLLABLEWINDOW", bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScrollPosition(), Vector2(0.0f, 100.0f));
    EXPECT_EQ(copy->GetVerticalBar()->GetValue(), 100.0f);
    EXPECT_NE(copy->GetContent()->FindChild("a"), nullptr);
    EXPECT_EQ(copy->GetContent()->GetPosition(), window->GetContent()->GetPosition());
    EveryTruncationFails<CGUIScrollableWindow>("SCROLLABLEWINDOW", bytes);
}

// ---------------------------------------------------------------- list box

namespace {
// A 100 x 100 list box whose upper-left corner is at the origin, with the given number of
// one-letter items 'a', 'b', 'c' and so on.
std::unique_ptr<CGUIListBox> FilledListBox(int count)
{
    auto list = std::make_unique<CGUIListBox>("list");
    list->SetPivot(Vector2(-50.0f, 50.0f));
    list->GetSizeProperty().Set(Vector2(100.0f, 100.0f));
    list->Refresh();
    for (int i = 0; i < count; ++i)
        list->AddItem(WString(1, static_cast<char16_t>(u'a' + i)));
    return list;
}
} // namespace

// Items are labels stacked downward in the content, each the item height tall. The bar on the
// right scrolls from 0 to the content height.
TEST_F(GUIContainersTest, ListBoxStacksItems)
{
    auto list = Make<CGUIListBox>("LISTBOX");
    EXPECT_EQ(list->GetItemHeightProperty().Get(), 20.0f);
    EXPECT_EQ(list->GetScrollWidthProperty().Get(), 10.0f);
    EXPECT_EQ(list->GetScrollBtnSizeProperty().Get(), 10.0f);
    // The content is 90 wide, the list width less the 10-wide bar, and 0 high while there are no
    // items.
    EXPECT_EQ(list->GetContent()->GetSize(), Vector2(90.0f, 0.0f));
    EXPECT_EQ(list->GetContent()->GetObjectName(), "content");
    EXPECT_EQ(list->GetScrollBar()->GetObjectName(), "scroll");

    list = FilledListBox(3);
    ASSERT_EQ(list->GetItemCount(), 3u);
    // A repeated name gets a numbered suffix: the second and third items become item_0 and item_1.
    const char* names[] = {"item", "item_0", "item_1"};
    for (u32 i = 0; i < 3; ++i) {
        CGUILabel* item = list->GetItem(i);
        EXPECT_EQ(item->GetObjectName(), names[i]);
        EXPECT_EQ(item->GetTextProperty().Get(), WString(1, static_cast<char16_t>(u'a' + i)));
        EXPECT_TRUE(item->GetBoxBoundaryProperty().Get());
        // Item i spans from -20 * i down by 20. Each item's box is 100 wide, the list's full
        // width, not the 90 of the content.
        const float top = -20.0f * static_cast<float>(i);
        EXPECT_EQ(Box(item), RectF(0.0f, top - 20.0f, 100.0f, top)) << i;
    }
    EXPECT_EQ(list->GetItem(3), nullptr);
    // Any index past the end gives null, including 0xFFFFFFFF.
    EXPECT_EQ(list->GetItem(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(list->GetContent()->GetSize(), Vector2(90.0f, 60.0f));
    // The bar runs down the right edge with its minimum at the top.
    const RectF bar = Box(list->GetScrollBar());
    const float want[] = {90.0f, -100.0f, 100.0f, 0.0f};
    const float got[] = {bar.left, bar.top, bar.right, bar.bottom};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 0.001f) << i;
    // The bar's max is the content height, 3 * 20 = 60, and one arrow step is one item height.
    EXPECT_EQ(list->GetScrollBar()->GetMax(), 60.0f);
    EXPECT_EQ(list->GetScrollBar()->GetSmallChange(), 20.0f);

    // Scrolling moves the content up, also beyond the bar's range.
    list->GetScrollPositionProperty().Set(30.0f);
    // Unscrolled, item 2 spans -60..-40. Scrolled by 30 it moves to -30..-10.
    EXPECT_EQ(Box(list->GetItem(2)), RectF(0.0f, -30.0f, 100.0f, -10.0f));
    list->GetScrollPositionProperty().Set(500.0f);
    // The content follows a scroll position of 500, while the bar stops at its max of 60.
    EXPECT_EQ(list->GetContent()->GetPosition(), Vector2(0.0f, 500.0f));
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 60.0f);
    // The list follows a drag of its bar.
    list->GetScrollBar()->GetValueProperty().Set(20.0f);
    // A mouse-move event from the bar, as in a drag, copies its value into the scroll position.
    list->OnChildEvent(list->GetScrollBar(), ChildEventMouseMove);
    EXPECT_EQ(list->GetScrollPositionProperty().Get(), 20.0f);

    // Only items inside the list box take hits.
    list->GetScrollPositionProperty().Set(0.0f);
    // With 60-high items, item 1 spans -120..-60. (30, -130) falls on item 2 but below the list's
    // bottom at -100, so nothing is hit there.
    list->GetItemHeightProperty().Set(60.0f);
    EXPECT_EQ(list->FindObjectAt(Vector2(30.0f, -130.0f)), nullptr);
    EXPECT_EQ(list->FindObjectAt(Vector2(30.0f, -70.0f)), list->GetItem(1));
}

// The cases run in order on the same list, so each one starts from the size and width the previous
// case left.
TEST_F(GUIContainersTest, ListBoxSizeAndWidthLimits)
{
    auto list = FilledListBox(0);
    struct Case {
        const char* property;
        float value;
        Vector2 wantSize;
        float wantWidth;
    };
    // The size's width is at least twice the scroll width (5 becomes 20), and the scroll width
    // stays between 10 and half the width. A width of 1000 becomes 50 at size 100, and shrinking
    // the size to 60 cuts the width to 30.
    const Case cases[] = {
        {"size", 5, Vector2(20, 100), 10},
        {"width", 3, Vector2(20, 100), 10},
        {"size", 100, Vector2(100, 100), 10},
        {"width", 1000, Vector2(100, 100), 50},
        {"size", 60, Vector2(60, 100), 30},
    };
    for (const Case& c : cases) {
        if (std::string(c.property) == "size")
            list->GetSizeProperty().Set(Vector2(c.value, 100.0f));
        else
            list->GetScrollWidthProperty().Set(c.value);
        EXPECT_EQ(list->GetSize(), c.wantSize) << c.property << " " << c.value;
        EXPECT_EQ(list->GetScrollWidthProperty().Get(), c.wantWidth) << c.property << " " << c.value;
    }
    // The arrow size has a floor of 10, and disabling the list disables its bar.
    list->GetScrollBtnSizeProperty().Set(4.0f);
    EXPECT_EQ(list->GetScrollBtnSizeProperty().Get(), 10.0f);
    list->GetEnabledProperty().Set(false);
    EXPECT_FALSE(list->GetScrollBar()->IsEnabled());
}

// Runs the on-selection-changed handler and counts its runs through the global runs.
TEST_F(GUIContainersTest, ListBoxSelectionRules)
{
    auto list = FilledListBox(4);
    list->GetSelItemTextColorProperty().Set(Color(255, 0, 0, 255));
    list->GetItemTextColorProperty().Set(Color(0, 0, 255, 255));
    // Unlike the scroll bar's handler, this text is run as it stands: {0} is not replaced, so seen
    // becomes the literal "{0}".
    list->GetOnSelectionChangedProperty().Set("runs = (runs or 0) + 1; seen = '{0}'");
    list->SetId(5);
    Lua("runs = 0");

    // Single selection: selecting clears first, so each select runs twice;
    // the handler text runs as it stands.
    EXPECT_TRUE(list->SelectItem(0));
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_EQ(Value("runs"), "4");
    EXPECT_EQ(Value("seen"), "{0}");
    Lua("runs = 0");
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_EQ(Value("runs"), "2");
    EXPECT_EQ(list->GetSelectedIndexes(), std::vector<u32>{2});
    // The selected item takes the selected text colour, and the others take the plain item colour.
    EXPECT_EQ(list->GetItem(2)->GetTextColorProperty().Get(), Color(255, 0, 0, 255));
    EXPECT_EQ(list->GetItem(0)->GetTextColorProperty().Get(), Color(0, 0, 255, 255));
    // Index 4 is past the 4 items, and item 1 is not selected, so both calls return false.
    EXPECT_FALSE(list->SelectItem(4));
    EXPECT_FALSE(list->DeselectItem(1));

    // A click (mouse up) on an item selects it; other events do nothing.
    Lua("runs = 0");
    list->OnChildEvent(list->GetItem(1), ChildEventClick);
    EXPECT_EQ(list->GetSelectedIndexes(), std::vector<u32>{2});
    list->OnChildEvent(list->GetItem(1), ChildEventMouseUp);
    EXPECT_EQ(list->GetSelectedIndexes(), std::vector<u32>{1});

    // Multiselect: clicks toggle; turning it off with several clears them (one run).
    list->GetMultiselectProperty().Set(true);
    // In multiselect mode each mouse-up toggles its item. Starting from {1}, clicks on 3 and 0
    // give {0, 1, 3}, in index order.
    list->OnChildEvent(list->GetItem(3), ChildEventMouseUp);
    list->OnChildEvent(list->GetItem(0), ChildEventMouseUp);
    EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<u32>{0, 1, 3}));
    // SelectItem on an item already selected returns false here.
    EXPECT_FALSE(list->SelectItem(3));
    Lua("runs = 0");
    // A toggle-off click on item 3 runs the handler once, leaving {0, 1}.
    list->OnChildEvent(list->GetItem(3), ChildEventMouseUp);
    EXPECT_EQ(Value("runs"), "1");
    // Turning multiselect off with more than one item selected clears the selection with a single
    // run.
    list->GetMultiselectProperty().Set(false);
    EXPECT_EQ(list->GetSelectionCount(), 0u);
    EXPECT_EQ(Value("runs"), "2");

    // Clearing an empty selection still tells; disabled handlers run nothing.
    EXPECT_TRUE(list->ClearSelection());
    EXPECT_EQ(Value("runs"), "3");
    // With handlers off, neither the select nor ClearItems changes runs.
    list->SetLuaHandlersEnabled(false);
    list->SelectItem(1);
    list->ClearItems();
    EXPECT_EQ(Value("runs"), "3");
}

// Deleting items moves the later items up and shifts the selected indexes with them. The handler
// runs only when a selected item goes.
TEST_F(GUIContainersTest, ListBoxItemsComeAndGoWhileSelected)
{
    auto list = FilledListBox(3);
    list->SelectItem(1);
    list->GetOnSelectionChangedProperty().Set("runs = (runs or 0) + 1");
    Lua("runs = 0");
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(Value("runs"), "0") << "an unselected item goes quietly";
    // Item 1 was selected. Deleting item 0 turns that into index 0 without a run.
    EXPECT_EQ(list->GetSelectedIndexes(), std::vector<u32>{0});
    EXPECT_EQ(list->GetItem(0)->GetTextProperty().Get(), u"b");
    // The field named bottom is the largest y, so -20 is the upper edge of row 1: the old item 2
    // has been moved up one row.
    EXPECT_EQ(Box(list->GetItem(1)).bottom, -20.0f);

    // A selected item tells once as it goes.
    Lua("runs = 0");
    // Adding "d" leaves the selection alone.
    list->AddItem(u"d");
    EXPECT_EQ(list->GetSelectedIndexes(), std::vector<u32>{0});
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(Value("runs"), "1");
    EXPECT_EQ(list->GetItemCount(), 2u);
    EXPECT_EQ(list->GetSelectionCount(), 0u);
    // Only 2 items remain after the delete, so index 2 is out of range.
    EXPECT_FALSE(list->DeleteItem(2));

    Lua("runs = 0");
    // Clearing with nothing selected still runs the handler once and empties the content.
    list->ClearItems();
    EXPECT_EQ(list->GetItemCount(), 0u);
    EXPECT_TRUE(list->GetContent()->GetChildren().empty());
    EXPECT_EQ(Value("runs"), "1");
}

// Only the labels in the content window become items, so the image between 'one' and 'two' is
// skipped and 'two' is item 1.
TEST_F(GUIContainersTest, ListBoxXmlAndRecord)
{
    auto document = Xml("<LISTBOX name='l' size='100;100' item_height='20' scroll_width='10'>"
                        "<INTERNAL><SCROLLBAR name='scroll'><INTERNAL/></SCROLLBAR>"
                        "<WINDOW name='content'><LABEL name='one' text='1'/><IMAGE name='pic'/>"
                        "<LABEL name='two' text='2'/></WINDOW></INTERNAL></LISTBOX>");
    auto list = Make<CGUIListBox>("LISTBOX");
    ASSERT_TRUE(list->LoadXml(document->RootElement()));
    ASSERT_EQ(list->GetItemCount(), 2u);
    EXPECT_EQ(list->GetItem(1)->GetObjectName(), "two");
    // A LISTBOX without its INTERNAL parts fails to load.
    EXPECT_FALSE(Make<CGUIListBox>("LISTBOX")->LoadXml(Xml("<LISTBOX name='x'/>")->RootElement()));

    // Without item_height every item sits at 0 with no height.
    auto flat = Make<CGUIListBox>("LISTBOX");
    ASSERT_TRUE(
        flat->LoadXml(Xml("<LISTBOX size='100;50'><INTERNAL><WINDOW name='content'><LABEL name='a'/><LABEL name='b'/>"
                          "</WINDOW></INTERNAL></LISTBOX>")
                          ->RootElement()));
    EXPECT_EQ(flat->GetItem(1)->GetPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(flat->GetItem(1)->GetSize(), Vector2(100.0f, 0.0f));

    // A list box of its own items (the image is no label: its record cannot load).
    list = FilledListBox(3);
    list->GetSelItemTextColorProperty().Set(Color(255, 0, 0, 255));
    list->GetMultiselectProperty().Set(true);
    list->SelectItem(0);
    list->SelectItem(2);
    list->GetOnSelectionChangedProperty().Set("runs = (runs or 0) + 1");
    Lua("runs = 0");
    const std::vector<u8> bytes = Record(*list);
    auto copy = Loaded<CGUIListBox>("LISTBOX", bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Value("runs"), "0");
    ASSERT_EQ(copy->GetItemCount(), 3u);
    EXPECT_EQ(copy->GetSelectedIndexes(), (std::vector<u32>{0, 2}));
    EXPECT_EQ(copy->GetItem(2)->GetTextProperty().Get(), u"c");
    EXPECT_EQ(copy->GetItem(2)->GetTextColorProperty().Get(), Color(255, 0, 0, 255));
    EXPECT_EQ(copy->GetItem(1)->GetEventReceiver(), copy.get());
    EveryTruncationFails<CGUIListBox>("LISTBOX", bytes);

    // A saved selection must name an item: the last saved name ("item" or
    // "item_1") patched to a name that is none.
    std::vector<u8> damaged = bytes;
    const std::string last = "item";
    auto at = std::find_end(damaged.begin(), damaged.end(), last.begin(), last.end());
    ASSERT_NE(at, damaged.end());
    *at = 'X';
    EXPECT_EQ(Loaded<CGUIListBox>("LISTBOX", damaged), nullptr);
}

// ----------------------------------------------------------- layout window

namespace {
// A GUI control as a layout source: the name and registry ID given, with
// children named and numbered as given.
std::unique_ptr<CGameObject> Source(const std::string& name, i32 id,
    const std::vector<std::pair<std::string, i32>>& children = {})
{
    // The source is a plain GUI control. The ID given is what the layout window files its copy
    // under, and -1 marks one with no ID.
    auto source = std::make_unique<CGUIControl>(name);
    source->SetId(id);
    for (const auto& [childName, childId] : children) {
        auto child = std::make_unique<CGUIControl>(childName);
        child->SetId(childId);
        source->AttachChild(child.release());
    }
    return source;
}

// Collects the content children's positions in content order, for comparing against expected
// grids.
std::vector<Vector2> Positions(CGUILayoutWindow& window)
{
    std::vector<Vector2> positions;
    for (CGameObject* child : window.GetContent()->GetChildren())
        positions.push_back(child->GetPosition());
    return positions;
}

// Lets the Lua C function reach the window under test. The test sets it before the click and
// clears it afterwards.
CGUILayoutWindow* g_clickWindow = nullptr;

// deleteItem(id): the layout window under test drops the GUI item of that source.
int DeleteItemFromLua(lua_State* L)
{
    // Lua's first argument is read as a number and cast to u32, then dropped from the GUI side.
    g_clickWindow->DeleteItem(static_cast<u32>(lua_tonumber(L, 1)), CGUILayoutWindow::GUISide);
    return 0;
}
} // namespace

// Items fill rows of row_size from the content offset, each step the item size plus the item
// offset, and go column by column when vertical. The content size is the content offset plus count
// times (size + offset) on each axis, with at least one row even when empty.
TEST_F(GUIContainersTest, LayoutWindowGrid)
{
    struct Case {
        const char* what;
        bool vertical;
        i32 rowSize;
        Vector2 size, offset, contentOffset;
        int children;
        std::vector<Vector2> positions;
        Vector2 contentSize;
    };
    // Six 100-wide items with offset 10 and content offset 10 sit at x = 10 + 110 * column, and
    // the sixth wraps to y = -120. The width is 10 + 5 * 110 = 560, and two rows give 10 + 2 * 110
    // = 230 in height.
    const Case cases[] = {
        {"empty", false, 5, {100, 100}, {10, 10}, {10, 10}, 0, {}, {560, 120}},
        {"six in rows of five", false, 5, {100, 100}, {10, 10}, {10, 10}, 6,
            {{10, -10}, {120, -10}, {230, -10}, {340, -10}, {450, -10}, {10, -120}}, {560, 230}},
        {"three in columns of two", true, 2, {50, 20}, {0, 5}, {0, 0}, 3, {{0, 0}, {0, -25}, {50, 0}}, {100, 50}},
        {"a full row", false, 2, {30, 30}, {0, 0}, {5, 5}, 4, {{5, -5}, {35, -5}, {5, -35}, {35, -35}}, {65, 65}},
    };
    for (const Case& c : cases) {
        auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
        // The sources are linked before the properties are set. The positions checked afterwards
        // show that each property Set lays the content out again.
        for (int i = 0; i < c.children; ++i)
            window->Link(Source("c" + std::to_string(i), i).release());
        window->GetVerticalProperty().Set(c.vertical);
        window->GetRowSizeProperty().Set(c.rowSize);
        window->GetItemSizeProperty().Set(c.size);
        window->GetItemOffsetProperty().Set(c.offset);
        window->GetContentOffsetProperty().Set(c.contentOffset);
        EXPECT_EQ(Positions(*window), c.positions) << c.what;
        EXPECT_EQ(window->GetContentSize(), c.contentSize) << c.what;
        for (CGameObject* child : window->GetContent()->GetChildren()) {
            // Each child is resized to the item size, and its pivot is moved so that its position
            // is its upper-left corner.
            EXPECT_EQ(child->GetSize(), c.size) << c.what;
            EXPECT_EQ(child->GetPivot(), Vector2(-c.size.x / 2, c.size.y / 2)) << c.what;
        }
    }

    // The setter stores at least 1; a 0 loaded without it is made 1 by the layout.
    auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
    // Each pair is {asked, stored}: 0 and -7 become 1, and 4 stays 4.
    const i32 rows[][2] = {{0, 1}, {1, 1}, {-7, 1}, {4, 4}};
    for (const auto& r : rows) {
        window->GetRowSizeProperty().Set(r[0]);
        EXPECT_EQ(window->GetRowSizeProperty().Get(), r[1]) << r[0];
    }
    // A raw 0 is raised to 1 by Relayout. A raw -3 stays stored after a Link, which does not apply
    // that correction.
    window->GetRowSizeProperty().SetValue(0);
    window->Relayout();
    EXPECT_EQ(window->GetRowSizeProperty().Get(), 1);
    window->GetRowSizeProperty().SetValue(-3);
    window->Link(Source("a", 1).release());
    EXPECT_EQ(window->GetRowSizeProperty().Get(), -3);
}

// The GUI and location sides each keep their own index from source ID to item. The same ID can
// live on both sides, as apple and stone both use 4 here.
TEST_F(GUIContainersTest, LayoutWindowItemsAndTheirDictionaries)
{
    auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
    auto apple = Source("apple", 4, {{"leaf", 5}});
    auto pear = Source("pear", 6);
    auto stone = Source("stone", 4);
    auto unregistered = Source("ghost", -1);
    // A null source and a source with ID -1 are both refused.
    EXPECT_FALSE(window->AddItem(nullptr, CGUILayoutWindow::GUISide));
    EXPECT_FALSE(window->AddItem(unregistered.get(), CGUILayoutWindow::GUISide));
    ASSERT_TRUE(window->AddItem(apple.get(), CGUILayoutWindow::GUISide));
    ASSERT_TRUE(window->AddItem(pear.get(), CGUILayoutWindow::GUISide));
    ASSERT_TRUE(window->AddItem(stone.get(), CGUILayoutWindow::LocationSide));
    EXPECT_EQ(window->GetItemCount(), 3u);

    // The copies answer to their sources' IDs on their sides.
    const LayoutItem* item = window->FindGUIItem(4);
    ASSERT_NE(item, nullptr);
    // The window holds a copy of the source, not the source itself. The copy keeps the name,
    // reports its events to the window, and has 0xFFFFFFFF as the ID for the side it is not on.
    EXPECT_NE(item->object, apple.get());
    EXPECT_EQ(item->object->GetObjectName(), "apple");
    EXPECT_EQ(item->locationSourceId, 0xFFFFFFFFu);
    EXPECT_EQ(item->object->GetEventReceiver(), window.get());
    // Children of a source are copied too and can be found by their own IDs, but only on the side
    // their item was added to.
    EXPECT_EQ(window->FindGUIObject(5)->GetObjectName(), "leaf");
    EXPECT_EQ(window->FindLocationObject(4)->GetObjectName(), "stone");
    EXPECT_EQ(window->FindLocationItem(4)->guiSourceId, 0xFFFFFFFFu);
    EXPECT_EQ(window->FindLocationObject(5), nullptr);

    // Adding a source again moves its item to the end.
    ASSERT_TRUE(window->AddItem(apple.get(), CGUILayoutWindow::GUISide));
    EXPECT_EQ(window->FindGUIItem(6)->index, 0);
    EXPECT_EQ(window->FindLocationItem(4)->index, 1);
    EXPECT_EQ(window->FindGUIItem(4)->index, 2);
    EXPECT_EQ(window->GetContent()->GetChildren().back()->GetObjectName(), "apple");
    // Deleting pear moves the later items down one index, and the layout puts stone into the first
    // cell at (10, -10).
    EXPECT_TRUE(window->DeleteItem(6, CGUILayoutWindow::GUISide));
    EXPECT_EQ(window->FindLocationItem(4)->index, 0);
    EXPECT_EQ(window->FindGUIItem(4)->index, 1);
    EXPECT_EQ(window->GetContent()->GetChildren()[0]->GetPosition(), Vector2(10.0f, -10.0f));
    EXPECT_FALSE(window->DeleteItem(6, CGUILayoutWindow::GUISide));
    EXPECT_FALSE(window->DeleteItem(0xFFFFFFFFu, CGUILayoutWindow::GUISide));

    // A copy keeps answering after its source is gone.
    apple.reset();
    ASSERT_NE(window->FindGUIObject(4), nullptr);

    // Children below an item: added, removed only as direct children, cleared.
    EXPECT_TRUE(window->AddItemChild(4, pear.get(), CGUILayoutWindow::GUISide, CGUILayoutWindow::LocationSide));
    EXPECT_FALSE(window->AddItemChild(99, pear.get(), CGUILayoutWindow::GUISide, CGUILayoutWindow::GUISide));
    EXPECT_FALSE(window->AddItemChild(4, nullptr, CGUILayoutWindow::GUISide, CGUILayoutWindow::GUISide));
    EXPECT_EQ(window->FindLocationObject(6)->GetParent(), window->FindGUIObject(4));
    // Removal needs the right parent and the right side. Leaf 5 has no pear child, and pear is not
    // filed on the GUI side.
    EXPECT_FALSE(window->DeleteItemChild(5, 6, CGUILayoutWindow::GUISide, CGUILayoutWindow::LocationSide))
        << "pear is no child of the leaf";
    EXPECT_FALSE(window->DeleteItemChild(4, 6, CGUILayoutWindow::GUISide, CGUILayoutWindow::GUISide));
    EXPECT_NE(window->FindLocationObject(6), nullptr);
    EXPECT_TRUE(window->DeleteItemChild(4, 6, CGUILayoutWindow::GUISide, CGUILayoutWindow::LocationSide));
    EXPECT_EQ(window->FindLocationObject(6), nullptr);
    EXPECT_EQ(window->FindGUIObject(4)->GetChildren().size(), 1u);
    // Only the children under item 4 go, so leaf 5 can no longer be found while item 4 stays. A
    // second clear on 5, which is not an item, returns false.
    EXPECT_TRUE(window->ClearItemChilds(4, CGUILayoutWindow::GUISide));
    EXPECT_TRUE(window->FindGUIObject(4)->GetChildren().empty());
    EXPECT_EQ(window->FindGUIObject(5), nullptr);
    EXPECT_NE(window->FindGUIObject(4), nullptr);
    EXPECT_FALSE(window->ClearItemChilds(5, CGUILayoutWindow::GUISide));

    // Clearing leaves content children that are not items.
    window->Link(Source("fixed", 30).release());
    window->ClearItems();
    EXPECT_EQ(window->GetItemCount(), 0u);
    EXPECT_EQ(window->FindGUIObject(4), nullptr);
    ASSERT_EQ(window->GetContent()->GetChildren().size(), 1u);
    EXPECT_EQ(window->GetContent()->GetChildren()[0]->GetPosition(), Vector2(10.0f, -10.0f));
}

TEST_F(GUIContainersTest, LayoutWindowItemClickQuotesTheName)
{
    // FormatItemClickHandler puts the name, as a quoted Lua string, in place of the first {0}.
    // Quotes, backslashes, newlines and returns get backslash escapes, and NUL and BEL get
    // three-digit decimal escapes.
    struct Case {
        const char* handler;
        std::string name;
        const char* text;
    };
    const Case cases[] = {
        {"clicked({0})", "apple", "clicked(\"apple\")"},
        {"f({0}, {0})", "a b", "f(\"a b\", {0})"},
        {"no_name()", "apple", "no_name()"},
        {"f({0})", "x\") os.exit(1) --", "f(\"x\\\") os.exit(1) --\")"},
        {"f({0})", "back\\slash", "f(\"back\\\\slash\")"},
        {"f({0})", "two\nlines\r", "f(\"two\\nlines\\r\")"},
        {"f({0})", std::string("nul\0bell\a", 9), "f(\"nul\\000bell\\007\")"},
    };
    // The NUL case needs the length form of std::string, or the name would end at the NUL.
    for (const Case& c : cases)
        EXPECT_EQ(CGUILayoutWindow::FormatItemClickHandler(c.handler, c.name), c.text) << c.name;

    // Every name comes back to Lua as it was.
    auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
    window->GetOnItemClickProperty().Set("clicked = {0}; clicks = (clicks or 0) + 1");
    // Lua handlers are switched off on the window, yet the clicks below still set clicked. So this
    // switch does not stop the item-click handler.
    window->SetLuaHandlersEnabled(false);
    const std::string names[] = {"apple", "a\"b", "end\\", "x\"); evil = true; --", "line\nbreak", "\r\t\x01"};
    i32 id = 1;
    for (const std::string& name : names) {
        auto source = Source(name, id);
        ASSERT_TRUE(window->AddItem(source.get(), CGUILayoutWindow::GUISide));
        Lua("clicked = nil");
        window->FindGUIObject(static_cast<u32>(id))->OnClick(1);
        EXPECT_EQ(Value("clicked"), name);
        ++id;
    }
    EXPECT_EQ(Value("evil"), "nil");

    // A right click tells too; a click on a bar or with an empty handler runs nothing.
    Lua("clicks = 0");
    // Button 2 counts as an item click. A click event from a bar and a mouse-up event from an
    // item, both given through OnChildEvent, add nothing, so clicks stays at 1.
    window->FindGUIObject(1)->OnClick(2);
    window->OnChildEvent(window->GetVerticalBar(), ChildEventClick);
    window->OnChildEvent(window->FindGUIObject(1), ChildEventMouseUp);
    EXPECT_EQ(Value("clicks"), "1");
    // With an empty handler text, an item click runs nothing.
    window->GetOnItemClickProperty().Set("");
    window->FindGUIObject(1)->OnClick(1);
    EXPECT_EQ(Value("clicks"), "1");
}

// The handler deletes the very item that was clicked. The click must finish, and the item, its
// child and its place must all be gone afterwards.
TEST_F(GUIContainersTest, LayoutWindowItemDeletesItselfFromItsClickHandler)
{
    auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
    g_clickWindow = window.get();
    // Registers deleteItem as a global in this test's Lua state, calling DeleteItemFromLua.
    lua_register(g_pLuaMan->GetState(), "deleteItem", &DeleteItemFromLua);
    auto apple = Source("apple", 3, {{"leaf", 8}});
    auto pear = Source("pear", 9);
    ASSERT_TRUE(window->AddItem(apple.get(), CGUILayoutWindow::GUISide));
    ASSERT_TRUE(window->AddItem(pear.get(), CGUILayoutWindow::GUISide));
    // The copy is destroyed by the click, so the pointer is only used to make the call.
    CGameObject* copy = window->FindGUIObject(3);
    window->GetOnItemClickProperty().Set("deleteItem(3)");
    copy->OnClick(1);
    EXPECT_EQ(window->FindGUIItem(3), nullptr);
    // Deleting the item also drops its child leaf, ID 8, from the index, and pear moves to index
    // 0.
    EXPECT_EQ(window->FindGUIObject(8), nullptr);
    EXPECT_EQ(window->GetItemCount(), 1u);
    EXPECT_EQ(window->FindGUIItem(9)->index, 0);
    g_clickWindow = nullptr;
}

// The saved window has a GUI item with a child, a location item with a GUI-side child (pear), and
// a linked control that is not an item.
TEST_F(GUIContainersTest, LayoutWindowRecord)
{
    auto window = Make<CGUILayoutWindow>("LAYOUTWINDOW");
    window->GetRowSizeProperty().Set(2);
    window->GetOnItemClickProperty().Set("f({0})");
    auto apple = Source("apple", 3, {{"leaf", 8}});
    auto stone = Source("stone", 3);
    auto pear = Source("pear", 9);
    ASSERT_TRUE(window->AddItem(apple.get(), CGUILayoutWindow::GUISide));
    ASSERT_TRUE(window->AddItem(stone.get(), CGUILayoutWindow::LocationSide));
    ASSERT_TRUE(window->AddItemChild(3, pear.get(), CGUILayoutWindow::LocationSide, CGUILayoutWindow::GUISide));
    window->Link(Source("fixed", 40).release());

    const std::vector<u8> bytes = Record(*window);
    auto copy = Loaded<CGUILayoutWindow>("LAYOUTWINDOW", bytes);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetItemCount(), 2u);
    EXPECT_EQ(copy->FindGUIItem(3)->object->GetObjectName(), "apple");
    EXPECT_EQ(copy->FindLocationItem(3)->index, 1);
    EXPECT_EQ(copy->FindGUIObject(8)->GetObjectName(), "leaf");
    EXPECT_EQ(copy->FindGUIObject(9)->GetParent(), copy->FindLocationObject(3));
    // The copy must lay out the same, and every content child, items and the fixed control alike,
    // must report to the copy.
    EXPECT_EQ(Positions(*copy), Positions(*window));
    for (CGameObject* child : copy->GetContent()->GetChildren())
        EXPECT_EQ(child->GetEventReceiver(), copy.get());
    EXPECT_EQ(copy->GetRowSizeProperty().Get(), 2);
    EveryTruncationFails<CGUILayoutWindow>("LAYOUTWINDOW", bytes);

    // Damaged item tables fail: an item that is no direct child of the content,
    // the same object twice, or both sides set.
    auto patched = [&](u32 location, u32 gui) {
        std::vector<u8> damaged = bytes;
        const u32 values[] = {location, gui};
        std::memcpy(damaged.data() + damaged.size() - 8, values, 8);
        return damaged;
    };
    // (3, 0xFFFFFFFF) are stone's own saved values, so this patched record must still load.
    EXPECT_NE(Loaded<CGUILayoutWindow>("LAYOUTWINDOW", patched(3, 0xFFFFFFFFu)), nullptr);
    // 9 names pear, which sits under an item rather than directly in the content. A 3 on the GUI
    // side names apple, which is already an item.
    EXPECT_EQ(Loaded<CGUILayoutWindow>("LAYOUTWINDOW", patched(0xFFFFFFFFu, 9)), nullptr) << "a child of an item";
    EXPECT_EQ(Loaded<CGUILayoutWindow>("LAYOUTWINDOW", patched(0xFFFFFFFFu, 3)), nullptr) << "apple twice";
    EXPECT_EQ(Loaded<CGUILayoutWindow>("LAYOUTWINDOW", patched(3, 3)), nullptr);
    // An entry with neither side set is refused as well.
    EXPECT_EQ(Loaded<CGUILayoutWindow>("LAYOUTWINDOW", patched(0xFFFFFFFFu, 0xFFFFFFFFu)), nullptr);
}

// ------------------------------------------- in a running GUI, frame by frame

namespace {

// Empty horizontal and vertical bars, shared by the layout window's INTERNAL in the pack below.
const char* const kInternalBars = "<SCROLLBAR name='hscroll'><INTERNAL/></SCROLLBAR>"
                                  "<SCROLLBAR name='vscroll'><INTERNAL/></SCROLLBAR>";

// A transparent full-screen desktop (world = pixels, y up) with a layout
// window whose upper-left corner is at (100, 600), a list box at (600, 600)
// and a button to copy into the layout window.
const std::string kContainersPack =
    std::string(
        "<PACK><GUI><DESKTOP name='desk' pivot='-512;-384' size='1024;768' "
        "default_color='0;0;0;0'>"
        "<LAYOUTWINDOW name='layout' position='100;600' pivot='-200;150' size='400;300' row_size='5' "
        "item_size='60;60' item_offset='10;10' content_offset='10;10' on_item_click='clicked = {0}; dropItem()'>"
        "<INTERNAL>")
    + kInternalBars
    + "<WINDOW name='content' default_color='0;0;0;0'/></INTERNAL></LAYOUTWINDOW>"
      "<LISTBOX name='list' position='600;600' pivot='-100;100' size='200;200' item_height='30' scroll_width='10' "
      "on_selection_changed='if not cleared then cleared = true; clearList() end'>"
      "<INTERNAL><SCROLLBAR name='scroll'><INTERNAL/></SCROLLBAR><WINDOW name='content' default_color='0;0;0;0'/>"
      "</INTERNAL></LISTBOX>"
      "<BUTTON name='apple' position='900;100' size='50;50' default_color='255;255;0;0'/>"
      "</DESKTOP></GUI></PACK>";

// Globals for the Lua C functions dropItem and clearList, set up when the pack loads and cleared
// in TearDown.
CGUILayoutWindow* g_frameLayout = nullptr;
u32 g_frameItem = 0;
CGUIListBox* g_frameList = nullptr;

// Called from the layout window's on_item_click. It deletes the apple's GUI item while that item's
// click is still being handled.
int DropItem(lua_State* /*L*/)
{
    g_frameLayout->DeleteItem(g_frameItem, CGUILayoutWindow::GUISide);
    return 0;
}

// Called from the list's on_selection_changed. It clears every item while the selection change is
// still being handled.
int ClearList(lua_State* /*L*/)
{
    g_frameList->ClearItems();
    return 0;
}

// Runs the containers pack in a GUIApp, so clicks go through the mouse and the GUI manager frame
// by frame instead of through direct calls.
class GUIContainersInFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GetPacks().back() is the pack just loaded, and its root is the desktop.
        ASSERT_TRUE(g_pGUIMan->LoadGUIPack("containers"));
        CGameObject* desk = g_pGUIMan->GetPacks().back()->GetRoot();
        g_frameLayout = static_cast<CGUILayoutWindow*>(desk->FindChild("layout"));
        g_frameList = static_cast<CGUIListBox*>(desk->FindChild("list"));
        m_apple = desk->FindChild("apple");
        ASSERT_NE(g_frameLayout, nullptr);
        ASSERT_NE(g_frameList, nullptr);
        ASSERT_NE(m_apple, nullptr);
        // The apple button's ID comes from the pack load. It is also the GUI-side ID of the
        // apple's copy in the layout window.
        g_frameItem = static_cast<u32>(m_apple->GetId());
        lua_register(g_pLuaMan->GetState(), "dropItem", &DropItem);
        lua_register(g_pLuaMan->GetState(), "clearList", &ClearList);
    }

    // Only the pointers are cleared. The pack goes away with m_app.
    void TearDown() override
    {
        g_frameLayout = nullptr;
        g_frameList = nullptr;
    }

    // Turns a world point into a window pixel, moves the mouse there, then clicks the left button.
    void ClickAt(float x, float y)
    {
        const Vector2 pixel = guitest::WorldToPixel(Vector2(x, y));
        m_app.MoveMouse(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        m_app.ClickLeft();
    }

    // The app gets the pack text under the name "containers", which is what SetUp loads.
    guitest::GUIApp m_app{"gui_containers_frame_test", {{"containers", kContainersPack}}};
    CGameObject* m_apple = nullptr;
};

} // namespace

// The layout's upper-left corner is at (100, 600), and the content offset is 10. The first 60 x 60
// cell therefore spans x 110..170 and y 590..530.
TEST_F(GUIContainersInFrameTest, AnItemDeletedByItsOwnClickHandlerLivesOutTheFrame)
{
    ASSERT_TRUE(g_frameLayout->AddItem(m_apple, CGUILayoutWindow::GUISide));
    CGameObject* copy = g_frameLayout->FindGUIObject(g_frameItem);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSize(), Vector2(60.0f, 60.0f));

    // The first cell spans (110..170, 530..590).
    ClickAt(140.0f, 560.0f);
    // The click ran clicked = "apple", and dropItem removed the item from inside its own handler.
    EXPECT_EQ(apptest::LuaValue("clicked"), "apple");
    EXPECT_EQ(g_frameLayout->GetItemCount(), 0u);
    EXPECT_EQ(g_frameLayout->FindGUIObject(g_frameItem), nullptr);
    // The deleted copy must not stay hovered. Later frames over its old place and at the button
    // must run on, and the hover must move to the button.
    EXPECT_NE(g_pGUIMan->GetHovered(), copy);
    // More frames over the place where the item was, and elsewhere.
    ClickAt(141.0f, 561.0f);
    ClickAt(900.0f, 100.0f);
    EXPECT_EQ(g_pGUIMan->GetHovered(), m_apple);
}

TEST_F(GUIContainersInFrameTest, ItemsClearedFromTheSelectionHandlerLiveOutTheFrame)
{
    for (const char16_t* text : {u"one", u"two", u"three"})
        g_frameList->AddItem(text);
    apptest::LuaValue("nil");
    // The handler clears the list only while cleared is false, so just the first selection change
    // clears it.
    g_pLuaMan->ExecuteString("cleared = false");
    // The first item spans (600..800, 570..600).
    ClickAt(700.0f, 585.0f);
    EXPECT_EQ(apptest::LuaValue("cleared"), "true");
    EXPECT_EQ(g_frameList->GetItemCount(), 0u);
    EXPECT_TRUE(g_frameList->GetContent()->GetChildren().empty());
    // Clicks on the now empty list must select nothing.
    ClickAt(700.0f, 586.0f);
    ClickAt(700.0f, 550.0f);
    EXPECT_EQ(g_frameList->GetSelectionCount(), 0u);

    // With items back, a click selects the one under the mouse.
    g_frameList->AddItem(u"again");
    g_frameList->AddItem(u"more");
    // y 555 falls on the second item, and cleared is already true, so the handler leaves the list
    // alone.
    ClickAt(700.0f, 555.0f);
    EXPECT_EQ(g_frameList->GetSelectedIndexes(), std::vector<u32>{1});
}

// Removing the pack under a hovered item must leave no hover once PostUpdate has run. The later
// move and click must go through without the removed controls.
TEST_F(GUIContainersInFrameTest, ClosingThePackUnderAHoveredPartForgetsIt)
{
    g_frameList->AddItem(u"one");
    // Over the first item, then the pack goes away with it.
    const Vector2 pixel = guitest::WorldToPixel(Vector2(700.0f, 585.0f));
    m_app.MoveMouse(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    ASSERT_EQ(g_pGUIMan->GetHovered(), g_frameList->GetItem(0));
    ASSERT_TRUE(g_pGUIMan->RemoveGUIPack(g_pGUIMan->GetPacks().back()));
    g_frameList = nullptr;
    g_pGUIMan->PostUpdate();
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    m_app.MoveMouse(static_cast<int>(pixel.x) + 1, static_cast<int>(pixel.y));
    m_app.ClickLeft();
}

TEST_F(GUIContainersInFrameTest, ControlsLinkedIntoAScrollableWindowLeaveTheRegistryWithTheirPack)
{
    // A script's link puts the button into the content of the layout window
    // (a scrollable window), where no child walk of the pack reaches it.
    const CRegistry& registry = g_pGUIMan->GetControlRegistry();
    // Linking through the content puts the button straight into it.
    ASSERT_TRUE(g_frameLayout->GetContent()->Link(m_apple));
    ASSERT_EQ(registry.Get(g_frameItem), m_apple);
    ASSERT_TRUE(g_pGUIMan->RemoveGUIPack(g_pGUIMan->GetPacks().back()));
    // Removing the pack must drop the linked button and its ID from the registry, even though it
    // now sits in another control's content.
    EXPECT_FALSE(registry.Contains(m_apple));
    EXPECT_EQ(registry.Get(g_frameItem), nullptr);
    g_frameLayout = nullptr;
    g_frameList = nullptr;
    g_pGUIMan->PostUpdate();
    // A new pack takes the freed IDs; each of its controls is found by its path.
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("containers"));
    // After the reload, each control is found in the registry by its path from the desktop.
    for (const char* path : {"desk/layout", "desk/list", "desk/apple"})
        EXPECT_NE(registry.FindIdByName(path), CRegistry::NoId) << path;
}

// Loads the DESKTOP of each sample screen's gui.xml into a fresh desktop control and checks that
// the named container has the expected type.
TEST_F(GUIContainersTest, SampleGameScreensLoadTheirContainers)
{
    struct Case {
        const char* pack;
        const char* control;
        i32 typeId;
    };
    const Case cases[] = {
        {"options", "sound", TypeIdScrollBar},
        {"options", "music", TypeIdScrollBar},
        {"continue", "saves", TypeIdListBox},
        {"harbour_panel", "items", TypeIdLayoutWindow},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(std::string(ENGINE_SOURCE_DIR) + "/samples/Assets/GUI/" + c.pack + "/gui.xml"))
            << c.pack;
        // The chain assumes each file's root holds a GUI element with a DESKTOP inside.
        TiXmlElement* desktop = document.RootElement()->FirstChildElement("GUI")->FirstChildElement("DESKTOP");
        std::unique_ptr<CGameObject> root = CreateGUIControl("DESKTOP");
        ASSERT_TRUE(root->LoadXml(desktop)) << c.pack;
        CGameObject* control = root->FindChild(c.control);
        ASSERT_NE(control, nullptr) << c.pack << "/" << c.control;
        EXPECT_EQ(control->GetTypeId(), c.typeId);
    }
}
