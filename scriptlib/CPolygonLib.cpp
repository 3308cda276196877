#include "scriptlib/CPolygonLib.h"

#include "core/CColorProperty.h"
#include "scene/CPolygon.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// Count test and lookup, then the fill colour; raises on either failure.
CColorProperty* BackColor(lua_State* L, int count, const char* function)
{
    CScriptLib::CheckCount(L, count);
    CPolygon* polygon = CPolygonLib::FindPolygon(L, 1);
    if (polygon == nullptr)
        CScriptLib::Fail(L, "polygon", function, "Polygon not found");
    return static_cast<CColorProperty*>(polygon->GetProperties().FindProperty("back_color"));
}

using Colors = CColorLibFunctions<CColorProperty, BackColor>;
} // namespace

CPolygon* CPolygonLib::FindPolygon(lua_State* L, int index)
{
    return static_cast<CPolygon*>(CScriptLib::FindObject(L, CObjectLib::Registry(), index, ClassMask::Polygon));
}

const CLibRow PolygonLibFunctions[] = {
    {"getColor", LibCall<Colors::getColor>},
    {"setColor", LibCall<Colors::setColor>},
    {"getAlpha", LibCall<Colors::getAlpha>},
    {"setAlpha", LibCall<Colors::setAlpha>},
    {},
};
