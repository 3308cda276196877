/*
 * Creates the game's top-level window and later changes its style and size. Create registers the
 * window class and makes a decorated window, retrying once with a fallback size. The Set methods
 * update the stored flags or rectangles, then push style, extended style and position to the
 * system together. SetStyle keeps the stored window rectangle and reads the resulting client
 * rectangle back, while SetStyleForClientRect derives the window rectangle from the stored client
 * one.
 */
#include "render/CGameWindow.h"

#include "core/Panic.h"

namespace {
constexpr DWORD kDecoratedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int kIconResource = 102;
} // namespace

CGameWindow::CGameWindow() = default;

CGameWindow::~CGameWindow()
{
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

DWORD CGameWindow::Style() const
{
    // A window that is neither decorated nor pop-up gets no style bits at all.
    DWORD style = m_decorated ? kDecoratedStyle : 0;
    if (m_popup)
        style |= WS_POPUP;
    return style;
}

DWORD CGameWindow::ExStyle() const
{
    // Pop-ups are also asked to stay above other windows.
    return WS_EX_APPWINDOW | (m_popup ? WS_EX_TOPMOST : 0);
}

void CGameWindow::Create(const Rect& rect, const Rect& fallback, const std::string& title, const std::string& className,
    WNDPROC windowProc)
{
    // Every state field is reset so that a repeated Create starts from defaults; MakeWindow then
    // sets the rectangles for real.
    m_windowRect = rect;
    m_clientRect = Rect();
    m_shown = false;
    m_decorated = true;
    m_popup = false;
    m_title = title;
    m_className = className;
    m_windowProc = windowProc;

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = 48;
    // The second press of a double click comes as a message of its own, so
    // that input can tell it from a fresh press.
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconResource));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = m_className.c_str();
    if (!RegisterClassExA(&windowClass)) {
        Panic("Error registering window class in system");
        return;
    }

    // A size the display cannot make (a damaged or hand-edited profile) must
    // not keep the game from starting: the game's own size is tried next.
    const bool sameSize = fallback.x == rect.x && fallback.y == rect.y && fallback.width == rect.width
        && fallback.height == rect.height;
    // Short-circuiting tries the fallback only when the first size failed and differs from it, so
    // with equal rectangles the same failing attempt is not repeated.
    if (!MakeWindow(rect) && (sameSize || !MakeWindow(fallback))) {
        Panic("Error creating window");
        return;
    }
    m_created = true;
}

bool CGameWindow::MakeWindow(const Rect& rect)
{
    m_clientRect = rect;
    // A client rectangle at x 100, y 100, 800 by 600 becomes the RECT 100,100,900,700, which
    // AdjustWindowRect then grows outward by the caption and borders.
    RECT frame{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    AdjustWindowRect(&frame, kDecoratedStyle, FALSE);
    m_windowRect = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};

    // The window is always made decorated and not top-most here; SetDecorated and SetPopup change
    // that later.
    m_window = CreateWindowExA(WS_EX_APPWINDOW, m_className.c_str(), m_title.c_str(), kDecoratedStyle, m_windowRect.x,
        m_windowRect.y, m_windowRect.width, m_windowRect.height, nullptr, nullptr, nullptr, nullptr);
    return m_window != nullptr;
}

void CGameWindow::SetWindowRect(const Rect& rect)
{
    m_windowRect = rect;
    SetStyle();
}

void CGameWindow::SetClientRect(const Rect& rect)
{
    m_clientRect = rect;
    SetStyleForClientRect();
}

void CGameWindow::SetDecorated(bool decorated)
{
    if (decorated == m_decorated)
        return;
    m_decorated = decorated;
    SetStyle();
}

void CGameWindow::SetPopup(bool popup)
{
    if (popup == m_popup)
        return;
    m_popup = popup;
    SetStyle();
}

void CGameWindow::SetStyle()
{
    SetWindowLongA(m_window, GWL_STYLE, static_cast<LONG>(Style()));
    SetWindowLongA(m_window, GWL_EXSTYLE, static_cast<LONG>(ExStyle()));
    // The stored window rectangle is applied as it is, and the client area is whatever the new
    // style leaves inside it, read back below.
    SetWindowPos(m_window, HWND_NOTOPMOST, m_windowRect.x, m_windowRect.y, m_windowRect.width, m_windowRect.height, 0);
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_clientRect = {client.left, client.top, client.right - client.left, client.bottom - client.top};
}

void CGameWindow::SetStyleForClientRect()
{
    RECT frame{m_clientRect.x, m_clientRect.y, m_clientRect.x + m_clientRect.width,
        m_clientRect.y + m_clientRect.height};
    // Adjusting with the current style keeps the client area at the requested size whichever frame
    // is in use.
    AdjustWindowRect(&frame, Style(), FALSE);
    m_windowRect = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    SetWindowLongA(m_window, GWL_STYLE, static_cast<LONG>(Style()));
    SetWindowLongA(m_window, GWL_EXSTYLE, static_cast<LONG>(ExStyle()));
    SetWindowPos(m_window, HWND_NOTOPMOST, m_windowRect.x, m_windowRect.y, m_windowRect.width, m_windowRect.height, 0);
}

void CGameWindow::Show()
{
    m_shown = true;
    ShowWindow(m_window, SW_SHOWNORMAL);
    // UpdateWindow has the first paint done now, not on a later pass of the message loop.
    UpdateWindow(m_window);
}

bool CGameWindow::IsForeground() const
{
    return m_window != nullptr && GetForegroundWindow() == m_window;
}
