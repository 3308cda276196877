// User and GDI: window classes, windows, placement, the message queue,
// metrics, display modes, the cursor counter and message boxes.
//
// Both backends keep the window records and the queue here. The real
// backend mirrors each window on an SDL window and feeds SDL events into the
// queue (UserSdl.cpp); the simulated one takes its desktop from the values
// tests set (platform/win32/Simulation.h).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/UserInternal.h"
#include "platform/win32/windows.h"

namespace {

// The name is kept as its own string because lpszClassName and lpszMenuName are cleared in the
// stored WNDCLASSEXA; those pointers belong to the caller.
struct WindowClass {
    std::string name;
    WNDCLASSEXA info{};
};

// Left / top / right / bottom frame of a captioned window. It is the simulated default, and the
// real backend's fallback when SDL cannot measure a decorated frame.
constexpr RECT kDefaultFrame{3, 29, 3, 3};

// Listed in this order by EnumDisplaySettingsA, index 0 first; ResetUser restores it.
std::vector<sim::DisplayMode> DefaultModes()
{
    return {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}, {1280, 1024, 32, 60},
        {1920, 1080, 32, 60}};
}

// A queued message and the frames shown when its input was given.
struct QueuedMessage {
    MSG msg{};
    // GetPresentCount at the time the input was given; PeekMessageA copies it to messagePresents
    // for GetMessagePresentCount.
    DWORD presentsSeen = 0;
};

// All window, class, queue and desktop state sits behind one recursive mutex. It is recursive
// because a holder calls functions that lock again: CreateWindowExA calls ShowWindow, and window
// procedures run under the lock in CreateWindowExA and DestroyWindow may call back in.
struct UserState {
    std::recursive_mutex lock;
    std::vector<WindowClass> classes;
    // An HWND is the address of its record, so a handle stays valid until its unique_ptr is
    // erased, and every lookup compares addresses.
    std::vector<std::unique_ptr<HWND__>> windows;
    // A deque, because TranslateMessage pushes to the front and PeekMessageA erases from any
    // position.
    std::deque<QueuedMessage> queue;
    // Frames shown so far (PlatformFramePresented), and the frames seen
    // with the message PeekMessageA last retrieved and its time.
    DWORD presents = 0;
    DWORD messagePresents = 0;
    DWORD messageTime = 0;
    // WM_QUIT is kept as a flag, not a queue entry; PeekMessageA returns it only when no queued
    // message passes the filter.
    bool quitPosted = false;
    int quitCode = 0;
    HWND foreground = nullptr;
    // ShowCursor's display counter: the cursor shows while it is 0 or above.
    int cursorCounter = 0;
    int showCursorCalls = 0;
    HCURSOR cursor = nullptr;
    // Screen position set by the last queued WM_MOUSEMOVE; copied into each queued message's pt.
    POINT lastCursor{};
    // simulated desktop
    win32::DesktopFacts desktop{1920, 1080, 32, 60, RECT{0, 0, 1920, 1040}};
    RECT frame = kDefaultFrame;
    std::vector<sim::DisplayMode> modes = DefaultModes();
    std::vector<sim::MessageBoxRecord> boxes;
    // Returned by MessageBoxA in the simulated backend; set by sim::SetMessageBoxResult.
    int boxResult = IDOK;
};

UserState& State()
{
    // Allocated once and never deleted, so calls made while static objects are destroyed at exit
    // still find the state.
    static UserState* state = new UserState;
    return *state;
}

using Guard = std::lock_guard<std::recursive_mutex>;

bool EqualNoCase(const std::string& a, const char* b)
{
    // Class names match regardless of ASCII case, so "Game" and "GAME" name one class. The bytes
    // are cast to unsigned char so tolower gets no negative values.
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Distinct stable addresses for the handles of resources and stock objects.
char gIconAnchor;
// Indexed by LoadCursorA's id modulo 8, so up to eight distinct cursor handles exist.
char gCursorAnchors[8];
// One per stock object index 0 to 5; GetStockObject returns null outside that range.
char gBrushAnchors[6];
char gScreenDc;

std::string AnsiToUtf8(const char* text)
{
    // Null or empty text returns an empty string without calling the converters.
    if (text == nullptr || *text == '\0')
        return {};
    // Goes through UTF-16 in two passes, each first asking for the size. With -1 as the length,
    // the sizes include the terminator, which is removed at the end.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string units(static_cast<std::size_t>(wide), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, units.data(), wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, units.data(), -1, out.data(), bytes, nullptr, nullptr);
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

} // namespace

// The frame AdjustWindowRect adds for a style.
RECT win32::FrameOfStyle(DWORD style)
{
    // Both bits of WS_CAPTION (WS_BORDER and WS_DLGFRAME) must be set; a style with only one of
    // them gets the 1-pixel border below.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        if (PlatformIsSimulated())
            return State().frame;
        RECT measured{};
        // The real backend uses the decoration SDL measures, or the default frame when it cannot.
        return win32::SdlDecoratedFrame(measured) ? measured : kDefaultFrame;
    }
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        return RECT{1, 1, 1, 1};
    return RECT{0, 0, 0, 0};
}

