/*
 * Implements rectangle animation. It limits the base to rectangle properties and rectangle keys,
 * and on each property change it writes the blended rectangle into the target.
 */
#include "scene/CRectFPropertyAnimation.h"

#include <cmath>

#include "core/CRectFProperty.h"
#include "scene/CRectFPropertyKey.h"

CRectFPropertyAnimation::CRectFPropertyAnimation(CGameObject* target, const std::string& name)
    : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeRectFProperty, AnimationClass::RectFProperty);
    SetValueKind(CProperty::TypeRectF, AnimationKeyRectF, AnimationClass::RectFProperty);
}

CRectFPropertyAnimation::~CRectFPropertyAnimation()
{
    DoDeInit();
}

const std::string& CRectFPropertyAnimation::GetTypeName() const
{
    return AnimationTypeName::RectFProperty;
}

void CRectFPropertyAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    const auto value = BlendKeys<CRectFPropertyKey>([](const RectF& a, const RectF& b, float factor) {
        // Each edge blends on its own: left going from 0 to 10 at factor 0.25 gives 2.5.
        return RectF(a.left + factor * (b.left - a.left), a.top + factor * (b.top - a.top),
            a.right + factor * (b.right - a.right), a.bottom + factor * (b.bottom - a.bottom));
    });
    // There is no value when the animation is inactive, has no target property or has no keys; the
    // target then keeps its value.
    if (value)
        static_cast<CRectFProperty*>(m_targetProperty)->Set(*value);
}
