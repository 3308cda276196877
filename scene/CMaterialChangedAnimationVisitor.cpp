/*
 * Re-targets one animation at a time. Only property animations whose target is in the old
 * material's property list change, and they then point to the new material's property of the same
 * name, or to nothing.
 */
#include "scene/CMaterialChangedAnimationVisitor.h"

#include <algorithm>

#include "render/CMaterial.h"
#include "scene/CPropertyAnimation.h"

void CMaterialChangedAnimationVisitor::Visit(CAnimation* animation)
{
    // Without an old material no target can match, so nothing is changed.
    if (m_oldMaterial == nullptr || animation == nullptr || (animation->GetClassMask() & AnimationClass::Property) == 0)
        return;
    auto* propertyAnimation = static_cast<CPropertyAnimation*>(animation);
    CProperty* target = propertyAnimation->GetTargetProperty();
    const std::vector<CProperty*>& own = m_oldMaterial->GetPropertyList();
    if (target == nullptr || std::find(own.begin(), own.end(), target) == own.end())
        return;
    CProperty* replacement = m_newMaterial != nullptr ? m_newMaterial->FindProperty(target->GetName()) : nullptr;
    propertyAnimation->SetTargetProperty(replacement);
}
