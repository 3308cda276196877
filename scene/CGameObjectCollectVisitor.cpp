/*
 * Gathers every object of a tree in pre-order by running a fresh collecting visitor from the root.
 */
#include "scene/CGameObjectCollectVisitor.h"

#include "scene/CGameObject.h"

std::vector<CGameObject*> CGameObjectCollectVisitor::Collect(CGameObject* root)
{
    CGameObjectCollectVisitor visitor;
    if (root != nullptr)
        root->Accept(visitor);
    return visitor.m_objects;
}
