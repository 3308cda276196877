/*
 * Keeps an ordered list of properties together with a map from name hash to property, and adds to
 * both in step. AddProperty links each property to the set's owner so that it gets its qualified
 * name. XML and stream calls walk the list in declaration order, so the indices in a stream record
 * match only while that order is unchanged.
 */
#include "core/CPropertySet.h"

#include <vector>

#include "core/CCompositeProperty.h"
#include "core/CProperty.h"
#include "core/CStream.h"
#include "core/Utils.h"

CPropertySet::CPropertySet(CProperty* owner) : m_owner(owner) {}

// The properties usually die before the set (they are members declared
// after it), so the set forgets them without touching them.
CPropertySet::~CPropertySet() = default;

void CPropertySet::AddProperty(CProperty* property)
{
    if (property == nullptr)
        return;
    const u32 key = NameHash(property->GetName());
    // Keyed by the hash alone, so a later property whose name hashes like an earlier one is
    // dropped too.
    if (m_index.count(key) != 0)
        return;
    m_properties.push_back(property);
    m_index[key] = property;
    // Gives the property its qualified name, such as "body_color" when the owner is "body"; a null
    // owner leaves the bare name.
    property->SetParent(m_owner);
}

CProperty* CPropertySet::FindProperty(const std::string& name) const
{
    const auto it = m_index.find(NameHash(name));
    return it != m_index.end() ? it->second : nullptr;
}

CProperty* CPropertySet::FindPropertyByPath(const std::string& path) const
{
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return FindProperty(path);
    CProperty* first = FindProperty(path.substr(0, slash));
    // Example: "material/color" finds "material", requires its composite flag, then looks up
    // "color" among its children.
    if (first == nullptr || !first->HasFlags(CProperty::FlagComposite))
        return nullptr;
    return static_cast<CCompositeProperty*>(first)->FindPropertyByPath(path.substr(slash + 1));
}

bool CPropertySet::CopyPropertyValue(const std::string& name, const CProperty* source)
{
    if (source == nullptr)
        return false;
    CProperty* property = FindProperty(name);
    if (property == nullptr)
        return false;
    property->CopyFrom(source);
    return true;
}

void CPropertySet::Clear()
{
    // Each property gets its bare name back before the set forgets it.
    for (CProperty* property : m_properties)
        property->SetParent(nullptr);
    m_properties.clear();
    m_index.clear();
}

void CPropertySet::LoadXml(TiXmlElement* element)
{
    for (CProperty* property : m_properties)
        property->LoadXml(element);
}

void CPropertySet::SaveXml(TiXmlElement* element)
{
    for (CProperty* property : m_properties)
        property->SaveXml(element);
}

bool CPropertySet::Save(CStream* stream)
{
    if (stream == nullptr)
        return false;
    // Gathered first because the count has to be written before the entries.
    std::vector<u32> modified;
    for (u32 i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i]->IsModified())
            modified.push_back(i);
    }
    if (!stream->WriteValue(static_cast<u32>(modified.size())))
        return false;
    for (const u32 index : modified) {
        if (!stream->WriteValue(index) || !m_properties[index]->Serialize(stream))
            return false;
    }
    return true;
}

bool CPropertySet::Load(CStream* stream)
{
    // Reset first, so every property absent from the record ends at its default, even when reading
    // fails.
    for (CProperty* property : m_properties)
        property->Reset();
    if (stream == nullptr)
        return false;
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 index = 0;
        // An index past the list fails the load; entries read before it stay loaded.
        if (!stream->ReadValue(index) || index >= m_properties.size())
            return false;
        if (!m_properties[index]->Deserialize(stream))
            return false;
    }
    return true;
}
