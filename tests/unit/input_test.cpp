// Input: window messages through the window procedure to CInput and on to
// the game manager, and the system mouse through DirectInput.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CTimeMan.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "platform/dinput8/DInputSimulation.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "support/AppTestUtil.h"
#include "support/RenderTestUtil.h"

namespace {

// A game manager that writes down every event it receives.
class RecordingGameMan : public CGameMan {
public:
    bool OnClick(u32 b) override { return Log("click " + std::to_string(b)); }
    bool OnMouseDown(u32 b) override
    {
        if (changeScreenOnPress)
            ChangeScreen();
        return Log("down " + std::to_string(b));
    }
    bool OnMouseUp(u32 b) override
    {
        // As a button that changes the screen when it is let go, one that
        // opens a screen and closes it again at once, or one that opens a
        // notice that the frame's end closes again (a save's notice, opened
        // in case the save fails).
        if (changeScreenOnUp)
            ChangeScreen();
        if (flickerScreenOnUp) {
            OpenNotice();
            CloseNotice();
        }
        if (noticeOnUpUntilFrameEnd) {
            OpenNotice();
            g_pLuaMan->AppendCommand("closeNotice()");
        }
        return Log("up " + std::to_string(b));
    }
    bool OnMouseMove() override { return Log("move"); }
    bool OnMouseEnter() override { return Log("enter"); }
    bool OnMouseLeave() override { return Log("leave"); }
    bool OnKeyDown(u32 k) override
    {
        if (changeScreenOnPress)
            ChangeScreen();
        return Log("keydown " + std::to_string(k));
    }
    bool OnKeyUp(u32 k) override { return Log("keyup " + std::to_string(k)); }
    bool OnChar(char16_t u) override { return Log("char " + std::to_string(static_cast<unsigned>(u))); }

    void OpenNotice() { g_pInput->NoteScreenChange(CInput::ScreenOwner::Gui, Screen() + "\nnotice"); }
    void CloseNotice() { g_pInput->NoteScreenChange(CInput::ScreenOwner::Gui, Screen()); }

    std::vector<std::string> log;
    bool consume = false;
    bool changeScreenOnPress = false;
    bool changeScreenOnUp = false;
    bool flickerScreenOnUp = false;
    bool noticeOnUpUntilFrameEnd = false;
    int screens = 0;

private:
    std::string Screen() const { return screens == 0 ? "" : "screen " + std::to_string(screens); }
    void ChangeScreen()
    {
        ++screens;
        g_pInput->NoteScreenChange(CInput::ScreenOwner::Gui, Screen());
    }

