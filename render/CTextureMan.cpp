#include "render/CTextureMan.h"

CTextureMan* g_pTextureMan = nullptr;

CTextureMan::CTextureMan() = default;
CTextureMan::~CTextureMan() = default;

void CTextureMan::FreeUnused() {}
