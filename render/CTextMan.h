#pragma once
#include "core/CSingleton.h"

// Localised strings, text styles and credits.
class CTextMan : public CSingleton {
public:
    CTextMan();
    ~CTextMan() override;
};

extern CTextMan* g_pTextMan;
