#pragma once
// Where a value set on an object, or an object added, comes from, for the
// line that tells of a mistake in it (ReportMistake). This floor knows the
// XML element being read (CXmlPlaceScope); the script line running and the
// saved game being read are known higher up, by the managers that run
// them, which register a provider of each here.
#include <string>

class CMistakePlace {
public:
    // Answers "" when it has no place to give.
    using Provider = std::string (*)();

    static void SetScriptLineProvider(Provider provider);
    static void SetLoadingSaveProvider(Provider provider);

    // Where a value set on an object comes from: the XML element being
    // read, else the script line that set it, else "".
    static std::string OfValue();
    // Where an object added outside any XML file comes from: the saved game
    // being read, else the script line that added it, else "".
    static std::string OfAddedObject();

private:
    static Provider s_scriptLine;
    static Provider s_loadingSave;
};
