#pragma once
#include <string>

#include "core/CColorProperty.h"
#include "core/CPropertySet.h"
#include "core/CStringProperty.h"
#include "core/IPropertyEventHandler.h"

class CFont;
class TiXmlElement;

// A named look for text controls: a font and a colour. The style holds one
// reference to the font its `font` property names.
class CTextStyle : public IPropertyEventHandler {
public:
    CTextStyle();
    ~CTextStyle() override;

    CTextStyle(const CTextStyle&) = delete;
    CTextStyle& operator=(const CTextStyle&) = delete;

    // Reads the properties from the element's attributes and takes the font
    // they name. Always true.
    bool LoadXml(TiXmlElement* element);
    // Holds the font (or none) and stores its ID in `font` without running
    // the property's setter.
    void SetFont(CFont* font);

    const std::string& GetName() const { return m_name.Get(); }
    const std::string& GetFontId() const { return m_font.Get(); }
    const Color& GetColor() const { return m_color.Get(); }
    CFont* GetFont() const { return m_heldFont; }
    CPropertySet& GetProperties() { return m_properties; }

private:
    void OnNameSet(CProperty* property, const std::string& value);
    void OnFontSet(CProperty* property, const std::string& value);
    // Acquires the font of the ID and holds it; the acquisition's own
    // reference is given back.
    void HoldFontById(const std::string& id);

    CPropertySet m_properties;
    CStringProperty m_name;
    CStringProperty m_font;
    CColorProperty m_color;
    CFont* m_heldFont = nullptr;
};
