#pragma once
// Shared by the end-to-end helper programs that build a few of the game's
// managers by hand and draw through the real renderer.
#include <cstdio>

#include "core/CTimeMan.h"
#include "platform/win32/windows.h"
#include "render/CRenderer.h"

namespace e2e {

// Publishes the manager in its global and runs its Init.
template <typename T>
bool Create(T*& global, T* manager)
{
    global = manager;
    return global->Init();
}

template <typename T>
void Destroy(T*& global)
{
    delete global;
    global = nullptr;
}

inline int Fail(const char* program, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program, what);
    return 1;
}

// Runs frames until the window is closed: messages, clock, then a drawn
// frame through draw(). Prints READY once ten frames were presented, so the
// test script knows the picture is there.
template <typename Draw>
void RunFrames(Draw draw)
{
    bool announced = false;
    for (int frame = 0; frame < 100000; ++frame) {
        MSG message{};
        bool quit = false;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            quit = quit || message.message == WM_QUIT;
        }
        if (quit)
            break;
        g_pTimeMan->Update();
        if (g_pRenderer->CheckDevice()) {
            g_pRenderer->ClearFrame();
            g_pRenderer->BeginFrame();
            draw();
            g_pRenderer->EndFrame();
            g_pRenderer->Present();
            if (!announced && frame >= 10) {
                std::printf("READY\n");
                std::fflush(stdout);
                announced = true;
            }
        }
        Sleep(10);
    }
}

} // namespace e2e
