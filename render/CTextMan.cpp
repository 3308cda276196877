#include "render/CTextMan.h"

CTextMan* g_pTextMan = nullptr;

CTextMan::CTextMan() = default;
CTextMan::~CTextMan() = default;

