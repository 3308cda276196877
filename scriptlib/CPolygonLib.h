#pragma once
#include "scriptlib/CScriptLib.h"

class CPolygon;

// The `polygon` library: the fill colour of scene polygons.
class CPolygonLib {
public:
    // The scene object under the ID at the argument when it is a polygon, or null.
    static CPolygon* FindPolygon(lua_State* L, int index);
};
