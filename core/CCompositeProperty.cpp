/*
 * A property that owns a child CPropertySet and passes XML, stream, clear, reset and modified
 * queries on to it. Children are deleted with the composite. FindPropertyByPath walks nested
 * composites by splitting a path on '/' and looking up each piece in the current child set.
 */
#include "core/CCompositeProperty.h"

#include <vector>

#include "core/CPropertySet.h"
#include "core/Utils.h"

CCompositeProperty::CCompositeProperty(const std::string& name, IPropertyEventHandler* owner, ChangedCallback changed)
    : CProperty(name, owner, changed),
      m_children(std::make_unique<CPropertySet>(this))
{
    // This type code is what FindPropertyByPath checks before it descends into a child.
    SetTypeCode(TypeComposite);
}

CCompositeProperty::~CCompositeProperty()
{
    DeleteChildren();
}

void CCompositeProperty::DeleteChildren()
{
    // Copy the list first: emptying the set is what lets us delete safely.
    const std::vector<CProperty*> children = m_children->GetProperties();
    m_children->Clear();
    for (CProperty* child : children)
        delete child;
}

// Copying does nothing here: the children keep their own values.
void CCompositeProperty::CopyFrom(const CProperty* /*source*/) {}

void CCompositeProperty::LoadXml(TiXmlElement* element)
{
    m_children->LoadXml(element);
}

void CCompositeProperty::SaveXml(TiXmlElement* element)
{
    m_children->SaveXml(element);
}

// True as soon as any child is modified; a composite with no children is never modified.
bool CCompositeProperty::IsModified() const
{
    for (const CProperty* child : m_children->GetProperties()) {
        if (child->IsModified())
            return true;
    }
    return false;
}

void CCompositeProperty::Clear()
{
    // Each child clears itself; the set keeps all its members, unlike DeleteChildren.
    for (CProperty* child : m_children->GetProperties())
        child->Clear();
}

void CCompositeProperty::Reset()
{
    for (CProperty* child : m_children->GetProperties())
        child->Reset();
}

bool CCompositeProperty::Save(CStream* stream)
{
    // The whole child set is written as one unit; Load must read it back through the same set to
    // match.
    return m_children->Serialize(stream);
}

bool CCompositeProperty::Load(CStream* stream)
{
    return m_children->Deserialize(stream);
}

CProperty* CCompositeProperty::FindPropertyByPath(const std::string& path) const
{
    std::vector<std::string> pieces;
    SplitString(path, '/', pieces);
    if (pieces.empty())
        return nullptr;
    const CPropertySet* set = m_children.get();
    CProperty* found = nullptr;
    // For "a/b": piece 0 finds a, and since more pieces follow, a must be a composite, whose
    // children become the set for b. The last piece's match is returned whatever its type.
    for (size_t i = 0; i < pieces.size(); ++i) {
        found = set->FindProperty(pieces[i]);
        if (found == nullptr)
            return nullptr;
        if (i + 1 < pieces.size()) {
            if (found->GetTypeCode() != TypeComposite)
                return nullptr;
            set = static_cast<CCompositeProperty*>(found)->GetChildren();
        }
    }
    return found;
}
