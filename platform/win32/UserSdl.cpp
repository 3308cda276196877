// The real backend of the user part: SDL windows, SDL events as window
// messages, the desktop and its display modes, message boxes.
#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/UserInternal.h"
#include "platform/win32/windows.h"
#include "platform/win32/XMessageBox.h"

namespace {

bool gVideoTried = false;
bool gVideoReady = false;
std::thread::id gVideoThread; // the thread that started SDL video, the one that may pump its events
bool gFrameKnown = false;
RECT gFrame{};

std::string Utf8Title(const std::string& ansi)
{
    if (ansi.empty())
        return {};
    const int wide = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::u16string units(static_cast<std::size_t>(wide), u'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, units.data(), wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, units.data(), -1, out.data(), bytes, nullptr, nullptr);
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

// SDL falls back to drivers that draw nowhere ("offscreen", "dummy") when it
// cannot reach the display; a game on one runs with no window anyone sees.
// They count only when the user asked for them by SDL_VIDEODRIVER.
bool ShowsWindows()
{
    const char* name = SDL_GetCurrentVideoDriver();
    if (name == nullptr)
        return false;
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
        return true;
    return std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0;
}

// A polite request to end the program (SIGTERM from a logout, a shutdown or
// a service manager; SIGINT from Ctrl+C in a terminal) closes the game as
// its window's close button does: the next pump turns the first one into a
// WM_CLOSE to the game's window. A second one, while the game closes, ends
// the program at once with the signal's own action. A close the window
// refuses (the game is still starting) leaves the first request waiting, to
// be delivered again once another frame has been shown; a second one while
// it waits ends the program at once too.
std::atomic<int> gEndRequests{0};
bool gEndDelivered = false;
bool gEndRefused = false;
DWORD gEndRefusedAt = 0; // the frames shown when the window refused its close
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler counts with it");

void OnEndRequest(int signal)
{
    if (gEndRequests.fetch_add(1) == 0)
        return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    raise(signal);
}

void CatchEndRequests()
{
    struct sigaction action {};
    action.sa_handler = OnEndRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Queues the close of the first request once the game has a window to close.
// A refused one waits for the next frame: the pump that took the refusal
// would otherwise hand the same close back at once, and for ever.
void DeliverEndRequest()
{
    if (gEndDelivered || gEndRequests.load() == 0)
        return;
    if (gEndRefused && GetPresentCount() == gEndRefusedAt)
        return;
    HWND window = win32::FirstSdlWindow();
    if (window == nullptr)
        return;
    gEndDelivered = true;
    gEndRefused = false;
    win32::QueueMessage(window, WM_CLOSE, 0, 0);
}

// A busy display server may fail a connection now and then: the video
// subsystem is tried this many times, this far apart.
constexpr int kVideoAttempts = 10;
constexpr Uint32 kVideoRetryMs = 500;

int DepthOf(Uint32 format)
{
    const int bytes = SDL_BYTESPERPIXEL(format);
    return bytes > 0 ? bytes * 8 : 32;
}

bool Decorated(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION || (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
}

// Windows virtual-key code of an SDL key; 0 for keys without one.
WPARAM VirtualKey(const SDL_Keysym& key)
{
    const SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z)
        return 'A' + (code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9)
        return '0' + (code - SDLK_0);
    const SDL_Scancode scan = key.scancode;
    if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z)
        return 'A' + (scan - SDL_SCANCODE_A); // non-Latin layouts
    if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12)
        return VK_F1 + (scan - SDL_SCANCODE_F1);
    if (scan >= SDL_SCANCODE_F13 && scan <= SDL_SCANCODE_F24)
        return VK_F13 + (scan - SDL_SCANCODE_F13);
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    switch (scan) {
    case SDL_SCANCODE_KP_0:
        return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return numLock ? VK_NUMPAD1 : VK_END;
    case SDL_SCANCODE_KP_2:
        return numLock ? VK_NUMPAD2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return numLock ? VK_NUMPAD3 : VK_NEXT;
    case SDL_SCANCODE_KP_4:
        return numLock ? VK_NUMPAD4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return numLock ? VK_NUMPAD5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return numLock ? VK_NUMPAD6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return numLock ? VK_NUMPAD7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
        return numLock ? VK_NUMPAD8 : VK_UP;
    case SDL_SCANCODE_KP_9:
        return numLock ? VK_NUMPAD9 : VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    default:
        return 0;
    }
}

bool IsExtendedKey(SDL_Scancode scan)
{
    switch (scan) {
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return true;
    default:
        return false;
    }
}

WPARAM MouseKeyState()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    WPARAM state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    if (mods & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

// The program draws its client area at the size it gave the window, and the
// device scales that picture into the window as shown. A window manager may
// show the window at another size (a tiling one ignores the size asked for):
// a point of the window as shown is then scaled the same way into the
// program's client area, so that it names the pixel of the picture under
// it, as it does at the size asked for. False outside the window.
bool ToClient(const HWND__& window, int x, int y, int& clientX, int& clientY)
{
    int shownWidth = 0;
    int shownHeight = 0;
    if (window.sdlWindow != nullptr)
        SDL_GetWindowSize(window.sdlWindow, &shownWidth, &shownHeight);
    if (shownWidth <= 0 || shownHeight <= 0) {
        shownWidth = window.clientWidth;
        shownHeight = window.clientHeight;
    }
    if (x < 0 || y < 0 || x >= shownWidth || y >= shownHeight)
        return false;
    clientX = static_cast<int>(static_cast<long long>(x) * window.clientWidth / shownWidth);
    clientY = static_cast<int>(static_cast<long long>(y) * window.clientHeight / shownHeight);
    return true;
}

LPARAM Coordinates(int x, int y)
{
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
}

// A window moved or changed its size (leaving full screen does both) in
// the events read so far: the pointer, which stayed where it was on the
// screen, is somewhere else in the window.
bool gWindowPlaceChanged = false;

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        win32::QueueMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        win32::SetForeground(hwnd);
        win32::QueueMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (win32::Foreground() == hwnd)
            win32::SetForeground(nullptr);
        win32::QueueMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimized = true;
        if (win32::Foreground() == hwnd)
            win32::SetForeground(nullptr);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        window->minimized = false;
        window->maximized = false;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (window->expectMaximize) { // asked for through DefWindowProcA
            window->expectMaximize = false;
            window->maximized = true;
        } else {
            // Windows asks the program first: undo it and let the window
            // procedure decide, as WM_SYSCOMMAND SC_MAXIMIZE.
            SDL_RestoreWindow(window->sdlWindow);
            win32::QueueMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
        break;
    case SDL_WINDOWEVENT_ENTER:
        window->cursorInside = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window->cursorInside = false;
        if (window->trackingLeave) {
            window->trackingLeave = false;
            win32::QueueMessage(hwnd, WM_MOUSELEAVE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        gWindowPlaceChanged = true;
        break;
    case SDL_WINDOWEVENT_MOVED: {
        gWindowPlaceChanged = true;
        const RECT frame = win32::FrameOfStyle(window->style);
        const LONG width = window->rect.right - window->rect.left;
        const LONG height = window->rect.bottom - window->rect.top;
        window->rect.left = event.data1 - frame.left;
        window->rect.top = event.data2 - frame.top;
        window->rect.right = window->rect.left + width;
        window->rect.bottom = window->rect.top + height;
        break;
    }
    default:
        break;
    }
}

void HandleKey(const SDL_KeyboardEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    if (hwnd == nullptr)
        return;
    const WPARAM key = VirtualKey(event.keysym);
    if (key == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool system = alt || key == static_cast<WPARAM>(VK_F10);
    DWORD lParam = 1; // repeat count
    if (IsExtendedKey(event.keysym.scancode))
        lParam |= 1u << 24;
    if (alt)
        lParam |= 1u << 29;
    if (!down || event.repeat)
        lParam |= 1u << 30; // previous key state
    if (!down)
        lParam |= 1u << 31; // transition
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    win32::QueueMessage(hwnd, message, key, static_cast<LPARAM>(lParam));
}

// Characters typed: one WM_CHAR per UTF-16 unit, as its 1252 byte ('?' when it has none).
void HandleText(const SDL_TextInputEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    if (hwnd == nullptr || event.text[0] == '\0')
        return;
    const int count = MultiByteToWideChar(CP_UTF8, 0, event.text, -1, nullptr, 0);
    if (count <= 1)
        return;
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, event.text, -1, units.data(), count);
    for (int i = 0; i + 1 < count; ++i) {
        char byte = '?';
        WideCharToMultiByte(CP_ACP, 0, &units[static_cast<std::size_t>(i)], 1, &byte, 1, "?", nullptr);
        win32::QueueMessage(hwnd, WM_CHAR, static_cast<unsigned char>(byte), 1);
    }
}

void HandleMouseButton(const SDL_MouseButtonEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr || event.which == SDL_TOUCH_MOUSEID)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const bool doubleClick = down && (window->classStyle & CS_DBLCLKS) && event.clicks >= 2 && event.clicks % 2 == 0;
    UINT message = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    // Without capture, Windows reports buttons only over the client area.
    int x = 0;
    int y = 0;
    if (!ToClient(*window, event.x, event.y, x, y))
        return;
    win32::QueueMessage(hwnd, message, MouseKeyState(), Coordinates(x, y));
}

void HandleMotion(const SDL_MouseMotionEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr || event.which == SDL_TOUCH_MOUSEID)
        return;
    int x = 0;
    int y = 0;
    if (!ToClient(*window, event.x, event.y, x, y))
        return;
    win32::QueueMessage(hwnd, WM_MOUSEMOVE, MouseKeyState(), Coordinates(x, y));
}

void HandleWheel(const SDL_MouseWheelEvent& event)
{
    HWND hwnd = win32::FindWindowBySdlId(event.windowID);
    if (hwnd == nullptr || event.y == 0)
        return;
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const int delta = (event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y) * WHEEL_DELTA;
    const WPARAM wParam = static_cast<WPARAM>(
        static_cast<DWORD>(MAKELONG(static_cast<WORD>(MouseKeyState()), static_cast<WORD>(delta))));
    win32::QueueMessage(hwnd, WM_MOUSEWHEEL, wParam, Coordinates(x, y));
}

void HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text);
        break;
    case SDL_MOUSEMOTION:
        HandleMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
    default:
        break; // SDL_QUIT follows the close of the last window: the close already queued WM_CLOSE
    }
}

