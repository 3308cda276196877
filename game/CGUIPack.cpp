#include "game/CGUIPack.h"

#include <memory>
#include <tinyxml.h>

#include "scene/CGameObject.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"

CGUIPack::~CGUIPack()
{
    DeInit();
    Clear();
}

i32 CGUIPack::GetRootTypeId() const
{
    return TypeIdDesktop;
}

bool CGUIPack::LoadGUIPackXml(const std::string& folder)
{
    return LoadPackXml(folder, "/gui.xml");
}

bool CGUIPack::ParseGUIPack(TiXmlElement* root)
{
    if (root == nullptr)
        return false;
    TiXmlElement* gui = root->FirstChildElement("GUI");
    TiXmlElement* first = gui ? gui->FirstChildElement() : nullptr;
    if (first != nullptr) {
        SetRoot(nullptr);
        std::unique_ptr<CGameObject> desktop = CreateGameObjectByTag(first->ValueStr());
        if (desktop && desktop->GetTypeId() == TypeIdDesktop && desktop->LoadXml(first)) {
            desktop->ResolveReferences();
            SetRoot(desktop.release());
        }
    }
    ReadScriptList(root->FirstChildElement("SCRIPTS"));
    return GetRoot() != nullptr;
}
