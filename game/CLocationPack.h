#pragma once
#include <string>

#include "game/CPack.h"

class CLocation;

// A location loaded from a folder under "Locations": its "location.xml"
// holds the root LOCATION and the SCRIPTS list.
class CLocationPack : public CPack {
public:
    CLocationPack() = default;
    ~CLocationPack() override;

    // Loads "location.xml" of the folder and the scripts' texts.
    bool LoadLocationPackXml(const std::string& folder);
    // Builds the root location from the first LOCATION element and the
    // script list from the first SCRIPTS element.
    bool ParseLocationPack(TiXmlElement* root);
    // Runs the location's on_setcurrent; the script manager's result.
    bool RunOnSetCurrent();

    CLocation* GetLocation() const;

protected:
    i32 GetRootTypeId() const override;
    bool ParsePack(TiXmlElement* root) override { return ParseLocationPack(root); }

private:
    // The last part of the folder LoadLocationPackXml reads, which the
    // location's name should match; "" when parsed without a folder.
    std::string m_folderName;
};
