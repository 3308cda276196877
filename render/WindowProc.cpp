/*
 * Routes window messages to the global input handler and the application. While the input gate is
 * closed or no handler exists, every message goes straight to the default procedure. Otherwise
 * each message first stamps the input with GetMessagePresentCount() and the message time, and then
 * calls one handler. Handled messages mostly return zero. Unhandled messages, and system commands
 * other than maximize, fall through to the default procedure.
 */
#include <string>

#include "core/CApplication.h"
#include "core/CInput.h"
#include "core/Utils.h"
#include "render/CGameWindow.h"
#include "render/CRenderer.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!CApplication::IsInputGateOpen() || !g_pInput)
        return DefWindowProcA(window, message, wParam, lParam);

    IInputHandler* input = g_pInput;
    // What the player had seen when giving this input, and when.
    g_pInput->SetInputGiven(GetMessagePresentCount(), static_cast<u32>(GetMessageTime()));
    switch (message) {
    case WM_MOUSEMOVE: {
        g_pInput->SetCursorPosition(LOWORD(lParam), HIWORD(lParam));
        input->OnMouseMove();
        // A leave request yields a single WM_MOUSELEAVE and then ends, so it is renewed on every
        // move to keep leave notices coming.
        TRACKMOUSEEVENT track{};
        track.cbSize = 16;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        track.dwHoverTime = 0;
        TrackMouseEvent(&track);
        return 0;
    }
    // Buttons go to the handler as bit values: 1 for left, 2 for right, 4 for middle. Down, double
    // click and up all use the same values.
    case WM_LBUTTONDOWN:
        input->OnMouseDown(1);
        return 0;
    case WM_RBUTTONDOWN:
        input->OnMouseDown(2);
        return 0;
    case WM_MBUTTONDOWN:
        input->OnMouseDown(4);
        return 0;
    case WM_LBUTTONDBLCLK:
        g_pInput->OnDoubleClick(1);
        return 0;
    case WM_RBUTTONDBLCLK:
        g_pInput->OnDoubleClick(2);
        return 0;
    case WM_MBUTTONDBLCLK:
        g_pInput->OnDoubleClick(4);
        return 0;
    case WM_LBUTTONUP:
        input->OnMouseUp(1);
        return 0;
    case WM_RBUTTONUP:
        input->OnMouseUp(2);
        return 0;
    case WM_MBUTTONUP:
        input->OnMouseUp(4);
        return 0;
    case WM_MOUSELEAVE:
        input->OnMouseLeave();
        return 0;
    case WM_KEYDOWN:
        input->OnKeyDown(static_cast<u32>(wParam));
        return 0;
    case WM_KEYUP:
        input->OnKeyUp(static_cast<u32>(wParam));
        return 0;
    case WM_CHAR: {
        // Only the low byte of wParam is decoded, using the system ANSI code page. The first
        // resulting UTF-16 unit goes to the handler, and nothing is sent when decoding yields no
        // unit.
        const char byte[2] = {static_cast<char>(wParam & 0xFF), 0};
        const WString unit = MultiByteToWString(byte, GetACP());
        if (!unit.empty())
            input->OnChar(unit[0]);
        return 0;
    }
    case WM_CLOSE:
        // With no application the close is swallowed and the window stays open.
        if (!g_pApplication)
            return 0;
        // Before the start is done the application ignores a close; the
        // non-zero result tells the platform that the window refused it.
        if (!g_pApplication->IsCloseAllowed())
            return 1;
        g_pApplication->OnClose();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing. A maximize is
        // handed to the renderer and returns zero, so the default maximize does not happen.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
            if (g_pRenderer)
                g_pRenderer->OnMaximize();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
