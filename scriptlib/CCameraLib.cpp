#include "scriptlib/CCameraLib.h"

#include "game/CLuaMan.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scriptlib/ScriptLibraries.h"

namespace {

// Values of 1 or less (or not a number) become 1.
float AtLeastOne(float value)
{
    return value > 1.0f ? value : 1.0f;
}

int getPosition(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    const CCamera* camera = CCameraLib::Camera();
    return CScriptLib::PushVector(L, camera != nullptr ? camera->GetPosition() : Vector2());
}

int setPosition(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    if (CCamera* camera = CCameraLib::Camera())
        camera->SetPosition(CScriptLib::ReadVector(L, 1));
    return 0;
}

int getAngle(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    const CCamera* camera = CCameraLib::Camera();
    lua_pushnumber(L, CScriptLib::RadToDeg(camera != nullptr ? camera->GetAngle() : 0.0f));
    return 1;
}

int setAngle(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    if (CCamera* camera = CCameraLib::Camera())
        camera->SetAngle(CScriptLib::DegToRad(CScriptLib::ReadFloat(L, 1, 0.0f)));
    return 0;
}

int getZoom(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    const CCamera* camera = CCameraLib::Camera();
    lua_pushnumber(L, camera != nullptr ? 100.0f / camera->GetScale().y : 100.0f);
    return 1;
}

int setZoom(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    const float scale = 100.0f / AtLeastOne(CScriptLib::ReadFloat(L, 1, 0.0f));
    if (CCamera* camera = CCameraLib::Camera())
        camera->SetScale(Vector2(scale, scale));
    return 0;
}

int getViewSize(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    const CCamera* camera = CCameraLib::Camera();
    return CScriptLib::PushVector(L, camera != nullptr ? camera->GetViewSize() : Vector2());
}

int setViewSize(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    const Vector2 size(AtLeastOne(CScriptLib::ReadFloat(L, 1, 0.0f)), AtLeastOne(CScriptLib::ReadFloat(L, 2, 0.0f)));
    if (CCamera* camera = CCameraLib::Camera())
        camera->SetViewSize(size);
    return 0;
}

int screenToWorld(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    const Vector2 point = CScriptLib::ReadVector(L, 1);
    const CCamera* camera = CCameraLib::Camera();
    return CScriptLib::PushVector(L, camera != nullptr ? camera->ScreenToWorld(point) : point);
}

int worldToScreen(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    const Vector2 point = CScriptLib::ReadVector(L, 1);
    const CCamera* camera = CCameraLib::Camera();
    return CScriptLib::PushVector(L, camera != nullptr ? camera->WorldToScreen(point) : point);
}

} // namespace

CCamera* CCameraLib::Camera()
{
    return g_pRenderer != nullptr ? g_pRenderer->GetCamera() : nullptr;
}

const CLibRow CameraLibRows[] = {
    {"getPosition", LibCall<getPosition>},
    {"setPosition", LibCall<setPosition>},
    {"getAngle", LibCall<getAngle>},
    {"setAngle", LibCall<setAngle>},
    {"getZoom", LibCall<getZoom>},
    {"setZoom", LibCall<setZoom>},
    {"getViewSize", LibCall<getViewSize>},
    {"setViewSize", LibCall<setViewSize>},
    {"screenToWorld", LibCall<screenToWorld>},
    {"worldToScreen", LibCall<worldToScreen>},
    {},
};

const CLibRow* const CameraLibFunctions = CameraLibRows;
