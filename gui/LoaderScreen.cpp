#include "gui/LoaderScreen.h"

#include <tinyxml.h>

#include "core/CStore.h"
#include "core/XmlAttributes.h"
#include "game/CGUIPack.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectTypes.h"

LoaderScreen::LoaderScreen() = default;
LoaderScreen::~LoaderScreen() = default;

bool LoaderScreen::Load(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    m_name = ReadStringAttribute(element, "name", "");
    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(GUI + "/" + ReadStringAttribute(element, "guipack", "")))
        return false;
    m_pack = std::move(pack);
    const std::string barPath = ReadStringAttribute(element, "progressbar", "");
    CGameObject* bar = barPath.empty() ? nullptr : m_pack->GetRoot()->FindObjectByPath(barPath);
    m_progressBar = bar && bar->GetTypeId() == TypeIdProgressBar ? bar : nullptr;
    return true;
}
