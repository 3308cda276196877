// The user and shell parts of the Windows stand-in on the simulated
// backend: window placement arithmetic, the message queue, mouse tracking,
// desktop facts, display modes, message boxes, the cursor counter and the
// shell.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kDecorated = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// One call into a window procedure, kept so a test can check what reached the window and with
// which parameters.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every call either window procedure got, in order; SetUp and MakeWindow clear it, so each test
// sees only the messages it caused itself.
std::vector<Received> gReceived;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gReceived.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CLOSE || message == WM_SYSCOMMAND)
        return 0; // handled, as the game window does
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Procedure of the "Plain" class: it records each call and leaves the rest to DefWindowProcA, so
// system commands take their default effect.
LRESULT CALLBACK DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gReceived.push_back({hwnd, message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class User : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sim::Reset gives each test a fresh simulated state; both classes are registered from one
        // WNDCLASSEXA record that differs only in procedure and name.
        sim::Reset();
        gReceived.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_OWNDC;
        // Procedure of the "Holvik_Corvale" class: it returns 0 for WM_CLOSE and WM_SYSCOMMAND, so
        // those never reach default processing and the window is neither closed nor maximised by
        // them.
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "Holvik_Corvale";
        // ASSERT in SetUp ends the test here if registration fails, since the windows of every
        // test need these classes.
        ASSERT_NE(RegisterClassExA(&wc), 0);
        wc.lpfnWndProc = DefaultProc;
        wc.lpszClassName = "Plain";
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }

    // Creates a hidden window whose client area lies at (100, 50) with the given size:
    // AdjustWindowRect turns the client rectangle into the outer one, so 1024 x 768 becomes 1030 x
    // 800 starting at (97, 21).
    HWND MakeWindow(const char* className = "Holvik_Corvale", int clientWidth = 1024, int clientHeight = 768)
    {
        RECT rect{100, 50, 100 + clientWidth, 50 + clientHeight};
        AdjustWindowRect(&rect, kDecorated, FALSE);
        HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, className, "Quorvane", kDecorated, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        gReceived.clear(); // WM_CREATE
        return hwnd;
    }

    // Drains the queue as the engine's pump does.
    std::vector<UINT> Pump()
    {
        // Message ids in the order retrieved; WM_QUIT is recorded but ends the loop before
        // dispatch, so it never reaches a window procedure.
        std::vector<UINT> seen;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            seen.push_back(msg.message);
            if (msg.message == WM_QUIT)
                break;
            // TranslateMessage turns a key message into a queued WM_CHAR, which this loop
            // retrieves right after its key.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return seen;
    }
};

} // namespace

TEST_F(User, PlacementArithmeticFollowsTheFrame)
{
    RECT rect{0, 0, 1024, 768};
    // With the default frame the rectangle grows by 3 pixels left and right, 29 on top and 3
    // below.
    ASSERT_TRUE(AdjustWindowRect(&rect, kDecorated, FALSE));
    EXPECT_EQ(rect.left, -3);
    EXPECT_EQ(rect.top, -29);
    EXPECT_EQ(rect.right - rect.left, 1024 + 6);
    EXPECT_EQ(rect.bottom - rect.top, 768 + 32);
    RECT popup{0, 0, 800, 600};
    // WS_POPUP has no frame, so the rectangle keeps its size.
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_EQ(popup.right - popup.left, 800);
    EXPECT_EQ(popup.bottom - popup.top, 600);

    // With frame widths 8, 31, 8, 8 the rectangle (10, 10, 110, 110) becomes (2, -21, 118, 118): 8
    // off the left, 31 off the top, 8 added right and below.
    sim::SetFrameSize(8, 31, 8, 8);
    RECT other{10, 10, 110, 110};
    AdjustWindowRect(&other, kDecorated, FALSE);
    EXPECT_EQ(other.left, 2);
    EXPECT_EQ(other.top, -21);
    EXPECT_EQ(other.right, 118);
    EXPECT_EQ(other.bottom, 118);
}

