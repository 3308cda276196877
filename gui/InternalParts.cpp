#include "gui/InternalParts.h"

#include <string>
#include <tinyxml.h>
#include <vector>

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
    bool misspelt = false;
    std::vector<bool> described(parts.size(), false);
    for (TiXmlElement* child = internal->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* attribute = child->Attribute("name");
        const std::string name = attribute != nullptr ? attribute : "";
        bool named = false;
        for (size_t i = 0; i < parts.size(); ++i) {
            const InternalPart& part = parts[i];
            if (name != part.name)
                continue;
            named = true;
            described[i] = true;
            if (part.object == nullptr)
                continue;
            // An element of another kind does not load into the part, and
            // the control with it; the part is not read from it, so that
            // what the part would say of it does not hide the mistake.
            if (child->ValueStr() != part.object->GetTypeName()) {
                ReportMistake(XmlPlace(child),
                    XmlElementWithName(child) + " in the <INTERNAL> of " + XmlElementWithName(element) + " is not a <"
                        + part.object->GetTypeName() + ">, the kind of its part " + part.name,
                    XmlElementWithName(element) + " skipped");
                allLoaded = false;
            } else if (!part.object->LoadXml(child)) {
                allLoaded = false;
            }
        }
        // A misspelt part leaves the part it meant as the control made it.
        if (!named) {
            misspelt = true;
            ReportMistake(XmlPlace(child),
                XmlElementWithName(child) + " in the <INTERNAL> of " + XmlElementWithName(element)
                    + " names no part of it, which are " + PartNames(parts),
                "skipped");
        }
    }
    // An empty <INTERNAL/> takes every part as the control makes it (a
    // hidden scroll bar). One that describes some parts and leaves others
    // out, with no misspelt name told for them, most likely forgot them:
    // they keep the plain look, a white box or bar.
    std::string missing;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!described[i])
            missing += (missing.empty() ? "" : ", ") + std::string(parts[i].name);
    if (!missing.empty() && !misspelt && internal->FirstChildElement() != nullptr)
        ReportMistake(XmlPlace(internal),
            XmlElementWithName(element) + " without its part" + (missing.find(',') != std::string::npos ? "s " : " ")
                + missing + " in <INTERNAL>, which holds its parts " + PartNames(parts),
            "left plain, drawn white");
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
