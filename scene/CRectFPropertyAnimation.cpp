#include "scene/CRectFPropertyAnimation.h"

#include <cmath>

#include "core/CRectFProperty.h"
#include "scene/CRectFPropertyKey.h"

CRectFPropertyAnimation::CRectFPropertyAnimation(CGameObject* target, const std::string& name) : CPropertyAnimation(target, name)
{
    SetType(AnimationTypeRectFProperty, AnimationClass::RectFProperty);
    SetValueKind(CProperty::TypeRectF, AnimationKeyRectF);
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
    if (!m_active || m_targetProperty == nullptr)
        return;
    const CAnimationKey* a = nullptr;
    const CAnimationKey* b = nullptr;
    float factor = 0.0f;
    if (!FindInterpolation(GetProgress(), a, b, factor))
        return;
    const RectF& ra = static_cast<const CRectFPropertyKey*>(a)->GetValue();
    const RectF& rb = static_cast<const CRectFPropertyKey*>(b)->GetValue();
    RectF value = ra;
    if (factor != 0.0f) {
        value = RectF(ra.left + factor * (rb.left - ra.left), ra.top + factor * (rb.top - ra.top),
            ra.right + factor * (rb.right - ra.right), ra.bottom + factor * (rb.bottom - ra.bottom));
    }
    static_cast<CRectFProperty*>(m_targetProperty)->Set(value);
}
