#pragma once

class CAnimation;

// Told when a registered animation is torn down.
class IAnimationListener {
public:
    virtual ~IAnimationListener() = default;
    virtual void OnAnimationDeInit(CAnimation* animation) = 0;
};
