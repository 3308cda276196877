#include "gui/CGUIMan.h"

CGUIMan* g_pGUIMan = nullptr;

CGUIMan::CGUIMan() = default;
CGUIMan::~CGUIMan() = default;

bool CGUIMan::Init()
{
    return m_cursorMan.Init();
}

bool CGUIMan::OnMouseMove()
{
    m_cursorMan.OnMouseMove();
    return false;
}

bool CGUIMan::OnMouseEnter()
{
    m_cursorMan.OnMouseEnter();
    return false;
}

bool CGUIMan::OnMouseLeave()
{
    m_cursorMan.OnMouseLeave();
    return false;
}

bool CGUIMan::UpdateHover(bool) { return false; }
void CGUIMan::Update()
{
    m_cursorMan.Update();
}
void CGUIMan::PostUpdate() {}
void CGUIMan::Render()
{
    m_cursorMan.Draw();
}
bool CGUIMan::DrawHint() { return false; }
void CGUIMan::Clear() {}
void CGUIMan::BeforeSaveState() {}
void CGUIMan::AfterLoadState() {}
bool CGUIMan::LoadGUIPack(const std::string&) { return false; }
