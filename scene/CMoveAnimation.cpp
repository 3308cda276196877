/*
 * Move animation: its key values are added to an origin captured when it becomes active.
 * Deactivation puts the origin back into the target, and the origin is copied with the animation
 * and saved after its record.
 */
#include "scene/CMoveAnimation.h"

#include "core/CStream.h"
#include "core/CVector2Property.h"

CMoveAnimation::CMoveAnimation(CGameObject* target, const std::string& name) : CVector2PropertyAnimation(target, name)
{
    SetType(AnimationTypeMove, AnimationClass::Move);
}

CMoveAnimation::~CMoveAnimation()
{
    DoDeInit();
}

const std::string& CMoveAnimation::GetTypeName() const
{
    return AnimationTypeName::Move;
}

void CMoveAnimation::Activate()
{
    // The origin is taken only on a change from inactive to active, so a second Activate does not
    // shift it.
    if (!m_active && m_targetProperty != nullptr)
        m_origin = static_cast<CVector2Property*>(m_targetProperty)->Get();
    CVector2PropertyAnimation::Activate();
}

void CMoveAnimation::Deactivate()
{
    // The target is restored only when the animation was active and still has a target.
    if (m_active && m_targetProperty != nullptr)
        static_cast<CVector2Property*>(m_targetProperty)->Set(m_origin);
    CVector2PropertyAnimation::Deactivate();
}

void CMoveAnimation::ApplyValue(const Vector2& value)
{
    // For example, origin (100, 50) and key value (10, -5) set the property to (110, 45).
    if (m_targetProperty != nullptr)
        static_cast<CVector2Property*>(m_targetProperty)->Set(value + m_origin);
}

void CMoveAnimation::CopyFrom(CAnimation* other)
{
    CVector2PropertyAnimation::CopyFrom(other);
    // The origin is taken only from another move animation, and copying from itself is skipped.
    if (other != nullptr && other != this && (other->GetClassMask() & AnimationClass::Move) != 0)
        m_origin = static_cast<CMoveAnimation*>(other)->m_origin;
}

bool CMoveAnimation::Save(CStream* stream)
{
    return CVector2PropertyAnimation::Save(stream) && stream->WriteValue(m_origin.x) && stream->WriteValue(m_origin.y);
}

bool CMoveAnimation::Load(CStream* stream)
{
    return CVector2PropertyAnimation::Load(stream) && stream->ReadValue(m_origin.x) && stream->ReadValue(m_origin.y);
}
