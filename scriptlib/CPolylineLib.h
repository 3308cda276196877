#pragma once
#include "scriptlib/CScriptLib.h"

class CPolyline;

// The `polyline` library: line colour and vertices of scene polylines.
// Script vertices are measured from the object's pivot.
class CPolylineLib {
public:
    // The scene object under the ID at the argument when it is a polyline, or null.
    static CPolyline* FindPolyline(lua_State* L, int index);
};
