/*
 * Implements the base for single-target animations: it sets its type and class, and a visitor
 * handles it through its Visit overload.
 */
#include "scene/CSimpleAnimation.h"

#include "scene/CAnimationVisitor.h"

CSimpleAnimation::CSimpleAnimation(CGameObject* target, const std::string& name) : CAnimation(target, name)
{
    SetType(AnimationTypeSimple, AnimationClass::Simple);
}

CSimpleAnimation::~CSimpleAnimation()
{
    DoDeInit();
}

void CSimpleAnimation::Accept(CAnimationVisitor& visitor)
{
    visitor.Visit(this);
}
