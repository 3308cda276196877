#pragma once

class CGameObject;

// Subscribed to one game object (CGameObject::AddListener).
class IGameObjectListener {
public:
    virtual ~IGameObjectListener() = default;
    // The object is torn down (DeInit), while it is still whole. This may
    // come long before the object ends, or not at all when a subclass's
    // DeInit leaves out its base.
    virtual void OnGameObjectDeInit(CGameObject* object) = 0;
    // The object is being destroyed: told on every path, as the last word
    // from it. Whoever keeps plain pointers to the object lets go of them
    // here; the object is no longer whole (only its CGameObject part is).
    virtual void OnGameObjectEnd(CGameObject* /*object*/) {}
};
