// GUI controls: the factory, text controls, buttons and check boxes, the
// text input's editing, the progress bar and the desktop's hint font.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIDesktop.h"
#include "gui/CGUIInput.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIMan.h"
#include "gui/CGUIProgressBar.h"
#include "gui/GUIControlFactory.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CFontMan.h"
#include "render/CMaterial.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "support/GUITestUtil.h"

namespace {

class GUIControlsTest : public testing::Test {
protected:
    // Fatal ASSERT macros only work in functions returning void, so a failed creation is recorded
    // with EXPECT_NE and the test goes on. The static_cast is unchecked, so each caller must pass
    // a tag whose control really is a T.
    template <typename T>
    std::unique_ptr<T> Make(const std::string& tag)
    {
        std::unique_ptr<CGameObject> object = CreateGUIControl(tag);
        EXPECT_NE(object, nullptr) << tag;
        // The pointer is released from the base-typed owner before the typed owner takes it, so
        // exactly one unique_ptr owns the control at any time.
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

    // Returns 0 when the font manager has no resource "f", so callers compare against a baseline
    // taken first and count only the references their own controls add.
    u32 FontReferences()
    {
        CResource* font = g_pFontMan->GetResource("f");
        return font != nullptr ? font->GetRefCount() : 0;
    }

    guitest::GUIApp m_app{"gui_controls_test"};
};

} // namespace

// Each tag must give the same control through all four creation routes, the two GUI factories and
// the two general game-object factories.
TEST_F(GUIControlsTest, FactoryMakesControlsByTagAndTypeId)
{
    // mustHave and mustLack are IsKindOf masks; a mustLack of 0 means there is nothing to check,
    // which the loop skips.
    struct Case {
        const char* tag;
        i32 typeId;
        u32 mustHave;
        u32 mustLack;
    };
    // The tag string is also the expected type name, so the table checks that GetTypeName
    // round-trips the factory tag.
    const Case cases[] = {
        {"CONTROL", TypeIdControl, 0x200 | 0x10 | 0x1, 0x400},
        {"IMAGE", TypeIdImage, 0x400 | 0x200, 0x800},
        {"BUTTON", TypeIdButton, 0x1000 | 0x800 | 0x200, 0x2000},
        {"CHECKBOX", TypeIdCheckBox, 0x2000 | 0x1000 | 0x800 | 0x200, 0},
        {"LABEL", TypeIdLabel, 0x4000 | 0x800 | 0x200, 0x8000},
        {"INPUT", TypeIdInput, 0x8000 | 0x4000 | 0x800 | 0x200, 0x1000},
        {"WINDOW", TypeIdWindow, 0x10000 | 0x200, 0x400000},
        {"PROGRESSBAR", TypeIdProgressBar, 0x80000 | 0x200, 0x40000},
        {"DESKTOP", TypeIdDesktop, 0x400000 | 0x10000 | 0x200, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGameObject> made[] = {CreateGUIControl(c.tag), CreateGUIControlByTypeId(c.typeId),
            CreateGameObjectByTag(c.tag), CreateGameObjectByTypeId(c.typeId)};
        for (const std::unique_ptr<CGameObject>& object : made) {
            ASSERT_NE(object, nullptr) << c.tag;
            EXPECT_EQ(object->GetTypeId(), c.typeId) << c.tag;
            EXPECT_EQ(object->GetTypeName(), c.tag);
            EXPECT_TRUE(object->IsKindOf(c.mustHave)) << c.tag;
            if (c.mustLack != 0) {
                EXPECT_FALSE(object->IsKindOf(c.mustLack)) << c.tag;
            }
            // A freshly made control of any type has an empty object name and starts enabled.
            EXPECT_EQ(object->GetObjectName(), "");
            EXPECT_TRUE(static_cast<CGUIControl*>(object.get())->IsEnabled());
        }
    }
    // Tag lookup is exact: lower case, a trailing space, the empty string and tags the GUI factory
    // does not list all give null.
    for (const char* tag : {"TEXTCONTROL", "button", "SPRITE", "", "BUTTON "})
        EXPECT_EQ(CreateGUIControl(tag), nullptr) << tag;
    // Type ids outside the table, including negatives, also give null.
    for (i32 id : {11, 8, 23, -1, 4})
        EXPECT_EQ(CreateGUIControlByTypeId(id), nullptr) << id;
}

TEST_F(GUIControlsTest, TextAndTextIdExcludeEachOther)
{
    auto label = Make<CGUILabel>("LABEL");
    label->GetTextProperty().Set(u"abc");
    EXPECT_EQ(label->GetShownText(), u"abc");

    // An ID the locale table lacks is dropped and the text shows.
    label->GetTextIdProperty().Set("missing_id");
    // Set drops an id the locale table lacks, leaving the property empty and the plain text shown.
    EXPECT_EQ(label->GetTextIdProperty().Get(), "");
    EXPECT_EQ(label->GetShownText(), u"abc");

    // SetValue stores "stale" without the lookup that Set does. Setting the text afterwards still
    // clears the id, so at most one of the two is in force.
    label->GetTextIdProperty().SetValue("stale");
    label->GetTextProperty().Set(u"new");
    EXPECT_EQ(label->GetTextIdProperty().Get(), "");
    EXPECT_EQ(label->GetShownText(), u"new");
}

TEST_F(GUIControlsTest, FontIsHeldOnceAndGivenBack)
{
    // The baseline lets the checks count only the references taken by controls made in this test.
    const u32 before = FontReferences();
    {
        auto label = Make<CGUILabel>("LABEL");
        label->GetFontProperty().Set("f");
        ASSERT_NE(label->GetFont(), nullptr);
        EXPECT_EQ(label->GetFontProperty().Get(), "f");
        EXPECT_EQ(FontReferences(), before + 1);
        // Setting the same id again and refreshing must not take a second reference: the count
        // stays at before + 1.
        label->GetFontProperty().Set("f");
        label->Refresh();
        EXPECT_EQ(FontReferences(), before + 1);

        auto button = Make<CGUIButton>("BUTTON");
        // SetFont takes a CFont pointer, fills the property with that font's id and takes the
        // button's own reference, so the count reaches before + 2.
        button->SetFont(label->GetFont());
        EXPECT_EQ(button->GetFontProperty().Get(), "f");
        EXPECT_EQ(FontReferences(), before + 2);

        // An ID the font manager lacks removes the font and empties the property.
        label->GetFontProperty().Set("nope");
        EXPECT_EQ(label->GetFont(), nullptr);
        EXPECT_EQ(label->GetFontProperty().Get(), "");
        // The label released its reference when the lookup failed; only the button's remains, so
        // the count is before + 1.
        EXPECT_EQ(FontReferences(), before + 1);

        auto desktop = Make<CGUIDesktop>("DESKTOP");
        desktop->GetHintStyle().GetFontIdProperty().Set("f");
        EXPECT_NE(desktop->GetHintStyle().GetFont(), nullptr);
        // The desktop's hint style holds its font separately from any control, so the button plus
        // the desktop make before + 2.
        EXPECT_EQ(FontReferences(), before + 2);
        desktop->GetHintStyle().GetFontIdProperty().Set("nope");
        EXPECT_EQ(desktop->GetHintStyle().GetFont(), nullptr);
        EXPECT_EQ(desktop->GetHintStyle().GetFontIdProperty().Get(), "");
        // The hint font is set again before the scope ends, so the check after the scope also
        // proves that destroying the desktop releases it.
        desktop->GetHintStyle().GetFontIdProperty().Set("f");
    }
    // Destroyed controls give their references back.
    EXPECT_EQ(FontReferences(), before);
}

TEST_F(GUIControlsTest, TextColourFollowsEnabledOnlyThroughItsSetter)
{
    auto label = Make<CGUILabel>("LABEL");
    label->GetTextColorProperty().Set(Color(1, 2, 3, 255));
    EXPECT_EQ(label->GetCurrentTextColor(), Color(1, 2, 3, 255));
    label->GetEnabledProperty().Set(false);
    // While the label is disabled it shows grey (128, 128, 128) whatever text colour is set.
    EXPECT_EQ(label->GetCurrentTextColor(), Color(128, 128, 128, 255));
    label->GetTextColorProperty().Set(Color(9, 9, 9, 255));
    EXPECT_EQ(label->GetCurrentTextColor(), Color(128, 128, 128, 255));
    label->GetEnabledProperty().Set(true);
    EXPECT_EQ(label->GetCurrentTextColor(), Color(9, 9, 9, 255));
}

TEST_F(GUIControlsTest, BoxBoundaryHitsTransparentTexels)
{
    auto label = Make<CGUILabel>("LABEL");
    label->GetDefaultMaterial()->GetTextureProperty().Set("half");
    ASSERT_NE(label->GetDefaultMaterial()->GetTexture(), nullptr);
    const Vector2 opaque(-25.0f, 0.0f);
    const Vector2 transparent(25.0f, 0.0f);
    // The texture "half" makes a hit at x = -25 and a miss at x = 25 from the centre, so normal
    // hit testing follows the texels.
    EXPECT_TRUE(label->HitTest(opaque));
    EXPECT_FALSE(label->HitTest(transparent));
    label->GetBoxBoundaryProperty().Set(true);
    EXPECT_TRUE(label->HitTest(transparent));
    // With the box boundary on, the transparent point hits, but x = 60 lies outside the control
    // and still misses.
    EXPECT_FALSE(label->HitTest(Vector2(60.0f, 0.0f)));
}

TEST_F(GUIControlsTest, ButtonLookThroughPressAndRelease)
{
    auto button = Make<CGUIButton>("BUTTON");
    CMaterialProperty* normal = &button->GetDefaultMaterialProperty();
    // The button's alignment is 32 while the property's default stays 16, so the button sets its
    // own starting value.
    EXPECT_EQ(button->GetAlignmentProperty().Get(), 32);
    EXPECT_EQ(button->GetAlignmentProperty().GetDefault(), 16);
    // Every state index without its own material, including negative and out-of-range ones, falls
    // back to the default material property.
    for (i32 state : {0, 4, -1, 99})
        EXPECT_EQ(button->GetMaterialProperty(state), normal) << state;
    button->GetTextColorPressedProperty().Set(Color(7, 7, 7, 255));

    // Each step runs an action on the same button and then checks the material state index and
    // text colour it should leave. The steps run in order and depend on each other.
    struct Step {
        const char* what;
        void (*act)(CGUIButton&);
        i32 state;
        Color color;
    };
    // Only button 1 presses: button 2 neither presses nor releases, and leaving the button drops
    // the pressed state. A press while disabled keeps state 1 and grey, but it is remembered:
    // enabling afterwards shows state 3 and the pressed colour until the release.
    const Step steps[] = {
        {"left down", [](CGUIButton& b) { b.OnMouseDown(1); }, 3, Color(7, 7, 7, 255)},
        {"left up", [](CGUIButton& b) { b.OnMouseUp(1); }, 0, Color(0, 0, 0, 255)},
        {"right down", [](CGUIButton& b) { b.OnMouseDown(2); }, 0, Color(0, 0, 0, 255)},
        {"left down again", [](CGUIButton& b) { b.OnMouseDown(1); }, 3, Color(7, 7, 7, 255)},
        {"right up keeps pressed", [](CGUIButton& b) { b.OnMouseUp(2); }, 3, Color(7, 7, 7, 255)},
        {"leave drops pressed", [](CGUIButton& b) { b.OnMouseLeave(); }, 0, Color(0, 0, 0, 255)},
        {"disable", [](CGUIButton& b) { b.GetEnabledProperty().Set(false); }, 1, Color(128, 128, 128, 255)},
        {"press while disabled", [](CGUIButton& b) { b.OnMouseDown(1); }, 1, Color(128, 128, 128, 255)},
        {"enable while pressed", [](CGUIButton& b) { b.GetEnabledProperty().Set(true); }, 3, Color(7, 7, 7, 255)},
        {"release", [](CGUIButton& b) { b.OnMouseUp(1); }, 0, Color(0, 0, 0, 255)},
    };
    for (const Step& step : steps) {
        step.act(*button);
        // Material properties are compared as pointers, so the current one must be the very object
        // the state maps to.
        EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(step.state)) << step.what;
        EXPECT_EQ(button->GetCurrentTextColor(), step.color) << step.what;
    }
}

TEST_F(GUIControlsTest, CheckBoxShowsCheckedAtTheNextStateUpdate)
{
    auto box = Make<CGUICheckBox>("CHECKBOX");
    box->GetCheckedProperty().Set(true);
    // Checking the box sets the pressed flag at once, but the material still shows state 0 because
    // it only changes at the next state update.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(box->GetCurrentMaterialProperty(), box->GetMaterialProperty(0));
    box->OnMouseEnter();
    // OnMouseEnter runs that state update, so the checked box now shows state 3.
    EXPECT_EQ(box->GetCurrentMaterialProperty(), box->GetMaterialProperty(3));
    // A press and release clear the pressed flag; checked stays for scripts to change.
    box->OnMouseDown(1);
    box->OnMouseUp(1);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsPressed());
    // After the release, pressed is false and the material returns to state 0, while IsChecked is
    // still true.
    EXPECT_EQ(box->GetCurrentMaterialProperty(), box->GetMaterialProperty(0));
}

