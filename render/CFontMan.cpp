#include "render/CFontMan.h"

CFontMan* g_pFontMan = nullptr;

CFontMan::CFontMan() : CResourceMan("fonts.xml") {}
CFontMan::~CFontMan() = default;

CResource* CFontMan::CreateResource(const std::string&, const std::string&)
{
    return nullptr;
}
