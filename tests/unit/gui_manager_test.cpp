// The GUI manager: the pack stack, picking and input routing, pointer
// roles, removal from inside handlers, the hover hint and the saved part.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CStringProperty.h"
#include "game/CGUIPack.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIDesktop.h"
#include "gui/CGUIInput.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIMan.h"
#include "gui/CGUIProgressBar.h"
#include "gui/LoaderScreen.h"
#include "platform/win32/Simulation.h"
#include "render/CTextMan.h"
#include "support/DamageTest.h"
#include "support/GUITestUtil.h"
#include "support/RenderTestUtil.h"

namespace {

// A transparent full-screen desktop, so only its controls take the mouse.
std::string Pack(const std::string& name, const std::string& controls, const std::string& desktopAttributes = "")
{
    return "<PACK><GUI><DESKTOP name=\"" + name + "\" pivot=\"-512;-384\" size=\"1024;768\" default_color=\"0;0;0;0\" "
        + desktopAttributes + ">" + controls + "</DESKTOP></GUI></PACK>";
}

// A control at world (x, y) of size 100 x 100 that logs its handlers.
std::string Control(const std::string& tag, const std::string& name, int x, int y, const std::string& extra = "")
{
    const std::string log = "log = log .. '" + name;
    return "<" + tag + " name=\"" + name + "\" position=\"" + std::to_string(x) + ";" + std::to_string(y)
        + "\" size=\"100;100\" default_color=\"255;0;0;255\" on_click=\"" + log + "c' \" on_mouse_down=\"" + log
        + "d' \" on_mouse_up=\"" + log + "u' \" on_mouse_enter=\"" + log + "e' \" on_mouse_leave=\"" + log + "l' \" "
        + extra + "/>";
}

const std::vector<std::pair<std::string, std::string>> kPacks = {
    {"lower", Pack("lower", Control("BUTTON", "L", 300, 300) + Control("INPUT", "I", 600, 300, "font=\"f\""))},
    {"upper",
        Pack("upper",
            Control("BUTTON", "A", 300, 300, "click_always=\"1\"") + Control("BUTTON", "B", 310, 300)
                + Control("BUTTON", "C", 320, 300) + Control("CHECKBOX", "K", 600, 600)
                + Control("LABEL", "H", 300, 600),
            "hint_font_id=\"f\" hint_back_color=\"255;255;0;0\" hint_text_color=\"255;255;255;255\"")},
    {"loader", Pack("loader", "<PROGRESSBAR name=\"bar\"/><LABEL name=\"text\"/>")},
    // Controls read disabled: a button whose disabled look is green, a label.
    {"off",
        Pack("off",
            Control("BUTTON", "D", 700, 500, "enabled=\"0\" disabled_color=\"255;0;255;0\"")
                + Control("LABEL", "G", 300, 500, "enabled=\"0\" font=\"f\" text=\"ab\""))},
    {"keys", Pack("keys", Control("INPUT", "J", 300, 300, "font=\"f\""), "on_enter=\"log = log .. 'ENTER '\"")},
    // A list of one line, whose selection closes the pack (as a list of
    // saves does), as does Escape. The line's middle is at (480, 435).
    {"rows",
        Pack("rows",
            "<LISTBOX name=\"list\" position=\"500;400\" size=\"200;100\" item_height=\"30\" "
            "scroll_width=\"16\" item_font=\"f\" default_color=\"255;0;0;255\" "
            "on_selection_changed=\"if listBox.isItemSelected(rowList(), 0) then log = log .. 'S'; "
            "guiPack.unload(guiPack.getIDByName('rows')) end\"><INTERNAL><SCROLLBAR name=\"scroll\"><INTERNAL>"
            "<BUTTON name=\"btnleft\"/><BUTTON name=\"btnright\"/><BUTTON name=\"btnslider\"/></INTERNAL>"
            "</SCROLLBAR><WINDOW name=\"content\"/></INTERNAL></LISTBOX>",
            "on_load=\"rowList = function() return guiPack.getObjectIDByPath(guiPack.getIDByName('rows'), 'list') "
            "end; listBox.addItem(rowList(), 'one')\" on_escape=\"guiPack.unload(guiPack.getIDByName('rows'))\"")},
};

class GUIManagerTest : public testing::Test {
protected:
    void SetUp() override { ClearLog(); }

    void Run(const std::string& code) { g_pLuaMan->ExecuteString(code); }
    std::string Log() { return m_app.Global("log"); }
    void ClearLog() { Run("log = ''"); }

