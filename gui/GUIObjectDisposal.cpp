/*
 * Discards GUI objects in one of two ways. The GUI manager takes an object that has a parent when
 * it accepts it; otherwise the object is detached and deleted at once.
 */
#include "gui/GUIObjectDisposal.h"

#include <vector>

#include "gui/CGUIMan.h"
#include "scene/CGameObject.h"

void DiscardGUIObject(CGameObject* object)
{
    if (object == nullptr)
        return;
    // Only when the manager accepts the object does it take over the deletion. Otherwise the
    // object is detached and deleted here.
    if (g_pGUIMan != nullptr && object->GetParent() != nullptr && g_pGUIMan->RemoveObject(object))
        return;
    // Without a GUI manager no frame refers to the object.
    if (object->GetParent() != nullptr)
        object->GetParent()->DetachChild(object);
    delete object;
}

void DiscardGUIChildren(CGameObject* object)
{
    if (object == nullptr)
        return;
    // The child list is copied because each discard detaches a child from the original list.
    const std::vector<CGameObject*> children = object->GetChildren();
    for (CGameObject* child : children)
        DiscardGUIObject(child);
}
