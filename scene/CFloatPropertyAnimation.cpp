#include "scene/CFloatPropertyAnimation.h"

#include <cmath>

#include "core/CFloatProperty.h"
#include "scene/CFloatPropertyKey.h"

CFloatPropertyAnimation::CFloatPropertyAnimation(CGameObject* target, const std::string& name) : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeFloatProperty, AnimationClass::FloatProperty);
    SetValueKind(CProperty::TypeFloat, AnimationKeyFloat);
}

CFloatPropertyAnimation::~CFloatPropertyAnimation()
{
    DoDeInit();
}

const std::string& CFloatPropertyAnimation::GetTypeName() const
{
    return AnimationTypeName::FloatProperty;
}

void CFloatPropertyAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    if (!m_active || m_targetProperty == nullptr)
        return;
    const CAnimationKey* a = nullptr;
    const CAnimationKey* b = nullptr;
    float factor = 0.0f;
    if (!FindInterpolation(GetProgress(), a, b, factor))
        return;
    const float va = static_cast<const CFloatPropertyKey*>(a)->GetValue();
    const float vb = static_cast<const CFloatPropertyKey*>(b)->GetValue();
    const float value = factor != 0.0f ? va + factor * (vb - va) : va;
    static_cast<CFloatProperty*>(m_targetProperty)->Set(value);
}