    CPack* PackNamed(const std::string& name)
    {
        const u32 id = g_pGUIMan->GetPackRegistry().FindIdByName(name);
        return static_cast<CPack*>(g_pGUIMan->GetPackRegistry().Get(id));
    }
    template <typename T = CGameObject>
    T* Find(const std::string& pack, const std::string& name)
    {
        CPack* p = PackNamed(pack);
        return p != nullptr ? static_cast<T*>(p->GetRoot()->FindObjectByPath(name)) : nullptr;
    }
    // Moves the mouse over world (x, y).
    void Hover(float x, float y)
    {
        const Vector2 pixel = guitest::WorldToPixel(Vector2(x, y));
        m_app.MoveMouse(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    guitest::GUIApp m_app{"gui_manager_test", kPacks};
};

} // namespace

TEST_F(GUIManagerTest, TopVisiblePackAloneIsPickedAndTheFrontHitClickedFirst)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    EXPECT_EQ(g_pGUIMan->GetPacks().size(), 2u);

    // A (click_always), B and C overlap at (320, 300); C is in front.
    Hover(320, 300);
    EXPECT_EQ(g_pGUIMan->GetHovered(), Find("upper", "C"));
    ClearLog();
    m_app.ClickLeft();
    EXPECT_EQ(Log(), "CdCcAcCu");

    // Where the top pack has nothing, the lower pack is not picked either
    // and the click goes to the level.
    Hover(600, 300);
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_FALSE(g_pGUIMan->OnClick(1));

    // Hiding the top pack makes the lower one the picked pack.
    PackNamed("upper")->GetRoot()->SetVisible(false);
    Hover(300, 300);
    EXPECT_EQ(g_pGUIMan->GetHovered(), Find("lower", "L"));

    // A hit consumes the click even when no handler runs.
    Find("lower", "L")->GetProperties().FindProperty("on_click")->Clear();
    EXPECT_TRUE(g_pGUIMan->OnClick(1));

    // The front hit is clicked once even when it is click_always itself.
    PackNamed("upper")->GetRoot()->SetVisible(true);
    Find("upper", "C")->SetClickAlways(true);
    Hover(320, 300);
    ClearLog();
    EXPECT_TRUE(g_pGUIMan->OnClick(1));
    EXPECT_EQ(Log(), "CcAc");
}

TEST_F(GUIManagerTest, CaptureHoverLookAndFocus)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    auto* button = Find<CGUIButton>("lower", "L");
    auto* input = Find<CGUIInput>("lower", "I");

    Hover(300, 300);
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(2));
    m_app.Post(WM_LBUTTONDOWN);
    m_app.Tick();
    EXPECT_EQ(g_pGUIMan->GetCaptured(), button);
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(3));

    // The mouse leaves while pressed: the pressed look drops, the capture
    // holds and the release still reaches the button.
    ClearLog();
    Hover(600, 600);
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(0));
    m_app.Post(WM_LBUTTONUP);
    m_app.Tick();
    EXPECT_EQ(Log(), "LlLu");
    EXPECT_EQ(g_pGUIMan->GetCaptured(), nullptr);

    // Disabled buttons show their disabled look and still run handlers.
    button->GetEnabledProperty().Set(false);
    Hover(300, 300);
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(1));
    ClearLog();
    m_app.ClickLeft();
    EXPECT_EQ(Log(), "LdLcLu");
    button->GetEnabledProperty().Set(true);
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(2));

    // Focus: a release over the button gives none, one over the input does,
    // and a release elsewhere keeps it.
    EXPECT_EQ(g_pGUIMan->GetFocused(), nullptr);
    Hover(600, 300);
    m_app.ClickLeft();
    EXPECT_EQ(g_pGUIMan->GetFocused(), input);
    Hover(300, 300);
    m_app.ClickLeft();
    EXPECT_EQ(g_pGUIMan->GetFocused(), input);

    // Characters of the ANSI code page's upper half arrive through WM_CHAR.
    for (u32 byte : {0x61u, 0xE9u, 0x80u, 0xFCu, 0x09u})
        m_app.Post(WM_CHAR, byte);
    m_app.Tick();
    EXPECT_EQ(input->GetTextProperty().Get(), u"a\u00e9\u20ac\u00fc");

    g_pGUIMan->SetFocus(button);
    EXPECT_EQ(g_pGUIMan->GetFocused(), nullptr);
    EXPECT_FALSE(g_pGUIMan->OnKeyDown(46));
    EXPECT_FALSE(g_pGUIMan->OnChar(u'a'));
    g_pGUIMan->SetFocus(input);
    EXPECT_TRUE(g_pGUIMan->OnKeyDown(46));
}

