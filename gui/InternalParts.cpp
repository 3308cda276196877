#include "gui/InternalParts.h"

#include <tinyxml.h>

#include "gui/CGUIControl.h"

InternalLoadResult LoadInternalParts(TiXmlElement* element, const InternalPartList& parts)
{
    TiXmlElement* internal = element != nullptr ? element->FirstChildElement("INTERNAL") : nullptr;
    if (internal == nullptr)
        return InternalLoadResult::Missing;
    bool allLoaded = true;
    for (TiXmlElement* child = internal->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* attribute = child->Attribute("name");
        const std::string name = attribute != nullptr ? attribute : "";
        for (const InternalPart& part : parts) {
            if (part.object != nullptr && name == part.name && !part.object->LoadXml(child))
                allLoaded = false;
        }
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
