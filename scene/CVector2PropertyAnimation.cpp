#include "scene/CVector2PropertyAnimation.h"

#include <cmath>

#include "core/CVector2Property.h"
#include "scene/CVector2PropertyKey.h"

CVector2PropertyAnimation::CVector2PropertyAnimation(CGameObject* target, const std::string& name) : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeVector2Property, AnimationClass::Vector2Property);
    SetValueKind(CProperty::TypeVector2, AnimationKeyVector2);
}

CVector2PropertyAnimation::~CVector2PropertyAnimation()
{
    DoDeInit();
}

const std::string& CVector2PropertyAnimation::GetTypeName() const
{
    return AnimationTypeName::Vector2Property;
}

void CVector2PropertyAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    if (!m_active || m_targetProperty == nullptr)
        return;
    const CAnimationKey* a = nullptr;
    const CAnimationKey* b = nullptr;
    float factor = 0.0f;
    if (!FindInterpolation(GetProgress(), a, b, factor))
        return;
    const Vector2& va = static_cast<const CVector2PropertyKey*>(a)->GetValue();
    const Vector2& vb = static_cast<const CVector2PropertyKey*>(b)->GetValue();
    Vector2 value = va;
    if (factor != 0.0f)
        value = Vector2(va.x + factor * (vb.x - va.x), va.y + factor * (vb.y - va.y));
    ApplyValue(value);
}

void CVector2PropertyAnimation::ApplyValue(const Vector2& value)
{
    if (m_targetProperty != nullptr)
        static_cast<CVector2Property*>(m_targetProperty)->Set(value);
}