// A move and a press that arrive in one frame: the press acts on what is
// under the pointer where it went down, after the move's leave and enter,
// not on what the frame's pick found before the move.
TEST_F(GUIManagerTest, APressRightAfterAMoveActsOnWhatIsUnderThePointerNow)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    struct Case {
        const char* name;
        Vector2 rest;
        Vector2 press;
        const char* log;
    };
    const Case cases[] = {
        {"off the button", {300, 300}, {600, 600}, "Ll"},
        {"onto the button", {600, 600}, {300, 300}, "LeLdLc"},
        {"within the button", {300, 300}, {320, 320}, "LdLc"},
        {"without a move", {300, 300}, {300, 300}, "LdLc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hover(c.rest.x, c.rest.y);
        ClearLog();
        const Vector2 pixel = guitest::WorldToPixel(c.press);
        m_app.Post(WM_MOUSEMOVE, 0, static_cast<u32>((static_cast<int>(pixel.y) << 16) | static_cast<int>(pixel.x)));
        m_app.Post(WM_LBUTTONDOWN);
        m_app.Tick();
        EXPECT_EQ(Log(), c.log);
        m_app.Post(WM_LBUTTONUP);
        m_app.Tick();
    }
}

TEST_F(GUIManagerTest, EnterAndEscapeGoToTheTopDesktopFirst)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("keys"));
    m_app.Tick();
    auto* input = Find<CGUIInput>("keys", "J");
    g_pGUIMan->SetFocus(input);
    input->GetMultilineProperty().Set(true);
    EXPECT_TRUE(g_pGUIMan->OnChar(u'a'));
    EXPECT_TRUE(g_pGUIMan->OnKeyDown(13));
    EXPECT_EQ(Log(), "ENTER ");
    EXPECT_EQ(input->GetTextProperty().Get(), u"a");
    // No on_escape: the key reaches the focused input, which consumes it.
    EXPECT_TRUE(g_pGUIMan->OnKeyDown(27));
    g_pGUIMan->SetFocus(nullptr);
    EXPECT_FALSE(g_pGUIMan->OnKeyDown(27));
    EXPECT_FALSE(g_pGUIMan->OnKeyUp(27));
}

TEST_F(GUIManagerTest, AddingAnOpenNullEmptyOrMissingPackFails)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    CPack* lower = PackNamed("lower");
    CPack* upper = PackNamed("upper");
    EXPECT_FALSE(g_pGUIMan->AddGUIPack(lower));
    EXPECT_FALSE(g_pGUIMan->AddGUIPack(nullptr));
    CGUIPack empty;
    EXPECT_FALSE(g_pGUIMan->AddGUIPack(&empty));
    EXPECT_FALSE(g_pGUIMan->LoadGUIPack("missing"));
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{lower, upper}));
}

TEST_F(GUIManagerTest, MovingAPackPutsItBelowAnotherOrOnTop)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    CPack* lower = PackNamed("lower");
    CPack* upper = PackNamed("upper");
    EXPECT_FALSE(g_pGUIMan->MoveGUIPack(upper, upper));
    EXPECT_FALSE(g_pGUIMan->MoveGUIPack(nullptr, upper));
    EXPECT_TRUE(g_pGUIMan->MoveGUIPack(upper, lower));
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{upper, lower}));
    EXPECT_TRUE(g_pGUIMan->MoveGUIPack(upper, nullptr));
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{lower, upper}));
}

TEST_F(GUIManagerTest, LoadingAPackOfAnOpenPacksNameReplacesIt)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    CPack* lower = PackNamed("lower");
    CPack* upper = PackNamed("upper");
    ASSERT_TRUE(g_pGUIMan->MoveGUIPack(upper, lower));

    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    CPack* newLower = PackNamed("lower");
    EXPECT_NE(newLower, nullptr);
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{upper, newLower}));
    // A closed pack waiting for deletion is not moved back into the list.
    EXPECT_FALSE(g_pGUIMan->MoveGUIPack(lower, nullptr));
    m_app.Tick();
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{upper, newLower}));
}

