#pragma once
#include "scene/IGameObjectListener.h"

class CGameObject;

// A pointer to a game object that does not keep it alive: it reads as null
// once the object has ended, whichever way it ends (deleted on its own or
// with its parent, after an early DoDeInit or not). It listens to the object
// it holds and to no other, and stops listening when it goes. For holders
// that only need the pointer; a holder that must act when its object goes
// uses a CObjectWatch.
class CObjectRef : public IGameObjectListener {
public:
    CObjectRef() = default;
    ~CObjectRef() override;
    CObjectRef(const CObjectRef&) = delete;
    CObjectRef& operator=(const CObjectRef&) = delete;

    CGameObject* Get() const { return m_object; }
    void Set(CGameObject* object);

    void OnGameObjectDeInit(CGameObject* /*object*/) override {}
    void OnGameObjectEnd(CGameObject* object) override;

private:
    CGameObject* m_object = nullptr;
};
