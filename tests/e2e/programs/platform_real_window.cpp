// Opens a real window through the Windows stand-in (real backend, SDL2) and
// checks what the engine relies on: desktop facts, the OpenGL 3.3 core
// window, placement, SDL events arriving as window messages with Windows
// key codes, 1252 characters and client coordinates, the close request, a
// request to end the program (SIGTERM) whose close the window refuses at
// first, and message boxes that do not block with ENGINE_MESSAGEBOX=stderr.
// Prints "PASS" and exits 0 when everything held; otherwise lists failures.
#include <epoxy/gl.h>
#include <SDL.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Backend.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/windows.h"

namespace {

int gFailures = 0;

void Check(bool condition, const std::string& what)
{
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        ++gFailures;
    }
}

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> gSeen;
bool gRefuseClose = false; // WM_CLOSE answered with non-zero: the window does not close yet

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCOMMAND:
        gSeen.push_back({message, wParam, lParam});
        return 0;
    case WM_CLOSE:
        gSeen.push_back({message, wParam, lParam});
        return gRefuseClose ? 1 : 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void Pump()
{
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int Count(UINT message)
{
    int count = 0;
    for (const Seen& s : gSeen) {
        if (s.message == message)
            ++count;
    }
    return count;
}

const Seen* Find(UINT message)
{
    for (const Seen& s : gSeen) {
        if (s.message == message)
            return &s;
    }
    return nullptr;
}

} // namespace

