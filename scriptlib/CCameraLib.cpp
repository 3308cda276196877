/*
 * Backs the camera script library with the renderer's camera, which is fetched on every call
 * instead of through handle arguments. Every function tolerates a missing camera: getters give
 * defaults, and setters still read their arguments but change nothing. Angles cross to scripts in
 * degrees and are stored in radians. Zoom crosses as a percent and is stored as its inverse scale.
 */
#include "scriptlib/CCameraLib.h"

#include "game/CLuaMan.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// Values of 1 or less (or not a number) become 1.
float AtLeastOne(float value)
{
    // NaN fails the comparison, so it also becomes 1.
    return value > 1.0f ? value : 1.0f;
}

CCamera* FindCamera(lua_State*, int)
{
    return CCameraLib::Camera();
}

// Before the renderer exists the getters give the defaults and the setters
// do nothing.
constexpr CLibTarget<CCamera> Camera{.library = "camera", .handles = 0, .find = FindCamera, .optional = true};

int getPosition(lua_State* L, const char*, CCamera* camera, int)
{
    return CScriptLib::PushVector(L, camera != nullptr ? camera->GetPosition() : Vector2());
}

int setPosition(lua_State* L, const char*, CCamera* camera, int handles)
{
    if (camera != nullptr)
        camera->SetPosition(CScriptLib::ReadVector(L, handles + 1));
    return 0;
}

int getAngle(lua_State* L, const char*, CCamera* camera, int)
{
    lua_pushnumber(L, CScriptLib::RadToDeg(camera != nullptr ? camera->GetAngle() : 0.0f));
    return 1;
}

int setAngle(lua_State* L, const char*, CCamera* camera, int handles)
{
    // A missing angle reads as 0 degrees.
    if (camera != nullptr)
        camera->SetAngle(CScriptLib::DegToRad(CLuaMan::getFloat(L, handles + 1, 0.0f)));
    return 0;
}

int getZoom(lua_State* L, const char*, CCamera* camera, int)
{
    // Zoom is 100 divided by the y scale, so a scale of 0.5 reads as 200.
    lua_pushnumber(L, camera != nullptr ? 100.0f / camera->GetScale().y : 100.0f);
    return 1;
}

int setZoom(lua_State* L, const char*, CCamera* camera, int handles)
{
    // The percent is floored at 1 before dividing, so zoom 200 sets scale 0.5, and zoom 0 or a
    // negative zoom sets scale 100; the divisor is never zero.
    const float scale = 100.0f / AtLeastOne(CLuaMan::getFloat(L, handles + 1, 0.0f));
    if (camera != nullptr)
        camera->SetScale(Vector2(scale, scale));
    return 0;
}

int getViewSize(lua_State* L, const char*, CCamera* camera, int)
{
    return CScriptLib::PushVector(L, camera != nullptr ? camera->GetViewSize() : Vector2());
}

int setViewSize(lua_State* L, const char*, CCamera* camera, int handles)
{
    // Each side is floored at 1, so a zero or missing side becomes 1.
    const Vector2 size(AtLeastOne(CLuaMan::getFloat(L, handles + 1, 0.0f)),
        AtLeastOne(CLuaMan::getFloat(L, handles + 2, 0.0f)));
    if (camera != nullptr)
        camera->SetViewSize(size);
    return 0;
}

// A point is given back unchanged without a camera.
int screenToWorld(lua_State* L, const char*, CCamera* camera, int handles)
{
    const Vector2 point = CScriptLib::ReadVector(L, handles + 1);
    return CScriptLib::PushVector(L, camera != nullptr ? camera->ScreenToWorld(point) : point);
}

int worldToScreen(lua_State* L, const char*, CCamera* camera, int handles)
{
    const Vector2 point = CScriptLib::ReadVector(L, handles + 1);
    return CScriptLib::PushVector(L, camera != nullptr ? camera->WorldToScreen(point) : point);
}

// The last number is how many arguments follow the handles: two for a point or size, one for a
// scalar.
constexpr auto Table = LibTable(std::array{
    Bind<"getPosition", Camera, getPosition, 0>,
    Bind<"setPosition", Camera, setPosition, 2>,
    Bind<"getAngle", Camera, getAngle, 0>,
    Bind<"setAngle", Camera, setAngle, 1>,
    Bind<"getZoom", Camera, getZoom, 0>,
    Bind<"setZoom", Camera, setZoom, 1>,
    Bind<"getViewSize", Camera, getViewSize, 0>,
    Bind<"setViewSize", Camera, setViewSize, 2>,
    Bind<"screenToWorld", Camera, screenToWorld, 2>,
    Bind<"worldToScreen", Camera, worldToScreen, 2>,
});
} // namespace

CCamera* CCameraLib::Camera()
{
    // Stays null until the renderer exists; the optional target passes that null to the functions.
    return g_pRenderer != nullptr ? g_pRenderer->GetCamera() : nullptr;
}

const CLibRow* const CameraLibFunctions = Table.data();
