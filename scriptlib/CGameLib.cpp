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
    CScriptLib::CheckCount(L, 1);
    if (!g_pSaveMan->RequestSave(CScriptLib::ReadString(L, 1)))
        CScriptLib::Fail(L, Library, __func__, "Error saving state");
    return 0;
}

int loadState(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    if (!g_pSaveMan->RequestLoad(CScriptLib::ReadString(L, 1)))
        CScriptLib::Fail(L, Library, __func__, "Error loading state");
    return 0;
}

int isSaveExists(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    lua_pushboolean(L, g_pSaveMan->SaveExists(CScriptLib::ReadString(L, 1)));
    return 1;
}

int deleteSave(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    g_pSaveMan->DeleteSave(CScriptLib::ReadString(L, 1));
    return 0;
}

int getLoaderScreen(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    std::string screen;
    if (!g_pSaveMan->GetSaveLoaderScreen(CScriptLib::ReadString(L, 1), screen))
        CScriptLib::Fail(L, Library, __func__, "Save does not exists");
    return CScriptLib::PushString(L, screen);
}

int unloadUnusedResources(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    g_pGameMan->RequestResourceSweep();
    return 0;
}

int isPaused(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    lua_pushboolean(L, g_pApplication->IsUserPaused());
    return 1;
}

int setPaused(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    g_pApplication->SetUserPaused(CScriptLib::ReadBool(L, 1, false));
    return 0;
}

int isActualPaused(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    lua_pushboolean(L, g_pTimeMan->IsPaused());
    return 1;
}

int isActive(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    lua_pushboolean(L, g_pApplication->IsActivated());
    return 1;
}

} // namespace

const CLibRow GameLibRows[] = {
    {"saveState", LibCall<saveState>},
    {"loadState", LibCall<loadState>},
    {"isSaveExists", LibCall<isSaveExists>},
    {"deleteSave", LibCall<deleteSave>},
    {"getLoaderScreen", LibCall<getLoaderScreen>},
    {"unloadUnusedResources", LibCall<unloadUnusedResources>},
    {"isPaused", LibCall<isPaused>},
    {"setPaused", LibCall<setPaused>},
    {"isActualPaused", LibCall<isActualPaused>},
    {"isActive", LibCall<isActive>},
    {},
};

const CLibRow* const GameLibFunctions = GameLibRows;
