// The controls with internal parts share their hit searches and records:
// over many placed, turned and partly hidden scroll bars, list boxes and
// scrollable windows, the shared searches find and collect what each
// control's own searches did, and the records hold the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIControlFactory.h"

namespace {

using Hits = std::vector<CGameObject*>;

// Builds a control through the factory by its tag and casts it to T without a check, so the tag
// must name a control of type T; a null result is reported with the tag, but the test goes on.
template <typename T>
std::unique_ptr<T> Make(const std::string& tag)
{
    std::unique_ptr<CGameObject> object = CreateGUIControl(tag);
    EXPECT_NE(object, nullptr) << tag;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// Copies the bytes written so far, so two records can be compared with ==.
std::vector<u8> Bytes(CMemoryStream& stream)
{
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// ------------------------------------- each control's own searches, as they were

CGameObject* FindAsTheBarDid(CGUIScrollBar& bar, const Vector2& point)
{
    CGameObject* found = nullptr;
    // All three buttons are tried and the last hit is kept, so where they overlap the slider wins
    // over the right button, which wins over the left.
    for (CGUIButton* button : {bar.GetLeftButton(), bar.GetRightButton(), bar.GetSlider()}) {
        if (CGameObject* hit = button->FindObjectAt(point))
            found = hit;
    }
    // The qualified call skips the scroll bar's own override and asks only the bar's plain control
    // part.
    return found != nullptr ? found : bar.CGUIControl::FindObjectAt(point);
}

Hits CollectAsTheBarDid(CGUIScrollBar& bar, const Vector2& point)
{
    Hits hits;
    // The bar comes first and then the buttons in the same order as the search, because the shared
    // collection is compared as an ordered vector.
    bar.CGUIControl::CollectObjectsAt(point, hits);
    for (CGUIButton* button : {bar.GetLeftButton(), bar.GetRightButton(), bar.GetSlider()})
        button->CollectObjectsAt(point, hits);
    return hits;
}

CGameObject* FindAsTheListDid(CGUIListBox& list, const Vector2& point)
{
    // The scroll bar is asked before anything else, so it wins even over content under the same
    // point.
    if (CGameObject* hit = list.GetScrollBar()->FindObjectAt(point))
        return hit;
    // Content counts only inside the list's own area, so items scrolled past its edge are never
    // hit.
    if (list.CGameObject::HitTest(point)) {
        if (CGameObject* hit = list.GetContent()->FindObjectAt(point))
            return hit;
    }
    return list.CGameObject::FindObjectAt(point);
}

Hits CollectAsTheListDid(CGUIListBox& list, const Vector2& point)
{
    Hits hits;
    // Collecting keeps a different order from finding: the list, then its content, then the scroll
    // bar last.
    list.CGameObject::CollectObjectsAt(point, hits);
    if (list.CGameObject::HitTest(point))
        list.GetContent()->CollectObjectsAt(point, hits);
    list.GetScrollBar()->CollectObjectsAt(point, hits);
    return hits;
}

CGameObject* FindAsTheWindowDid(CGUIScrollableWindow& window, const Vector2& point)
{
    // The horizontal bar is tried before the vertical one, so it wins where the two meet.
    if (CGameObject* hit = window.GetHorizontalBar()->FindObjectAt(point))
        return hit;
    if (CGameObject* hit = window.GetVerticalBar()->FindObjectAt(point))
        return hit;
    if (window.HitTest(point)) {
        if (CGameObject* hit = window.GetContent()->FindObjectAt(point))
            return hit;
    }
    return window.CGUIWindow::FindObjectAt(point);
}

Hits CollectAsTheWindowDid(CGUIScrollableWindow& window, const Vector2& point)
{
    Hits hits;
    // As with the list, the window's own hits come first and both bars come last, horizontal
    // before vertical.
    window.CGUIWindow::CollectObjectsAt(point, hits);
    if (window.HitTest(point))
        window.GetContent()->CollectObjectsAt(point, hits);
    window.GetHorizontalBar()->CollectObjectsAt(point, hits);
    window.GetVerticalBar()->CollectObjectsAt(point, hits);
    return hits;
}

std::vector<u8> RecordAsTheBarDid(CGUIScrollBar& bar)
{
    // The stream starts with no buffer of its own, so the only bytes in it are those written here.
    CMemoryStream stream(nullptr, 0, 64);
    // The bar's plain control record comes first, then each button's in the order the searches
    // use.
    EXPECT_TRUE(bar.CGUIControl::Save(&stream));
    for (CGUIButton* button : {bar.GetLeftButton(), bar.GetRightButton(), bar.GetSlider()})
        EXPECT_TRUE(button->Serialize(&stream));
    return Bytes(stream);
}

std::vector<u8> RecordAsTheWindowDid(CGUIScrollableWindow& window)
{
    CMemoryStream stream(nullptr, 0, 64);
    // The window's base record is followed by the horizontal bar, the vertical bar and then the
    // content, and the shared Save must write this exact sequence.
    EXPECT_TRUE(window.CGUIWindow::Save(&stream));
    EXPECT_TRUE(window.GetHorizontalBar()->Serialize(&stream));
    EXPECT_TRUE(window.GetVerticalBar()->Serialize(&stream));
    EXPECT_TRUE(window.GetContent()->Serialize(&stream));
    return Bytes(stream);
}

std::vector<u8> Record(CGameObject& object)
{
    // A single Save of the whole control, to compare byte for byte with the recordings built part
    // by part.
    CMemoryStream stream(nullptr, 0, 64);
    EXPECT_TRUE(object.Save(&stream));
    return Bytes(stream);
}

class GUICompositeTest : public testing::Test {
protected:
    // Places the control somewhere around the origin, turned and sized at random.
    void Place(CGameObject& control)
    {
        std::uniform_real_distribution<float> place(-150.0f, 150.0f);
        std::uniform_real_distribution<float> side(30.0f, 320.0f);
        // The turn range goes a little past a half turn either way, so any angle can come up;
        // about one control in three keeps angle 0 for the unturned case.
        std::uniform_real_distribution<float> turn(-3.2f, 3.2f);
        control.SetSize(Vector2(side(m_random), side(m_random)));
        control.SetPosition(Vector2(place(m_random), place(m_random)));
        control.SetAngle(m_random() % 3 == 0 ? 0.0f : turn(m_random));
        // Refresh is called only after size, position and angle are all set, so the searches run
        // against the placed control.
        control.Refresh();
    }

    // Points over the control and around it.
    template <typename Check>
    void ForPoints(Check check)
    {
        // Points reach well past any placed control, whose corners stay within about 470 of the
        // origin, so many points miss everything and test the empty result.
        std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
        for (int i = 0; i < 1500; ++i)
            check(Vector2(coordinate(m_random), coordinate(m_random)));
    }

    // True for about one call in four.
    bool Sometimes() { return m_random() % 4 == 0; }

    // The fixed seed draws the same controls and points on every run, so any failure repeats.
    std::mt19937 m_random{39};
};

TEST_F(GUICompositeTest, ScrollBarHitsAndRecordAreTheBarsOwn)
{
    std::uniform_real_distribution<float> value(0.0f, 100.0f);
    int hits = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        auto bar = Make<CGUIScrollBar>("SCROLLBAR");
        // Button sizes fall between 0 and 25, so some buttons are tiny or empty.
        bar->GetBtnSizeProperty().Set(value(m_random) / 4.0f);
        bar->GetValueProperty().Set(value(m_random));
        Place(*bar);
        // A hidden slider must be skipped the same way by the shared search and by the bar's own
        // search.
        if (Sometimes())
            bar->GetSlider()->SetVisible(false);
        ForPoints([&](const Vector2& point) {
            ASSERT_EQ(bar->FindObjectAt(point), FindAsTheBarDid(*bar, point));
            const Hits collected = CollectAsTheBarDid(*bar, point);
            Hits now;
            bar->CollectObjectsAt(point, now);
            ASSERT_EQ(now, collected);
            // Counts points where more than the bar alone was collected, that is, points on at
            // least one button.
            hits += collected.size() > 1 ? 1 : 0;
        });
        EXPECT_EQ(Record(*bar), RecordAsTheBarDid(*bar));
    }
    // The points reach the buttons, not only the empty space around them.
    EXPECT_GT(hits, 100);
}

TEST_F(GUICompositeTest, ListBoxHitsAreTheListsOwn)
{
    std::uniform_int_distribution<int> items(0, 12);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        auto list = Make<CGUIListBox>("LISTBOX");
        // Draws 0 to 12 items, so some lists are empty.
        for (int n = items(m_random); n > 0; --n)
            list->AddItem(u"item");
        // The scroll position runs from 0 to 79, whatever the item count is.
        list->GetScrollPositionProperty().Set(static_cast<float>(m_random() % 80));
        Place(*list);
        if (Sometimes())
            list->GetScrollBar()->SetVisible(false);
        if (Sometimes())
            list->GetContent()->SetVisible(false);
        ForPoints([&](const Vector2& point) {
            ASSERT_EQ(list->FindObjectAt(point), FindAsTheListDid(*list, point));
            Hits now;
            list->CollectObjectsAt(point, now);
            ASSERT_EQ(now, CollectAsTheListDid(*list, point));
        });
    }
}

TEST_F(GUICompositeTest, ScrollableWindowHitsAndRecordAreTheWindowsOwn)
{
    std::uniform_real_distribution<float> extent(0.0f, 600.0f);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        auto window = Make<CGUIScrollableWindow>("SCROLLABLEWINDOW");
        // Draws 0 to 3 images, named by their countdown index, for example image3, image2 and
        // image1.
        for (int n = static_cast<int>(m_random() % 4); n > 0; --n) {
            std::unique_ptr<CGameObject> image = CreateGUIControl("IMAGE");
            image->SetObjectName("image" + std::to_string(n));
            image->SetSize(Vector2(extent(m_random) / 3.0f + 1.0f, extent(m_random) / 3.0f + 1.0f));
            image->SetPosition(Vector2(extent(m_random) / 2.0f, -extent(m_random) / 2.0f));
            image->Refresh();
            // Each attach must succeed, or the round stops here.
            ASSERT_TRUE(window->GetContent()->AttachChild(image.release()));
        }
        // The content size and scroll are drawn apart from the images, so the content can be
        // smaller or larger than what it holds.
        window->GetContentSizeProperty().Set(Vector2(extent(m_random), extent(m_random)));
        window->GetScrollPositionProperty().Set(Vector2(extent(m_random) / 4.0f, extent(m_random) / 4.0f));
        if (Sometimes())
            window->GetHorizontalBar()->SetVisible(false);
        if (Sometimes())
            window->GetVerticalBar()->SetVisible(false);
        // Here the window is placed after its bars are hidden, which is the reverse of the other
        // two tests.
        Place(*window);
        ForPoints([&](const Vector2& point) {
            ASSERT_EQ(window->FindObjectAt(point), FindAsTheWindowDid(*window, point));
            Hits now;
            window->CollectObjectsAt(point, now);
            ASSERT_EQ(now, CollectAsTheWindowDid(*window, point));
        });
        // The window's single Save must match its base record followed by both bars and the
        // content.
        EXPECT_EQ(Record(*window), RecordAsTheWindowDid(*window));
    }
}

} // namespace
