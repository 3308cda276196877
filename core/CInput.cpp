#include "core/CInput.h"

#include <cstring>
#include <utility>

#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CTimeMan.h"
#include "core/Panic.h"
// Included from a higher floor: the mouse is read relative to the renderer's window.
#include "render/CRenderer.h"

CInput* g_pInput = nullptr;

namespace {
constexpr int kMaxAcquireAttempts = 100;
} // namespace

CInput::CInput() = default;

CInput::~CInput()
{
    if (m_mouse != nullptr) {
        m_mouse->Unacquire();
        m_mouse->Release();
        m_mouse = nullptr;
    }
    if (m_directInput != nullptr) {
        m_directInput->Release();
        m_directInput = nullptr;
    }
}

bool CInput::Init()
{
    // Start-up ends when this fails; the player is told so.
    const auto fail = [](const char* text) {
        Panic(text);
        return false;
    };
    HINSTANCE module = g_pApplication ? g_pApplication->GetModuleHandle() : GetModuleHandleA(nullptr);
    void* directInput = nullptr;
    if (FAILED(DirectInput8Create(module, DIRECTINPUT_VERSION, IID_IDirectInput8A, &directInput, nullptr))
        || directInput == nullptr)
        return fail("Error creating DirectInput object");
    m_directInput = static_cast<IDirectInput8A*>(directInput);

    if (FAILED(m_directInput->CreateDevice(GUID_SysMouse, &m_mouse, nullptr)) || m_mouse == nullptr)
        return fail("Error creating mouse device");
    if (FAILED(m_mouse->SetDataFormat(&c_dfDIMouse)))
        return fail("Error setting mouse data format");
    HWND window = nullptr;
    if (g_pRenderer != nullptr && g_pRenderer->GetWindow() != nullptr)
        window = g_pRenderer->GetWindow()->GetHandle();
    if (FAILED(m_mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        return fail("Error setting mouse cooperative level");
    m_mouse->Acquire();
    m_initialised = true;
    return true;
}

void CInput::Poll()
{
    if (m_mouse == nullptr)
        return;
    std::memset(&m_mouseState, 0, sizeof(m_mouseState));
    const HRESULT result = m_mouse->GetDeviceState(sizeof(m_mouseState), &m_mouseState);
    if (SUCCEEDED(result)) {
        m_relativeX = static_cast<float>(m_mouseState.lX);
        m_relativeY = static_cast<float>(m_mouseState.lY);
    } else if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
        // Acquire again while the mouse reports itself lost; bounded, so a
        // device that never comes back cannot hang the frame.
        for (int attempt = 0; attempt < kMaxAcquireAttempts && m_mouse->Acquire() == DIERR_INPUTLOST; ++attempt) {
        }
    }
}

void CInput::ResetIdle()
{
    if (g_pTimeMan)
        g_pTimeMan->SetIdleTime(0.0);
}

void CInput::NoteScreenChange(ScreenOwner owner, std::string screens)
{
    ++m_screenChanges;
    m_screens[static_cast<size_t>(owner)] = std::move(screens);
}

void CInput::NoteScreensShown(u32 frame)
{
    if (m_shownScreens == m_screens)
        return;
    ShowScreens();
    m_screensShownAt = frame;
}

void CInput::NotePointerPicked()
{
    if (m_pickStartShown && m_shownScreens != m_screens)
        ShowScreens();
}

void CInput::ShowScreens()
{
    m_shownScreens = m_screens;
    ++m_shownChanges;
}

bool CInput::GivenBeforeScreensShown() const
{
    // The counts wrap around; the difference tells which came first.
    return m_shownScreens != m_screens || static_cast<i32>(m_inputSeen - m_screensShownAt) < 0;
}

bool CInput::OnMouseDown(u32 button)
{
    const bool tracked = button < m_pressTimes.size();
    if (tracked)
        m_pressTimes[button] = m_inputTime;
    if (GivenBeforeScreensShown())
        return DropPress(button);
    ResetIdle();
    m_droppedButtons &= ~button;
    if (tracked)
        m_pressShownChanges[button] = m_shownChanges;
    m_buttons |= button;
    if (!g_pGameMan)
        return false;
    const bool down = g_pGameMan->OnMouseDown(button);
    const bool click = g_pGameMan->OnClick(button);
    return down || click;
}

bool CInput::OnDoubleClick(u32 button)
{
    if (button >= m_pressTimes.size() || m_pressShownChanges[button] == m_shownChanges)
        return OnMouseDown(button);
    // The times wrap around; their unsigned difference is the time between.
    const u32 sinceFirst = m_inputTime - m_pressTimes[button];
    if (sinceFirst >= kDoubleClickHabitMs)
        return OnMouseDown(button);
    m_pressTimes[button] = m_inputTime;
    return DropPress(button);
}

bool CInput::DropPress(u32 button)
{
    ResetIdle();
    m_droppedButtons |= button;
    return true;
}

bool CInput::OnMouseUp(u32 button)
{
    ResetIdle();
    if ((m_droppedButtons & button) != 0) {
        m_droppedButtons &= ~button;
        return true;
    }
    m_buttons &= ~button;
    return g_pGameMan ? g_pGameMan->OnMouseUp(button) : false;
}

bool CInput::OnMouseMove()
{
    ResetIdle();
    if (!m_inside) {
        m_inside = true;
        OnMouseEnter();
    }
    return g_pGameMan ? g_pGameMan->OnMouseMove() : false;
}

bool CInput::OnMouseEnter()
{
    return g_pGameMan ? g_pGameMan->OnMouseEnter() : false;
}

bool CInput::OnMouseLeave()
{
    m_inside = false;
    return g_pGameMan ? g_pGameMan->OnMouseLeave() : false;
}

bool CInput::OnKeyDown(u32 key)
{
    ResetIdle();
    const bool tracked = key < m_keys.size();
    // A key held down repeats its press: the repeats of a dropped press are
    // dropped with it.
    if (tracked && m_droppedKeys[key] != 0)
        return true;
    if (GivenBeforeScreensShown()) {
        // A repeat of a press that acted keeps the release for that press.
        if (tracked && m_keys[key] == 0)
            m_droppedKeys[key] = 1;
        return true;
    }
    if (tracked)
        m_keys[key] = 1;
    return g_pGameMan ? g_pGameMan->OnKeyDown(key) : false;
}

bool CInput::OnKeyUp(u32 key)
{
    ResetIdle();
    if (key < m_keys.size() && m_droppedKeys[key] != 0) {
        m_droppedKeys[key] = 0;
        return true;
    }
    if (key < m_keys.size())
        m_keys[key] = 0;
    return g_pGameMan ? g_pGameMan->OnKeyUp(key) : false;
}

bool CInput::OnChar(char16_t unit)
{
    // A character typed before its screen showed (a name field not drawn
    // yet, or the character of a key that changed the screen).
    if (GivenBeforeScreensShown())
        return true;
    return g_pGameMan ? g_pGameMan->OnChar(unit) : false;
}

bool CInput::Save(CStream*)
{
    return true;
}

bool CInput::Load(CStream*)
{
    m_relativeX = 0.0f;
    m_relativeY = 0.0f;
    return true;
}
