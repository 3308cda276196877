#pragma once
#include <string>

#include "render/CResourceMan.h"

class CFont;

// Fonts by ID from "fonts.xml".
class CFontMan : public CResourceMan {
public:
    CFontMan();
    ~CFontMan() override;

    CResource* CreateResource(const std::string& id, const std::string& path) override;

    // Acquire, typed: one reference for the caller, or null.
    CFont* AcquireFont(const std::string& id);
};

extern CFontMan* g_pFontMan;
