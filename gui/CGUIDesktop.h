#pragma once
#include <string>

#include "core/CColorProperty.h"
#include "core/CStringProperty.h"
#include "gui/CFontHolder.h"
#include "gui/CGUIWindow.h"

// The root window of every GUI pack. It does not clip, carries the pack's
// handlers (run by the pack as their text stands) and the colours and font
// of the hover hint that the GUI manager draws while its pack is on top.
class CGUIDesktop : public CGUIWindow {
public:
    explicit CGUIDesktop(const std::string& name);
    ~CGUIDesktop() override;

    const std::string& GetTypeName() const override;
    // The base refresh, then the hint font is held again by its ID.
    void Refresh() override;
    // The game object's render step, without clipping.
    void Render() override;
    // Setter of `hint_font_id`: holds the font of the new ID and keeps its
    // ID, or "" when the font manager lacks it.
    void SetHintFontId(CProperty* property, const std::string& id);

    CFont* GetHintFont() const { return m_hintFont.Get(); }
    const Color& GetHintTextColor() const { return m_hintTextColor.Get(); }
    const Color& GetHintBackColor() const { return m_hintBackColor.Get(); }
    const std::string& GetOnInit() const { return m_onInit.Get(); }
    const std::string& GetOnLoad() const { return m_onLoad.Get(); }
    const std::string& GetOnEnter() const { return m_onEnter.Get(); }
    const std::string& GetOnEscape() const { return m_onEscape.Get(); }
    CStringProperty& GetHintFontIdProperty() { return m_hintFontId; }
    CColorProperty& GetHintTextColorProperty() { return m_hintTextColor; }
    CColorProperty& GetHintBackColorProperty() { return m_hintBackColor; }

private:
    CStringProperty m_onInit;
    CStringProperty m_onLoad;
    CStringProperty m_onEnter;
    CStringProperty m_onEscape;
    CColorProperty m_hintTextColor;
    CColorProperty m_hintBackColor;
    CStringProperty m_hintFontId;
    CFontHolder m_hintFont;
};
