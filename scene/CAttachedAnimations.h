#pragma once
#include <list>
#include <unordered_map>

#include "core/ISerializable.h"
#include "core/Types.h"

class CAnimation;
class CGameObject;

// An object's active animations, in the order they were made active. At
// most one animation of each group that drives the same thing (IsSame) is
// active; the most recently activated one wins. Update ticks them.
//
// Record: u32 count, then the registry ID of each active animation.
class CAttachedAnimations : public ISerializable {
public:
    explicit CAttachedAnimations(CGameObject* owner);
    ~CAttachedAnimations() override;

    CAttachedAnimations(const CAttachedAnimations&) = delete;
    CAttachedAnimations& operator=(const CAttachedAnimations&) = delete;

    void SetActive(CAnimation* animation, bool active);
    // Ticks every active animation once. Changes made by handlers during the
    // walk take effect from the next update; an animation that leaves the
    // list during the walk is not ticked.
    void Update();
    bool Add(CAnimation* animation);
    bool Remove(CAnimation* animation);
    bool Contains(const CAnimation* animation) const;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    const std::list<CAnimation*>& GetActive() const { return m_active; }

private:
    CGameObject* m_owner = nullptr;
    std::list<CAnimation*> m_active;
    std::unordered_map<const CAnimation*, std::list<CAnimation*>::iterator> m_index;
    // Counts changes of the list, so Update knows when to re-check its copy.
    u32 m_version = 0;
};
