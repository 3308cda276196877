#include "scene/CLocation.h"

#include <tinyxml.h>

#include "render/CFont.h"
#include "render/CFontMan.h"
#include "scene/GameObjectTypes.h"

CLocation::CLocation(const std::string& name)
    : CGameObject(name),
      m_onInit("on_init", "", ""),
      m_onLoad("on_load", "", ""),
      m_onSetCurrent("on_setcurrent", "", ""),
      m_onEnter("on_enter", "", ""),
      m_onEscape("on_escape", "", ""),
      m_hintTextColor("hint_text_color", Color(0, 0, 0, 255), Color(0, 0, 0, 255)),
      m_hintBackColor("hint_back_color", Color(0, 0, 0, 0), Color(0, 0, 0, 0)),
      m_hintFontId("hint_font_id", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CLocation::OnHintFontIdSet))
{
    SetType(TypeIdLocation, ClassMask::Location);
    CProperty* const properties[] = {&m_onInit, &m_onLoad, &m_onSetCurrent, &m_onEnter, &m_onEscape, &m_hintTextColor,
        &m_hintBackColor, &m_hintFontId};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

CLocation::~CLocation()
{
    DoDeInit();
    m_properties.Clear();
    if (m_hintFont != nullptr)
        m_hintFont->Release();
    m_hintFont = nullptr;
}

const std::string& CLocation::GetTypeName() const
{
    return GameObjectTypeName::Location;
}

bool CLocation::HitTest(const Vector2& /*point*/)
{
    return false;
}

void CLocation::HoldHintFont(const std::string& id)
{
    if (m_hintFont != nullptr)
        m_hintFont->Release();
    m_hintFont = nullptr;
    if (g_pFontMan != nullptr && !id.empty())
        m_hintFont = g_pFontMan->AcquireFont(id);
}

void CLocation::Refresh()
{
    CGameObject::Refresh();
    HoldHintFont(m_hintFontId.Get());
}

void CLocation::OnHintFontIdSet(CProperty* /*property*/, const std::string& id)
{
    HoldHintFont(id);
    m_hintFontId.SetValue(m_hintFont != nullptr ? m_hintFont->GetID() : std::string());
}

bool CLocation::LoadXml(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (child->ValueStr() != GameObjectTypeName::Layer)
            return false;
    }
    return CGameObject::LoadXml(element);
}
