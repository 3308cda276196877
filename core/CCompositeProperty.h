#pragma once
#include <memory>
#include <string>

#include "core/CProperty.h"

class CPropertySet;
class CStream;

// A property that groups other properties under one name. It owns its
// children: every property added to its child set is deleted with it. The
// children's XML attributes are named "<composite>_<child>".
class CCompositeProperty : public CProperty {
public:
    CCompositeProperty(const std::string& name, IPropertyEventHandler* owner = nullptr,
        ChangedCallback changed = nullptr);
    ~CCompositeProperty() override;

    CCompositeProperty(const CCompositeProperty&) = delete;
    CCompositeProperty& operator=(const CCompositeProperty&) = delete;

    void CopyFrom(const CProperty* source) override;
    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool IsModified() const override;
    void Clear() override;
    void Reset() override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // "a/b/c": a in the own children, b in a's children, and so on. Null for
    // an empty path, a missing piece, or a piece before the last that is not
    // a composite.
    CProperty* FindPropertyByPath(const std::string& path) const;

    CPropertySet* GetChildren() const { return m_children.get(); }

protected:
    // Deletes every property still in the child set and empties it.
    void DeleteChildren();

    std::unique_ptr<CPropertySet> m_children;
};