TEST_F(GUIManagerTest, ClosingThePackOfTheFocusedInputClearsTheFocus)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    CPack* upper = PackNamed("upper");
    CPack* lower = PackNamed("lower");
    m_app.Tick();

    // The pack is neither drawn nor picked, but stays whole until the
    // post-update.
    auto* input = Find<CGUIInput>("lower", "I");
    g_pGUIMan->SetFocus(input);
    const u32 inputId = static_cast<u32>(input->GetId());
    EXPECT_TRUE(g_pGUIMan->RemoveGUIPack(lower));
    EXPECT_FALSE(g_pGUIMan->RemoveGUIPack(lower));
    EXPECT_EQ(g_pGUIMan->GetFocused(), nullptr);
    EXPECT_EQ(g_pGUIMan->GetControlRegistry().Get(inputId), nullptr);
    EXPECT_EQ(input->GetId(), -1);
    EXPECT_EQ(input->GetTextProperty().Get(), u"");
    m_app.Tick();
    EXPECT_EQ(g_pGUIMan->GetPacks(), (std::vector<CPack*>{upper}));
}

TEST_F(GUIManagerTest, AnObjectDeletedOutrightLeavesTheFocusAndTheUpdateList)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    CGameObject* desktop = PackNamed("lower")->GetRoot();
    auto* extra = new CGUIInput("extra");
    ASSERT_TRUE(desktop->AttachChild(extra));
    m_app.Tick();
    g_pGUIMan->SetFocus(extra);
    ASSERT_EQ(g_pGUIMan->GetFocused(), extra);

    // Its owner deletes it between the hover pass and the update, without
    // taking it out of the GUI first.
    ASSERT_TRUE(desktop->DetachChild(extra));
    delete extra;
    EXPECT_EQ(g_pGUIMan->GetFocused(), nullptr);
    EXPECT_FALSE(g_pGUIMan->OnChar(u'a'));
    g_pGUIMan->Update();
}

TEST_F(GUIManagerTest, ClearClosesEveryPackAndEmptiesTheRegistries)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    g_pGUIMan->Clear();
    EXPECT_TRUE(g_pGUIMan->GetPacks().empty());
    EXPECT_EQ(g_pGUIMan->GetPackRegistry().GetCount(), 0u);
    EXPECT_EQ(g_pGUIMan->GetControlRegistry().GetCount(), 0u);
    m_app.Tick();
}

namespace {
// A button that takes itself out of the GUI when clicked.
int g_selfRemovingEvents = 0;
class SelfRemovingButton : public CGUIButton {
public:
    SelfRemovingButton() : CGUIButton("self") { Refresh(); }
    bool OnClick(u32 button) override
    {
        ++g_selfRemovingEvents;
        const bool result = CGUIButton::OnClick(button);
        g_pGUIMan->RemoveObject(this);
        return result;
    }
    bool OnMouseUp(u32 button) override
    {
        ++g_selfRemovingEvents;
        return CGUIButton::OnMouseUp(button);
    }
    bool OnMouseLeave() override
    {
        ++g_selfRemovingEvents;
        return CGUIButton::OnMouseLeave();
    }
    void Update() override
    {
        ++g_selfRemovingEvents;
        CGUIButton::Update();
    }
};
} // namespace

TEST_F(GUIManagerTest, ControlRemovedFromItsOwnClickGetsNothingMore)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    CGameObject* root = PackNamed("upper")->GetRoot();
    auto* self = new SelfRemovingButton();
    self->SetPosition(Vector2(700, 300));
    self->SetClickAlways(true);
    ASSERT_TRUE(root->AttachChild(self));
    auto* front = new SelfRemovingButton();
    front->GetNameProperty().Set("front");
    front->SetPosition(Vector2(700, 300));
    ASSERT_TRUE(root->AttachChild(front));
    g_pGUIMan->RegisterObject(self);
    g_pGUIMan->RegisterObject(front);
    Hover(700, 300);
    ASSERT_EQ(g_pGUIMan->GetHovered(), front);
    ASSERT_EQ(g_pGUIMan->GetClickQueue(), (std::vector<CGameObject*>{self}));

    // The front button removes itself in its click: the click-always button
    // behind it is still clicked and removes itself too. Neither gets the
    // release, a leave or an update afterwards.
    g_selfRemovingEvents = 0;
    m_app.Post(WM_LBUTTONDOWN);
    m_app.Post(WM_LBUTTONUP);
    m_app.Tick();
    EXPECT_EQ(g_selfRemovingEvents, 2);
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_EQ(g_pGUIMan->GetCaptured(), nullptr);
    EXPECT_EQ(root->FindChild("front"), nullptr);
    m_app.Tick();
    Hover(700, 300);
    EXPECT_EQ(g_selfRemovingEvents, 2);
}

