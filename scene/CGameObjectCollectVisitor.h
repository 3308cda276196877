#pragma once
#include <vector>

#include "scene/CGameObjectVisitor.h"

// Collects every object of a tree, the root included, in pre-order.
class CGameObjectCollectVisitor : public CGameObjectVisitor {
public:
    void Visit(CGameObject* object) override { m_objects.push_back(object); }

    const std::vector<CGameObject*>& GetObjects() const { return m_objects; }
    std::vector<CGameObject*>& GetObjects() { return m_objects; }

    // The objects of the tree under the root (none for a null root).
    static std::vector<CGameObject*> Collect(CGameObject* root);

private:
    std::vector<CGameObject*> m_objects;
};