namespace {

RECT FrameFor(DWORD style)
{
    return win32::FrameOfStyle(style);
}

void UpdateClient(HWND__& window)
{
    const RECT frame = FrameFor(window.style);
    // The client area is the outer size minus the frame, clamped at 0. With the default frame, an
    // outer 646 x 512 gives a 640 x 480 client area.
    window.clientWidth = std::max<LONG>(0, window.rect.right - window.rect.left - frame.left - frame.right);
    window.clientHeight = std::max<LONG>(0, window.rect.bottom - window.rect.top - frame.top - frame.bottom);
}

win32::DesktopFacts Desktop()
{
    // The simulated desktop comes from the test's values; the real one is asked of SDL on every
    // call.
    if (PlatformIsSimulated())
        return State().desktop;
    win32::DesktopFacts facts;
    if (!win32::SdlDesktop(facts)) {
        facts = win32::DesktopFacts{1024, 768, 32, 60, RECT{0, 0, 1024, 768}}; // no display: a plain default
    }
    return facts;
}

DWORD StateBits(const HWND__& window)
{
    // Visibility, minimised and maximised are held in the bools; this rebuilds their style bits
    // for GWL_STYLE reads.
    return (window.visible ? WS_VISIBLE : 0) | (window.minimized ? WS_MINIMIZE : 0)
        | (window.maximized ? WS_MAXIMIZE : 0);
}

// Removed from every stored style, so the bools stay the only record of these states.
constexpr DWORD kStateBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;

HWND__* CheckWindow(HWND hwnd)
{
    // Sets ERROR_INVALID_WINDOW_HANDLE for an unknown handle, as the Windows functions that use it
    // report.
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// The character TranslateMessage makes of a key; 0 for none. Simulated
// backend: a US layout without modifiers. Real backend: printable characters
// come from SDL's text input instead, so only control characters are made here.
char CharacterOfKey(WPARAM key)
{
    // Backspace, Tab, Return and Escape give control characters in both backends.
    switch (key) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    if (!PlatformIsSimulated()) {
        // SDL's text input never carries control characters: Ctrl+letter gives 1..26 here.
        if (key >= 'A' && key <= 'Z' && win32::SdlControlHeld())
            return static_cast<char>(key - 'A' + 1);
        // With Control held, letter keys give 1 to 26 (Ctrl+A 1, Ctrl+Z 26); other keys give
        // nothing, because their characters come from SDL's text input.
        return 0;
    }
    // Virtual-key codes of letters are the upper-case ASCII codes; 'A' (0x41) gives 'a'.
    if (key >= 'A' && key <= 'Z')
        return static_cast<char>(key - 'A' + 'a');
    // The key codes of digits and of space equal their ASCII characters.
    if ((key >= '0' && key <= '9') || key == VK_SPACE)
        return static_cast<char>(key);
    return 0;
}

} // namespace

namespace win32 {

HWND__* FindWindowRecord(HWND hwnd)
{
    // A null handle returns null without taking the lock. The search is linear over live records,
    // so a destroyed window's handle no longer matches.
    if (hwnd == nullptr)
        return nullptr;
    UserState& state = State();
    Guard guard(state.lock);
    for (const auto& window : state.windows) {
        if (window.get() == hwnd)
            return window.get();
    }
    return nullptr;
}

HWND FindWindowBySdlId(unsigned int id)
{
    UserState& state = State();
    Guard guard(state.lock);
    for (const auto& window : state.windows) {
        // Only records with an SDL window are compared, so an id left in a record without one is
        // never matched.
        if (window->sdlWindow != nullptr && window->sdlWindowId == id)
            return window.get();
    }
    return nullptr;
}

HWND FirstSdlWindow()
{
    UserState& state = State();
    Guard guard(state.lock);
    // The first live window with an SDL window, in creation order.
    for (const auto& window : state.windows) {
        if (window->sdlWindow != nullptr)
            return window.get();
    }
    return nullptr;
}

void QueueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UserState& state = State();
    Guard guard(state.lock);
    // Stamps the message with the current present count: input given now.
    QueueMessageSeen(hwnd, message, wParam, lParam, state.presents);
}

void QueueMessageSeen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD presentsSeen)
{
    UserState& state = State();
    Guard guard(state.lock);
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The time is GetTickCount at queueing, which GetMessageTime later reports.
    msg.time = GetTickCount();
    // pt takes the cursor position known before this message; a WM_MOUSEMOVE moves it only for the
    // messages queued after it.
    msg.pt = state.lastCursor;
    if (message == WM_MOUSEMOVE) {
        HWND__* window = FindWindowRecord(hwnd);
        if (window != nullptr) {
            window->cursorInside = true;
            // Adds the window's outer top-left corner to the coordinates in lParam: rect at (100,
            // 50) and lParam (10, 20) give (110, 70).
            state.lastCursor = POINT{window->rect.left + GET_X_LPARAM(lParam), window->rect.top + GET_Y_LPARAM(lParam)};
        }
    }
    state.queue.push_back(QueuedMessage{msg, presentsSeen});
}

