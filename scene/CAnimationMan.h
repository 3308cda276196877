#pragma once
#include "core/CSingleton.h"

// Animation templates and auto-release animations.
class CAnimationMan : public CSingleton {
public:
    CAnimationMan();
    ~CAnimationMan() override;

    // Deletes every auto-release animation that is no longer playing.
    void ReleaseFinished();
};

extern CAnimationMan* g_pAnimationMan;