TEST_F(GUIManagerTest, HintIsDrawnAtTheCursorWithTheTopDesktopsFont)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    Hover(300, 300);
    // The lower desktop has no hint font: the GUI owns the hint and draws none.
    EXPECT_TRUE(g_pGUIMan->DrawHint());
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    Hover(900, 100);
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_FALSE(g_pGUIMan->DrawHint());

    CGameObject* k = Find("upper", "H");
    k->GetHintTextProperty().Set(u"");
    Hover(300, 600);
    EXPECT_EQ(g_pGUIMan->GetHovered(), k);
    EXPECT_TRUE(g_pGUIMan->DrawHint());

    // The hint box starts at the cursor and grows right and up; near the
    // screen's edges it is cut by the screen.
    k->GetHintTextProperty().Set(u"ab");
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{300, 200}, Case{1010, 200}, Case{300, 10}}) {
        k->SetPosition(Vector2(static_cast<float>(c.x), 768.0f - c.y));
        m_app.MoveMouse(c.x, c.y);
        ASSERT_EQ(g_pGUIMan->GetHovered(), k);
        const rendertest::Pixels pixels = rendertest::ReadBackBuffer();
        ASSERT_EQ(pixels.width, 1024);

        // White block glyphs over a red box: the text covers the box.
        EXPECT_TRUE(rendertest::Near(pixels.At(c.x + 1, c.y - 2), 0xFFFFFFFF, 8)) << c.x << "," << c.y;
        if (c.x + 25 < 1024) {
            EXPECT_FALSE(rendertest::Near(pixels.At(c.x + 25, c.y - 2), 0xFFFFFFFF, 8)) << c.x;
        }
        EXPECT_FALSE(rendertest::Near(pixels.At(c.x - 3, c.y - 2), 0xFFFFFFFF, 8)) << c.x;
        EXPECT_FALSE(rendertest::Near(pixels.At(c.x + 1, c.y + 3), 0xFFFFFFFF, 8)) << c.x;
    }
}

TEST_F(GUIManagerTest, SavedPartRoundTripsAndRefusesEveryTruncation)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    Find<CGUICheckBox>("upper", "K")->GetCheckedProperty().Set(true);
    auto* input = Find<CGUIInput>("lower", "I");
    g_pGUIMan->SetFocus(input);
    input->GetTextProperty().Set(u"typed");
    const u32 lowerId = static_cast<u32>(PackNamed("lower")->GetId());
    const u32 upperId = static_cast<u32>(PackNamed("upper")->GetId());
    const u32 checkId = static_cast<u32>(Find("upper", "K")->GetId());
    const u32 controls = g_pGUIMan->GetControlRegistry().GetCount();

    CMemoryStream saved(nullptr, 0, 256);
    ASSERT_TRUE(g_pGUIMan->Save(&saved));
    const std::string bytes(reinterpret_cast<const char*>(saved.GetBuffer()), saved.GetSize());

    auto check = [&](const char* what) {
        ASSERT_EQ(g_pGUIMan->GetPacks().size(), 2u) << what;
        EXPECT_EQ(g_pGUIMan->GetPacks()[0]->GetName(), "lower") << what;
        EXPECT_EQ(g_pGUIMan->GetPacks()[1]->GetName(), "upper") << what;
        EXPECT_EQ(PackNamed("lower")->GetId(), static_cast<i32>(lowerId)) << what;
        EXPECT_EQ(PackNamed("upper")->GetId(), static_cast<i32>(upperId)) << what;
        EXPECT_EQ(g_pGUIMan->GetControlRegistry().GetCount(), controls) << what;
        auto* box = static_cast<CGUICheckBox*>(g_pGUIMan->GetControlRegistry().Get(checkId));
        ASSERT_NE(box, nullptr) << what;
        EXPECT_TRUE(box->IsChecked()) << what;
        EXPECT_EQ(Find<CGUIInput>("lower", "I")->GetTextProperty().Get(), u"typed") << what;
        EXPECT_EQ(g_pGUIMan->GetFocused(), nullptr) << what;
    };

    CMemoryStream whole(bytes.data(), static_cast<u32>(bytes.size()), 16);
    ASSERT_TRUE(g_pGUIMan->Load(&whole));
    check("loaded");
    // A refused record may leave what it read before the damage (the save
    // manager brings the whole game back); the good record then loads as
    // before.
    damagetest::Reader reader;
    reader.load = [&](const std::string& damaged) {
        CMemoryStream stream(damaged.data(), static_cast<u32>(damaged.size()), 16);
        return g_pGUIMan->Load(&stream);
    };
    reader.check = [&](bool) {
        CMemoryStream good(bytes.data(), static_cast<u32>(bytes.size()), 16);
        ASSERT_TRUE(g_pGUIMan->Load(&good));
        check("loaded again");
    };
    damagetest::ExpectDamageRefused(bytes, reader);
    m_app.Tick();
    Hover(320, 300);
    EXPECT_EQ(g_pGUIMan->GetHovered(), Find("upper", "C"));

    // Saved again, the same bytes come out.
    CMemoryStream again(nullptr, 0, 256);
    ASSERT_TRUE(g_pGUIMan->Save(&again));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetBuffer()), again.GetSize()), bytes);

    // An empty GUI saves a count of 0 after the cursors and loads from it.
    g_pGUIMan->Clear();
    CMemoryStream empty(nullptr, 0, 64);
    ASSERT_TRUE(g_pGUIMan->Save(&empty));
    ASSERT_GE(empty.GetSize(), 4u);
    u32 lastCount = 1;
    std::memcpy(&lastCount, empty.GetBuffer() + empty.GetSize() - 4, 4);
    EXPECT_EQ(lastCount, 0u);
    whole.Seek(0, 0);
    ASSERT_TRUE(g_pGUIMan->Load(&whole));
    empty.Seek(0, 0);
    EXPECT_TRUE(g_pGUIMan->Load(&empty));
    EXPECT_TRUE(g_pGUIMan->GetPacks().empty());
}

