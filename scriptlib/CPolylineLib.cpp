#include "scriptlib/CPolylineLib.h"

#include "scene/CPolyline.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPolylineLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "polyline";

using Lines = CPolylineLibImpl<Library, CPolylineLib::FindPolyline, true>;
using Colors = CColorLibFunctions<CColorProperty, Lines::LineColor>;
} // namespace

CPolyline* CPolylineLib::FindPolyline(lua_State* L, int index)
{
    return static_cast<CPolyline*>(CScriptLib::FindObject(L, CObjectLib::Registry(), index, ClassMask::Polyline));
}

const luaL_Reg PolylineLibFunctions[] = {
    {"getColor", Colors::getColor},
    {"setColor", Colors::setColor},
    {"getAlpha", Colors::getAlpha},
    {"setAlpha", Colors::setAlpha},
    {"clearVertices", Lines::clearVertices},
    {"addVertex", Lines::addVertex},
    {"insertVertex", Lines::insertVertex},
    {"deleteVertex", Lines::deleteVertex},
    {"getVertex", Lines::getVertex},
    {"setVertex", Lines::setVertex},
    {"getVertexCount", Lines::getVertexCount},
    {nullptr, nullptr},
};