std::u16string Utf16(const std::string& utf8)
{
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (count <= 1)
        return {};
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, units.data(), count);
    units.pop_back();
    return units;
}

// Tells the window under the pointer where the pointer is in it, as one
// WM_MOUSEMOVE, although the pointer did not move: Windows does so when a
// window appears, goes or moves under a pointer that stands still. The
// place is taken from the server, since SDL keeps the place of the last
// motion it saw in the window, which the window's move made stale.
void TellPointerPlace()
{
    SDL_Window* under = SDL_GetMouseFocus();
    if (under == nullptr)
        return;
    HWND hwnd = win32::FindWindowBySdlId(SDL_GetWindowID(under));
    HWND__* window = win32::FindWindowRecord(hwnd);
    if (window == nullptr)
        return;
    int pointerX = 0;
    int pointerY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(under, &windowX, &windowY);
    int clientX = 0;
    int clientY = 0;
    if (ToClient(*window, pointerX - windowX, pointerY - windowY, clientX, clientY))
        win32::QueueMessage(hwnd, WM_MOUSEMOVE, MouseKeyState(), Coordinates(clientX, clientY));
}

// Message boxes settled so far (shown on the video thread, their input
// dropped); a foreground mouse device loses its acquisition to each
// (SdlWindow.h).
unsigned int gBoxesShown = 0;

