/*
 * Animates a Vector2 property from key frames: when notified of a change, it asks the base's
 * BlendKeys for a value from its vector keys and a blend factor, then writes the result to the
 * target property. The lambda here does the blend itself, interpolating x and y separately.
 */
#include "scene/CVector2PropertyAnimation.h"

#include <cmath>

#include "core/CVector2Property.h"
#include "scene/CVector2PropertyKey.h"

CVector2PropertyAnimation::CVector2PropertyAnimation(CGameObject* target, const std::string& name)
    : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeVector2Property, AnimationClass::Vector2Property);
    // Ties this animation to vector-typed properties and vector keys.
    SetValueKind(CProperty::TypeVector2, AnimationKeyVector2, AnimationClass::Vector2Property);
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
    // Linear per component: factor 0 gives a and 1 gives b; 0.25 between (0, 0) and (4, 8) gives
    // (1, 2).
    const auto value = BlendKeys<CVector2PropertyKey>([](const Vector2& a, const Vector2& b, float factor) {
        return Vector2(a.x + factor * (b.x - a.x), a.y + factor * (b.y - a.y));
    });
    // With no value, the target keeps what it has.
    if (value)
        ApplyValue(*value);
}

void CVector2PropertyAnimation::ApplyValue(const Vector2& value)
{
    // With no bound target property, nothing is written.
    if (m_targetProperty != nullptr)
        static_cast<CVector2Property*>(m_targetProperty)->Set(value);
}
