#pragma once
#include "core/CSingleton.h"

// Textures by ID from "textures.xml".
class CTextureMan : public CSingleton {
public:
    CTextureMan();
    ~CTextureMan() override;

    void FreeUnused();
};

extern CTextureMan* g_pTextureMan;
