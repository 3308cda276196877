#include "core/CInput.h"

#include "core/CGameMan.h"
#include "core/CTimeMan.h"

CInput* g_pInput = nullptr;

CInput::CInput() = default;
CInput::~CInput() = default;

bool CInput::Init()
{
    m_initialised = true;
    return true;
}

void CInput::Poll() {}

void CInput::ResetIdle()
{
    if (g_pTimeMan)
        g_pTimeMan->SetIdleTime(0.0);
}

bool CInput::OnMouseDown(u32 button)
{
    ResetIdle();
    m_buttons |= button;
    if (!g_pGameMan)
        return false;
    const bool down = g_pGameMan->OnMouseDown(button);
    const bool click = g_pGameMan->OnClick(button);
    return down || click;
}

bool CInput::OnMouseUp(u32 button)
{
    ResetIdle();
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
    if (key < m_keys.size())
        m_keys[key] = 1;
    return g_pGameMan ? g_pGameMan->OnKeyDown(key) : false;
}

bool CInput::OnKeyUp(u32 key)
{
    ResetIdle();
    if (key < m_keys.size())
        m_keys[key] = 0;
    return g_pGameMan ? g_pGameMan->OnKeyUp(key) : false;
}

bool CInput::OnChar(char16_t unit)
{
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