// While a box shows, it has the foreground: the game's window gets no
// input. What the player did to the frozen window meanwhile (clicks, keys,
// wheel, motion) waited in SDL's connection; it is read now and dropped,
// while its window events (focus, close, the pointer leaving for the box
// and coming back) become the window's messages now, in their order. The
// pointer's place is then told once, after them, as Windows tells a window
// uncovered under it; told before them, the leave for the box would follow
// it and the game would take the pointer for gone until it moved. The
// keyboard then goes back to the window that had it.
void DropInputOfBox(SDL_Window* focused)
{
    HWND first = win32::FirstSdlWindow();
    HWND__* record = win32::FindWindowRecord(first);
    win32::SyncSdlConnection(record != nullptr ? record->sdlWindow : nullptr);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        HandleEvent(event);
    SDL_GetRelativeMouseState(nullptr, nullptr);
    ++gBoxesShown;
    gWindowPlaceChanged = false;
    TellPointerPlace();
    if (focused != nullptr)
        SDL_SetWindowInputFocus(focused);
}

} // namespace

unsigned int PlatformMessageBoxesShown()
{
    return gBoxesShown;
}

SDL_Window* PlatformGetSDLWindow(HWND hwnd)
{
    HWND__* window = win32::FindWindowRecord(hwnd);
    return window != nullptr ? window->sdlWindow : nullptr;
}

