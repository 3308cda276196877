/*
 * Scene root object. It adds five script-handler properties and the hint style's own properties to
 * its property set, refuses XML whose children are not layers, and is never hit itself. Refresh
 * runs the base refresh and then refreshes the hint style.
 */
#include "scene/CLocation.h"

#include <tinyxml.h>

#include "core/ReportMistake.h"
#include "scene/GameObjectTypes.h"

CLocation::CLocation(const std::string& name)
    : CGameObject(name),
      m_onInit("on_init", "", ""),
      m_onLoad("on_load", "", ""),
      m_onSetCurrent("on_setcurrent", "", ""),
      m_onEnter("on_enter", "", ""),
      m_onEscape("on_escape", "", "")
{
    SetType(TypeIdLocation, ClassMask::Location);
    CProperty* const properties[] = {&m_onInit, &m_onLoad, &m_onSetCurrent, &m_onEnter, &m_onEscape};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    m_hintStyle.AddProperties(m_properties);
}

CLocation::~CLocation()
{
    DoDeInit();
    // The set is emptied because this class added properties to it, and the set touches its
    // properties when it is destroyed.
    m_properties.Clear();
}

const std::string& CLocation::GetTypeName() const
{
    return GameObjectTypeName::Location;
}

bool CLocation::HitTest(const Vector2& /*point*/)
{
    return false;
}

void CLocation::Refresh()
{
    CGameObject::Refresh();
    m_hintStyle.Refresh();
}

bool CLocation::LoadXml(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    // Every child element is checked before anything is loaded, so a rejected element leaves the
    // location without any of its content.
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (child->ValueStr() != GameObjectTypeName::Layer) {
            ReportMistake(XmlPlace(child), "<" + child->ValueStr() + "> in <LOCATION>, where only <LAYER> may stand",
                "location not loaded");
            return false;
        }
    }
    return CGameObject::LoadXml(element);
}
