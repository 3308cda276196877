#include "gui/CGUIDesktop.h"

#include "render/CFont.h"
#include "scene/GameObjectTypes.h"

CGUIDesktop::CGUIDesktop(const std::string& name)
    : CGUIWindow(name),
      m_onInit("on_init", "", ""),
      m_onLoad("on_load", "", ""),
      m_onEnter("on_enter", "", ""),
      m_onEscape("on_escape", "", ""),
      m_hintTextColor("hint_text_color", Color(0, 0, 0, 255), Color(0, 0, 0, 255)),
      m_hintBackColor("hint_back_color", Color(0, 0, 0, 0), Color(0, 0, 0, 0)),
      m_hintFontId("hint_font_id", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CGUIDesktop::SetHintFontId))
{
    SetType(TypeIdDesktop, ClassMask::Desktop);
    CProperty* const properties[] = {&m_onInit, &m_onLoad, &m_onEnter, &m_onEscape, &m_hintTextColor, &m_hintBackColor,
        &m_hintFontId};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

CGUIDesktop::~CGUIDesktop()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUIDesktop::GetTypeName() const
{
    return GameObjectTypeName::Desktop;
}

void CGUIDesktop::Refresh()
{
    CGUIWindow::Refresh();
    m_hintFont.Acquire(m_hintFontId.Get());
}

void CGUIDesktop::Render()
{
    CGameObject::Render();
}

void CGUIDesktop::SetHintFontId(CProperty* /*property*/, const std::string& id)
{
    m_hintFont.Acquire(id);
    m_hintFontId.SetValue(m_hintFont.Get() != nullptr ? m_hintFont.Get()->GetID() : std::string());
}
