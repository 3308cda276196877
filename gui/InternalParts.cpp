#include "gui/InternalParts.h"

#include <tinyxml.h>

#include "core/ReportMistake.h"
#include "gui/CGUIControl.h"

namespace {
// The parts' names as a line gives them ("btnleft, btnright, btnslider").
std::string PartNames(const InternalPartList& parts)
{
    std::string names;
    for (const InternalPart& part : parts)
        names += (names.empty() ? "" : ", ") + std::string(part.name);
    return names;
}
} // namespace

InternalLoadResult LoadInternalParts(TiXmlElement* element, const InternalPartList& parts)
{
    TiXmlElement* internal = element != nullptr ? element->FirstChildElement("INTERNAL") : nullptr;
    // The control does not load without it, and is left out of its parent.
    if (internal == nullptr) {
        if (element != nullptr)
            ReportMistake(XmlPlace(element),
                XmlElementWithName(element) + " without <INTERNAL>, which holds its parts " + PartNames(parts),
                "skipped");
        return InternalLoadResult::Missing;
    }
    bool allLoaded = true;
    for (TiXmlElement* child = internal->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* attribute = child->Attribute("name");
        const std::string name = attribute != nullptr ? attribute : "";
        bool named = false;
        for (const InternalPart& part : parts) {
            if (name != part.name)
                continue;
            named = true;
            if (part.object != nullptr && !part.object->LoadXml(child))
                allLoaded = false;
        }
        // A misspelt part leaves the part it meant as the control made it.
        if (!named)
            ReportMistake(XmlPlace(child),
                XmlElementWithName(child) + " in the <INTERNAL> of " + XmlElementWithName(element)
                    + " names no part of it, which are " + PartNames(parts),
                "skipped");
    }
    return allLoaded ? InternalLoadResult::Loaded : InternalLoadResult::Failed;
}

bool SaveInternalParts(CStream* stream, const InternalPartList& parts)
{
    for (const InternalPart& part : parts) {
        if (part.object == nullptr || !part.object->Serialize(stream))
            return false;
    }
    return true;
}

bool LoadInternalPartRecords(CStream* stream, const InternalPartList& parts)
{
    for (const InternalPart& part : parts) {
        if (part.object == nullptr || !part.object->Deserialize(stream))
            return false;
    }
    return true;
}
