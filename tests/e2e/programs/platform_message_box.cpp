// A real message box (real backend, SDL2 and the layer's own X box) and the
// input around it, driven by real X input from tests/e2e/platform_message_box.sh:
// - a key pressed before the box, still waiting in SDL's queue when the box
//   opens, is the window's: it arrives as WM_KEYDOWN once the box is gone;
// - the mouse device loses its acquisition to the box, as to any other
//   window that takes the foreground: with the window in the foreground
//   again, the first read says DIERR_INPUTLOST and the next
//   DIERR_NOTACQUIRED; acquired again, it reports none of the motion made
//   over the window while the box showed;
// - the window events of the box's time are the window's once it is gone,
//   in their order: the close asked for while the box showed arrives as
//   WM_CLOSE, and the pointer, in the window when the box opened and moved
//   out of it while the box showed, as WM_MOUSELEAVE (tracked before).
// It says what it waits for on standard output (a line KEY: press a key;
// BOX: the box is opening) and prints "PASS" and exits 0 when everything
// held; otherwise it lists failures.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/dinput8/dinput.h"
#include "platform/win32/Backend.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/windows.h"

namespace {

int gFailures = 0;
std::vector<WPARAM> gKeysDown;
bool gCloseAsked = false;
bool gPointerLeft = false;

void Check(bool condition, const std::string& what)
{
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        std::fflush(stdout);
        ++gFailures;
    }
}

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        gKeysDown.push_back(wParam);
    if (message == WM_MOUSELEAVE)
        gPointerLeft = true;
    if (message == WM_CLOSE) {
        gCloseAsked = true;
        return 0; // the window stays until the checks are done
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Pump()
{
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Pumps the window's messages until `done` holds, up to two minutes.
template <typename Condition>
bool PumpUntil(Condition done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool Focused(SDL_Window* sdl)
{
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

} // namespace

int main()
{
    Check(!PlatformIsSimulated(), "the real backend is chosen without ENGINE_PLATFORM");

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Box_Input_Check";
    RegisterClassExA(&wc);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect{0, 0, 400, 300};
    AdjustWindowRect(&rect, style, FALSE);
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Box_Input_Check", "Box input check window", style, 10, 10,
        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    SDL_Window* sdl = hwnd != nullptr ? PlatformGetSDLWindow(hwnd) : nullptr;
    Check(sdl != nullptr, "window created");
    if (sdl == nullptr)
        return 1;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SDL_SetWindowInputFocus(sdl);
    Check(PumpUntil([&] { return Focused(sdl); }), "the window has the keyboard focus");

    void* created = nullptr;
    Check(SUCCEEDED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &created,
              nullptr)),
        "DirectInput created");
    auto* input = static_cast<IDirectInput8A*>(created);
    IDirectInputDevice8A* mouse = nullptr;
    if (input == nullptr || FAILED(input->CreateDevice(GUID_SysMouse, &mouse, nullptr)) || mouse == nullptr) {
        Check(false, "mouse device created");
        return 1;
    }
    DIMOUSESTATE state{};
    Check(mouse->SetDataFormat(&c_dfDIMouse) == DI_OK, "mouse data format");
    Check(mouse->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) == DI_OK, "cooperative level");
    Check(mouse->Acquire() == DI_OK, "mouse acquired");
    Check(mouse->GetDeviceState(sizeof state, &state) == DI_OK, "mouse read before the box");

    // A key pressed now waits in SDL's queue, not yet a window message, as
    // one pressed while the game drew its last frame before the box.
    Say("KEY");
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    SDL_Event event{};
    while (SDL_PumpEvents(), SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            Check(false, "a key press reached SDL's queue");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    gKeysDown.clear();
    // The pointer came into the window before the key: its leave is tracked.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    Check(TrackMouseEvent(&track) != FALSE, "leave tracked");
    track.dwFlags = TME_QUERY;
    Check(TrackMouseEvent(&track) != FALSE && track.dwFlags == TME_LEAVE,
        "the pointer is in the window before the box");

    Say("BOX");
    Check(MessageBoxA(hwnd, "Close me with Return.", "Box input check box", MB_OK) == IDOK, "the box gives IDOK");

    // The window takes the foreground back from the box; the device stays lost
    // until it is acquired again, and then starts from no motion.
    Check(PumpUntil([&] { return Focused(sdl); }), "the window has the keyboard focus again after the box");
    Check(mouse->GetDeviceState(sizeof state, &state) == DIERR_INPUTLOST,
        "the first read after the box says the mouse was lost to it");
    Check(mouse->GetDeviceState(sizeof state, &state) == DIERR_NOTACQUIRED,
        "the next read says the mouse is not acquired");
    Check(mouse->Acquire() == DI_OK, "the mouse acquired again");
    state = DIMOUSESTATE{};
    Check(mouse->GetDeviceState(sizeof state, &state) == DI_OK, "the mouse read again");
    Check(state.lX == 0 && state.lY == 0,
        "no motion made while the box showed: " + std::to_string(state.lX) + "," + std::to_string(state.lY));

    // Those messages were queued as the box went.
    Pump();
    Check(gCloseAsked, "the close asked for while the box showed reached the window");
    Check(gPointerLeft, "the pointer that left the window while the box showed is gone from it");
    bool keyA = false;
    for (WPARAM key : gKeysDown)
        keyA = keyA || key == 'A';
    Check(keyA, "the key pressed before the box reached the window");

    mouse->Release();
    input->Release();
    DestroyWindow(hwnd);
    if (gFailures == 0)
        Say("PASS");
    return gFailures == 0 ? 0 : 1;
}
