#pragma once
#include "core/CSingleton.h"

// Fonts by ID from "fonts.xml".
class CFontMan : public CSingleton {
public:
    CFontMan();
    ~CFontMan() override;

    void FreeUnused();
};

extern CFontMan* g_pFontMan;
