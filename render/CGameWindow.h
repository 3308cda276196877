#pragma once
#include <string>

#include "core/Types.h"
#include "platform/win32/windows.h"

// The game's one top-level window: decorated, or a borderless top-most
// pop-up for full screen.
class CGameWindow {
public:
    struct Rect {
        i32 x = 0;
        i32 y = 0;
        i32 width = 0;
        i32 height = 0;
    };

    CGameWindow();
    ~CGameWindow();

    CGameWindow(const CGameWindow&) = delete;
    CGameWindow& operator=(const CGameWindow&) = delete;

    // Creates the window with a client area of `rect`. When the system cannot
    // make a window that size, it is made once more with `fallback`'s; only
    // when that fails too is the failure shown.
    void Create(const Rect& rect, const Rect& fallback, const std::string& title, const std::string& className,
        WNDPROC windowProc);
    void SetWindowRect(const Rect& rect);
    void SetClientRect(const Rect& rect);
    void SetDecorated(bool decorated);
    void SetPopup(bool popup);
    void SetStyle();
    void SetStyleForClientRect();
    void Show();
    bool IsForeground() const;

    bool IsCreated() const { return m_created; }
    bool IsShown() const { return m_shown; }
    bool IsDecorated() const { return m_decorated; }
    bool IsPopup() const { return m_popup; }
    HWND GetHandle() const { return m_window; }
    const Rect& GetWindowRect() const { return m_windowRect; }
    const Rect& GetClientRect() const { return m_clientRect; }

private:
    DWORD Style() const;
    // Creates the decorated window around a client area of `rect`.
    bool MakeWindow(const Rect& rect);
    DWORD ExStyle() const;

    bool m_created = false;
    HWND m_window = nullptr;
    Rect m_windowRect;
    Rect m_clientRect;
    bool m_shown = false;
    bool m_decorated = true;
    bool m_popup = false;
    std::string m_title;
    std::string m_className;
    WNDPROC m_windowProc = nullptr;
};

// The game window's procedure: input to CInput, the close request to the
// application, the maximise command to full screen.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
