/*
 * Sets up the check box's `checked` property, whose setter stores the value and copies it into the
 * button's pressed flag, so the pressed look shows the checked state.
 */
#include "gui/CGUICheckBox.h"

#include "scene/GameObjectTypes.h"

CGUICheckBox::CGUICheckBox(const std::string& name)
    : CGUIButton(name),
      m_checked("checked", false, false, this, nullptr, static_cast<CBoolProperty::Setter>(&CGUICheckBox::SetChecked))
{
    SetType(TypeIdCheckBox, ClassMask::CheckBox);
    m_properties.AddProperty(&m_checked);
}

CGUICheckBox::~CGUICheckBox()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUICheckBox::GetTypeName() const
{
    return GameObjectTypeName::CheckBox;
}

void CGUICheckBox::SetChecked(CProperty* /*property*/, bool value)
{
    // The value is stored first, so `IsChecked` and the pressed flag agree after every call.
    m_checked.SetValue(value);
    m_pressed = value;
}
