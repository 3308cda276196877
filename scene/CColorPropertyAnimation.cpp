/*
 * Animates a colour property by blending, channel by channel, between the keys around the current
 * progress and writing the result into the target property.
 */
#include "scene/CColorPropertyAnimation.h"

#include <cmath>

#include "core/CColorProperty.h"
#include "scene/CColorPropertyKey.h"

CColorPropertyAnimation::CColorPropertyAnimation(CGameObject* target, const std::string& name)
    : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeColorProperty, AnimationClass::ColorProperty);
    SetValueKind(CProperty::TypeColor, AnimationKeyColor, AnimationClass::ColorProperty);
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
    const auto value = BlendKeys<CColorPropertyKey>([](const Color& a, const Color& b, float factor) {
        // Each channel moves by the truncated share of its difference.
        const auto channel = [factor](u8 from, u8 to) {
            // E.g. moving from 10 to 200 at factor 0.5 gives 10 + trunc(95) = 105; the clamp keeps
            // the result within 0 to 255, and a NaN fails the >= test and gives 0.
            const float step = (static_cast<float>(to) - static_cast<float>(from)) * factor;
            const float moved = static_cast<float>(from) + std::trunc(step);
            return static_cast<u8>(!(moved >= 0.0f) ? 0.0f : (moved > 255.0f ? 255.0f : moved));
        };
        return Color(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
    });
    // When BlendKeys yields no value, the property is left as it is.
    if (value)
        static_cast<CColorProperty*>(m_targetProperty)->Set(*value);
}
