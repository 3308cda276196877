/*
 * Registers the desktop's four handler strings and the hint style's properties on the window's
 * property list. Refresh also renews the hint style, and rendering uses the plain game object step
 * instead of the window's.
 */
#include "gui/CGUIDesktop.h"

#include "scene/GameObjectTypes.h"

CGUIDesktop::CGUIDesktop(const std::string& name)
    : CGUIWindow(name),
      m_onInit("on_init", "", ""),
      m_onLoad("on_load", "", ""),
      m_onEnter("on_enter", "", ""),
      m_onEscape("on_escape", "", "")
{
    SetType(TypeIdDesktop, ClassMask::Desktop);
    CProperty* const properties[] = {&m_onInit, &m_onLoad, &m_onEnter, &m_onEscape};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    m_hintStyle.AddProperties(m_properties);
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
    m_hintStyle.Refresh();
}

void CGUIDesktop::Render()
{
    // Calls past the window's render, so no clipping is set up for the root.
    CGameObject::Render();
}
