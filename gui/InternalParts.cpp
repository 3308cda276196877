#include "gui/InternalParts.h"

#include <tinyxml.h>

#include "scene/CGameObject.h"

InternalLoadResult LoadInternalParts(TiXmlElement* element, std::initializer_list<InternalPart> parts)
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

bool SaveInternalParts(CStream* stream, std::initializer_list<CGameObject*> parts)
{
    for (CGameObject* part : parts) {
        if (part == nullptr || !part->Serialize(stream))
            return false;
    }
    return true;
}

bool LoadInternalPartRecords(CStream* stream, std::initializer_list<CGameObject*> parts)
{
    for (CGameObject* part : parts) {
        if (part == nullptr || !part->Deserialize(stream))
            return false;
    }
    return true;
}
