#pragma once
#include <string>

#include "core/CStringProperty.h"
#include "gui/CGUIWindow.h"
#include "render/CHintStyle.h"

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

    // The hint's colours and font (`hint_text_color`, `hint_back_color`,
    // `hint_font_id`).
    CHintStyle& GetHintStyle() { return m_hintStyle; }
    const CHintStyle& GetHintStyle() const { return m_hintStyle; }
    const std::string& GetOnInit() const { return m_onInit.Get(); }
    const std::string& GetOnLoad() const { return m_onLoad.Get(); }
    const std::string& GetOnEnter() const { return m_onEnter.Get(); }
    const std::string& GetOnEscape() const { return m_onEscape.Get(); }

private:
    CStringProperty m_onInit;
    CStringProperty m_onLoad;
    CStringProperty m_onEnter;
    CStringProperty m_onEscape;
    CHintStyle m_hintStyle;
};
