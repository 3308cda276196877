/*
 * Keeps an object's active animations in a list that holds their order, plus a hash map from each
 * animation to its place in that list, so that finding and removing need no search of the list and
 * a duplicate is refused. SetActive applies the one-per-group rule through IsSame and then calls
 * Add or Remove, switching the animation's own state with Activate or Deactivate once the list has
 * changed. Every change of the list bumps a version counter, which Update reads to learn whether
 * its copy of the list is stale. Save and Load go through the shared id helpers, and Load rebuilds
 * the list through Add.
 */
#include "scene/CAttachedAnimations.h"

#include <algorithm>
#include <vector>

#include "core/CRegistry.h"
#include "core/CStream.h"
#include "core/Panic.h"
#include "platform/win32/windows.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"

CAttachedAnimations::CAttachedAnimations(CGameObject* owner) : m_owner(owner) {}

CAttachedAnimations::~CAttachedAnimations() = default;

// Finds the listed animation of the same group, then either switches it off (only when it is this
// very animation) or replaces it with this one; activating an animation that is already listed
// does nothing.
void CAttachedAnimations::SetActive(CAnimation* animation, bool active)
{
    if (animation == nullptr)
        return;
    CAnimation* match = nullptr;
    for (CAnimation* listed : m_active) {
        // IsSame must give the same answer both ways round; a one-sided answer stops with a panic,
        // because the group would then depend on which side asks.
        const bool same = listed->IsSame(animation);
        if (same != animation->IsSame(listed))
            Panic("CAttachedAnimations::SetActive mutex anim error");
        if (!same)
            continue;
        // A second match means two members of one group are already listed; the message is shown
        // and the first match is used.
        if (match != nullptr) {
            MessageBoxA(nullptr, "mutex anim error", "error", 0);
            break;
        }
        match = listed;
    }

    // Deactivating an animation that is not listed, or whose group is held by another animation,
    // changes nothing.
    if (!active) {
        if (match == animation) {
            Remove(animation);
            animation->Deactivate();
        }
        return;
    }
    if (match == animation)
        return;
    // The previous member of the group leaves and is deactivated before the new one is added, so
    // at no point are two of the group listed.
    if (match != nullptr) {
        Remove(match);
        match->Deactivate();
    }
    Add(animation);
    animation->Activate();
}

void CAttachedAnimations::Update()
{
    if (m_active.empty())
        return;
    // The walk uses its own copy of the list (on the stack for the usual
    // handful). Once the list changes during the walk, each animation is
    // checked to be still listed before its tick.
    constexpr size_t kInline = 8;
    CAnimation* inlineCopy[kInline];
    std::vector<CAnimation*> heapCopy;
    CAnimation** walk = inlineCopy;
    const size_t count = m_active.size();
    if (count <= kInline) {
        std::copy(m_active.begin(), m_active.end(), inlineCopy);
    } else {
        heapCopy.assign(m_active.begin(), m_active.end());
        walk = heapCopy.data();
    }
    // While the version is unchanged the copy is exact and no lookup is needed; e.g. if animation
    // 3 of 5 removes animation 4 in its tick, the version changes and animations 4 and 5 are each
    // checked with Contains, so 4 is skipped.
    const u32 version = m_version;
    for (size_t i = 0; i < count; ++i) {
        if (version == m_version || Contains(walk[i]))
            walk[i]->Tick();
    }
}

bool CAttachedAnimations::Add(CAnimation* animation)
{
    if (animation == nullptr || m_index.count(animation) != 0)
        return false;
    m_active.push_back(animation);
    // The stored iterator stays valid while other elements come and go, because std::list never
    // moves its nodes; Remove erases through it directly.
    m_index[animation] = std::prev(m_active.end());
    ++m_version;
    return true;
}

bool CAttachedAnimations::Remove(CAnimation* animation)
{
    const auto found = m_index.find(animation);
    if (found == m_index.end())
        return false;
    m_active.erase(found->second);
    m_index.erase(found);
    ++m_version;
    return true;
}

bool CAttachedAnimations::Contains(const CAnimation* animation) const
{
    return m_index.count(animation) != 0;
}

bool CAttachedAnimations::Save(CStream* stream)
{
    return SaveAnimationIds(stream, m_active);
}

bool CAttachedAnimations::Load(CStream* stream)
{
    // The list is emptied before reading, and the version is bumped like any other change.
    m_active.clear();
    m_index.clear();
    ++m_version;
    const CRegistry* registry = g_pAnimationMan != nullptr ? &g_pAnimationMan->GetRegistry() : nullptr;
    // An animation of another target is skipped while the load goes on; one of this owner that Add
    // refuses, because it is already listed, makes the callback return false.
    return LoadAnimationIds(stream, registry, [this](CAnimation* animation) {
        // Only this object's own animations may be listed: any other would
        // outlive its owner here.
        return animation->GetTarget() != m_owner || Add(animation);
    });
}
