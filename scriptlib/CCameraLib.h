#pragma once
#include "scriptlib/CScriptLib.h"

class CCamera;

// The `camera` library: the renderer's camera, without handle arguments.
class CCameraLib {
public:
    // The renderer's camera, or null before the renderer exists.
    static CCamera* Camera();
};
