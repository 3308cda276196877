#pragma once

class CGameObject;

// Told of every game object's end, as the object is destroyed: whoever
// keeps plain pointers to objects it does not own lets go of them here.
// Listeners register with CGameObject::AddEndListener.
class IGameObjectEndListener {
public:
    virtual ~IGameObjectEndListener() = default;
    virtual void OnGameObjectEnd(CGameObject* object) = 0;
};
