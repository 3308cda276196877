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

const CLibRow PolylineLibFunctions[] = {
    {"getColor", LibCall<Colors::getColor>},
    {"setColor", LibCall<Colors::setColor>},
    {"getAlpha", LibCall<Colors::getAlpha>},
    {"setAlpha", LibCall<Colors::setAlpha>},
    {"clearVertices", LibCall<Lines::clearVertices>},
    {"addVertex", LibCall<Lines::addVertex>},
    {"insertVertex", LibCall<Lines::insertVertex>},
    {"deleteVertex", LibCall<Lines::deleteVertex>},
    {"getVertex", LibCall<Lines::getVertex>},
    {"setVertex", LibCall<Lines::setVertex>},
    {"getVertexCount", LibCall<Lines::getVertexCount>},
    {},
};
