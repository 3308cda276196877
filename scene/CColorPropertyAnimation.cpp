#include "scene/CColorPropertyAnimation.h"

#include <cmath>

#include "core/CColorProperty.h"
#include "scene/CColorPropertyKey.h"

CColorPropertyAnimation::CColorPropertyAnimation(CGameObject* target, const std::string& name) : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeColorProperty, AnimationClass::ColorProperty);
    SetValueKind(CProperty::TypeColor, AnimationKeyColor);
}

CColorPropertyAnimation::~CColorPropertyAnimation()
{
    DoDeInit();
}

const std::string& CColorPropertyAnimation::GetTypeName() const
{
    return AnimationTypeName::ColorProperty;
}

void CColorPropertyAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    if (!m_active || m_targetProperty == nullptr)
        return;
    const CAnimationKey* a = nullptr;
    const CAnimationKey* b = nullptr;
    float factor = 0.0f;
    if (!FindInterpolation(GetProgress(), a, b, factor))
        return;
    const Color& ca = static_cast<const CColorPropertyKey*>(a)->GetValue();
    const Color& cb = static_cast<const CColorPropertyKey*>(b)->GetValue();
    Color value = ca;
    if (factor != 0.0f) {
        // Each channel moves by the truncated share of its difference.
        const auto channel = [factor](u8 from, u8 to) {
            const float step = (static_cast<float>(to) - static_cast<float>(from)) * factor;
            const float moved = static_cast<float>(from) + std::trunc(step);
            return static_cast<u8>(!(moved >= 0.0f) ? 0.0f : (moved > 255.0f ? 255.0f : moved));
        };
        value = Color(channel(ca.r, cb.r), channel(ca.g, cb.g), channel(ca.b, cb.b), channel(ca.a, cb.a));
    }
    static_cast<CColorProperty*>(m_targetProperty)->Set(value);
}
