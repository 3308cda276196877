#include "gui/GUIObjectDisposal.h"

#include <vector>

#include "scene/CGameObject.h"

void DiscardGUIObject(CGameObject* object)
{
    if (object == nullptr)
        return;
    if (object->GetParent() != nullptr)
        object->GetParent()->DetachChild(object);
    delete object;
}

void DiscardGUIChildren(CGameObject* object)
{
    if (object == nullptr)
        return;
    const std::vector<CGameObject*> children = object->GetChildren();
    for (CGameObject* child : children)
        DiscardGUIObject(child);
}
