/*
 * Layer object that registers its type and class bit, reports the layer type name, and is never
 * hit by picking.
 */
#include "scene/CLayer.h"

#include "scene/GameObjectTypes.h"

CLayer::CLayer(const std::string& name) : CGameObject(name)
{
    SetType(TypeIdLayer, ClassMask::Layer);
}

CLayer::~CLayer()
{
    DoDeInit();
}

const std::string& CLayer::GetTypeName() const
{
    return GameObjectTypeName::Layer;
}

bool CLayer::HitTest(const Vector2& /*point*/)
{
    return false;
}
