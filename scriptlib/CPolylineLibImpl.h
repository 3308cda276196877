#pragma once
// The vertex operations of the `polyline` and `gui` libraries, and their
// rows. With FromPivot the script's points are measured from the
// polyline's pivot (the `polyline` library); without it they are the stored
// vertices as they are (the `gui` library).
#include "scene/CPolyline.h"
#include "scriptlib/CScriptLib.h"

template <bool FromPivot>
struct CPolylineLibImpl {
    static u32 ReadIndex(lua_State* L, int index) { return static_cast<u32>(CLuaMan::getInt(L, index, 0)); }

    static Vector2 Origin(const CPolyline* polyline) { return FromPivot ? polyline->GetPivot() : Vector2(); }

    // A script point as a stored vertex.
    static Vector2 ReadVertex(lua_State* L, const CPolyline* polyline, int index)
    {
        return CScriptLib::ReadVector(L, index) + Origin(polyline);
    }

    static int clearVertices(lua_State*, const char*, CPolyline* polyline, int)
    {
        polyline->ClearVertices();
        return 0;
    }

    static int addVertex(lua_State* L, const char*, CPolyline* polyline, int handles)
    {
        polyline->AddVertex(ReadVertex(L, polyline, handles + 1));
        return 0;
    }

    static int insertVertex(lua_State* L, const char*, CPolyline* polyline, int handles)
    {
        polyline->InsertVertex(ReadIndex(L, handles + 1), ReadVertex(L, polyline, handles + 2));
        return 0;
    }

    static int deleteVertex(lua_State* L, const char*, CPolyline* polyline, int handles)
    {
        lua_pushboolean(L, polyline->DeleteVertex(ReadIndex(L, handles + 1)));
        return 1;
    }

    static int getVertex(lua_State* L, const char*, CPolyline* polyline, int handles)
    {
        return CScriptLib::PushVector(L, polyline->GetVertex(ReadIndex(L, handles + 1)) - Origin(polyline));
    }

    static int setVertex(lua_State* L, const char*, CPolyline* polyline, int handles)
    {
        polyline->SetVertex(ReadIndex(L, handles + 1), ReadVertex(L, polyline, handles + 2));
        return 0;
    }

    static int getVertexCount(lua_State* L, const char*, CPolyline* polyline, int)
    {
        lua_pushnumber(L, polyline->GetVertexCount());
        return 1;
    }
};

// The rows of the vertex operations for a library's polyline target, and
// the operations on the line colour (each library names those rows itself).
template <const CLibTarget<CPolyline>& Target, bool FromPivot>
struct CPolylineRows {
    using V = CPolylineLibImpl<FromPivot>;
    using Colors = CColorOperations<&CPolyline::GetColorProperty>;
    [[maybe_unused]] static constexpr CLibTarget<CPolyline> Polyline = Target.WithReason("Polyline not found");

    [[maybe_unused]] static constexpr std::array Vertices{
        Bind<"clearVertices", Polyline, V::clearVertices, 0>,
        Bind<"addVertex", Polyline, V::addVertex, 2>,
        Bind<"insertVertex", Polyline, V::insertVertex, 3>,
        Bind<"deleteVertex", Polyline, V::deleteVertex, 1>,
        Bind<"getVertex", Polyline, V::getVertex, 1>,
        Bind<"setVertex", Polyline, V::setVertex, 3>,
        Bind<"getVertexCount", Polyline, V::getVertexCount, 0>,
    };
};