    bool Log(const std::string& entry)
    {
        log.push_back(entry);
        return consume;
    }
};

// The whole application on the simulated platform, in a folder of its own.
class InputMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        DInputSimReset();
        m_game = std::make_unique<apptest::GameFolder>("input_test",
            "title=\"Test\" personal_folder_name=\"InputTest\"", "fullscreen=\"0\"");
        m_application = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        m_realGameMan = g_pGameMan;
        g_pGameMan = &m_recorder;
    }

    void TearDown() override
    {
        g_pGameMan = m_realGameMan;
        m_application.reset();
        m_game.reset();
    }

    HWND Window() { return g_pRenderer->GetWindow()->GetHandle(); }

    // Posts the messages, runs one frame and returns what the game manager saw.
    std::vector<std::string> Deliver(const std::vector<MSG>& messages)
    {
        m_recorder.log.clear();
        for (const MSG& m : messages)
            sim::PostTestMessage(Window(), m.message, m.wParam, m.lParam);
        m_application->Tick();
        return m_recorder.log;
    }

    static MSG Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        MSG m{};
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        return m;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_application;
    CGameMan* m_realGameMan = nullptr;
    RecordingGameMan m_recorder;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(InputMessageTest, MessagesReachTheGameManagerInOrder)
{
    struct Case {
        const char* name;
        std::vector<MSG> messages;
        Events expected;
    };
    const Case cases[] = {
        {"first move enters", {Msg(WM_MOUSEMOVE, 0, MAKELONG(100, 200))}, {"enter", "move"}},
        {"second move", {Msg(WM_MOUSEMOVE, 0, MAKELONG(101, 200))}, {"move"}},
        {"left press clicks at once", {Msg(WM_LBUTTONDOWN)}, {"down 1", "click 1"}},
        {"left release", {Msg(WM_LBUTTONUP)}, {"up 1"}},
        {"right and middle", {Msg(WM_RBUTTONDOWN), Msg(WM_RBUTTONUP), Msg(WM_MBUTTONDOWN), Msg(WM_MBUTTONUP)},
            {"down 2", "click 2", "up 2", "down 4", "click 4", "up 4"}},
        {"leave, then move enters again", {Msg(WM_MOUSELEAVE), Msg(WM_MOUSEMOVE, 0, MAKELONG(5, 6))},
            {"leave", "enter", "move"}},
        {"keys", {Msg(WM_KEYDOWN, VK_LEFT), Msg(WM_KEYUP, VK_LEFT), Msg(WM_KEYDOWN, 300)},
            {"keydown 37", "keyup 37", "keydown 300"}},
        // Code page 1252: 0xE9 is e-acute, 0x80 the euro sign.
        {"characters", {Msg(WM_CHAR, 0xE9), Msg(WM_CHAR, 0x80), Msg(WM_CHAR, 'x')},
            {"char 233", "char 8364", "char 120"}},
        {"unhandled", {Msg(WM_MOUSEWHEEL, 120 << 16), Msg(WM_SYSKEYDOWN, VK_LEFT)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Deliver(c.messages), c.expected) << c.name;
}

// The second press of a double click given within a quarter of a second
// of the first is a habit: when a new screen showed since the first press
// (here the first click's release changes it), it and its release are
// dropped, and the next plain press acts again. Given later, it is a
// deliberate press at the same spot, aimed at the new screen, and acts. A
// screen that came and went unshown is no change, also where one came and
// went unshown before the first press: only the changes shown count. The
// tick count wraps around after 49.7 days; a double click across the wrap is
// told the same.
TEST_F(InputMessageTest, DoubleClickOnAScreenThatIsGoneIsDroppedUnlessDeliberate)
{
    enum class Change { None, Shown, CameAndWent, CameAndWentBeforeToo };
    struct Case {
        const char* name;
        UINT down;
        UINT doubleClick;
        UINT up;
        Change change;
        DWORD gap; // milliseconds from the first press to the second
        bool acrossWrap;
        bool secondActs;
    };
    const Case cases[] = {
        {"left, same screen", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::None, 100, false, true},
        {"left, new screen, 0.1 s", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 100, false, false},
        {"left, new screen, 0.249 s", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 249, false, false},
        {"left, new screen, 0.25 s", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 250, false, true},
        {"left, new screen, 0.3 s", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 300, false, true},
        {"right, new screen, 0.1 s", WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, Change::Shown, 100, false, false},
        {"middle, same screen", WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, Change::None, 100, false, true},
        {"left, a notice came and went unshown, 0.1 s", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
            Change::CameAndWent, 100, false, true},
        {"left, notices came and went unshown before the first press and between, 0.1 s", WM_LBUTTONDOWN,
            WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::CameAndWentBeforeToo, 100, false, true},
        {"left, new screen, 0.1 s across the wrap", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 100,
            true, false},
        {"left, new screen, 0.3 s across the wrap", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Change::Shown, 300,
            true, true},
    };
    constexpr LONGLONG kTicksPerMs = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.acrossWrap) {
            // 50 ms before the tick count next wraps.
            const LONGLONG wraps = (static_cast<LONGLONG>(GetTickCount64() >> 32) + 1) << 32;
            sim::SetClock((wraps - 50) * kTicksPerMs);
        }
        Deliver({});
        if (c.change == Change::CameAndWentBeforeToo) {
            m_recorder.OpenNotice();
            m_recorder.CloseNotice();
        }
        m_recorder.changeScreenOnUp = c.change == Change::Shown;
        m_recorder.flickerScreenOnUp = c.change == Change::CameAndWent || c.change == Change::CameAndWentBeforeToo;
        Events seen = Deliver({Msg(c.down), Msg(c.up)});
        m_recorder.changeScreenOnUp = false;
        m_recorder.flickerScreenOnUp = false;
        // The frame of the first click showed what it changed.
        sim::AdvanceClock(c.gap * kTicksPerMs);
        const Events second = Deliver({Msg(c.doubleClick), Msg(c.up)});
        seen.insert(seen.end(), second.begin(), second.end());
        const std::string button = std::to_string(c.down == WM_LBUTTONDOWN ? 1 : c.down == WM_RBUTTONDOWN ? 2 : 4);
        Events expected = {"down " + button, "click " + button, "up " + button};
        if (c.secondActs)
            expected.insert(expected.end(), {"down " + button, "click " + button, "up " + button});
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(g_pInput->GetButtons(), 0u);
        sim::AdvanceClock(1000 * kTicksPerMs);
        EXPECT_EQ(Deliver({Msg(c.down), Msg(c.up)}).size(), 3u) << "the next press acts";
    }
}

