#pragma once
#include "scene/CVector2PropertyAnimation.h"

// A vector animation whose keys are offsets from the value the target
// property had when the animation became active. Deactivating it puts the
// target back there.
//
// Record: the vector animation's record, then the origin (x, y floats).
class CMoveAnimation : public CVector2PropertyAnimation {
public:
    CMoveAnimation(CGameObject* target, const std::string& name);
    ~CMoveAnimation() override;

    const std::string& GetTypeName() const override;
    void Activate() override;
    void Deactivate() override;
    void ApplyValue(const Vector2& value) override;
    void CopyFrom(CAnimation* other) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    const Vector2& GetOrigin() const { return m_origin; }

private:
    Vector2 m_origin;
};
