#pragma once
#include "core/CColorProperty.h"
#include "core/CStringProperty.h"
#include "scene/CGameObject.h"

class CFont;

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

    CFont* GetHintFont() const { return m_hintFont; }
    const std::string& GetOnInit() const { return m_onInit.Get(); }
    const std::string& GetOnLoad() const { return m_onLoad.Get(); }
    const std::string& GetOnSetCurrent() const { return m_onSetCurrent.Get(); }
    const std::string& GetOnEnter() const { return m_onEnter.Get(); }
    const std::string& GetOnEscape() const { return m_onEscape.Get(); }
    const Color& GetHintTextColor() const { return m_hintTextColor.Get(); }
    const Color& GetHintBackColor() const { return m_hintBackColor.Get(); }
    CStringProperty& GetHintFontIdProperty() { return m_hintFontId; }
    CColorProperty& GetHintTextColorProperty() { return m_hintTextColor; }
    CColorProperty& GetHintBackColorProperty() { return m_hintBackColor; }

private:
    void OnHintFontIdSet(CProperty* property, const std::string& id);
    // Gives back the held font, then holds the font of the ID (or none).
    void HoldHintFont(const std::string& id);

    CStringProperty m_onInit;
    CStringProperty m_onLoad;
    CStringProperty m_onSetCurrent;
    CStringProperty m_onEnter;
    CStringProperty m_onEscape;
    CColorProperty m_hintTextColor;
    CColorProperty m_hintBackColor;
    CStringProperty m_hintFontId;
    CFont* m_hintFont = nullptr;
};
