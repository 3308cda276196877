#include "game/CLevelMan.h"

CLevelMan* g_pLevelMan = nullptr;

CLevelMan::CLevelMan() = default;
CLevelMan::~CLevelMan() = default;

bool CLevelMan::UpdateHover(bool) { return false; }
void CLevelMan::Update() {}
void CLevelMan::PostUpdate() {}
void CLevelMan::Render() {}
bool CLevelMan::DrawHint() { return false; }
void CLevelMan::Clear() {}
bool CLevelMan::LoadLocationPack(const std::string&) { return false; }
bool CLevelMan::MakeLocationPackCurrent(const std::string&) { return false; }
bool CLevelMan::LoadLevelFile(const std::string&, const std::string&) { return false; }
