/*
 * Base behaviour shared by every typed property: its name, the parent link that builds the
 * qualified name, the accumulated type flag bits, and the callback into the owner.
 */
#include "core/CProperty.h"

#include <functional>

CProperty::CProperty(const std::string& name, IPropertyEventHandler* owner, ChangedCallback changed)
    : m_name(name),
      m_owner(owner),
      m_changed(changed)
{
}

CProperty::CProperty(const CProperty& other) = default;

CProperty& CProperty::operator=(const CProperty& other) = default;

CProperty::~CProperty() = default;

void CProperty::CopyFrom(const CProperty* /*source*/) {}

void CProperty::LoadXml(TiXmlElement* /*element*/) {}

void CProperty::SaveXml(TiXmlElement* /*element*/) {}

void CProperty::SetParent(CProperty* parent)
{
    m_parent = parent;
    // The qualified name uses '_' and is the name XML attributes are looked up by, so it is
    // refreshed each time the parent changes.
    m_qualifiedName = GetFullName('_');
}

std::string CProperty::GetFullName(char separator) const
{
    std::string name = m_name;
    for (const CProperty* parent = m_parent; parent != nullptr; parent = parent->m_parent)
        name = parent->m_name + separator + name;
    return name;
}

void CProperty::SetTypeCode(u32 code)
{
    m_typeCode = code;
    // Bits accumulate across calls: TypeMaterial (9) adds 0x200, while m_typeCode keeps only the
    // last code set.
    m_typeFlags |= 1u << code;
}

void CProperty::CallChanged()
{
    // A pointer to member, called on the owner with this property as its argument.
    if (m_changed != nullptr && m_owner != nullptr)
        std::invoke(m_changed, m_owner, this);
}
