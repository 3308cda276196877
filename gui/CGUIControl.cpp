/*
 * Gives every GUI control its type tag and an `enabled` property, which is registered on
 * construction and cleared from the list on destruction.
 */
#include "gui/CGUIControl.h"

#include "scene/GameObjectTypes.h"

CGUIControl::CGUIControl(const std::string& name) : CSprite(name), m_enabled("enabled", true, true, this)
{
    SetType(TypeIdControl, ClassMask::Control);
    m_properties.AddProperty(&m_enabled);
}

CGUIControl::~CGUIControl()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUIControl::GetTypeName() const
{
    return GameObjectTypeName::Control;
}
