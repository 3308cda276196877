#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/ISerializable.h"
#include "core/Types.h"

class CProperty;
class CStream;
class TiXmlElement;

// The ordered list of an object's properties with an index by name hash.
// The set never deletes its properties; whoever declared them frees them.
//
// Stream record: u32 count N, then N entries of (u32 index in declaration
// order, the property's own record). Only properties that differ from their
// default are written; every other property is at its default after reading.
class CPropertySet : public ISerializable {
public:
    // owner: the composite property whose children this set holds; null for
    // an object's top-level set.
    explicit CPropertySet(CProperty* owner = nullptr);
    ~CPropertySet() override;

    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    // Appends a property; null and a second property of the same name are
    // ignored (the first of a name wins). The property gets its qualified name.
    void AddProperty(CProperty* property);
    CProperty* FindProperty(const std::string& name) const;
    // "a/b/c" walks through composite properties.
    CProperty* FindPropertyByPath(const std::string& path) const;
    // CopyFrom on the named property; false when there is no source or no
    // property of that name.
    bool CopyPropertyValue(const std::string& name, const CProperty* source);
    // Drops every property (each gets its bare name back).
    void Clear();

    void LoadXml(TiXmlElement* element);
    void SaveXml(TiXmlElement* element);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    const std::vector<CProperty*>& GetProperties() const { return m_properties; }
    u32 GetCount() const { return static_cast<u32>(m_properties.size()); }
    CProperty* GetOwner() const { return m_owner; }

private:
    std::vector<CProperty*> m_properties;
    std::map<u32, CProperty*> m_index;
    CProperty* m_owner = nullptr;
};
