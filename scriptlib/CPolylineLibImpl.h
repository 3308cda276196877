#pragma once
// The vertex functions of the `polyline` and `gui` libraries over the
// polyline that Find gives for argument 1. With FromPivot the script's
// points are measured from the polyline's pivot (the `polyline` library);
// without it they are the stored vertices as they are (the `gui` library).
#include "core/CColorProperty.h"
#include "core/CPropertySet.h"
#include "game/CLuaMan.h"
#include "scene/CPolyline.h"
#include "scriptlib/CScriptLib.h"

template <const char* Library, CLibFinder<CPolyline> Find, bool FromPivot>
struct CPolylineLibImpl {
    // Count test and lookup; raises on either failure.
    static CPolyline* Polyline(lua_State* L, int count, const char* function)
    {
        CScriptLib::CheckCount(L, count);
        CPolyline* polyline = Find(L, 1);
        if (polyline == nullptr)
            CScriptLib::Fail(L, Library, function, "Polyline not found");
        return polyline;
    }

    // Count test and lookup, then the line colour; raises on either failure.
    static CColorProperty* LineColor(lua_State* L, int count, const char* function)
    {
        return static_cast<CColorProperty*>(Polyline(L, count, function)->GetProperties().FindProperty("color"));
    }

    static u32 ReadIndex(lua_State* L, int index) { return static_cast<u32>(CScriptLib::ReadInt(L, index, 0)); }

    static Vector2 Origin(const CPolyline* polyline) { return FromPivot ? polyline->GetPivot() : Vector2(); }

    // A script point as a stored vertex.
    static Vector2 ReadVertex(lua_State* L, const CPolyline* polyline, int index)
    {
        return CScriptLib::ReadVector(L, index) + Origin(polyline);
    }

    static int clearVertices(lua_State* L)
    {
        Polyline(L, 1, __func__)->ClearVertices();
        return 0;
    }

    static int addVertex(lua_State* L)
    {
        CPolyline* polyline = Polyline(L, 3, __func__);
        polyline->AddVertex(ReadVertex(L, polyline, 2));
        return 0;
    }

    static int insertVertex(lua_State* L)
    {
        CPolyline* polyline = Polyline(L, 4, __func__);
        polyline->InsertVertex(ReadIndex(L, 2), ReadVertex(L, polyline, 3));
        return 0;
    }

    static int deleteVertex(lua_State* L)
    {
        CPolyline* polyline = Polyline(L, 2, __func__);
        lua_pushboolean(L, polyline->DeleteVertex(ReadIndex(L, 2)));
        return 1;
    }

    static int getVertex(lua_State* L)
    {
        CPolyline* polyline = Polyline(L, 2, __func__);
        return CScriptLib::PushVector(L, polyline->GetVertex(ReadIndex(L, 2)) - Origin(polyline));
    }

    static int setVertex(lua_State* L)
    {
        CPolyline* polyline = Polyline(L, 4, __func__);
        polyline->SetVertex(ReadIndex(L, 2), ReadVertex(L, polyline, 3));
        return 0;
    }

    static int getVertexCount(lua_State* L)
    {
        lua_pushnumber(L, Polyline(L, 1, __func__)->GetVertexCount());
        return 1;
    }
};