TEST_F(GUIControlsTest, InputEditsAndPlacesTheCaret)
{
    auto input = Make<CGUIInput>("INPUT");
    input->GetFontProperty().Set("f");
    // The limit counts UTF-16 units, and wrapping is off, so all text stays on one line for the
    // caret's x check.
    input->GetMaxLengthProperty().Set(5);
    input->GetAlignmentProperty().Set(1);
    input->GetWrapProperty().Set(false);

    struct Step {
        const char* what;
        u32 key;       // key down when not 0
        char16_t unit; // else this character
        bool consumed;
        const char16_t* text;
        i32 caret;
    };
    const Step steps[] = {
        {"type a", 0, u'a', true, u"a", 1},
        {"type e acute", 0, 0x00E9, true, u"a\u00e9", 2},
        {"type euro", 0, 0x20AC, true, u"a\u00e9\u20ac", 3},
        {"left", 37, 0, true, u"a\u00e9\u20ac", 2},
        {"type b in the middle", 0, u'b', true, u"a\u00e9b\u20ac", 3},
        {"backspace", 8, 0, true, u"a\u00e9\u20ac", 2},
        {"delete", 46, 0, true, u"a\u00e9", 2},
        {"delete at the end", 46, 0, true, u"a\u00e9", 2},
        {"right at the end", 39, 0, true, u"a\u00e9", 2},
        {"tab refused", 0, 9, false, u"a\u00e9", 2},
        {"unit without a glyph refused", 0, 0x00E0, false, u"a\u00e9", 2},
        {"enter without multiline", 13, 0, true, u"a\u00e9", 2},
        {"home changes nothing", 36, 0, true, u"a\u00e9", 2},
        {"end changes nothing", 35, 0, true, u"a\u00e9", 2},
        {"left", 37, 0, true, u"a\u00e9", 1},
        {"left", 37, 0, true, u"a\u00e9", 0},
        {"left at the start", 37, 0, true, u"a\u00e9", 0},
        {"backspace at the start", 8, 0, true, u"a\u00e9", 0},
        {"type x", 0, u'x', true, u"xa\u00e9", 1},
        {"type y", 0, u'y', true, u"xya\u00e9", 2},
        {"type z", 0, u'z', true, u"xyza\u00e9", 3},
        {"full", 0, u'q', false, u"xyza\u00e9", 3},
        {"backspace when full", 8, 0, true, u"xya\u00e9", 2},
    };
    CFont* font = input->GetFont();
    ASSERT_NE(font, nullptr);
    for (const Step& step : steps) {
        // A step with a key code goes through OnKeyDown; any other step sends its unit through
        // OnChar. Both return whether the input consumed the event.
        const bool consumed = step.key != 0 ? input->OnKeyDown(step.key) : input->OnChar(step.unit);
        EXPECT_EQ(consumed, step.consumed) << step.what;
        EXPECT_EQ(input->GetTextProperty().Get(), step.text) << step.what;
        EXPECT_EQ(input->GetShownText(), step.text) << step.what;
        EXPECT_EQ(input->GetCaretIndex(), step.caret) << step.what;
        // Left-aligned 10-wide blocks: the caret stands 10 units per glyph in.
        EXPECT_FLOAT_EQ(input->GetCaret().position.x, input->GetLocalRect().left + 10.0f * step.caret) << step.what;
        EXPECT_FLOAT_EQ(input->GetCaret().size.y, 20.0f) << step.what;
    }
    EXPECT_TRUE(input->OnKeyUp(65));

    // A script's text is not cut and puts the caret at the start.
    input->GetTextProperty().Set(u"abcdefgh");
    EXPECT_EQ(input->GetCaretIndex(), 0);
    EXPECT_FALSE(input->OnChar(u'a'));
    EXPECT_TRUE(input->OnKeyDown(46));
    EXPECT_EQ(input->GetTextProperty().Get(), u"bcdefgh");
}

