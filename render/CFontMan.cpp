#include "render/CFontMan.h"

#include "render/CFont.h"

CFontMan* g_pFontMan = nullptr;

CFontMan::CFontMan() : CResourceMan("fonts.xml", "font", "text not drawn") {}

CFontMan::~CFontMan()
{
    // The fonts' glyph textures leave the renderer while this manager is
    // still whole.
    DeleteAll();
}

CResource* CFontMan::CreateResource(const std::string& id, const std::string&)
{
    return new CFont(id);
}

CFont* CFontMan::AcquireFont(const std::string& id)
{
    return static_cast<CFont*>(Acquire(id));
}
