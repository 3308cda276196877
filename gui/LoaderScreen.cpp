#include "gui/LoaderScreen.h"

#include <tinyxml.h>

#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"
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
    std::string packName;
    std::string barPath;
    // A misspelt attribute (guipak, progresbar) leaves the screen without
    // its pack or its bar.
    CXmlAttributeWatch::ReadAndReportUnread(element, [&] {
        m_name = ReadStringAttribute(element, "name", "");
        packName = ReadStringAttribute(element, "guipack", "");
        barPath = ReadStringAttribute(element, "progressbar", "");
    });
    const std::string screen = XmlElementWithName(element);

    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(GUI + "/" + packName) || pack->GetRoot() == nullptr) {
        // A pack that does not parse has been told with its own line.
        CSource* assets = g_pStore != nullptr ? g_pStore->GetAssetsSource() : nullptr;
        if (packName.empty())
            ReportMistake(XmlPlace(element), screen + " without guipack", "skipped");
        else if (assets != nullptr && !assets->DirectoryExists(GUI + "/" + packName))
            ReportMistake(XmlPlace(element),
                "guipack \"" + packName + "\" of " + screen + " has no folder " + GUI + "/" + packName, "skipped");
        else
            ReportMistake(XmlPlace(element), "guipack \"" + packName + "\" of " + screen + " does not load", "skipped");
        return false;
    }
    m_pack = std::move(pack);

    const size_t slash = barPath.find('/');
    if (slash != std::string::npos) {
        CGameObject* found = m_pack->GetRoot()->FindObjectByPath(barPath.substr(slash + 1));
        if (found != nullptr && found->IsKindOf(ClassMask::ProgressBar))
            m_progressBar = static_cast<CGUIProgressBar*>(found);
    }
    if (!barPath.empty() && m_progressBar == nullptr)
        ReportMistake(XmlPlace(element),
            "progressbar \"" + barPath + "\" of " + screen + " names no <PROGRESSBAR> of GUI pack \"" + packName + "\"",
            "the screen shown without progress");
    return true;
}
