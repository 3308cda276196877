/*
 * Implements a control whose render pass is wrapped in a clip of its local rectangle. The clip is
 * pushed after the world transform is set and popped after the control has rendered.
 */
#include "gui/CGUIWindow.h"

#include "core/Quad.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

CGUIWindow::CGUIWindow(const std::string& name) : CGUIControl(name)
{
    SetType(TypeIdWindow, ClassMask::Window);
}

CGUIWindow::~CGUIWindow()
{
    DoDeInit();
}

const std::string& CGUIWindow::GetTypeName() const
{
    return GameObjectTypeName::Window;
}

void CGUIWindow::Render()
{
    if (!IsVisible())
        return;
    // Without a renderer, the control renders unclipped.
    if (g_pRenderer == nullptr) {
        CGUIControl::Render();
        return;
    }
    const Quad clip(GetLocalRect());
    g_pRenderer->SetWorldTransform(GetWorldMatrix());
    g_pRenderer->PushClip(clip);
    CGUIControl::Render();
    // The world transform is set again before the pop, since the control's render may leave
    // another transform in place.
    g_pRenderer->SetWorldTransform(GetWorldMatrix());
    g_pRenderer->PopClip();
}
