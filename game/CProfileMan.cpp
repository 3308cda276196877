#include "game/CProfileMan.h"

CProfileMan* g_pProfileMan = nullptr;

CProfileMan::CProfileMan() = default;
CProfileMan::~CProfileMan() = default;

