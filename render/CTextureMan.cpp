#include "render/CTextureMan.h"

#include "render/CTexture.h"

CTextureMan* g_pTextureMan = nullptr;

CTextureMan::CTextureMan() : CResourceMan("textures.xml", "texture", "drawn without a texture") {}

CTextureMan::~CTextureMan()
{
    // The textures unregister from the renderer as they go, while this
    // manager is still whole.
    DeleteAll();
}

CResource* CTextureMan::CreateResource(const std::string& id, const std::string&)
{
    return new CTexture(id);
}

CTexture* CTextureMan::AcquireTexture(const std::string& id)
{
    return static_cast<CTexture*>(Acquire(id));
}
