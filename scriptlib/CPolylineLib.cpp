#include "scriptlib/CPolylineLib.h"

#include "core/CColorProperty.h"
#include "game/CLuaMan.h"
#include "scene/CPolyline.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "polyline";

// Count test and lookup; raises on either failure.
CPolyline* Polyline(lua_State* L, int count, const char* function)
{
    CScriptLib::CheckCount(L, count);
    CPolyline* polyline = CPolylineLib::FindPolyline(L, 1);
    if (polyline == nullptr)
        CScriptLib::Fail(L, Library, function, "Polyline not found");
    return polyline;
}

u32 ReadIndex(lua_State* L, int index)
{
    return static_cast<u32>(CLuaMan::getInt(L, index, 0));
}

// A script point (measured from the pivot) as a stored vertex.
Vector2 ReadVertex(lua_State* L, CPolyline* polyline, int index)
{
    return CScriptLib::ReadVector(L, index) + polyline->GetPivot();
}

// Count test and lookup, then the line colour; raises on either failure.
CColorProperty* LineColor(lua_State* L, int count, const char* function)
{
    return static_cast<CColorProperty*>(Polyline(L, count, function)->GetProperties().FindProperty("color"));
}

using Colors = CColorLibFunctions<CColorProperty, LineColor>;

int clearVertices(lua_State* L)
{
    Polyline(L, 1, __func__)->ClearVertices();
    return 0;
}

int addVertex(lua_State* L)
{
    CPolyline* polyline = Polyline(L, 3, __func__);
    polyline->AddVertex(ReadVertex(L, polyline, 2));
    return 0;
}

int insertVertex(lua_State* L)
{
    CPolyline* polyline = Polyline(L, 4, __func__);
    polyline->InsertVertex(ReadIndex(L, 2), ReadVertex(L, polyline, 3));
    return 0;
}

int deleteVertex(lua_State* L)
{
    CPolyline* polyline = Polyline(L, 2, __func__);
    lua_pushboolean(L, polyline->DeleteVertex(ReadIndex(L, 2)));
    return 1;
}

int getVertex(lua_State* L)
{
    CPolyline* polyline = Polyline(L, 2, __func__);
    return CScriptLib::PushVector(L, polyline->GetVertex(ReadIndex(L, 2)) - polyline->GetPivot());
}

int setVertex(lua_State* L)
{
    CPolyline* polyline = Polyline(L, 4, __func__);
    polyline->SetVertex(ReadIndex(L, 2), ReadVertex(L, polyline, 3));
    return 0;
}

int getVertexCount(lua_State* L)
{
    lua_pushnumber(L, Polyline(L, 1, __func__)->GetVertexCount());
    return 1;
}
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
    {"clearVertices", clearVertices},
    {"addVertex", addVertex},
    {"insertVertex", insertVertex},
    {"deleteVertex", deleteVertex},
    {"getVertex", getVertex},
    {"setVertex", setVertex},
    {"getVertexCount", getVertexCount},
    {nullptr, nullptr},
};
