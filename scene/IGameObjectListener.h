#pragma once

class CGameObject;

// Told when a game object is torn down, while it is still whole.
class IGameObjectListener {
public:
    virtual ~IGameObjectListener() = default;
    virtual void OnGameObjectDeInit(CGameObject* object) = 0;
};
