#pragma once
#include <string>

#include "render/CResourceMan.h"

// Fonts by ID from "fonts.xml". Reads the list; makes no font yet, so
// every Acquire yields null until the font resource is in the build.
class CFontMan : public CResourceMan {
public:
    CFontMan();
    ~CFontMan() override;

    CResource* CreateResource(const std::string& id, const std::string& path) override;
};

extern CFontMan* g_pFontMan;
