#pragma once
#include "scene/CAnimation.h"

// An animation that drives one thing directly (a property or a material),
// as opposed to a composite of other animations.
class CSimpleAnimation : public CAnimation {
public:
    CSimpleAnimation(CGameObject* target, const std::string& name);
    ~CSimpleAnimation() override;

    void Accept(CAnimationVisitor& visitor) override;
};