TEST_F(GUIControlsTest, MultilineEnterInsertsALineFeedWithinTheLimit)
{
    auto input = Make<CGUIInput>("INPUT");
    input->GetFontProperty().Set("f");
    input->GetMultilineProperty().Set(true);
    input->GetMaxLengthProperty().Set(3);
    EXPECT_TRUE(input->OnChar(u'a'));
    // With multiline on, enter inserts a line feed that counts as one unit toward the limit of 3.
    EXPECT_TRUE(input->OnKeyDown(13));
    EXPECT_EQ(input->GetTextProperty().Get(), u"a\n");
    EXPECT_EQ(input->GetCaretIndex(), 2);
    EXPECT_TRUE(input->OnChar(u'b'));
    // The text is already 3 units, so enter is still consumed but inserts nothing.
    EXPECT_TRUE(input->OnKeyDown(13));
    EXPECT_EQ(input->GetTextProperty().Get(), u"a\nb");

    // Without a font nothing can be typed.
    auto bare = Make<CGUIInput>("INPUT");
    // A CGUIInput without a font refuses every character, and its text stays empty.
    EXPECT_FALSE(bare->OnChar(u'a'));
    EXPECT_EQ(bare->GetTextProperty().Get(), u"");
}

TEST_F(GUIControlsTest, ProgressBarKeepsItsRangeAndFill)
{
    auto bar = Make<CGUIProgressBar>("PROGRESSBAR");
    bar->GetSizeProperty().Set(Vector2(200.0f, 20.0f));
    bar->Refresh();
    // A 200 by 20 bar is centred on its origin, so its left edge is -100. The fill ending at 50
    // covers 150 of the 200 units, three quarters of the width.
    EXPECT_EQ(bar->GetFillRect(), RectF(-100.0f, -10.0f, 50.0f, 10.0f));

    struct Case {
        const char* what;
        float min, max, progress;
        const char* set;
        float value;
        float wantMin, wantMax, wantProgress;
    };
    // SetValue puts the starting values in unchecked, then Set applies the rules. Raising min
    // above max pulls max and progress up to it. Lowering max below min pulls min and progress
    // down. Progress is clamped into [min, max], for example 200 into [0, 100] gives 100.
    const Case cases[] = {
        {"min above max", 0, 100, 75, "min", 150, 150, 150, 150},
        {"max below min", 0, 100, 75, "max", -5, -5, -5, -5},
        {"progress above max", 0, 100, 75, "progress", 200, 0, 100, 100},
        {"progress below min", 10, 100, 75, "progress", -3, 10, 100, 10},
    };
    for (const Case& c : cases) {
        bar->GetMinProperty().SetValue(c.min);
        bar->GetMaxProperty().SetValue(c.max);
        bar->GetProgressProperty().SetValue(c.progress);
        if (std::string(c.set) == "min")
            bar->GetMinProperty().Set(c.value);
        else if (std::string(c.set) == "max")
            bar->GetMaxProperty().Set(c.value);
        else
            bar->GetProgressProperty().Set(c.value);
        EXPECT_EQ(bar->GetMinProperty().Get(), c.wantMin) << c.what;
        EXPECT_EQ(bar->GetMaxProperty().Get(), c.wantMax) << c.what;
        EXPECT_EQ(bar->GetProgressProperty().Get(), c.wantProgress) << c.what;
    }

    // An empty or tiny range, and values that are not numbers, leave the fill empty.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The ranges are equal ends, a span of 0.0001, inverted ends, a NaN max, an infinite max and
    // an infinite span. Each gives a fill of zero width, with its right edge at -100.
    const float ranges[][3] = {{5, 5, 5}, {0, 0.0001f, 0.0001f}, {10, 0, 5}, {0, nan, 5}, {0, inf, 5}, {-inf, inf, 0}};
    for (const auto& r : ranges) {
        bar->GetMinProperty().SetValue(r[0]);
        bar->GetMaxProperty().SetValue(r[1]);
        bar->GetProgressProperty().SetValue(r[2]);
        bar->UpdateProgressRect();
        EXPECT_EQ(bar->GetFillRect(), RectF(-100.0f, -10.0f, -100.0f, 10.0f)) << r[0] << " " << r[1];
    }

    // Vertical at one half on (20, 100): the lower half on screen.
    bar->GetSizeProperty().Set(Vector2(20.0f, 100.0f));
    bar->GetMinProperty().SetValue(0);
    bar->GetMaxProperty().SetValue(10);
    bar->GetProgressProperty().SetValue(5);
    bar->GetVerticalProperty().Set(true);
    // For the 20 by 100 bar at half progress, the fill is the half from y = -50 to 0, and the
    // texture is cut to v from 0 to 0.5.
    EXPECT_EQ(bar->GetFillRect(), RectF(-10.0f, -50.0f, 10.0f, 0.0f));
    EXPECT_EQ(bar->GetTextureRect(), RectF(0.0f, 0.0f, 1.0f, 0.5f));

    // The texture is cut to the fraction unless stretched; texrect alone waits.
    bar->GetVerticalProperty().Set(false);
    bar->GetProgressProperty().Set(2.5f);
    // Progress 2.5 of the range 0 to 10 is a quarter, so the texture's u runs from 0 to 0.25.
    EXPECT_EQ(bar->GetTextureRect(), RectF(0.0f, 0.0f, 0.25f, 1.0f));
    bar->GetStretchProperty().Set(true);
    EXPECT_EQ(bar->GetTextureRect(), RectF(0.0f, 0.0f, 1.0f, 1.0f));
    bar->GetProgressMaterial()->GetTexRectProperty().Set(RectF(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(bar->GetTextureRect(), RectF(0.0f, 0.0f, 1.0f, 1.0f));
    bar->GetProgressProperty().Set(2.5f);
    // Once progress is set again with stretch on, the material's texrect is used as given, (0, 0,
    // 0.5, 0.5).
    EXPECT_EQ(bar->GetTextureRect(), RectF(0.0f, 0.0f, 0.5f, 0.5f));
}

TEST_F(GUIControlsTest, CaretBlinksInTheTextColourOnlyWhileFocused)
{
    auto input = Make<CGUIInput>("INPUT");
    input->GetTextColorProperty().Set(Color(10, 20, 30, 255));
    input->Update();
    // The caret keeps the default black until the input has focus, even while the text colour
    // differs.
    EXPECT_EQ(input->GetCaret().color, Color(0, 0, 0, 255)); // no font, no focus
    input->GetFontProperty().Set("f");
    input->Update();
    EXPECT_EQ(input->GetCaret().color, Color(0, 0, 0, 255)); // no focus
    g_pGUIMan->SetFocus(input.get());
    ASSERT_EQ(g_pGUIMan->GetFocused(), input.get());
    m_app.Tick();
    input->Update();
    // The first update after focus shows the caret. Each blink toggle is measured from the time of
    // this update.
    ASSERT_TRUE(input->GetCaret().visible);

    struct Step {
        double advance; // seconds of real time before the update (a toggle
                        // needs more than 0.25 s since the last one)
        bool visible;
    };
    // Trace: 0.3 s passes 0.25 s, so the caret hides. After 0.1 s more nothing changes. Adding 0.2
    // s makes 0.3 s since the last toggle, so it shows. 0.25 s is not more than the limit, so it
    // stays. Adding 0.02 s makes 0.27 s, so it hides.
    const Step steps[] = {{0.3, false}, {0.1, false}, {0.2, true}, {0.25, true}, {0.02, false}};
    for (const Step& step : steps) {
        // Each step advances the clock, ticks the app and then updates the input, the same order
        // as the first check above.
        sim::AdvanceClockSeconds(step.advance);
        m_app.Tick();
        input->Update();
        EXPECT_EQ(input->GetCaret().visible, step.visible) << step.advance;
        EXPECT_EQ(input->GetCaret().color, Color(10, 20, 30, 255));
    }
    // Focus is cleared so that the manager no longer points at the input when its unique_ptr
    // destroys it at the end of the test.
    g_pGUIMan->SetFocus(nullptr);
}
