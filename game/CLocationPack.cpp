/*
 * Loads a location from a folder's location.xml and runs its on_setcurrent handler.
 * LoadLocationPackXml records the folder's last path part before reading the pack, and
 * ParseLocationPack compares the loaded location's name with it. The root LOCATION is built
 * through the object factory, and its references are resolved before it becomes the root.
 */
#include "game/CLocationPack.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <tinyxml.h>

#include "core/ReportMistake.h"
#include "scene/CLocation.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"

namespace {
// Folders are found in any case, so "HALL" is the folder of "hall".
bool SameFolderName(const std::string& a, const std::string& b)
{
    // The four-iterator std::equal returns false on unequal lengths, so "Hall" matches "hall" but
    // "hal" does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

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
    // A location is found by the name in its file: one named unlike its
    // folder is not found by the folder's name.
    const size_t slash = folder.find_last_of('/');
    // "Locations/hall" gives "hall"; a folder without a slash is kept whole.
    m_folderName = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return LoadPackXml(folder, "/location.xml", "location");
}

bool CLocationPack::ParseLocationPack(TiXmlElement* root)
{
    if (root == nullptr)
        return false;
    if (TiXmlElement* element = root->FirstChildElement("LOCATION")) {
        // The old root is dropped first, so a failed load returns false with no root left.
        SetRoot(nullptr);
        std::unique_ptr<CGameObject> location = CreateGameObjectByTag("LOCATION");
        if (location && location->LoadXml(element)) {
            location->ResolveReferences();
            const std::string& name = location->GetObjectName();
            // A name mismatch is only reported; the location is still kept.
            if (!m_folderName.empty() && !SameFolderName(name, m_folderName))
                ReportMistake(XmlPlace(element),
                    XmlElementWithName(element) + " is named unlike its folder \"" + m_folderName + "\"",
                    "loaded as \"" + name + "\"; \"" + m_folderName + "\" names no location");
            SetRoot(location.release());
        }
    } else {
        ReportMistake(XmlPlace(root), "no <LOCATION> in <" + root->ValueStr() + ">, which holds " + XmlChildTags(root),
            "location not loaded");
    }
    // Scripts are read even without a LOCATION, but the result depends only on the root.
    ReadScriptList(root->FirstChildElement("SCRIPTS"));
    return GetRoot() != nullptr;
}

bool CLocationPack::RunOnSetCurrent()
{
    return RunRootHandler("on_setcurrent");
}
