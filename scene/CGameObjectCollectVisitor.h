#pragma once
#include <vector>

#include "scene/CGameObjectVisitor.h"

// Appends every visited object to a list: walked with
// CGameObject::Accept it yields an object and all its descendants in
// pre-order.
class CGameObjectCollectVisitor : public CGameObjectVisitor {
public:
    explicit CGameObjectCollectVisitor(std::vector<CGameObject*>& objects) : m_objects(objects) {}
    void Visit(CGameObject* object) override { m_objects.push_back(object); }

    // The object and its subtree in pre-order.
    static std::vector<CGameObject*> Collect(CGameObject* root);

private:
    std::vector<CGameObject*>& m_objects;
};
