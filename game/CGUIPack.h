#pragma once
#include <string>

#include "game/CPack.h"

// A GUI screen loaded from a folder under "GUI": its "gui.xml" holds the
// GUI element, whose first child is the root desktop, and the SCRIPTS list.
class CGUIPack : public CPack {
public:
    CGUIPack() = default;
    ~CGUIPack() override;

    // Loads "gui.xml" of the folder and the scripts' texts.
    bool LoadGUIPackXml(const std::string& folder);
    // The root desktop from the first child of the first GUI element (only
    // when that child is a desktop that loads) and the script list from the
    // first SCRIPTS element.
    bool ParseGUIPack(TiXmlElement* root);

protected:
    i32 GetRootTypeId() const override;
    bool ParsePack(TiXmlElement* root) override { return ParseGUIPack(root); }

private:
    // A desktop named unlike the pack's folder (paths through the folder's
    // name find nothing) is told on standard error.
    void ReportNameUnlikeFolder(const TiXmlElement* desktop) const;
};
