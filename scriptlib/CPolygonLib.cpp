#include "scriptlib/CPolygonLib.h"

#include "scene/CPolygon.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "polygon";

// Count test and lookup; raises on either failure.
CPolygon* Polygon(lua_State* L, int count, const char* function)
{
    CScriptLib::CheckCount(L, count);
    CPolygon* polygon = CPolygonLib::FindPolygon(L, 1);
    if (polygon == nullptr)
        CScriptLib::Fail(L, Library, function, "Polygon not found");
    return polygon;
}

int getColor(lua_State* L)
{
    CPolygon* polygon = Polygon(L, 1, __func__);
    return CScriptLib::PushColor(L, polygon->GetBackColor());
}

int setColor(lua_State* L)
{
    CPolygon* polygon = Polygon(L, 4, __func__);
    polygon->SetBackColor(CScriptLib::ReadColor(L, 2, 255));
    return 0;
}

int getAlpha(lua_State* L)
{
    CPolygon* polygon = Polygon(L, 1, __func__);
    lua_pushnumber(L, polygon->GetBackColor().a);
    return 1;
}

int setAlpha(lua_State* L)
{
    CPolygon* polygon = Polygon(L, 2, __func__);
    Color color = polygon->GetBackColor();
    color.a = CScriptLib::ReadColorComponent(L, 2);
    polygon->SetBackColor(color);
    return 0;
}
} // namespace

CPolygon* CPolygonLib::FindPolygon(lua_State* L, int index)
{
    return static_cast<CPolygon*>(CScriptLib::FindObject(L, CObjectLib::Registry(), index, ClassMask::Polygon));
}

const luaL_Reg PolygonLibFunctions[] = {
    {"getColor", getColor},
    {"setColor", setColor},
    {"getAlpha", getAlpha},
    {"setAlpha", setAlpha},
    {nullptr, nullptr},
};
