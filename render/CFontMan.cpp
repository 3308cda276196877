#include "render/CFontMan.h"

CFontMan* g_pFontMan = nullptr;

CFontMan::CFontMan() = default;
CFontMan::~CFontMan() = default;

void CFontMan::FreeUnused() {}
