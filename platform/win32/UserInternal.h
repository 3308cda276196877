#pragma once
// The window records, the desktop facts and the message queue shared by the
// user part of the layer (User.cpp) and its SDL backend (UserSdl.cpp).
#include <string>
#include <vector>

#include "platform/win32/windows.h"

struct SDL_Window;

// A window of this layer; HWND points at it.
struct HWND__ {
    std::string className;
    std::string title; // ANSI (code page 1252)
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0; // as set, without the state bits (visible, minimised, maximised)
    DWORD exStyle = 0;
    RECT rect{}; // outer rectangle, screen coordinates
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool trackingLeave = false;
    bool cursorInside = false;
    LONG_PTR userData = 0;
    // Real backend.
    SDL_Window* sdlWindow = nullptr;
    unsigned int sdlWindowId = 0;
    bool expectMaximize = false; // the next SDL maximise event is our own
};

namespace win32 {

struct DesktopFacts {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    int frequency = 60;
    RECT workArea{};
};

struct ModeFacts {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 32;
    DWORD frequency = 60;
};

// The frame around the client area of a window of this style.
RECT FrameOfStyle(DWORD style);
// Valid live window, or null.
HWND__* FindWindowRecord(HWND hwnd);
HWND FindWindowBySdlId(unsigned int id);
// The oldest live window with an SDL window, or null.
HWND FirstSdlWindow();
// Appends to the queue (any thread), as input given with the frames shown
// so far seen (GetPresentCount), or with the given count.
void QueueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void QueueMessageSeen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD presentsSeen);
void SetForeground(HWND hwnd);
HWND Foreground();

// The largest client width or height a window can be created with.
constexpr int kMaxWindowExtent = 16384;

// ---- real backend (UserSdl.cpp)
bool SdlVideoReady(); // initialises SDL video on first use; false when there is no display
bool SdlDesktop(DesktopFacts& facts);
bool SdlModes(std::vector<ModeFacts>& modes);
// Measured frame of a decorated window (left, top, right, bottom); false when unknown.
bool SdlDecoratedFrame(RECT& frame);
bool SdlCreateWindow(HWND__& window);
void SdlDestroyWindow(HWND__& window);
void SdlApplyPlacement(HWND__& window, const RECT& frame);
void SdlShowWindow(HWND__& window, int showCommand);
void SdlSetTitle(HWND__& window);
void SdlRaise(HWND__& window);
void SdlShowCursor(bool show);
bool SdlControlHeld(); // a Ctrl key is down now
bool SdlCursorInside(HWND__& window);
void SdlPumpEvents(); // SDL events -> queued messages
// The window refused a WM_CLOSE: a request to end the program delivered to
// it waits again, to be delivered once another frame has been shown.
void SdlCloseRefused(HWND hwnd);
// On the thread that pumps SDL's events: waits until every event the X
// server has for SDL's connection has been read (a round trip), then pumps
// them into the queue. Elsewhere nothing.
void SdlCatchUpInput();
// Shows a box and returns when it is closed. Settled (not inside the crash
// filter), input queued before it stays the game's and input that reached
// the game's windows while it showed is dropped.
void SdlMessageBox(HWND owner, const std::string& utf8Text, const std::string& utf8Caption, UINT type, bool settle);

} // namespace win32
