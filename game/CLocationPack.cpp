#include "game/CLocationPack.h"

#include <memory>
#include <tinyxml.h>

#include "scene/CLocation.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"

CLocationPack::~CLocationPack()
{
    DeInit();
    Clear();
}

i32 CLocationPack::GetRootTypeId() const
{
    return TypeIdLocation;
}

CLocation* CLocationPack::GetLocation() const
{
    CGameObject* root = GetRoot();
    return root && root->GetTypeId() == TypeIdLocation ? static_cast<CLocation*>(root) : nullptr;
}

bool CLocationPack::LoadLocationPackXml(const std::string& folder)
{
    return LoadPackXml(folder, "/location.xml");
}

bool CLocationPack::ParseLocationPack(TiXmlElement* root)
{
    if (root == nullptr)
        return false;
    if (TiXmlElement* element = root->FirstChildElement("LOCATION")) {
        SetRoot(nullptr);
        std::unique_ptr<CGameObject> location = CreateGameObjectByTag("LOCATION");
        if (location && location->LoadXml(element)) {
            location->ResolveReferences();
            SetRoot(location.release());
        }
    }
    ReadScriptList(root->FirstChildElement("SCRIPTS"));
    return GetRoot() != nullptr;
}

bool CLocationPack::RunOnSetCurrent()
{
    return RunRootHandler("on_setcurrent");
}
