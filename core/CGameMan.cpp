#include "core/CGameMan.h"

#include "core/CInput.h"

// Included from a higher floor: the frame loop routes input to the GUI and level managers and frees unused resources.
#include "game/CLevelMan.h"
#include "gui/CGUIMan.h"
#include "render/CFontMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CTextureMan.h"

CGameMan* g_pGameMan = nullptr;

CGameMan::CGameMan()
{
    m_handlers.push_back(g_pGUIMan);
    m_handlers.push_back(g_pLevelMan);
}

CGameMan::~CGameMan() = default;

template <typename Event>
bool CGameMan::Route(Event event)
{
    if (!m_inputEnabled)
        return false;
    for (IInputHandler* handler : m_handlers)
        if (handler && event(handler))
            return true;
    return false;
}

bool CGameMan::OnClick(u32 button)
{
    return Route([button](IInputHandler* h) { return h->OnClick(button); });
}

bool CGameMan::OnMouseDown(u32 button)
{
    // The frame picks before its messages arrive: a press that follows a
    // move made since then is to act on what is under the pointer now. Pick
    // again first, so that the move's leave and enter run before the press,
    // as they would have a frame later. CInput decides before this call
    // whether the press reaches the game at all, and that check must stay
    // before the pick: a press given before its screens were shown reaches
    // nothing of them, not even the enter and leave handlers this pick runs,
    // and what those handlers open or close counts as shown with the
    // screens (CInput::NotePointerPicked) only for a press that was let
    // through.
    if (m_inputEnabled && m_picked && g_pInput != nullptr
        && (g_pInput->GetCursorX() != m_pickX || g_pInput->GetCursorY() != m_pickY))
        PreUpdate();
    return Route([button](IInputHandler* h) { return h->OnMouseDown(button); });
}

bool CGameMan::OnMouseUp(u32 button)
{
    return Route([button](IInputHandler* h) { return h->OnMouseUp(button); });
}

bool CGameMan::OnMouseMove()
{
    return Route([](IInputHandler* h) { return h->OnMouseMove(); });
}

bool CGameMan::OnMouseEnter()
{
    return Route([](IInputHandler* h) { return h->OnMouseEnter(); });
}

bool CGameMan::OnMouseLeave()
{
    return Route([](IInputHandler* h) { return h->OnMouseLeave(); });
}

bool CGameMan::OnKeyDown(u32 key)
{
    return Route([key](IInputHandler* h) { return h->OnKeyDown(key); });
}

bool CGameMan::OnKeyUp(u32 key)
{
    return Route([key](IInputHandler* h) { return h->OnKeyUp(key); });
}

bool CGameMan::OnChar(char16_t unit)
{
    return Route([unit](IInputHandler* h) { return h->OnChar(unit); });
}

void CGameMan::PreUpdate()
{
    if (g_pInput != nullptr)
        g_pInput->NotePickStart();
    m_picked = g_pInput != nullptr;
    if (m_picked) {
        m_pickX = g_pInput->GetCursorX();
        m_pickY = g_pInput->GetCursorY();
    }
    const bool guiHasCursor = g_pGUIMan->UpdateHover(true);
    g_pLevelMan->UpdateHover(!guiHasCursor);
    // What the enter and leave handlers opened or closed answers where the
    // pointer is on the screens the player sees.
    if (g_pInput != nullptr)
        g_pInput->NotePointerPicked();
}

void CGameMan::Update()
{
    g_pLevelMan->Update();
    g_pGUIMan->Update();
}

void CGameMan::PostUpdate()
{
    g_pLevelMan->PostUpdate();
    g_pGUIMan->PostUpdate();
    if (m_sweepRequested) {
        g_pTextureMan->FreeUnused();
        g_pFontMan->FreeUnused();
        g_pMagicParticleSystemMan->FreeUnused();
        m_sweepRequested = false;
    }
}

void CGameMan::Render()
{
    g_pLevelMan->Render();
    g_pGUIMan->Render();
    if (!g_pGUIMan->DrawHint())
        g_pLevelMan->DrawHint();
}