void SetForeground(HWND hwnd)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.foreground = hwnd;
}

HWND Foreground()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.foreground;
}

void ResetUser()
{
    UserState& state = State();
    Guard guard(state.lock);
    // SDL windows are destroyed before their records are dropped; window procedures get no
    // WM_DESTROY here.
    for (auto& window : state.windows) {
        if (window->sdlWindow != nullptr)
            SdlDestroyWindow(*window);
    }
    state.windows.clear();
    state.classes.clear();
    state.queue.clear();
    state.presents = 0;
    state.messagePresents = 0;
    state.messageTime = 0;
    state.quitPosted = false;
    state.quitCode = 0;
    state.foreground = nullptr;
    state.cursorCounter = 0;
    state.showCursorCalls = 0;
    state.cursor = nullptr;
    state.lastCursor = POINT{};
    // The same desktop defaults as UserState starts with.
    state.desktop = DesktopFacts{1920, 1080, 32, 60, RECT{0, 0, 1920, 1040}};
    state.frame = kDefaultFrame;
    state.modes = DefaultModes();
    state.boxes.clear();
    state.boxResult = IDOK;
}

} // namespace win32

// ------------------------------------------------------------- resources

HICON LoadIconA(HINSTANCE /*instance*/, LPCSTR /*iconName*/)
{
    // Every icon gets the same handle.
    return reinterpret_cast<HICON>(&gIconAnchor);
}

HCURSOR LoadCursorA(HINSTANCE /*instance*/, LPCSTR cursorName)
{
    // The cursor name is a resource id. Modulo 8 picks the anchor: IDC_ARROW (32512) gives anchor
    // 0.
    const auto id = reinterpret_cast<ULONG_PTR>(cursorName);
    return reinterpret_cast<HCURSOR>(&gCursorAnchors[id % sizeof(gCursorAnchors)]);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    UserState& state = State();
    Guard guard(state.lock);
    HCURSOR previous = state.cursor;
    // Only records the handle; no cursor image changes.
    state.cursor = cursor;
    return previous;
}

int ShowCursor(BOOL show)
{
    UserState& state = State();
    Guard guard(state.lock);
    const bool wasShown = state.cursorCounter >= 0;
    state.cursorCounter += show ? 1 : -1;
    ++state.showCursorCalls;
    const bool shown = state.cursorCounter >= 0;
    // SDL is told only when the counter crosses between 0 and -1. From 0, ShowCursor(FALSE) gives
    // -1 and hides the cursor; a second call gives -2 with no SDL call; two ShowCursor(TRUE) calls
    // later, 0 shows it again.
    if (shown != wasShown && !PlatformIsSimulated())
        win32::SdlShowCursor(shown);
    return state.cursorCounter;
}

HGDIOBJ GetStockObject(int object)
{
    if (object < 0 || object >= static_cast<int>(sizeof(gBrushAnchors)))
        return nullptr;
    return reinterpret_cast<HGDIOBJ>(&gBrushAnchors[object]);
}