TEST_F(GUIManagerTest, SaveStateHandlersRunOverEveryOpenPackInOrder)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    PackNamed("lower")->GetRoot()->SetVisible(false);
    for (const char* path : {"lower/L", "lower/I", "upper/A", "upper/H"}) {
        const std::string pack = std::string(path).substr(0, 5);
        const std::string name = std::string(path).substr(6);
        auto* property = static_cast<CStringProperty*>(Find(pack, name)->GetProperties().FindProperty("on_savestate"));
        property->Set("log = log .. '" + name + "{0} '");
        property = static_cast<CStringProperty*>(Find(pack, name)->GetProperties().FindProperty("on_loadstate"));
        property->Set("log = log .. '" + name + "' ");
    }
    ClearLog();
    g_pGUIMan->BeforeSaveState();
    const std::string ids = "L" + std::to_string(Find("lower", "L")->GetId()) + " I"
        + std::to_string(Find("lower", "I")->GetId()) + " A" + std::to_string(Find("upper", "A")->GetId()) + " H"
        + std::to_string(Find("upper", "H")->GetId()) + " ";
    EXPECT_EQ(Log(), ids);
    ClearLog();
    g_pGUIMan->AfterLoadState();
    EXPECT_EQ(Log(), "LIAH");
}

TEST_F(GUIManagerTest, LoaderScreensFindTheirBarBelowTheRoot)
{
    struct Case {
        const char* element;
        bool loads;
        const char* bar; // the bar's name, or "" for none
    };
    const Case cases[] = {
        {"<S name=\"a\" guipack=\"loader\" progressbar=\"loader/bar\"/>", true, "bar"},
        {"<S name=\"a\" guipack=\"loader\" progressbar=\"whatever/bar\"/>", true, "bar"},
        {"<S name=\"a\" guipack=\"loader\" progressbar=\"bar\"/>", true, ""},
        {"<S name=\"a\" guipack=\"loader\" progressbar=\"loader/text\"/>", true, ""},
        {"<S name=\"a\" guipack=\"loader\" progressbar=\"loader/none\"/>", true, ""},
        {"<S name=\"a\" guipack=\"loader\"/>", true, ""},
        {"<S name=\"a\" guipack=\"missing\" progressbar=\"loader/bar\"/>", false, ""},
    };
    LoaderScreen screen;
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.element);
        EXPECT_EQ(screen.Load(document.RootElement()), c.loads) << c.element;
        EXPECT_EQ(screen.GetName(), "a") << c.element;
        EXPECT_EQ(screen.GetPack() != nullptr, c.loads) << c.element;
        const std::string bar = screen.GetProgressBar() ? screen.GetProgressBar()->GetObjectName() : "";
        EXPECT_EQ(bar, c.bar) << c.element;
        // The screen's pack is never one of the GUI manager's.
        EXPECT_TRUE(g_pGUIMan->GetPacks().empty());
    }
    screen.Release();
    EXPECT_EQ(screen.GetName(), "");
    EXPECT_EQ(screen.GetPack(), nullptr);
}

