#include "scene/CGameObjectCollectVisitor.h"

#include "scene/CGameObject.h"

std::vector<CGameObject*> CGameObjectCollectVisitor::Collect(CGameObject* root)
{
    std::vector<CGameObject*> objects;
    if (root != nullptr) {
        CGameObjectCollectVisitor visitor(objects);
        root->Accept(visitor);
    }
    return objects;
}
