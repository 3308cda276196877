#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CTimeMan.h"
#include "game/CLuaMan.h"
#include "game/CSaveMan.h"
#include "scriptlib/CScriptLib.h"
#include "scriptlib/ScriptLibraries.h"

// The `game` library: save and load requests, the saves of the current
// profile, the resource sweep and the pause state.
namespace {
constexpr char Library[] = "game";

int saveState(lua_State* L)
{
    if (!g_pSaveMan->RequestSave(CScriptLib::ReadString(L, 1)))
        CScriptLib::Fail(L, Library, __func__, "Error saving state");
    return 0;
}

int loadState(lua_State* L)
{
    if (!g_pSaveMan->RequestLoad(CScriptLib::ReadString(L, 1)))
        CScriptLib::Fail(L, Library, __func__, "Error loading state");
    return 0;
}

int isSaveExists(lua_State* L)
{
    lua_pushboolean(L, g_pSaveMan->SaveExists(CScriptLib::ReadString(L, 1)));
    return 1;
}

int deleteSave(lua_State* L)
{
    g_pSaveMan->DeleteSave(CScriptLib::ReadString(L, 1));
    return 0;
}

int getLoaderScreen(lua_State* L)
{
    std::string screen;
    if (!g_pSaveMan->GetSaveLoaderScreen(CScriptLib::ReadString(L, 1), screen))
        CScriptLib::Fail(L, Library, __func__, "Save does not exists");
    return CScriptLib::PushString(L, screen);
}

int unloadUnusedResources(lua_State* L)
{
    g_pGameMan->RequestResourceSweep();
    return 0;
}

int isPaused(lua_State* L)
{
    lua_pushboolean(L, g_pApplication->IsUserPaused());
    return 1;
}

int setPaused(lua_State* L)
{
    g_pApplication->SetUserPaused(CScriptLib::ReadBool(L, 1, false));
    return 0;
}

int isActualPaused(lua_State* L)
{
    lua_pushboolean(L, g_pTimeMan->IsPaused());
    return 1;
}

int isActive(lua_State* L)
{
    lua_pushboolean(L, g_pApplication->IsActivated());
    return 1;
}

} // namespace

const CLibRow GameLibRows[] = {
    Bind<"saveState", NoTarget, saveState, 1>,
    Bind<"loadState", NoTarget, loadState, 1>,
    Bind<"isSaveExists", NoTarget, isSaveExists, 1>,
    Bind<"deleteSave", NoTarget, deleteSave, 1>,
    Bind<"getLoaderScreen", NoTarget, getLoaderScreen, 1>,
    Bind<"unloadUnusedResources", NoTarget, unloadUnusedResources, 0>,
    Bind<"isPaused", NoTarget, isPaused, 0>,
    Bind<"setPaused", NoTarget, setPaused, 1>,
    Bind<"isActualPaused", NoTarget, isActualPaused, 0>,
    Bind<"isActive", NoTarget, isActive, 0>,
    {},
};

const CLibRow* const GameLibFunctions = GameLibRows;
