#include "scene/CAnimationMan.h"

CAnimationMan* g_pAnimationMan = nullptr;

CAnimationMan::CAnimationMan() = default;
CAnimationMan::~CAnimationMan() = default;

void CAnimationMan::ReleaseFinished() {}
