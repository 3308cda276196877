#include "game/CSaveMan.h"

CSaveMan* g_pSaveMan = nullptr;

CSaveMan::CSaveMan() = default;
CSaveMan::~CSaveMan() = default;

void CSaveMan::ProcessRequest() {}
