/*
 * Loads a loader screen from an XML element: its name, a GUI pack read from the GUI folder and,
 * optionally, a progress bar found inside that pack by path. Load first releases whatever an
 * earlier load held and then owns the new pack. The bar pointer points into the pack's tree, so
 * Release clears both together.
 */
#include "gui/LoaderScreen.h"

#include <tinyxml.h>

#include "core/CStore.h"
#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"
#include "core/XmlAttributes.h"
#include "game/CGUIPack.h"
#include "gui/CGUIProgressBar.h"
#include "scene/CGameObjectCollectVisitor.h"
#include "scene/GameObjectTypes.h"

LoaderScreen::LoaderScreen() = default;

LoaderScreen::~LoaderScreen()
{
    Release();
}

void LoaderScreen::Release()
{
    // The bar pointer is cleared before the pack goes, since the bar lives in the pack's tree.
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
    // A pack that fails to load or has no root ends the load with nothing kept. An empty pack name
    // gets a report of its own.
    if (!pack->LoadGUIPackXml(GUI + "/" + packName) || pack->GetRoot() == nullptr) {
        if (packName.empty())
            ReportMistake(XmlPlace(element), screen + " without guipack", "skipped");
        else
            CPack::ReportNotLoaded(element, "guipack \"" + packName + "\" of " + screen, GUI, packName);
        return false;
    }
    m_pack = std::move(pack);

    // The part before the first slash is dropped, and the rest is searched from the pack's root,
    // so "desktop/panel/bar" searches "panel/bar". A path with no slash is never searched.
    const size_t slash = barPath.find('/');
    if (slash != std::string::npos) {
        CGameObject* found = m_pack->GetRoot()->FindObjectByPath(barPath.substr(slash + 1));
        // Only an object of the progress bar class is taken. Another kind at that path counts as
        // not found.
        if (found != nullptr && found->IsKindOf(ClassMask::ProgressBar))
            m_progressBar = static_cast<CGUIProgressBar*>(found);
    }
    // A bar that is not found is reported, but the load still succeeds.
    if (!barPath.empty() && m_progressBar == nullptr)
        ReportMistake(XmlPlace(element),
            "progressbar \"" + barPath + "\" of " + screen + " names no <PROGRESSBAR> of GUI pack \"" + packName + "\""
                + (slash == std::string::npos ? ": its path starts with the desktop's name" : "") + "; "
                + ProgressBarsOf(m_pack->GetRoot()),
            "the screen shown without progress");
    return true;
}

// Lists every progress bar under the root by its path for the report, or says that there is none.
std::string LoaderScreen::ProgressBarsOf(CGameObject* root)
{
    std::string bars;
    for (CGameObject* object : CGameObjectCollectVisitor::Collect(root))
        if (object->IsKindOf(ClassMask::ProgressBar))
            bars += (bars.empty() ? "" : ", ") + ("\"" + object->GetObjectPath() + "\"");
    return bars.empty() ? "the pack has no <PROGRESSBAR>" : "the pack's bars: " + bars;
}
