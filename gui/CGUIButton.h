#pragma once
#include <string>

#include "core/CColorProperty.h"
#include "core/CMaterialProperty.h"
#include "gui/CGUITextControl.h"

// A text control whose material and text colour follow its state:
// disabled, pressed, hovered (the GUI manager's hovered object) or normal.
// The state decides the look only; every input event still reaches the
// game object's handlers.
class CGUIButton : public CGUITextControl {
public:
    explicit CGUIButton(const std::string& name);
    ~CGUIButton() override;

    const std::string& GetTypeName() const override;
    // The text control's refresh; a button read disabled (from XML or a
    // saved record, which run no setter) then shows its disabled look.
    void Refresh() override;
    // 1 disabled, 2 hover, 3 pressed, anything else the default material.
    CMaterialProperty* GetMaterialProperty(i32 state) override;
    void SetEnabled(CProperty* property, bool value) override;

    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    // Chooses the current material and text colour from the state.
    void UpdateState();
    void SetPressed(bool pressed);
    bool IsPressed() const { return m_pressed; }

    CColorProperty& GetTextColorPressedProperty() { return m_textColorPressed; }

protected:
    CMaterialProperty m_disabled;
    CMaterialProperty m_hover;
    CMaterialProperty m_pressedMaterial;
    CColorProperty m_textColorPressed;
    bool m_pressed = false;
};
