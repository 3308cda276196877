/*
 * Drives a float property of the target from float keys: on each change notice it blends the keys
 * around the current point linearly and writes the result into the target property, leaving the
 * property alone when no value comes back.
 */
#include "scene/CFloatPropertyAnimation.h"

#include <cmath>

#include "core/CFloatProperty.h"
#include "scene/CFloatPropertyKey.h"

CFloatPropertyAnimation::CFloatPropertyAnimation(CGameObject* target, const std::string& name)
    : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeFloatProperty, AnimationClass::FloatProperty);
    SetValueKind(CProperty::TypeFloat, AnimationKeyFloat, AnimationClass::FloatProperty);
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
    const auto value = BlendKeys<CFloatPropertyKey>(
        [](const float& a, const float& b, float factor) { return a + factor * (b - a); });
    if (value)
        static_cast<CFloatProperty*>(m_targetProperty)->Set(*value);
}
