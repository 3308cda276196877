#pragma once
#include <functional>
#include <vector>

#include "scene/IGameObjectListener.h"

// The game objects an owner keeps plain pointers to, each subscribed to
// once however many of the owner's roles hold it. The owner hands over the
// objects it holds whenever that changes (Watch); the watch subscribes to
// the new ones and drops the subscription of those no longer held. When a
// watched object ends, the watch lets go of it and runs the end hook, where
// the owner clears its pointers. An owner that lets go of an object already
// when it is de-initialised gives a de-init hook too; the object stays
// watched until the owner hands over a list without it. The watch
// unsubscribes from every object left when it goes. For a single pointer
// that needs no hook, CObjectRef is the lighter choice.
class CObjectWatch : public IGameObjectListener {
public:
    using EndHook = std::function<void(CGameObject*)>;

    explicit CObjectWatch(EndHook onEnd, EndHook onDeInit = {});
    ~CObjectWatch() override;
    CObjectWatch(const CObjectWatch&) = delete;
    CObjectWatch& operator=(const CObjectWatch&) = delete;

    // Watches exactly the objects given; nulls and repeats are ignored.
    void Watch(std::vector<CGameObject*> held);
    bool IsWatching(const CGameObject* object) const;

    void OnGameObjectDeInit(CGameObject* object) override;
    void OnGameObjectEnd(CGameObject* object) override;

private:
    EndHook m_onEnd;
    EndHook m_onDeInit;
    // Sorted, without repeats.
    std::vector<CGameObject*> m_watched;
};