// What the authors' guide says of a loader screen's bar: the engine sets its
// range to 0 .. the step count (at least 1) and its progress to the step,
// whatever the bar's file says.
TEST_F(GUIManagerTest, ALoaderScreensBarRunsFromZeroToTheStepCount)
{
    const struct {
        int step;
        int count;
        float max;
    } cases[] = {{0, 0, 1.0f}, {0, 1, 1.0f}, {2, 5, 5.0f}, {5, 5, 5.0f}, {7, 7, 7.0f}};
    LoaderScreen screen;
    TiXmlDocument document;
    document.Parse("<S name=\"a\" guipack=\"loader\" progressbar=\"loader/bar\"/>");
    ASSERT_TRUE(screen.Load(document.RootElement()));
    auto* bar = static_cast<CGUIProgressBar*>(screen.GetProgressBar());
    ASSERT_NE(bar, nullptr);
    for (const auto& c : cases) {
        bar->GetMinProperty().Set(3.0f);
        CLevelMan::DrawLoaderScreen(&screen, c.step, c.count);
        EXPECT_EQ(bar->GetMinProperty().Get(), 0.0f) << c.count;
        EXPECT_EQ(bar->GetMaxProperty().Get(), c.max) << c.count;
        EXPECT_EQ(bar->GetProgressProperty().Get(), static_cast<float>(c.step)) << c.count;
    }
}

TEST_F(GUIManagerTest, CreditsRefilledUnderTheMouseLeaveTheOldLabelsSafely)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("upper"));
    CGameObject* window = Find("upper", "H");
    window->SetSize(Vector2(300, 100));
    CTextMan::Credits credits(3);
    for (auto& row : credits)
        row.text = u"name";
    g_pTextMan->FillGUIControlByCredits(credits, window);
    ASSERT_EQ(window->GetChildren().size(), 3u);
    CGameObject* label = window->GetChildren().front();
    EXPECT_NE(label->GetId(), -1);
    // Credits labels are transparent: only a box hit test finds them.
    static_cast<CGUITextControl*>(label)->GetBoxBoundaryProperty().Set(true);

    const Matrix3& world = label->GetWorldMatrix();
    Hover(world.m[2][0], world.m[2][1]);
    ASSERT_EQ(g_pGUIMan->GetHovered(), label);
    g_pTextMan->FillGUIControlByCredits(credits, window);
    EXPECT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_EQ(label->GetId(), -1);
    EXPECT_NE(window->GetChildren().front()->GetId(), -1);
    m_app.Tick();
    m_app.Tick();
}

// A screen over a button closes while the pointer stands still: the button
// under it shows its hover look in the next frame, whether the game runs or
// stands paused (the hover pass runs every frame), and whether the screen
// went by a click on its own button or by Escape, whose handler on the
// screen's desktop closes it.
TEST_F(GUIManagerTest, TheButtonUnderAStillPointerLooksHoveredOnceTheScreenOverItCloses)
{
    const struct {
        const char* name;
        bool paused;
        bool byClick;
    } cases[] = {
        {"running, by a click", false, true},
        {"running, by a key", false, false},
        {"paused, by a click", true, true},
        {"paused, by a key", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
        auto* button = Find<CGUIButton>("lower", "L");
        // The lower button opens the upper screen, whose C closes it.
        static_cast<CStringProperty*>(button->GetProperties().FindProperty("on_click"))->Set("guiPack.load('upper')");
        Hover(300, 300);
        m_app.ClickLeft();
        m_app.Tick();
        Run(c.paused ? "game.setPaused(true)" : "game.setPaused(false)");
        ASSERT_EQ(g_pGUIMan->GetHovered(), Find("upper", "C"));
        EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(0));
        const std::string close = "guiPack.unload(guiPack.getIDByName('upper'))";
        static_cast<CStringProperty*>(Find("upper", "C")->GetProperties().FindProperty("on_click"))->Set(close);
        static_cast<CStringProperty*>(PackNamed("upper")->GetRoot()->GetProperties().FindProperty("on_escape"))
            ->Set(close);
        if (c.byClick) {
            m_app.ClickLeft();
        } else {
            m_app.Post(WM_KEYDOWN, VK_ESCAPE);
            m_app.Post(WM_KEYUP, VK_ESCAPE);
            m_app.Tick();
            ASSERT_EQ(PackNamed("upper"), nullptr);
        }
        m_app.Tick();
        EXPECT_EQ(g_pGUIMan->GetHovered(), button);
        EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(2));
        Run("game.setPaused(false)");
        g_pGUIMan->Clear();
        m_app.Tick();
    }
}