// The messages after one that changed the screens wait for the next frame,
// after the frame's saves and loads and after it was shown. The input among
// them, given before that frame, is then dropped when the change showed (but
// the release of a press that acted, and of a key, reaches the game), and
// acts when the change came and went unshown: a notice opened by a click and
// closed again at the end of the frame.
TEST_F(InputMessageTest, MessagesAfterAScreenChangeWaitForTheNextFrame)
{
    lua_register(g_pLuaMan->GetState(), "closeNotice", [](lua_State*) -> int {
        static_cast<RecordingGameMan*>(g_pGameMan)->CloseNotice();
        return 0;
    });
    enum class Change { OnPress, NoticeUntilFrameEnd };
    struct Case {
        const char* name;
        Change change;
        std::vector<MSG> messages;
        Events firstFrame;
        Events nextFrame;
    };
    const MSG leftDown = Msg(WM_LBUTTONDOWN);
    const MSG leftUp = Msg(WM_LBUTTONUP);
    const MSG rightDown = Msg(WM_RBUTTONDOWN);
    const MSG rightUp = Msg(WM_RBUTTONUP);
    const MSG spaceDown = Msg(WM_KEYDOWN, VK_SPACE);
    const MSG spaceUp = Msg(WM_KEYUP, VK_SPACE);
    const Case cases[] = {
        {"a press opens a screen; its release, a click and a key follow", Change::OnPress,
            {leftDown, leftUp, rightDown, rightUp, spaceDown, spaceUp}, {"down 1", "click 1"}, {"up 1"}},
        {"a key opens a screen; its character, its release and a click follow", Change::OnPress,
            {spaceDown, spaceUp, leftDown, leftUp}, {"keydown 32"}, {"keyup 32"}},
        {"a click's notice closed at the frame's end; a click and a key follow", Change::NoticeUntilFrameEnd,
            {leftDown, leftUp, rightDown, rightUp, spaceDown, spaceUp}, {"down 1", "click 1", "up 1"},
            {"down 2", "click 2", "up 2", "keydown 32", "char 32", "keyup 32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver({});
        m_recorder.changeScreenOnPress = c.change == Change::OnPress;
        m_recorder.noticeOnUpUntilFrameEnd = c.change == Change::NoticeUntilFrameEnd;
        EXPECT_EQ(Deliver(c.messages), c.firstFrame);
        m_recorder.changeScreenOnPress = false;
        m_recorder.noticeOnUpUntilFrameEnd = false;
        EXPECT_EQ(Deliver({}), c.nextFrame);
        EXPECT_EQ(g_pInput->GetButtons(), 0u);
        EXPECT_FALSE(g_pInput->IsKeyDown(VK_SPACE));
    }
}

// A press, a key or a character given before the frame that first showed
// the latest screen change reaches nothing: given in the frame of the
// change after it (here a release that changes the screen), or polled in a
// later frame but given before that frame showed (a slow frame, a loading
// screen). Its release and the repeats of a dropped key are dropped too,
// yet it counts as the player's activity. Given once the frame showed, the
// same input acts at once.
TEST_F(InputMessageTest, InputGivenBeforeItsScreenShowedIsDropped)
{
    struct Input {
        const char* name;
        std::vector<MSG> messages; // as the player gives it
        Events acted;
        bool resetsIdle;
    };
    const Input inputs[] = {
        {"left press", {Msg(WM_LBUTTONDOWN), Msg(WM_LBUTTONUP)}, {"down 1", "click 1", "up 1"}, true},
        {"right press", {Msg(WM_RBUTTONDOWN), Msg(WM_RBUTTONUP)}, {"down 2", "click 2", "up 2"}, true},
        {"key with a repeat", {Msg(WM_KEYDOWN, VK_RETURN), Msg(WM_KEYDOWN, VK_RETURN), Msg(WM_KEYUP, VK_RETURN)},
            {"keydown 13", "char 13", "keydown 13", "char 13", "keyup 13"}, true},
        {"character", {Msg(WM_CHAR, 'a')}, {"char 97"}, false},
    };
    enum class When { SameFrame, LaterFrameGivenBefore, LaterFrameGivenAfter };
    const struct {
        const char* name;
        When when;
    } times[] = {{"in the frame of the change", When::SameFrame},
        {"polled later, given before the frame showed", When::LaterFrameGivenBefore},
        {"given once the frame showed", When::LaterFrameGivenAfter}};
    const Events change = {"down 1", "click 1", "up 1"};
    for (const Input& input : inputs) {
        for (const auto& time : times) {
            SCOPED_TRACE(std::string(input.name) + ", " + time.name);
            Deliver({});
            const DWORD before = GetPresentCount();
            m_recorder.changeScreenOnUp = true;
            std::vector<MSG> frame = {Msg(WM_LBUTTONDOWN), Msg(WM_LBUTTONUP)};
            if (time.when == When::SameFrame)
                frame.insert(frame.end(), input.messages.begin(), input.messages.end());
            Events seen = Deliver(frame);
            m_recorder.changeScreenOnUp = false;
            m_recorder.log.clear();
            // In a later frame the press (or key, or character) comes alone,
            // so that the activity seen is its own and not its release's;
            // the rest follows in the frame after.
            const auto post = [&](std::vector<MSG>::const_iterator from, std::vector<MSG>::const_iterator to) {
                for (auto m = from; m != to; ++m) {
                    if (time.when == When::LaterFrameGivenBefore)
                        sim::PostTestMessageSeen(Window(), m->message, m->wParam, m->lParam, before);
                    else if (time.when == When::LaterFrameGivenAfter)
                        sim::PostTestMessage(Window(), m->message, m->wParam, m->lParam);
                }
            };
            post(input.messages.begin(), input.messages.begin() + 1);
            if (time.when != When::SameFrame)
                g_pTimeMan->SetIdleTime(100.0);
            m_application->Tick();
            if (time.when != When::SameFrame) {
                EXPECT_EQ(g_pTimeMan->GetIdleTime() < 50.0, input.resetsIdle) << "activity";
            }
            post(input.messages.begin() + 1, input.messages.end());
            m_application->Tick();
            seen.insert(seen.end(), m_recorder.log.begin(), m_recorder.log.end());
            Events expected = change;
            if (time.when == When::LaterFrameGivenAfter)
                expected.insert(expected.end(), input.acted.begin(), input.acted.end());
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(g_pInput->GetButtons(), 0u);
            EXPECT_FALSE(g_pInput->IsKeyDown(VK_RETURN));
            // Nothing stays dropped: the next input acts.
            Events next = Deliver(input.messages);
            EXPECT_EQ(next, input.acted) << "the next input";
        }
    }
}

// A level loaded behind a loader screen: the loader's frames reach the
// window but show the loader, not the level. Input the player gave while
// the loader showed is polled in the next frame, whose look under the
// pointer comes first: that look does not count the level as shown, and
// the input reaches nothing. Once that frame showed the level, input acts.
TEST_F(InputMessageTest, InputGivenWhileALoaderScreenShowedIsDropped)
{
    Deliver({});
    g_pInput->NoteScreenChange(CInput::ScreenOwner::Level, "1\nharbour");
    g_pRenderer->Present();
    g_pRenderer->Present();
    const DWORD loaderShown = GetPresentCount();
    for (const MSG& m : {Msg(WM_LBUTTONDOWN), Msg(WM_LBUTTONUP), Msg(WM_KEYDOWN, VK_RETURN), Msg(WM_KEYUP, VK_RETURN)})
        sim::PostTestMessageSeen(Window(), m.message, m.wParam, m.lParam, loaderShown);
    m_recorder.log.clear();
    m_application->Tick();
    EXPECT_EQ(m_recorder.log, Events{});
    EXPECT_EQ(Deliver({Msg(WM_LBUTTONDOWN), Msg(WM_LBUTTONUP)}), (Events{"down 1", "click 1", "up 1"}));
}

// A screen that comes and goes again before a frame shows it (a notice
// opened and closed in one frame) shows the player nothing new: the input
// that follows acts, in that frame and polled in the next.
TEST_F(InputMessageTest, AScreenThatCameAndWentUnshownHoldsNoInputBack)
{
    Deliver({});
    const DWORD before = GetPresentCount();
    m_recorder.flickerScreenOnUp = true;
    const Events seen = Deliver({Msg(WM_LBUTTONDOWN), Msg(WM_LBUTTONUP), Msg(WM_KEYDOWN, VK_SPACE)});
    m_recorder.flickerScreenOnUp = false;
    EXPECT_EQ(seen, (Events{"down 1", "click 1", "up 1", "keydown 32", "char 32"}));
    m_recorder.log.clear();
    sim::PostTestMessageSeen(Window(), WM_RBUTTONDOWN, 0, 0, before);
    m_application->Tick();
    EXPECT_EQ(m_recorder.log, (Events{"down 2", "click 2"}));
}

TEST_F(InputMessageTest, InputKeepsTheCursorKeysButtonsAndIdleTime)
{
    Deliver({Msg(WM_MOUSEMOVE, 0, MAKELONG(0xFFFF, 300))});
    // Coordinates are unsigned 16-bit values.
    EXPECT_EQ(g_pInput->GetCursorX(), 65535);
    EXPECT_EQ(g_pInput->GetCursorY(), 300);
    EXPECT_TRUE(g_pInput->IsInside());
    EXPECT_TRUE(sim::GetWindowInfo(Window()).trackingLeave);

    Deliver({Msg(WM_LBUTTONDOWN), Msg(WM_RBUTTONDOWN), Msg(WM_KEYDOWN, VK_LEFT), Msg(WM_KEYDOWN, 300)});
    EXPECT_EQ(g_pInput->GetButtons(), 3u);
    EXPECT_TRUE(g_pInput->IsKeyDown(VK_LEFT));
    EXPECT_FALSE(g_pInput->IsKeyDown(300));
    Deliver({Msg(WM_LBUTTONUP), Msg(WM_KEYUP, VK_LEFT)});
    EXPECT_EQ(g_pInput->GetButtons(), 2u);
    EXPECT_FALSE(g_pInput->IsKeyDown(VK_LEFT));

    // Characters, enter and leave leave the idle time alone; presses,
    // releases, moves and keys reset it.
    struct Case {
        MSG message;
        bool resets;
    };
    const Case cases[] = {{Msg(WM_CHAR, 'a'), false}, {Msg(WM_MOUSELEAVE), false},
        {Msg(WM_MOUSEMOVE, 0, MAKELONG(1, 1)), true}, {Msg(WM_MBUTTONDOWN), true}, {Msg(WM_MBUTTONUP), true},
        {Msg(WM_KEYDOWN, VK_LEFT), true}, {Msg(WM_KEYUP, VK_LEFT), true}};
    for (const Case& c : cases) {
        g_pTimeMan->SetIdleTime(100.0);
        sim::PostTestMessage(Window(), c.message.message, c.message.wParam, c.message.lParam);
        m_application->Tick();
        EXPECT_EQ(g_pTimeMan->GetIdleTime() < 50.0, c.resets) << std::hex << c.message.message;
    }
}

TEST_F(InputMessageTest, PressResultIsConsumedWhenEitherEventIs)
{
    // Given once the frame showed the screens.
    m_application->Tick();
    g_pInput->SetInputGiven(GetPresentCount(), GetTickCount());
    m_recorder.consume = true;
    EXPECT_TRUE(g_pInput->OnMouseDown(1));
    EXPECT_EQ(m_recorder.log, (Events{"down 1", "click 1"}));
    m_recorder.consume = false;
    EXPECT_FALSE(g_pInput->OnMouseDown(1));

    // Without a game manager nothing is consumed.
    g_pGameMan = nullptr;
    EXPECT_FALSE(g_pInput->OnMouseDown(1));
    EXPECT_FALSE(g_pInput->OnChar(u'a'));
    g_pGameMan = &m_recorder;
}

TEST_F(InputMessageTest, MaximiseSwitchesToFullScreenInsteadOfMaximising)
{
    ASSERT_FALSE(g_pRenderer->IsFullscreen());
    sim::PostTestMessage(Window(), WM_SYSCOMMAND, SC_MAXIMIZE);
    m_application->Tick();
    EXPECT_TRUE(g_pRenderer->IsFullscreen());
    const sim::WindowInfo info = sim::GetWindowInfo(Window());
    EXPECT_FALSE(info.maximized);
    EXPECT_NE(info.style & WS_POPUP, 0u);

    // Again while already in full screen: the display stays as it is.
    const size_t boxes = sim::MessageBoxes().size();
    sim::PostTestMessage(Window(), WM_SYSCOMMAND, SC_MAXIMIZE);
    m_application->Tick();
    EXPECT_TRUE(g_pRenderer->IsFullscreen());
    EXPECT_EQ(sim::MessageBoxes().size(), boxes);
}

TEST_F(InputMessageTest, MouseIsOpenedForTheGameWindow)
{
    EXPECT_EQ(DInputSimCooperativeWindow(), Window());
    EXPECT_EQ(DInputSimCooperativeFlags(), static_cast<DWORD>(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_TRUE(DInputSimIsAcquired());
}

// ------------------------------------------------------------------
// The system mouse on its own, with a renderer for the game window.

namespace {
class MouseTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        DInputSimReset();
        ASSERT_TRUE(rendertest::StartRenderer(m_folder, "fullscreen=\"0\""));
    }
    void TearDown() override
    {
        delete g_pInput;
        g_pInput = nullptr;
        rendertest::StopRenderer();
    }
    rendertest::TempFolder m_folder{"input_test"};
};
} // namespace

TEST_F(MouseTest, InitFailsWhenAnyStepFailsAndSaysWhich)
{
    // Start-up ends on each, so each tells the player.
    const std::pair<void (*)(HRESULT), const char*> failures[] = {
        {DInputSimFailNextCreate, "Error creating DirectInput object"},
        {DInputSimFailNextCreateDevice, "Error creating mouse device"},
        {DInputSimFailNextSetDataFormat, "Error setting mouse data format"},
        {DInputSimFailNextSetCooperativeLevel, "Error setting mouse cooperative level"},
    };
    for (const auto& [fail, message] : failures) {
        fail(DIERR_GENERIC);
        sim::ClearMessageBoxes();
        g_pInput = new CInput();
        EXPECT_FALSE(g_pInput->Init());
        ASSERT_EQ(sim::MessageBoxes().size(), 1u) << message;
        EXPECT_EQ(sim::MessageBoxes()[0].text, message);
        delete g_pInput;
        g_pInput = nullptr;
        EXPECT_EQ(DInputSimLiveObjects(), 0);
    }
    g_pInput = new CInput();
    EXPECT_TRUE(g_pInput->Init());
    EXPECT_GT(DInputSimLiveObjects(), 0);
    delete g_pInput;
    g_pInput = nullptr;
    EXPECT_EQ(DInputSimLiveObjects(), 0);
    EXPECT_FALSE(DInputSimIsAcquired());
}

TEST_F(MouseTest, PollReadsMotionAndReacquiresALostMouse)
{
    g_pInput = new CInput();
    ASSERT_TRUE(g_pInput->Init());

    DInputSimMoveMouse(5, -3);
    g_pInput->Poll();
    EXPECT_EQ(g_pInput->GetRelativeX(), 5.0f);
    EXPECT_EQ(g_pInput->GetRelativeY(), -3.0f);

    // Lost: acquired again while it reports itself lost; the motion of the
    // last good poll stays.
    const int acquires = DInputSimAcquireCalls();
    DInputSimQueueGetDeviceStateResult(DIERR_INPUTLOST);
    DInputSimQueueAcquireResult(DIERR_INPUTLOST);
    DInputSimQueueAcquireResult(DIERR_INPUTLOST);
    g_pInput->Poll();
    EXPECT_EQ(DInputSimAcquireCalls() - acquires, 3);
    EXPECT_EQ(g_pInput->GetRelativeX(), 5.0f);

    // Not acquired: one more attempt, which here fails otherwise.
    DInputSimQueueGetDeviceStateResult(DIERR_NOTACQUIRED);
    DInputSimQueueAcquireResult(DIERR_OTHERAPPHASPRIO);
    g_pInput->Poll();
    EXPECT_EQ(DInputSimAcquireCalls() - acquires, 4);

    // Any other failure changes nothing.
    DInputSimQueueGetDeviceStateResult(DIERR_GENERIC);
    g_pInput->Poll();
    EXPECT_EQ(DInputSimAcquireCalls() - acquires, 4);
    EXPECT_EQ(g_pInput->GetRelativeY(), -3.0f);

    // A mouse that never comes back does not hang the frame.
    DInputSimQueueGetDeviceStateResult(DIERR_INPUTLOST);
    for (int i = 0; i < 1000; ++i)
        DInputSimQueueAcquireResult(DIERR_INPUTLOST);
    g_pInput->Poll();

    // A loaded game starts with no motion.
    EXPECT_TRUE(g_pInput->Load(nullptr));
    EXPECT_EQ(g_pInput->GetRelativeX(), 0.0f);
}
