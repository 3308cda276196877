#pragma once

class CGameObject;

// Visits the objects of a tree in pre-order (CGameObject::Accept).
class CGameObjectVisitor {
public:
    virtual ~CGameObjectVisitor() = default;
    virtual void Visit(CGameObject* object) = 0;
};