// A control read with enabled="0" shows its disabled look from the first
// frame, before the pointer ever comes near it, as one disabled by a
// script does. The look is all it changes: the button's handlers still run.
TEST_F(GUIManagerTest, AControlReadDisabledLooksDisabledFromTheFirstFrame)
{
    Hover(100, 100);
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("off"));
    m_app.Tick();
    auto* button = Find<CGUIButton>("off", "D");
    auto* label = Find<CGUILabel>("off", "G");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(g_pGUIMan->GetHovered(), nullptr);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(1));
    EXPECT_EQ(button->GetCurrentTextColor(), Color(128, 128, 128, 255));
    EXPECT_EQ(label->GetCurrentTextColor(), Color(128, 128, 128, 255));
    const Vector2 middle = guitest::WorldToPixel(Vector2(700, 500));
    const rendertest::Pixels pixels = rendertest::ReadBackBuffer();
    ASSERT_EQ(pixels.width, 1024);
    const u32 drawn = pixels.At(static_cast<int>(middle.x), static_cast<int>(middle.y));
    EXPECT_TRUE(rendertest::Near(drawn, 0xFF00FF00, 8)) << rendertest::Hex(drawn);

    Hover(700, 500);
    ClearLog();
    m_app.ClickLeft();
    EXPECT_EQ(Log(), "DdDcDu");
    EXPECT_EQ(button->GetCurrentMaterialProperty(), button->GetMaterialProperty(1));
}

// Presses and releases that reach a frame after a handler of that frame
// changed the screen (the game takes them in the next frame): a press was
// aimed at the screen the player saw, and it is dropped with its release, reaching neither what the screen held
// nor what now lies under the pointer; a release whose press came before
// reaches no control of a pack that closed (here a list's line, which is
// none of the pack's children). No handler of a closed pack runs, so no
// script fails; the next frame's press acts again.
TEST_F(GUIManagerTest, APressOrReleaseAfterTheScreenChangedInItsFrameReachesNothingOfIt)
{
    using Frame = std::vector<u32>;
    struct Case {
        const char* name;
        const char* pack;
        Vector2 point;
        std::vector<Frame> frames;
        const char* log;
    };
    const Case cases[] = {
        {"three clicks on a line that closes its pack", "rows", {480, 435},
            {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}, "S"},
        {"a release after Escape closed the pack of the line pressed", "rows", {480, 435},
            {{WM_LBUTTONDOWN}, {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONUP}}, ""},
        // The release comes in the next frame, after its look under the
        // pointer found the new pack's button.
        {"two presses on a button that opens a pack over its own", "lower", {300, 300},
            {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}, "LdLcLlCeLu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ClearMessageBoxes();
        ASSERT_TRUE(g_pGUIMan->LoadGUIPack(c.pack));
        if (std::string(c.pack) == "lower")
            static_cast<CStringProperty*>(Find("lower", "L")->GetProperties().FindProperty("on_click"))
                ->Set("log = log .. 'Lc'; guiPack.load('upper')");
        Hover(c.point.x, c.point.y);
        ClearLog();
        for (const Frame& frame : c.frames) {
            for (const u32 message : frame)
                m_app.Post(message, message == WM_KEYDOWN || message == WM_KEYUP ? VK_ESCAPE : 0);
            m_app.Tick();
        }
        // The frame that takes what came after the change.
        m_app.Tick();
        EXPECT_EQ(Log(), c.log);
        EXPECT_TRUE(sim::MessageBoxes().empty());
        EXPECT_EQ(g_pInput->GetButtons(), 0u);

        // The next frame's press acts on the screen as it is now.
        g_pGUIMan->Clear();
        ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
        Hover(300, 300);
        ClearLog();
        m_app.ClickLeft();
        EXPECT_EQ(Log(), "LdLcLu");
        g_pGUIMan->Clear();
        m_app.Tick();
    }
}

// What the frame's own pick changes is no change after it: a press in the
// frame whose pick ran an enter handler that opened a pack over the button
// acts on the button, which the player saw and aimed at.
TEST_F(GUIManagerTest, APressInTheFrameWhosePickOpenedAPackActsOnWhatThePickFound)
{
    ASSERT_TRUE(g_pGUIMan->LoadGUIPack("lower"));
    static_cast<CStringProperty*>(Find("lower", "L")->GetProperties().FindProperty("on_mouse_enter"))
        ->Set("log = log .. 'Le'; guiPack.load('upper')");
    Hover(600, 600);
    ClearLog();
    const Vector2 pixel = guitest::WorldToPixel(Vector2(300, 300));
    m_app.Post(WM_MOUSEMOVE, 0, static_cast<u32>((static_cast<int>(pixel.y) << 16) | static_cast<int>(pixel.x)));
    m_app.Tick();
    m_app.Post(WM_LBUTTONDOWN);
    m_app.Post(WM_LBUTTONUP);
    m_app.Tick();
    EXPECT_EQ(Log(), "LeLdLcLu");
    EXPECT_NE(PackNamed("upper"), nullptr);
}
