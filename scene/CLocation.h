#pragma once
#include "core/CStringProperty.h"
#include "render/CHintStyle.h"
#include "scene/CGameObject.h"

// The root of one scene: its children are layers, and it is never hit
// itself. It carries the handlers the level manager runs as it is
// initialised, loaded, made current, entered and escaped, and the colours
// and font of its hover hint. It holds one reference to the hint font.
class CLocation : public CGameObject {
public:
    explicit CLocation(const std::string& name);
    ~CLocation() override;

    const std::string& GetTypeName() const override;
    bool HitTest(const Vector2& point) override;
    // The base refresh, then the hint font is acquired again by its ID.
    void Refresh() override;
    // Refuses an element with any child other than "LAYER".
    bool LoadXml(TiXmlElement* element) override;

    const std::string& GetOnInit() const { return m_onInit.Get(); }
    const std::string& GetOnLoad() const { return m_onLoad.Get(); }
    const std::string& GetOnSetCurrent() const { return m_onSetCurrent.Get(); }
    const std::string& GetOnEnter() const { return m_onEnter.Get(); }
    const std::string& GetOnEscape() const { return m_onEscape.Get(); }
    // The hint's colours and font (`hint_text_color`, `hint_back_color`,
    // `hint_font_id`).
    CHintStyle& GetHintStyle() { return m_hintStyle; }
    const CHintStyle& GetHintStyle() const { return m_hintStyle; }

private:
    CStringProperty m_onInit;
    CStringProperty m_onLoad;
    CStringProperty m_onSetCurrent;
    CStringProperty m_onEnter;
    CStringProperty m_onEscape;
    CHintStyle m_hintStyle;
};