// ---------------------------------------------------------------- classes

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The record is 48 bytes in a 32-bit program; both sizes are accepted.
    if (windowClass == nullptr || (windowClass->cbSize != sizeof(WNDCLASSEXA) && windowClass->cbSize != 48)
        || windowClass->lpszClassName == nullptr || *windowClass->lpszClassName == '\0'
        || windowClass->lpfnWndProc == nullptr) {
        // Also rejected: a missing or empty class name, or no window procedure.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UserState& state = State();
    Guard guard(state.lock);
    for (const WindowClass& existing : state.classes) {
        // Duplicates are found regardless of case.
        if (EqualNoCase(existing.name, windowClass->lpszClassName)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    WindowClass entry;
    entry.name = windowClass->lpszClassName;
    entry.info = *windowClass;
    // The caller's string pointers are not kept; the name lives in entry.name.
    entry.info.lpszClassName = nullptr;
    entry.info.lpszMenuName = nullptr;
    state.classes.push_back(std::move(entry));
    // Class atoms start at 0xC000; the first registered class gets 0xC001.
    return static_cast<ATOM>(0xC000 + state.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE /*instance*/)
{
    if (className == nullptr)
        return FALSE;
    UserState& state = State();
    Guard guard(state.lock);
    const auto it = std::find_if(state.classes.begin(), state.classes.end(),
        [&](const WindowClass& c) { return EqualNoCase(c.name, className); });
    if (it == state.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    state.classes.erase(it);
    return TRUE;
}

// ---------------------------------------------------------------- windows

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL /*menu*/)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Grows the rectangle by the frame of the style; the menu flag is ignored. A client rect (0,
    // 0, 640, 480) with the default frame becomes (-3, -29, 643, 483).
    const RECT frame = FrameFor(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD /*exStyle*/)
{
    // The extended style does not change the frame.
    return AdjustWindowRect(rect, style, menu);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND /*parent*/, HMENU /*menu*/, HINSTANCE /*instance*/, LPVOID /*param*/)
{
    UserState& state = State();
    Guard guard(state.lock);
    const WindowClass* windowClass = nullptr;
    if (className != nullptr) {
        for (const WindowClass& c : state.classes) {
            if (EqualNoCase(c.name, className))
                windowClass = &c;
        }
    }
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // CW_USEDEFAULT as x places the window at (0, 0), whatever y was given.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    // CW_USEDEFAULT as width gives a 640 x 480 outer rectangle, whatever height was given.
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    auto window = std::make_unique<HWND__>();
    window->className = windowClass->name;
    window->title = windowName != nullptr ? windowName : "";
    window->proc = windowClass->info.lpfnWndProc;
    window->classStyle = windowClass->info.style;
    // WS_VISIBLE and the other state bits are stripped; visibility is applied after WM_CREATE by
    // the ShowWindow below.
    window->style = style & ~kStateBits;
    window->exStyle = exStyle;
    window->topmost = (exStyle & WS_EX_TOPMOST) != 0;
    // Negative sizes become 0.
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    UpdateClient(*window);
    // SDL refuses larger windows ("Window is too large"); the simulated
    // desktop refuses them alike.
    if (PlatformIsSimulated()
        && (window->clientWidth > win32::kMaxWindowExtent || window->clientHeight > win32::kMaxWindowExtent)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!PlatformIsSimulated() && !win32::SdlCreateWindow(*window)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!PlatformIsSimulated())
        win32::SdlShowCursor(state.cursorCounter >= 0); // hidden before the window existed
    HWND hwnd = window.get();
    state.windows.push_back(std::move(window));
    // The procedure gets WM_CREATE with no create data and runs under the lock. Returning -1
    // destroys the window again, and the call returns null.
    if (hwnd->proc(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    // Cleared on success, since calls made during creation may have set an error.
    SetLastError(ERROR_SUCCESS);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    // WM_DESTROY is sent while the record still exists, so the procedure can still use the handle.
    window->proc(hwnd, WM_DESTROY, 0, 0);
    window = win32::FindWindowRecord(hwnd); // the procedure may have destroyed it already
    if (window == nullptr)
        return TRUE;
    if (window->sdlWindow != nullptr)
        win32::SdlDestroyWindow(*window);
    // Messages queued for the window are dropped, so a later dispatch cannot reach a freed record.
    std::erase_if(state.queue, [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; });
    if (state.foreground == hwnd)
        state.foreground = nullptr;
    std::erase_if(state.windows, [hwnd](const std::unique_ptr<HWND__>& w) { return w.get() == hwnd; });
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return win32::FindWindowRecord(hwnd) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    HWND__* window = win32::FindWindowRecord(hwnd);
    return window != nullptr && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    HWND__* window = win32::FindWindowRecord(hwnd);
    return window != nullptr && window->minimized ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    // A null title becomes empty; the SDL window's title follows.
    window->title = text != nullptr ? text : "";
    if (window->sdlWindow != nullptr)
        win32::SdlSetTitle(*window);
    return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR newLong)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_STYLE:
        // The old style is returned with its state bits, as GetWindowLongPtrA reports it.
        previous = static_cast<LONG>(window->style | StateBits(*window));
        // The new frame takes effect with the next SetWindowPos.
        window->style = static_cast<DWORD>(newLong) & ~kStateBits;
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(newLong);
        break;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = newLong;
        break;
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->proc);
        // A null procedure is ignored, but the previous one is still returned.
        if (newLong != 0)
            window->proc = reinterpret_cast<WNDPROC>(newLong);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Set on success, so a caller can tell a previous value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(window->style | StateBits(*window));
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG newLong)
{
    if (index == GWLP_WNDPROC) { // a pointer does not fit a LONG here
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Styles are 32-bit patterns: keep the bits, not the sign.
    const LONG_PTR value = (index == GWL_STYLE || index == GWL_EXSTYLE)
        ? static_cast<LONG_PTR>(static_cast<DWORD>(newLong))
        : newLong;
    // For styles, the LONG is widened through DWORD: WS_POPUP (0x80000000) is negative as a LONG
    // and would otherwise become a sign-extended 64-bit value.
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    // A procedure pointer cannot be read through a LONG here; use GetWindowLongPtrA.
    if (index == GWLP_WNDPROC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    // Only HWND_TOPMOST and HWND_NOTOPMOST have an effect; any other insertAfter is ignored.
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) {
            window->topmost = true;
            window->exStyle |= WS_EX_TOPMOST;
        } else if (insertAfter == HWND_NOTOPMOST) {
            window->topmost = false;
            window->exStyle &= ~WS_EX_TOPMOST;
        }
    }
    RECT rect = window->rect;
    if (!(flags & SWP_NOMOVE)) {
        const LONG w = rect.right - rect.left;
        const LONG h = rect.bottom - rect.top;
        // A move keeps the current outer size.
        rect = RECT{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        // cx and cy are the outer size; negative values become 0.
        rect.right = rect.left + std::max(0, cx);
        rect.bottom = rect.top + std::max(0, cy);
    }
    window->rect = rect;
    // Any placement ends the maximised state.
    window->maximized = false;
    UpdateClient(*window);
    if (window->sdlWindow != nullptr)
        win32::SdlApplyPlacement(*window, FrameFor(window->style));
    // Showing or hiding comes after the placement; with both flags, the window ends hidden.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL /*repaint*/)
{
    // Neither z-order nor foreground changes.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    // A minimised window reports an empty client rectangle.
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = window->minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = window->rect;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr || point == nullptr)
        return FALSE;
    // The client origin is the outer top-left corner plus the frame's left and top. With the rect
    // at (100, 50) and the default frame, client (0, 0) is screen (103, 79).
    const RECT frame = FrameFor(window->style);
    point->x += window->rect.left + frame.left;
    point->y += window->rect.top + frame.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr || point == nullptr)
        return FALSE;
    const RECT frame = FrameFor(window->style);
    // The inverse of ClientToScreen, with the same frame.
    point->x -= window->rect.left + frame.left;
    point->y -= window->rect.top + frame.top;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int showCommand)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    bool activate = false;
    bool deactivate = false;
    switch (showCommand) {
    case SW_HIDE:
        window->visible = false;
        deactivate = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        window->visible = true;
        window->minimized = false;
        window->maximized = false;
        activate = true;
        break;
    case SW_SHOW:
        window->visible = true;
        // SW_SHOW takes the foreground unless the window is minimised.
        activate = !window->minimized;
        break;
    case SW_SHOWMAXIMIZED:
        window->visible = true;
        window->minimized = false;
        window->maximized = true;
        activate = true;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        window->visible = true;
        window->minimized = true;
        deactivate = true;
        break;
    case SW_SHOWNOACTIVATE:
        window->visible = true;
        window->minimized = false;
        window->maximized = false;
        break;
    case SW_SHOWNA:
        window->visible = true;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        // An unknown command changes nothing and still returns the earlier visibility.
        return wasVisible;
    }
    if (window->sdlWindow != nullptr)
        win32::SdlShowWindow(*window, showCommand);
    if (activate)
        state.foreground = hwnd;
    // Hiding or minimising clears the foreground only when this window held it.
    if (deactivate && state.foreground == hwnd)
        state.foreground = nullptr;
    // Returns whether the window was visible before the call, not whether it succeeded.
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    // Nothing is painted; only the handle is checked.
    return win32::FindWindowRecord(hwnd) != nullptr ? TRUE : FALSE;
}

HWND GetForegroundWindow()
{
    return win32::Foreground();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(hwnd);
    if (window == nullptr)
        return FALSE;
    state.foreground = hwnd;
    if (window->sdlWindow != nullptr)
        win32::SdlRaise(*window);
    return TRUE;
}

HWND GetActiveWindow()
{
    // Active window, focus and foreground are one value here.
    return win32::Foreground();
}

HWND GetFocus()
{
    return win32::Foreground();
}

// --------------------------------------------------------------- messages

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // SDL events are queued before the lock is taken, so this call already sees them.
    if (!PlatformIsSimulated())
        win32::SdlPumpEvents();
    UserState& state = State();
    Guard guard(state.lock);
    // A 0 / 0 range accepts every message, as on Windows.
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    auto accepts = [&](const MSG& m) {
        if (hwnd != nullptr && m.hwnd != hwnd)
            return false;
        return anyMessage || (m.message >= filterMin && m.message <= filterMax);
    };
    // The first message in queue order that passes the window and range filters. messagePresents
    // and messageTime are set even when the message stays queued.
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if (!accepts(it->msg))
            continue;
        *msg = it->msg;
        state.messagePresents = it->presentsSeen;
        state.messageTime = it->msg.time;
        if (removeMessage & PM_REMOVE)
            state.queue.erase(it);
        return TRUE;
    }
    // WM_QUIT is returned only when no queued message passes the filter, and the window filter
    // does not apply to it. It leaves messagePresents unchanged.
    if (state.quitPosted && (anyMessage || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(state.quitCode);
        msg->time = GetTickCount();
        msg->pt = state.lastCursor;
        state.messageTime = msg->time;
        if (removeMessage & PM_REMOVE)
            state.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

void PlatformFramePresented()
{
    // Input up to now is queued before the count rises, so it carries the earlier count.
    if (!PlatformIsSimulated())
        win32::SdlCatchUpInput();
    UserState& state = State();
    Guard guard(state.lock);
    ++state.presents;
}

DWORD GetPresentCount()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.presents;
}

DWORD GetMessagePresentCount()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.messagePresents;
}

LONG GetMessageTime()
{
    UserState& state = State();
    Guard guard(state.lock);
    return static_cast<LONG>(state.messageTime);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    // Other key messages return TRUE without a character; all remaining messages return FALSE.
    if (msg->message != WM_KEYDOWN) {
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    }
    const char character = CharacterOfKey(msg->wParam);
    if (character != 0) {
        UserState& state = State();
        Guard guard(state.lock);
        // The WM_CHAR gets the present count of the message PeekMessageA last returned, which is
        // normally this key.
        MSG charMsg = *msg;
        charMsg.message = WM_CHAR;
        charMsg.wParam = static_cast<unsigned char>(character);
        // The character comes before anything queued later, and was given
        // with its key.
        state.queue.push_front(QueuedMessage{charMsg, state.messagePresents});
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    WNDPROC proc = nullptr;
    {
        UserState& state = State();
        Guard guard(state.lock);
        HWND__* window = win32::FindWindowRecord(msg->hwnd);
        if (window == nullptr)
            return 0;
        // The procedure is copied under the lock and called without it.
        proc = window->proc;
    }
    const LRESULT result = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A nonzero result to WM_CLOSE means the procedure kept the window, and SDL is told.
    if (msg->message == WM_CLOSE && result != 0 && !PlatformIsSimulated())
        win32::SdlCloseRefused(msg->hwnd);
    return result;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed: the message is queued without one.
    if (hwnd != nullptr && win32::FindWindowRecord(hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    win32::QueueMessage(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        UserState& state = State();
        Guard guard(state.lock);
        HWND__* window = CheckWindow(hwnd);
        if (window == nullptr)
            return 0;
        proc = window->proc;
    }
    // Called directly, not queued, outside the lock.
    return proc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.quitPosted = true;
    // A later call replaces the exit code.
    state.quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Unhandled closes destroy the window.
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off, as Win32 requires.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MAXIMIZE: {
            HWND__* window = win32::FindWindowRecord(hwnd);
            if (window != nullptr && window->sdlWindow != nullptr)
                window->expectMaximize = true;
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        }
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held, so Alt+F4 turns into SC_CLOSE and then into
        // WM_CLOSE.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29)))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCCREATE:
        return TRUE;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
        // Returns SetWindowTextA's result: TRUE or FALSE.
        return SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
    default:
        return 0;
    }
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT eventTrack)
{
    // 16 bytes in a 32-bit program; both sizes are accepted.
    if (eventTrack == nullptr || (eventTrack->cbSize != sizeof(TRACKMOUSEEVENT) && eventTrack->cbSize != 16)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = CheckWindow(eventTrack->hwndTrack);
    if (window == nullptr)
        return FALSE;
    if (eventTrack->dwFlags & TME_QUERY) {
        // TME_QUERY only reports whether leave tracking is armed.
        eventTrack->dwFlags = window->trackingLeave ? TME_LEAVE : 0;
        return TRUE;
    }
    // Only leave tracking is supported; requests without TME_LEAVE succeed and do nothing.
    if (!(eventTrack->dwFlags & TME_LEAVE))
        return TRUE;
    if (eventTrack->dwFlags & TME_CANCEL) {
        window->trackingLeave = false;
        return TRUE;
    }
    // In the real backend, SDL is asked where the cursor is now.
    if (window->sdlWindow != nullptr)
        window->cursorInside = win32::SdlCursorInside(*window);
    // Arming while the cursor is outside queues WM_MOUSELEAVE at once and leaves tracking off.
    if (!window->cursorInside) {
        window->trackingLeave = false;
        win32::QueueMessage(eventTrack->hwndTrack, WM_MOUSELEAVE, 0, 0);
    } else {
        window->trackingLeave = true;
    }
    return TRUE;
}

// ------------------------------------------------------------ message box

namespace {

// Appends ANSI text as UTF-8 to a fixed buffer; what does not fit whole is cut.
void AppendAnsiAsUtf8(char* buffer, std::size_t size, std::size_t& used, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        // Each byte is a single UTF-16 unit, so it needs at most 3 UTF-8 bytes; 0xE9 becomes 0xC3
        // 0xA9.
        const char16_t unit = win32::AnsiByteToUnit(static_cast<unsigned char>(*p));
        char bytes[3];
        std::size_t count = 0;
        if (unit < 0x80) {
            bytes[count++] = static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes[count++] = static_cast<char>(0xC0 | (unit >> 6));
            bytes[count++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes[count++] = static_cast<char>(0xE0 | (unit >> 12));
            bytes[count++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
        // A character whose bytes do not all fit ends the text, so no partial sequence is written.
        if (used + count > size)
            return;
        std::memcpy(buffer + used, bytes, count);
        used += count;
    }
}

// The box's line on stderr from inside the exception filter: no allocation,
// no lock (stdio's lock or the heap's may be held by the crashed thread).
void WriteBoxLineSafely(const char* text, const char* caption)
{
    char line[8192];
    // The limit is one byte short of the buffer, so the line feed always fits.
    const std::size_t room = sizeof line - 1; // the line feed always fits
    std::size_t used = 0;
    AppendAnsiAsUtf8(line, room, used, caption);
    AppendAnsiAsUtf8(line, room, used, ": ");
    AppendAnsiAsUtf8(line, room, used, text);
    line[used++] = '\n';
    std::size_t written = 0;
    // Loops until everything is written, retrying after a signal; it stops on a write error or a
    // write that takes nothing.
    while (written < used) {
        const ssize_t n = write(STDERR_FILENO, line + written, used - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* mode = std::getenv("ENGINE_MESSAGEBOX");
    // ENGINE_MESSAGEBOX=stderr shows no box, only the line on stderr.
    const bool onlyStderr = mode != nullptr && std::strcmp(mode, "stderr") == 0;
    if (win32::InExceptionFilter()) {
        WriteBoxLineSafely(text != nullptr ? text : "", caption != nullptr ? caption : "Error");
        // The simulated backend's record takes a lock and allocates: not kept.
        if (PlatformIsSimulated() || onlyStderr)
            return IDOK;
        // The box on screen cannot do without the heap; the exception
        // filter's watchdog ends the process if it hangs.
        win32::SdlMessageBox(owner, AnsiToUtf8(text), AnsiToUtf8(caption != nullptr ? caption : "Error"), type, false);
        // Whatever the box type or the choice made, the result is IDOK.
        return IDOK;
    }
    const std::string ansiText = text != nullptr ? text : "";
    const std::string ansiCaption = caption != nullptr ? caption : "Error";
    const std::string utf8Text = AnsiToUtf8(ansiText.c_str());
    const std::string utf8Caption = AnsiToUtf8(ansiCaption.c_str());
    // The line is written and flushed before any box, so it appears even if the box never returns.
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    // The simulated backend records the ANSI texts and returns the result the test set; no box is
    // shown.
    if (PlatformIsSimulated()) {
        UserState& state = State();
        Guard guard(state.lock);
        state.boxes.push_back(sim::MessageBoxRecord{owner, ansiText, ansiCaption, type});
        return state.boxResult;
    }
    if (onlyStderr)
        return IDOK;
    // Returns IDOK whatever the type asked for.
    win32::SdlMessageBox(owner, utf8Text, utf8Caption, type, true);
    return IDOK;
}

// ------------------------------------------------- metrics and settings

int GetSystemMetrics(int index)
{
    const win32::DesktopFacts desktop = Desktop();
    // Caption and border metrics come from the frame of a captioned window.
    const RECT frame = FrameFor(WS_CAPTION);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return desktop.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return desktop.height;
    case SM_CXFULLSCREEN:
        return desktop.workArea.right - desktop.workArea.left;
    case SM_CYFULLSCREEN:
        // The work-area height minus the caption: with the defaults, 1040 - (29 - 3) = 1014.
        return desktop.workArea.bottom - desktop.workArea.top - (frame.top - frame.bottom);
    case SM_CYCAPTION:
        // The caption is the top frame minus the bottom frame: 26 with the default frame.
        return frame.top - frame.bottom;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CXSIZEFRAME:
        return frame.left;
    case SM_CYFIXEDFRAME:
    case SM_CYSIZEFRAME:
        return frame.bottom;
    case SM_CXPADDEDBORDER:
        return 0;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT /*param*/, PVOID data, UINT /*winIni*/)
{
    // Only SPI_GETWORKAREA is answered.
    if (action != SPI_GETWORKAREA || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(data) = Desktop().workArea;
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    // One shared screen DC serves null and every live window; an unknown window gets null.
    if (hwnd != nullptr && win32::FindWindowRecord(hwnd) == nullptr)
        return nullptr;
    return reinterpret_cast<HDC>(&gScreenDc);
}

int ReleaseDC(HWND /*hwnd*/, HDC dc)
{
    // Only the shared DC releases with 1.
    return dc == reinterpret_cast<HDC>(&gScreenDc) ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (dc == nullptr)
        return 0;
    const win32::DesktopFacts desktop = Desktop();
    switch (index) {
    case BITSPIXEL:
        return desktop.bitsPerPixel;
    case PLANES:
        return 1;
    case HORZRES:
        return desktop.width;
    case VERTRES:
        return desktop.height;
    case VREFRESH:
        return desktop.frequency;
    default:
        return 0;
    }
}

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, LPDEVMODEA devMode)
{
    if (devMode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null device name or "\\.\DISPLAY1" is accepted; any other device has no modes.
    if (deviceName != nullptr && std::strcmp(deviceName, "\\\\.\\DISPLAY1") != 0)
        return FALSE;
    win32::ModeFacts mode;
    // The current and registry settings both report the desktop.
    if (modeNum == ENUM_CURRENT_SETTINGS || modeNum == ENUM_REGISTRY_SETTINGS) {
        const win32::DesktopFacts desktop = Desktop();
        mode = win32::ModeFacts{static_cast<DWORD>(desktop.width), static_cast<DWORD>(desktop.height),
            static_cast<DWORD>(desktop.bitsPerPixel), static_cast<DWORD>(desktop.frequency)};
    } else if (PlatformIsSimulated()) {
        UserState& state = State();
        Guard guard(state.lock);
        // An index past the list returns FALSE, which ends the enumeration; an empty list fails at
        // index 0.
        if (modeNum >= state.modes.size())
            return FALSE;
        const sim::DisplayMode& m = state.modes[modeNum];
        mode = win32::ModeFacts{m.width, m.height, m.bitsPerPixel, m.frequency};
    } else {
        std::vector<win32::ModeFacts> modes;
        // The real backend asks SDL for the whole list on each call.
        if (!win32::SdlModes(modes) || modeNum >= modes.size())
            return FALSE;
        mode = modes[modeNum];
    }
    // Zeroed first, so fields not set below are 0.
    std::memset(devMode, 0, sizeof(*devMode));
    std::snprintf(reinterpret_cast<char*>(devMode->dmDeviceName), sizeof(devMode->dmDeviceName), "DISPLAY1");
    devMode->dmSize = sizeof(DEVMODEA);
    devMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    devMode->dmBitsPerPel = mode.bitsPerPixel;
    devMode->dmPelsWidth = mode.width;
    devMode->dmPelsHeight = mode.height;
    devMode->dmDisplayFrequency = mode.frequency;
    return TRUE;
}

// ------------------------------------------------------------ simulation

namespace sim {

void SetDesktop(int width, int height, int bitsPerPixel)
{
    UserState& state = State();
    Guard guard(state.lock);
    // The frequency and work area are left as they were.
    state.desktop.width = width;
    state.desktop.height = height;
    state.desktop.bitsPerPixel = bitsPerPixel;
}

void SetWorkArea(const RECT& area)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.desktop.workArea = area;
}

void SetFrameSize(int left, int top, int right, int bottom)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.frame = RECT{left, top, right, bottom};
}

void SetDisplayModes(const std::vector<DisplayMode>& modes)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.modes = modes;
}

void SetForegroundWindow(HWND hwnd)
{
    win32::SetForeground(hwnd);
}

WindowInfo GetWindowInfo(HWND hwnd)
{
    UserState& state = State();
    Guard guard(state.lock);
    WindowInfo info;
    HWND__* window = win32::FindWindowRecord(hwnd);
    // An unknown handle gives a record with exists false and every field at its default.
    if (window == nullptr)
        return info;
    info.exists = true;
    info.className = window->className;
    info.title = window->title;
    info.style = window->style;
    info.exStyle = window->exStyle;
    info.windowRect = window->rect;
    info.clientWidth = window->clientWidth;
    info.clientHeight = window->clientHeight;
    info.visible = window->visible;
    info.minimized = window->minimized;
    info.maximized = window->maximized;
    info.topmost = window->topmost;
    info.trackingLeave = window->trackingLeave;
    info.cursorInside = window->cursorInside;
    return info;
}

std::vector<HWND> Windows()
{
    UserState& state = State();
    Guard guard(state.lock);
    std::vector<HWND> result;
    for (const auto& window : state.windows)
        result.push_back(window.get());
    return result;
}

void SetCursorInside(HWND hwnd, bool inside)
{
    UserState& state = State();
    Guard guard(state.lock);
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr)
        return;
    // WM_MOUSELEAVE is queued only when the cursor was inside and leave tracking was armed;
    // tracking then turns off.
    const bool leaving = window->cursorInside && !inside;
    window->cursorInside = inside;
    if (leaving && window->trackingLeave) {
        window->trackingLeave = false;
        win32::QueueMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    }
}

void PostTestMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    win32::QueueMessage(hwnd, message, wParam, lParam);
}

void PostTestMessageSeen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD presentsSeen)
{
    win32::QueueMessageSeen(hwnd, message, wParam, lParam, presentsSeen);
}

std::vector<MSG> QueuedMessages()
{
    UserState& state = State();
    Guard guard(state.lock);
    std::vector<MSG> messages;
    // WM_QUIT is not in the queue, so it never appears here.
    for (const QueuedMessage& queued : state.queue)
        messages.push_back(queued.msg);
    return messages;
}

bool QuitPosted()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.quitPosted;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    // Returns the record itself; later MessageBoxA calls add to it.
    return State().boxes;
}

void ClearMessageBoxes()
{
    UserState& state = State();
    Guard guard(state.lock);
    state.boxes.clear();
}

void SetMessageBoxResult(int result)
{
    UserState& state = State();
    Guard guard(state.lock);
    state.boxResult = result;
}

int CursorCounter()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.cursorCounter;
}

int ShowCursorCallCount()
{
    UserState& state = State();
    Guard guard(state.lock);
    return state.showCursorCalls;
}

} // namespace sim
