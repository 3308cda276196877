#pragma once
// Test control of the simulated backend (ENGINE_PLATFORM=simulated).
//
// The simulated backend has no window system: a virtual desktop, window
// records, a message queue that tests fill, recorded message boxes, cursor
// and shell requests, and a clock that only moves when a test moves it.
// Files, folders, threads and the instance lock stay real (tests use
// temporary folders). These functions are meant for the test thread. In the
// real backend the desktop, clock, sleep, thread-failure, mutex and message-box
// controls have no effect (the real system answers); the window queries and
// PostTestMessage still work.
#include <string>
#include <vector>

#include "platform/win32/windows.h"

namespace sim {

// Back to the defaults below; destroys every window and class, empties the
// queue and all records. Call it at the start of each test.
void Reset();

// ------------------------------------------------------------ desktop
// Defaults: 1920 x 1080 x 32 bits, work area (0, 0, 1920, 1040), frame of a
// captioned window 3 / 29 / 3 / 3 (left / top / right / bottom, so +6 x +32),
// display modes 640x480, 800x600, 1024x768, 1280x720, 1280x1024, 1920x1080
// at 32 bits and 60 Hz, in that order.
void SetDesktop(int width, int height, int bitsPerPixel); // also the current display mode
void SetWorkArea(const RECT& area);
// Frame added by AdjustWindowRect around the client area of a window with
// WS_CAPTION. Styles with only WS_BORDER / WS_DLGFRAME / WS_THICKFRAME get a
// 1-pixel border; WS_POPUP without them gets none.
void SetFrameSize(int left, int top, int right, int bottom);

struct DisplayMode {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 32;
    DWORD frequency = 60;
};
// Listed by EnumDisplaySettingsA in this order, duplicates kept; empty list =
// enumeration fails at once.
void SetDisplayModes(const std::vector<DisplayMode>& modes);

// What GetForegroundWindow answers from now on (NULL: another program).
// ShowWindow with an activating command and SetForegroundWindow also set it,
// minimising and hiding clear it, as on Windows.
void SetForegroundWindow(HWND hwnd);

// ------------------------------------------------------------ windows
// CreateWindowExA fails, as SDL does, for a client area wider or taller
// than 16384 pixels.
struct WindowInfo {
    bool exists = false;
    std::string className;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT windowRect{}; // outer rectangle, screen coordinates
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool trackingLeave = false; // TrackMouseEvent(TME_LEAVE) armed
    bool cursorInside = false;
};
WindowInfo GetWindowInfo(HWND hwnd);
std::vector<HWND> Windows(); // live windows in creation order

// Moves the (virtual) cursor into or out of a window's client area. Leaving
// with the leave tracking armed queues one WM_MOUSELEAVE. A WM_MOUSEMOVE
// posted with PostTestMessage puts the cursor inside its window.
void SetCursorInside(HWND hwnd, bool inside);

// ------------------------------------------------------- message queue
// Queues a message as if the system had posted it (same queue as
// PostMessageA). The keyboard in TranslateMessage is a US layout without
// modifiers: letters give lower case, digits and space themselves,
// Backspace 8, Tab 9, Return 13, Escape 27; post WM_CHAR directly for any
// other character.
void PostTestMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a message as input the player gave when the given number of frames
// had been shown (GetPresentCount): a count below the current one is input
// given before the last frames showed that reaches the queue only now (a
// slow frame, a loading screen). PostTestMessage gives the current count.
void PostTestMessageSeen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD presentsSeen);
std::vector<MSG> QueuedMessages(); // what PeekMessageA would return next, in order (WM_QUIT excluded)
bool QuitPosted();                 // PostQuitMessage called and WM_QUIT not yet retrieved

// ------------------------------------------------------- message boxes
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
void SetMessageBoxResult(int result); // what MessageBoxA returns (default IDOK)

// -------------------------------------------------------------- cursor
int CursorCounter(); // ShowCursor's display counter (starts at 0: shown)
int ShowCursorCallCount();

// --------------------------------------------------------------- shell
struct ShellRequest {
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
};
const std::vector<ShellRequest>& ShellRequests(); // ShellExecuteA calls (nothing is started)
void ClearShellRequests();

// --------------------------------------------------------------- clock
// The performance counter of the simulated backend. Defaults: frequency
// 1 000 000 ticks per second, counter 0, step 0. GetTickCount reports the
// counter in milliseconds (0 while the frequency is 0).
void SetFrequency(LONGLONG ticksPerSecond); // 0: QueryPerformanceFrequency reports no counter
void SetClock(LONGLONG counter);
void AdvanceClock(LONGLONG ticks);
void AdvanceClockSeconds(double seconds);
void SetClockStep(LONGLONG ticksPerQuery); // added after every QueryPerformanceCounter call
LONGLONG Clock();

// Sleep and SleepEx are logged (milliseconds, every thread). They sleep for
// real unless instant sleep is on, in which case they only yield.
void SetInstantSleep(bool instant);
std::vector<DWORD> SleepLog();
void ClearSleepLog();

// ------------------------------------------------------------- threads
// The next call of that function fails as Windows can: CreateThread returns
// NULL, SuspendThread / ResumeThread return (DWORD)-1 without a change.
void FailNextCreateThread();
void FailNextSuspendThread();
void FailNextResumeThread();

// -------------------------------------------------------------- module
// What GetModuleFileNameA reports for the program in the simulated backend
// (empty: the real executable's path). Lets a test place the program, and
// so its config.xml and assets, in a folder of its own.
void SetModuleFileName(const std::string& path);

// --------------------------------------------------------------- files
// While set to an error other than ERROR_SUCCESS, every FindFirstFileA fails
// with it, as Windows does for a folder that may not be read (for example
// ERROR_ACCESS_DENIED). Works in both backends; Reset clears it.
void SetFindFailure(DWORD error);

// --------------------------------------------------------------- mutex
// Makes the next CreateMutexA report this error instead of taking the lock:
// ERROR_ALREADY_EXISTS (a handle is returned) or ERROR_ACCESS_DENIED (NULL).
void SetNextMutexError(DWORD error);

// ----------------------------------------------------------- exceptions
// How long the unhandled-exception filter may run before a watchdog ends the
// process with the crash signal (default 120 s; 0: no limit). Works in both
// backends; Reset restores the default.
void SetExceptionTimeLimit(unsigned seconds);

} // namespace sim
