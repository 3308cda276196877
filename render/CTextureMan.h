#pragma once
#include <string>

#include "render/CResourceMan.h"

class CTexture;

// Textures by ID from "textures.xml".
class CTextureMan : public CResourceMan {
public:
    CTextureMan();
    ~CTextureMan() override;

    CResource* CreateResource(const std::string& id, const std::string& path) override;

    // Acquire, typed: one reference for the caller, or null.
    CTexture* AcquireTexture(const std::string& id);
};

extern CTextureMan* g_pTextureMan;
