#pragma once
#include "scene/CGameObject.h"

// A plain container of scene objects inside a location. It is never hit
// itself; picking walks into its children.
class CLayer : public CGameObject {
public:
    explicit CLayer(const std::string& name);
    ~CLayer() override;

    const std::string& GetTypeName() const override;
    bool HitTest(const Vector2& point) override;
};
