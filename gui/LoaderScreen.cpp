#include "gui/LoaderScreen.h"

#include <tinyxml.h>

#include "core/CStore.h"
#include "core/XmlAttributes.h"
#include "game/CGUIPack.h"
#include "gui/CGUIProgressBar.h"
#include "scene/GameObjectTypes.h"

LoaderScreen::LoaderScreen() = default;

LoaderScreen::~LoaderScreen()
{
    Release();
}

void LoaderScreen::Release()
{
    m_progressBar = nullptr;
    m_pack.reset();
    m_name.clear();
}

bool LoaderScreen::Load(TiXmlElement* element)
{
    Release();
    if (element == nullptr)
        return false;
    m_name = ReadStringAttribute(element, "name", "");
    const std::string packName = ReadStringAttribute(element, "guipack", "");
    const std::string barPath = ReadStringAttribute(element, "progressbar", "");

    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(GUI + "/" + packName) || pack->GetRoot() == nullptr)
        return false;
    m_pack = std::move(pack);

    const size_t slash = barPath.find('/');
    if (slash != std::string::npos) {
        CGameObject* found = m_pack->GetRoot()->FindObjectByPath(barPath.substr(slash + 1));
        if (found != nullptr && found->IsKindOf(ClassMask::ProgressBar))
            m_progressBar = static_cast<CGUIProgressBar*>(found);
    }
    return true;
}