int main()
{
    Check(!PlatformIsSimulated(), "the real backend is chosen without ENGINE_PLATFORM");

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC dc = GetDC(nullptr);
    const int depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::printf("desktop %dx%dx%d, work area %ld,%ld-%ld,%ld\n", width, height, depth, static_cast<long>(work.left),
        static_cast<long>(work.top), static_cast<long>(work.right), static_cast<long>(work.bottom));
    Check(width > 0 && height > 0, "desktop size");
    Check(depth == 24 || depth == 32, "desktop depth");
    Check(work.right > work.left && work.bottom > work.top, "work area");
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    Check(EnumDisplaySettingsA(nullptr, 0, &mode) == TRUE, "at least one display mode");

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = WindowProc;
    wc.hIcon = wc.hIconSm = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "Holvik_Corvale";
    Check(RegisterClassExA(&wc) != 0, "class registered");

    const DWORD decorated = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    RECT rect{0, 0, 320, 240};
    AdjustWindowRect(&rect, decorated, FALSE);
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Holvik_Corvale", "Quorvane \xE9t\xE9", decorated, 10, 10,
        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    Check(hwnd != nullptr, "window created");
    if (hwnd == nullptr)
        return 1;
    SDL_Window* sdl = PlatformGetSDLWindow(hwnd);
    Check(sdl != nullptr, "SDL window behind the game window");
    if (sdl == nullptr)
        return 1;
    Check((SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL) != 0, "window made for OpenGL");
    Check(std::strcmp(SDL_GetWindowTitle(sdl), "Quorvane \xC3\xA9t\xC3\xA9") == 0,
        "title converted from 1252 to UTF-8");

    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    Pump();
    RECT client{};
    GetClientRect(hwnd, &client);
    Check(client.right == 320 && client.bottom == 240, "client area 320x240");
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    Check(w == 320 && h == 240, "SDL window 320x240");
    Check(GetForegroundWindow() == hwnd, "shown window is in the foreground");

    // An OpenGL 3.3 core context on that window, cleared and read back.
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    Check(context != nullptr, std::string("GL 3.3 core context: ") + (context ? "" : SDL_GetError()));
    if (context != nullptr) {
        Check(epoxy_gl_version() >= 33, "GL version at least 3.3");
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        Check(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0, "cleared pixel read back");
        // The device keeps its stencil buffer off screen; the window has
        // neither depth nor stencil, which the software rasteriser fills
        // fastest.
        GLint alpha = 0, depth = -1, stencil = -1;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
            &alpha);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
            &depth);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
            &stencil);
        Check(alpha == 8, "8-bit alpha");
        Check(depth == GL_NONE && stencil == GL_NONE, "no depth or stencil buffer");
        SDL_GL_SwapWindow(sdl);
    }

    // Switch to the pop-up style and back, as the full-screen switch does.
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 400, 300, 0);
    GetClientRect(hwnd, &client);
    Check(client.right == 400 && client.bottom == 300, "pop-up client equals its rectangle");
    Check((SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS) != 0, "pop-up window has no border");
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(decorated));
    rect = RECT{0, 0, 320, 240};
    AdjustWindowRect(&rect, decorated, FALSE);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 20, 20, rect.right - rect.left, rect.bottom - rect.top, 0);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    GetClientRect(hwnd, &client);
    Check(client.right == 320 && client.bottom == 240, "decorated again");
    Pump();
    gSeen.clear();

    // Input as SDL delivers it becomes window messages.
    const Uint32 id = SDL_GetWindowID(sdl);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = 12;
    event.motion.y = 34;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 2; // no CS_DBLCLKS: still a plain press
    event.button.x = 12;
    event.button.y = 34;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    std::strcpy(event.text.text, "\xC3\xA9\xE2\x82\xAC\xCE\xA9"); // é € Ω
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    Pump();

    const Seen* move = Find(WM_MOUSEMOVE);
    Check(move != nullptr && GET_X_LPARAM(move->lParam) == 12 && GET_Y_LPARAM(move->lParam) == 34,
        "WM_MOUSEMOVE in client coordinates");
    Check(Find(WM_LBUTTONDOWN) != nullptr, "WM_LBUTTONDOWN");
    const Seen* key = Find(WM_KEYDOWN);
    Check(key != nullptr && key->wParam == static_cast<WPARAM>(VK_RETURN), "WM_KEYDOWN VK_RETURN");
    std::vector<WPARAM> chars;
    for (const Seen& s : gSeen) {
        if (s.message == WM_CHAR)
            chars.push_back(s.wParam);
    }
    Check(chars == (std::vector<WPARAM>{13, 0xE9, 0x80, '?'}),
        "WM_CHAR: Return, then the typed text in code page 1252");
    Check(Find(WM_CLOSE) != nullptr, "WM_CLOSE from the window's close button");
    Check(IsWindow(hwnd) == TRUE, "WM_CLOSE handled: the window stays");

    // A maximise from the window manager is asked of the window procedure
    // first, focus changes move the foreground, and an armed leave tracking
    // gives exactly one WM_MOUSELEAVE (at once when the pointer is not over
    // the window, as with Xvfb's pointer; else at the first leave).
    gSeen.clear();
    auto pushWindowEvent = [&](Uint8 which) {
        SDL_Event windowEvent{};
        windowEvent.type = SDL_WINDOWEVENT;
        windowEvent.window.windowID = id;
        windowEvent.window.event = which;
        SDL_PushEvent(&windowEvent);
    };
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    Pump();
    const Seen* command = Find(WM_SYSCOMMAND);
    Check(command != nullptr && command->wParam == SC_MAXIMIZE, "WM_SYSCOMMAND SC_MAXIMIZE from a maximise");
    Check((static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_MAXIMIZE) == 0,
        "handled maximise leaves the window as it was");
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    Check(GetForegroundWindow() == nullptr, "focus lost: not in the foreground");
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    Check(GetForegroundWindow() == hwnd, "focus gained: in the foreground again");

    pushWindowEvent(SDL_WINDOWEVENT_ENTER);
    Pump();
    TRACKMOUSEEVENT track{16, TME_LEAVE, hwnd, 0};
    Check(TrackMouseEvent(&track) == TRUE, "TrackMouseEvent");
    int leaves = 0;
    {
        MSG msg{};
        pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MOUSELEAVE)
                ++leaves;
        }
    }
    Check(leaves == 1, "one WM_MOUSELEAVE per TrackMouseEvent, got " + std::to_string(leaves));

    // A request to end the program comes as WM_CLOSE at the next pump. The
    // window refuses it (as the game does while it starts): it waits, and
    // comes again once another frame has been shown, not in the same pump.
    // Taken, it comes no more.
    gSeen.clear();
    gRefuseClose = true;
    raise(SIGTERM);
    Pump();
    Check(Count(WM_CLOSE) == 1, "SIGTERM: one WM_CLOSE at the next pump, got " + std::to_string(Count(WM_CLOSE)));
    Pump();
    Check(Count(WM_CLOSE) == 1, "refused: no WM_CLOSE again before a frame is shown");
    PlatformFramePresented();
    Pump();
    Check(Count(WM_CLOSE) == 2, "refused: WM_CLOSE again after a frame, got " + std::to_string(Count(WM_CLOSE)));
    gRefuseClose = false;
    PlatformFramePresented();
    Pump();
    Check(Count(WM_CLOSE) == 3, "WM_CLOSE once more, taken, got " + std::to_string(Count(WM_CLOSE)));
    PlatformFramePresented();
    Pump();
    Check(Count(WM_CLOSE) == 3, "taken: no WM_CLOSE again, got " + std::to_string(Count(WM_CLOSE)));
    Check(IsWindow(hwnd) == TRUE, "the window stays after the request");

    Check(MessageBoxA(nullptr, "real window check", "Quorvane", MB_OK) == IDOK, "message box returns IDOK");
    Check(ShowCursor(FALSE) == -1 && ShowCursor(TRUE) == 0, "cursor counter");

    if (context != nullptr)
        SDL_GL_DeleteContext(context);
    Check(DestroyWindow(hwnd) == TRUE, "window destroyed");
    Check(PlatformGetSDLWindow(hwnd) == nullptr, "no SDL window after destruction");
    PostQuitMessage(0);
    MSG msg{};
    Check(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == TRUE && msg.message == WM_QUIT, "WM_QUIT last");

    if (gFailures == 0)
        std::printf("PASS\n");
    return gFailures == 0 ? 0 : 1;
}
