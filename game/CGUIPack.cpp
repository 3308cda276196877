/*
 * Loads a GUI pack from a folder's gui.xml and builds its root desktop, telling the author of each
 * mistake in the file. LoadGUIPackXml passes the folder to the shared pack loader. ParseGUIPack,
 * which the ParsePack override also calls, turns the first element under GUI into the root and
 * reads the SCRIPTS list. Only a desktop that loads becomes the root. The pack's name is then
 * checked against its folder.
 */
#include "game/CGUIPack.h"

#include <memory>
#include <tinyxml.h>

#include "core/ReportMistake.h"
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
    return LoadPackXml(folder, "/gui.xml", "GUI pack");
}

void CGUIPack::ReportNameUnlikeFolder(const TiXmlElement* desktop) const
{
    // The file is "GUI/<folder>/gui.xml".
    const std::string& file = GetFile();
    // Example: "GUI/menu/gui.xml" gives end at the last slash and start at the slash before it, so
    // folder is "menu". The end > 0 test keeps end - 1 from wrapping when the only slash is the
    // first character.
    const size_t end = file.rfind('/');
    const size_t start = end != std::string::npos && end > 0 ? file.rfind('/', end - 1) : std::string::npos;
    // A path with fewer than two slashes has no folder to compare, and nothing is told.
    if (start == std::string::npos)
        return;
    const std::string folder = file.substr(start + 1, end - start - 1);
    if (GetName() != folder)
        ReportMistake(XmlPlace(desktop),
            "<" + desktop->ValueStr() + "> \"" + GetName() + "\" is named unlike its folder \"" + folder
                + "\": paths to its controls start with \"" + GetName() + "/\"",
            "kept as \"" + GetName() + "\"");
}

bool CGUIPack::ParseGUIPack(TiXmlElement* root)
{
    if (root == nullptr)
        return false;
    TiXmlElement* gui = root->FirstChildElement("GUI");
    TiXmlElement* first = gui ? gui->FirstChildElement() : nullptr;
    if (gui == nullptr)
        ReportMistake(XmlPlace(root), "no <GUI> in <" + root->ValueStr() + ">, which holds " + XmlChildTags(root),
            "GUI pack not loaded");
    else if (first == nullptr)
        ReportMistake(XmlPlace(gui), "<GUI> holds no <DESKTOP>", "GUI pack not loaded");
    if (first != nullptr) {
        // The old root is cleared before the attempt, so a desktop that fails leaves the pack
        // without a root and the call returns false.
        SetRoot(nullptr);
        std::unique_ptr<CGameObject> desktop = CreateGameObjectByTag(first->ValueStr());
        // A desktop whose LoadXml fails is destroyed here by the unique_ptr, and this branch
        // reports nothing for it.
        if (desktop && desktop->GetTypeId() == TypeIdDesktop && desktop->LoadXml(first)) {
            desktop->ResolveReferences();
            // The pack takes ownership of the desktop.
            SetRoot(desktop.release());
            ReportNameUnlikeFolder(first);
        } else if (!desktop || desktop->GetTypeId() != TypeIdDesktop) {
            ReportMistake(XmlPlace(first), XmlElementWithName(first) + " in <GUI> is not a <DESKTOP>",
                "GUI pack not loaded");
        }
    }
    // The scripts are read even when no desktop loaded; the result depends only on the root.
    ReadScriptList(root->FirstChildElement("SCRIPTS"));
    return GetRoot() != nullptr;
}