void PlatformRestoreWindowPlacement(SDL_Window* sdlWindow)
{
    if (sdlWindow == nullptr)
        return;
    HWND__* window = win32::FindWindowRecord(win32::FindWindowBySdlId(SDL_GetWindowID(sdlWindow)));
    if (window != nullptr)
        win32::SdlApplyPlacement(*window, win32::FrameOfStyle(window->style));
}

namespace win32 {

bool SdlVideoReady()
{
    if (gVideoTried)
        return gVideoReady;
    gVideoTried = true;
    gVideoThread = std::this_thread::get_id();
    // The layer catches SIGTERM and SIGINT itself (CatchEndRequests); a press
    // followed by a drag out of the window is not captured, as on Windows
    // without SetCapture.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (ShowsWindows()) {
                gVideoReady = true;
                CatchEndRequests();
                return true;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no display to show a window on");
        }
        if (attempt == kVideoAttempts)
            break;
        SDL_Delay(kVideoRetryMs);
    }
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return false;
}

bool SdlDesktop(DesktopFacts& facts)
{
    if (!SdlVideoReady())
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    facts.width = mode.w;
    facts.height = mode.h;
    facts.bitsPerPixel = DepthOf(mode.format);
    facts.frequency = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        facts.workArea = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    } else {
        facts.workArea = RECT{0, 0, mode.w, mode.h};
    }
    return true;
}

bool SdlModes(std::vector<ModeFacts>& modes)
{
    if (!SdlVideoReady())
        return false;
    const int count = SDL_GetNumDisplayModes(0);
    // SDL lists the largest first; Windows lists the smallest first.
    for (int i = count - 1; i >= 0; --i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        modes.push_back(
            ModeFacts{static_cast<DWORD>(mode.w), static_cast<DWORD>(mode.h), static_cast<DWORD>(DepthOf(mode.format)),
                static_cast<DWORD>(mode.refresh_rate > 0 ? mode.refresh_rate : 60)});
    }
    return true;
}

bool SdlDecoratedFrame(RECT& frame)
{
    if (!gFrameKnown)
        return false;
    frame = gFrame;
    return true;
}