TEST_F(User, WindowStyleSwitchAndPlacement)
{
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 768);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // The outer rectangle starts at the client origin (100, 50) less the left and top frame: 97
    // and 21.
    EXPECT_EQ(outer.left, 97);
    EXPECT_EQ(outer.top, 21);
    sim::WindowInfo info = sim::GetWindowInfo(hwnd);
    EXPECT_EQ(info.className, "Holvik_Corvale");
    EXPECT_EQ(info.title, "Quorvane");
    EXPECT_FALSE(info.visible); // created hidden

    // To the pop-up style at (0, 0, mode): the client becomes the whole rectangle.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP))), kDecorated);
    // WS_EX_TOPMOST is asked for here, yet the HWND_NOTOPMOST given to SetWindowPos below takes it
    // out of the extended style again.
    SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_APPWINDOW | WS_EX_TOPMOST));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), WS_POPUP);
    // SetWindowPos sets the outer rectangle; with WS_POPUP there is no frame, so the client is the
    // full 800 x 600.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 800, 600, 0));
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    info = sim::GetWindowInfo(hwnd);
    EXPECT_FALSE(info.topmost); // HWND_NOTOPMOST wins over the extended style
    EXPECT_EQ(info.exStyle, WS_EX_APPWINDOW);

    // Showing adds WS_VISIBLE to the style and makes the window the foreground one.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(sim::GetWindowInfo(hwnd).visible);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), hwnd); // showing activates
    EXPECT_TRUE(UpdateWindow(hwnd));
    // Minimising leaves no foreground window; SW_SHOWNORMAL afterwards clears the iconic state.
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_FALSE(IsIconic(hwnd));
    sim::SetForegroundWindow(nullptr); // another program comes to the front
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    EXPECT_EQ(PlatformGetSDLWindow(hwnd), nullptr); // no SDL in the simulated backend
    // After DestroyWindow the handle is stale: calls on it fail and set
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(GetClientRect(hwnd, &client));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(User, ClassRegistrationRules)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefaultProc;
    wc.lpszClassName = "holvik_corvale"; // class names ignore case
    // Refused because "Holvik_Corvale" from SetUp already exists under another case.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // A cbSize of 0 is refused.
    wc.cbSize = 0;
    wc.lpszClassName = "Other";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.cbSize = 48; // the size of the record in a 32-bit program is accepted too
    EXPECT_NE(RegisterClassExA(&wc), 0);
    // Creating a window of a class never registered fails and sets ERROR_CANNOT_FIND_WND_CLASS.
    EXPECT_EQ(CreateWindowExA(0, "Unknown", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(User, MessagesComeInPostingOrderWithCharactersAfterTheirKeyAndQuitLast)
{
    HWND hwnd = MakeWindow();
    // PostQuitMessage only raises a flag: it is not among the eight queued messages, and WM_QUIT
    // comes out after all of them though posted first.
    PostQuitMessage(0);
    sim::PostTestMessage(hwnd, WM_MOUSEMOVE, 0, MAKELONG(10, 20));
    sim::PostTestMessage(hwnd, WM_KEYDOWN, 'A', 1);
    sim::PostTestMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(10, 20));
    sim::PostTestMessage(hwnd, WM_KEYDOWN, VK_RETURN, 1);
    sim::PostTestMessage(hwnd, WM_KEYDOWN, VK_LEFT, 1); // no character
    sim::PostTestMessage(hwnd, WM_CHAR, 0xE9, 1);       // a character without a key of the test layout
    sim::PostTestMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    sim::PostTestMessage(hwnd, WM_CLOSE);
    EXPECT_TRUE(sim::QuitPosted());
    EXPECT_EQ(sim::QueuedMessages().size(), 8u);

    const std::vector<UINT> seen = Pump();
    // Each key with a character gets its WM_CHAR right after it ('A' gives 'a', VK_RETURN gives
    // 13); VK_LEFT gives none, so the WM_CHAR after it is the posted 0xE9.
    EXPECT_EQ(seen,
        (std::vector<UINT>{WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR,
            WM_SYSCOMMAND, WM_CLOSE, WM_QUIT}));
    ASSERT_EQ(gReceived.size(), 10u); // everything but WM_QUIT reached the window procedure
    // Entries 2, 5 and 7 are the three characters; entry 0 is the mouse move with its position.
    EXPECT_EQ(gReceived[0].lParam, MAKELONG(10, 20));
    EXPECT_EQ(gReceived[2].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(gReceived[5].wParam, 13u);
    EXPECT_EQ(gReceived[7].wParam, 0xE9u);
    // Retrieving WM_QUIT clears the quit flag.
    EXPECT_FALSE(sim::QuitPosted());
    EXPECT_TRUE(IsWindow(hwnd)); // WM_CLOSE handled: not destroyed
    // The window procedure returned 0 for SC_MAXIMIZE without calling DefWindowProcA, so the
    // window was not maximised.
    EXPECT_FALSE(sim::GetWindowInfo(hwnd).maximized);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// GetMessageTime tells when the message last retrieved was queued (the
// simulated clock's tick count); a character made by TranslateMessage
// carries its key's time.
TEST_F(User, MessageTimeIsWhenTheMessageWasQueued)
{
    HWND hwnd = MakeWindow();
    // The counter runs at one million counts a second, so 1,000,000 counts are tick 1000 ms and
    // the 0.25 s step makes 1250.
    sim::SetClock(1000000);
    sim::PostTestMessage(hwnd, WM_KEYDOWN, 'A', 1);
    sim::AdvanceClockSeconds(0.25);
    sim::PostTestMessage(hwnd, WM_LBUTTONDOWN);
    // This last second passes before retrieval, so the times seen are those of queuing, not of
    // retrieval.
    sim::AdvanceClockSeconds(1.0);
    std::vector<LONG> times;
    MSG msg{};
    // Nothing is dispatched; the WM_CHAR that TranslateMessage makes for 'A' carries the key's
    // 1000 and comes out before the button message stamped 1250.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(static_cast<LONG>(msg.time), GetMessageTime());
        times.push_back(GetMessageTime());
        TranslateMessage(&msg);
    }
    EXPECT_EQ(times, (std::vector<LONG>{1000, 1000, 1250}));
}

TEST_F(User, DefaultProcessingClosesAndMaximises)
{
    HWND hwnd = MakeWindow("Plain");
    sim::PostTestMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE + 2, 0); // caption double-click variant
    // DefWindowProcA of the "Plain" class takes this system command as a maximise.
    Pump();
    EXPECT_TRUE(sim::GetWindowInfo(hwnd).maximized);
    // SC_CLOSE goes to default processing: DefWindowProcA sends WM_CLOSE, whose default destroys
    // the window and sends WM_DESTROY.
    sim::PostTestMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    sim::PostTestMessage(hwnd, WM_MOUSEMOVE, 0, 0); // dropped with the window
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    bool sawClose = false, sawDestroy = false;
    // Both messages are looked for anywhere in the record, not at fixed places.
    for (const Received& r : gReceived) {
        sawClose |= r.message == WM_CLOSE;
        sawDestroy |= r.message == WM_DESTROY;
    }
    EXPECT_TRUE(sawClose);
    EXPECT_TRUE(sawDestroy);
}

TEST_F(User, MouseLeaveFollowsTracking)
{
    HWND hwnd = MakeWindow();
    TRACKMOUSEEVENT track{16, TME_LEAVE, hwnd, 0}; // the 32-bit record size the game passes
    // Not inside yet: the leave message comes at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    EXPECT_EQ(Pump(), std::vector<UINT>{WM_MOUSELEAVE});

    // The mouse move puts the cursor inside, so arming again waits for the cursor to leave.
    sim::PostTestMessage(hwnd, WM_MOUSEMOVE, 0, MAKELONG(5, 5));
    Pump();
    ASSERT_TRUE(TrackMouseEvent(&track));
    EXPECT_TRUE(sim::GetWindowInfo(hwnd).trackingLeave);
    EXPECT_TRUE(Pump().empty());
    // Leaving sends one WM_MOUSELEAVE and disarms tracking.
    sim::SetCursorInside(hwnd, false);
    EXPECT_EQ(Pump(), std::vector<UINT>{WM_MOUSELEAVE});
    EXPECT_FALSE(sim::GetWindowInfo(hwnd).trackingLeave); // one message per arming
    // Without a new TrackMouseEvent, entering and leaving again send nothing.
    sim::SetCursorInside(hwnd, true);
    sim::SetCursorInside(hwnd, false);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(User, DesktopFactsAndDisplayModes)
{
    // A 1280 x 1024 desktop at 16 bits whose work area leaves 30 pixels free at the top.
    sim::SetDesktop(1280, 1024, 16);
    sim::SetWorkArea(RECT{0, 30, 1280, 1024});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Colour depth is bits per pixel times planes, as on Windows.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES), 16);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.top, 30);
    EXPECT_EQ(work.bottom, 1024);

    sim::SetDisplayModes({{800, 600, 32, 60}, {800, 600, 32, 75}, {1024, 768, 16, 60}});
    std::vector<std::string> listed;
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    // Modes come by index in the order given to SetDisplayModes, until EnumDisplaySettingsA
    // returns FALSE.
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        listed.push_back(std::to_string(mode.dmPelsWidth) + "x" + std::to_string(mode.dmPelsHeight) + "x"
            + std::to_string(mode.dmBitsPerPel) + "@" + std::to_string(mode.dmDisplayFrequency));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"800x600x32@60", "800x600x32@75", "1024x768x16@60"}));
    // ENUM_CURRENT_SETTINGS reports the desktop mode from SetDesktop, not one of the listed modes.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1280u);
    // With no modes, index 0 already fails.
    sim::SetDisplayModes({});
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, &mode));
}

