/*
 * Gives a text control different looks for the disabled, pressed, hovered and normal states. The
 * constructor adds three material properties and a pressed text colour to the property list, and
 * routes each material change to the game object's OnMaterialChanged. Mouse and enable handlers
 * update the pressed flag or recompute the state, then pass the event on to the text control.
 * UpdateState makes the final choice.
 */
#include "gui/CGUIButton.h"

#include "gui/CGUIMan.h"
#include "render/CMaterial.h"
#include "scene/GameObjectTypes.h"

namespace {
// Converts the game object's handler to the callback type that material properties take.
constexpr auto kMaterialChanged = static_cast<CMaterialProperty::MaterialChangedCallback>(
    &CGameObject::OnMaterialChanged);
} // namespace

CGUIButton::CGUIButton(const std::string& name)
    : CGUITextControl(name),
      m_disabled("disabled", new CMaterial(), this, nullptr, kMaterialChanged),
      m_hover("hover", new CMaterial(), this, nullptr, kMaterialChanged),
      m_pressedMaterial("pressed", new CMaterial(), this, nullptr, kMaterialChanged),
      m_textColorPressed("text_color_pressed", Color(0, 0, 0, 255), Color(0, 0, 0, 255))
{
    SetType(TypeIdButton, ClassMask::Button);
    CProperty* const properties[] = {&m_disabled, &m_hover, &m_pressedMaterial, &m_textColorPressed};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    // Buttons made in code centre their text; the property's default stays
    // middle left for buttons read from XML.
    m_alignment.Set(CFont::CenterMiddle);
}

CGUIButton::~CGUIButton()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUIButton::GetTypeName() const
{
    return GameObjectTypeName::Button;
}

void CGUIButton::Refresh()
{
    CGUITextControl::Refresh();
    if (!IsEnabled())
        UpdateState();
}

CMaterialProperty* CGUIButton::GetMaterialProperty(i32 state)
{
    switch (state) {
    case 1:
        return &m_disabled;
    case 2:
        return &m_hover;
    case 3:
        return &m_pressedMaterial;
    default:
        return &GetDefaultMaterialProperty();
    }
}

void CGUIButton::UpdateState()
{
    // Disabled is checked first, so a disabled button held down still shows its disabled look;
    // pressed comes before hover.
    if (!IsEnabled()) {
        SetCurrentMaterialProperty(&m_disabled);
        m_currentTextColor = &m_textColorDisabled;
    } else if (m_pressed) {
        SetCurrentMaterialProperty(&m_pressedMaterial);
        m_currentTextColor = &m_textColorPressed;
    } else {
        // With no GUI manager, nothing counts as hovered and the default material is used.
        const bool hovered = g_pGUIMan != nullptr && g_pGUIMan->GetHovered() == this;
        SetCurrentMaterialProperty(hovered ? &m_hover : &GetDefaultMaterialProperty());
        m_currentTextColor = &m_textColor;
    }
}

void CGUIButton::SetPressed(bool pressed)
{
    m_pressed = pressed;
    UpdateState();
}

void CGUIButton::SetEnabled(CProperty* property, bool value)
{
    CGUITextControl::SetEnabled(property, value);
    UpdateState();
}

bool CGUIButton::OnMouseDown(u32 button)
{
    // Only button 1 changes the pressed look; other buttons pass through unchanged.
    if (button == 1)
        SetPressed(true);
    return CGUITextControl::OnMouseDown(button);
}

bool CGUIButton::OnMouseUp(u32 button)
{
    if (button == 1)
        SetPressed(false);
    return CGUITextControl::OnMouseUp(button);
}

bool CGUIButton::OnMouseEnter()
{
    UpdateState();
    return CGUITextControl::OnMouseEnter();
}

bool CGUIButton::OnMouseLeave()
{
    // Leaving clears the pressed flag, so dragging off a held button drops its pressed look before
    // the release.
    SetPressed(false);
    return CGUITextControl::OnMouseLeave();
}