bool SdlCreateWindow(HWND__& window)
{
    if (!SdlVideoReady())
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // No depth or stencil buffer: the device keeps its stencil buffer off
    // screen, and a software rasteriser fills a framebuffer without them
    // far faster.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!Decorated(window.style))
        flags |= SDL_WINDOW_BORDERLESS;
    if (window.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (window.topmost)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const RECT frame = FrameOfStyle(window.style);
    const int width = window.clientWidth > 0 ? window.clientWidth : 1;
    const int height = window.clientHeight > 0 ? window.clientHeight : 1;
    window.sdlWindow = SDL_CreateWindow(Utf8Title(window.title).c_str(), window.rect.left + frame.left,
        window.rect.top + frame.top, width, height, flags);
    if (window.sdlWindow == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    window.sdlWindowId = SDL_GetWindowID(window.sdlWindow);
    SDL_StartTextInput();
    return true;
}

void SdlDestroyWindow(HWND__& window)
{
    if (window.sdlWindow != nullptr)
        SDL_DestroyWindow(window.sdlWindow);
    window.sdlWindow = nullptr;
    window.sdlWindowId = 0;
}

void SdlApplyPlacement(HWND__& window, const RECT& frame)
{
    SDL_Window* sdl = window.sdlWindow;
    if (sdl == nullptr)
        return;
    SDL_SetWindowBordered(sdl, Decorated(window.style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(sdl, (window.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(sdl, window.topmost ? SDL_TRUE : SDL_FALSE);
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(sdl);
    SDL_SetWindowSize(sdl, window.clientWidth > 0 ? window.clientWidth : 1,
        window.clientHeight > 0 ? window.clientHeight : 1);
    SDL_SetWindowPosition(sdl, window.rect.left + frame.left, window.rect.top + frame.top);
}

void SdlShowWindow(HWND__& window, int showCommand)
{
    SDL_Window* sdl = window.sdlWindow;
    if (sdl == nullptr)
        return;
    switch (showCommand) {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(sdl);
        SDL_MinimizeWindow(sdl);
        return;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        return;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        SDL_ShowWindow(sdl);
        SDL_RestoreWindow(sdl);
        SDL_RaiseWindow(sdl);
        break;
    default:
        SDL_ShowWindow(sdl);
        break;
    }
    // The decorations are known once a decorated window is on screen.
    if ((window.style & WS_CAPTION) == WS_CAPTION && !gFrameKnown) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0 && top > 0) {
            gFrame = RECT{left, top, right, bottom};
            gFrameKnown = true;
        }
    }
}

void SdlSetTitle(HWND__& window)
{
    if (window.sdlWindow != nullptr)
        SDL_SetWindowTitle(window.sdlWindow, Utf8Title(window.title).c_str());
}

void SdlRaise(HWND__& window)
{
    if (window.sdlWindow != nullptr)
        SDL_RaiseWindow(window.sdlWindow);
}

void SdlShowCursor(bool show)
{
    if (gVideoReady)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlControlHeld()
{
    return gVideoReady && (SDL_GetModState() & KMOD_CTRL) != 0 && (SDL_GetModState() & KMOD_ALT) == 0;
}

bool SdlCursorInside(HWND__& window)
{
    if (window.sdlWindow == nullptr || SDL_GetMouseFocus() != window.sdlWindow)
        return false;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    int clientX = 0;
    int clientY = 0;
    return ToClient(window, x, y, clientX, clientY);
}

void SdlPumpEvents()
{
    if (!gVideoReady)
        return;
    DeliverEndRequest();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (gWindowPlaceChanged) {
        gWindowPlaceChanged = false;
        TellPointerPlace();
    }
}

void SdlCloseRefused(HWND hwnd)
{
    if (!gEndDelivered || hwnd != FirstSdlWindow())
        return;
    gEndDelivered = false;
    gEndRefused = true;
    gEndRefusedAt = GetPresentCount();
}

void SdlCatchUpInput()
{
    if (!gVideoReady || std::this_thread::get_id() != gVideoThread)
        return;
    HWND__* record = FindWindowRecord(FirstSdlWindow());
    SyncSdlConnection(record != nullptr ? record->sdlWindow : nullptr);
    SdlPumpEvents();
}

void SdlMessageBox(HWND owner, const std::string& utf8Text, const std::string& utf8Caption, UINT type, bool settle)
{
    SDL_Window* parent = PlatformGetSDLWindow(owner);
    // Input from before the box is the game's: it is queued now, and acts
    // once the box is gone, as it would have.
    // A box of another thread (the sound thread's) leaves the game's
    // windows and their input alone, as on Windows.
    settle = settle && gVideoReady && std::this_thread::get_id() == gVideoThread;
    SDL_Window* focused = nullptr;
    if (settle) {
        SdlPumpEvents();
        focused = SDL_GetKeyboardFocus();
    }
    if (!ShowXMessageBox(parent, Utf16(utf8Text), Utf16(utf8Caption), (type & MB_TOPMOST) != 0)) {
        // Not on X: SDL's own box, its one button the default for both keys.
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        const UINT icon = type & 0xF0;
        if (icon == MB_ICONERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if (icon == MB_ICONWARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
            IDOK, "OK"};
        const SDL_MessageBoxData data{flags, parent, utf8Caption.c_str(), utf8Text.c_str(), 1, &ok, nullptr};
        int pressed = 0;
        // The message is on standard error already; a box that cannot be
        // shown (no display) says why there too.
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
            std::fflush(stderr);
        }
    }
    if (settle)
        DropInputOfBox(focused);
}

} // namespace win32