TEST_F(User, MessageBoxesAreRecordedAndReturnAtOnce)
{
    // MessageBoxA does not wait: it records the box and returns the preset result, IDOK until
    // SetMessageBoxResult changes it.
    EXPECT_EQ(MessageBoxA(nullptr, "Another copy of game already running", "Quorvane", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Buffer lock error", "Panic", MB_OK | MB_TOPMOST | MB_SETFOREGROUND), IDOK);
    sim::SetMessageBoxResult(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_ICONERROR), IDCANCEL);
    const auto& boxes = sim::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Another copy of game already running");
    EXPECT_EQ(boxes[0].caption, "Quorvane");
    // The type is kept as passed: MB_OK (0) with MB_TOPMOST and MB_SETFOREGROUND gives 0x50000.
    EXPECT_EQ(boxes[1].type, 0x50000u);
    EXPECT_EQ(boxes[2].caption, "Error"); // Windows' caption for NULL
    sim::ClearMessageBoxes();
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(User, CursorCounter)
{
    // The counter starts at 0; each call moves it by one and returns the new value.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    // Two hides and two shows bring the counter back to 0, and all four calls were counted.
    EXPECT_EQ(sim::CursorCounter(), 0);
    EXPECT_EQ(sim::ShowCursorCallCount(), 4);
}

TEST(Shell, AppDataFolderAndLinks)
{
    // Shell is not a fixture test, so it resets the simulation itself.
    sim::Reset();
    char temp[] = "/tmp/win32shellXXXXXX";
    ASSERT_NE(mkdtemp(temp), nullptr);
    const std::string data = std::string(temp) + "/data/home";
    // The caller's XDG_DATA_HOME is saved here and put back before the shell part.
    const char* saved = getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    char path[MAX_PATH] = {};
    // The folder under XDG_DATA_HOME does not exist yet, so only the lookup with CSIDL_FLAG_CREATE
    // succeeds, and it makes the folder.
    EXPECT_NE(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK); // absent, not created
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), data);
    EXPECT_TRUE(fs::is_directory(data));
    // A relative XDG_DATA_HOME is not used; the lookup falls back to HOME/.local/share.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = getenv("HOME");
    if (home != nullptr) {
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::string(path), std::string(home) + "/.local/share");
    }
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    fs::remove_all(temp);

    // ShellExecuteA records the request with its file and show command and returns a value above
    // 32, the Windows sign of success.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", "https://example.org/a b;c", nullptr, nullptr, SW_SHOW));
    EXPECT_GT(result, 32);
    ASSERT_EQ(sim::ShellRequests().size(), 1u);
    EXPECT_EQ(sim::ShellRequests()[0].file, "https://example.org/a b;c");
    EXPECT_EQ(sim::ShellRequests()[0].showCommand, SW_SHOW);
    // An empty file name fails with a value of 32 or less.
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOW)), 32);
}
