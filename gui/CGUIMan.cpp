#include "gui/CGUIMan.h"

CGUIMan* g_pGUIMan = nullptr;

CGUIMan::CGUIMan() = default;
CGUIMan::~CGUIMan() = default;

bool CGUIMan::UpdateHover(bool) { return false; }
void CGUIMan::Update() {}
void CGUIMan::PostUpdate() {}
void CGUIMan::Render() {}
bool CGUIMan::DrawHint() { return false; }
void CGUIMan::Clear() {}
void CGUIMan::BeforeSaveState() {}
void CGUIMan::AfterLoadState() {}
bool CGUIMan::LoadGUIPack(const std::string&) { return false; }
