#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CTimeMan.h"
#include "game/CLuaMan.h"
#include "game/CSaveMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `game` library: save and load requests, the saves of the current
// profile, the resource sweep and the pause state.
namespace {
constexpr char Library[] = "game";

// Without their managers these do nothing.
constexpr CLibTarget<CApplication> Application = GlobalTarget<g_pApplication>(Library);
constexpr CLibTarget<CGameMan> Resources = GlobalTarget<g_pGameMan>(Library);
constexpr CLibTarget<CTimeMan> Clock = GlobalTarget<g_pTimeMan>(Library);
constexpr CLibTarget<CSaveMan> Saves = GlobalTarget<g_pSaveMan>(Library);

// A request is only noted, after those of the frame before it; each is
// carried out in turn at the end of the frame, after the script has ended,
// and what goes wrong shows as a message then. Only a request made while a
// save or load is carried out (from one of its handlers) is refused at the
// call.
int saveState(lua_State* L)
{
    if (!g_pSaveMan->RequestSave(CScriptLib::ReadText(L, 1), CLuaMan::ScriptPlace(L)))
        CScriptLib::Fail(L, Library, __func__, ("Error saving state: " + g_pSaveMan->RequestRefusal()).c_str());
    return 0;
}

int loadState(lua_State* L)
{
    if (!g_pSaveMan->RequestLoad(CScriptLib::ReadText(L, 1), CLuaMan::ScriptPlace(L)))
        CScriptLib::Fail(L, Library, __func__, ("Error loading state: " + g_pSaveMan->RequestRefusal()).c_str());
    return 0;
}

int isSaveExists(lua_State* L)
{
    lua_pushboolean(L, g_pSaveMan->SaveExists(CScriptLib::ReadText(L, 1)));
    return 1;
}

int getLoaderScreen(lua_State* L)
{
    std::string screen;
    if (!g_pSaveMan->GetSaveLoaderScreen(CScriptLib::ReadText(L, 1), screen))
        CScriptLib::Fail(L, Library, __func__, "Save does not exists");
    return CScriptLib::PushString(L, screen);
}

constexpr auto Table = LibTable(std::array{
    Bind<"saveState", NoTarget, saveState, 1>,
    Bind<"loadState", NoTarget, loadState, 1>,
    Bind<"isSaveExists", NoTarget, isSaveExists, 1>,
    Bind<"deleteSave", Saves, CallWithValue<&CSaveMan::DeleteSave>, 1>,
    Bind<"getLoaderScreen", NoTarget, getLoaderScreen, 1>,
    Bind<"unloadUnusedResources", Resources, CallMember<&CGameMan::RequestResourceSweep>, 0>,
    Bind<"isPaused", Application, GetValue<&CApplication::IsUserPaused>, 0>,
    Bind<"setPaused", Application, CallWithValue<&CApplication::SetUserPaused>, 1>,
    Bind<"isActualPaused", Clock, GetValue<&CTimeMan::IsPaused>, 0>,
    Bind<"isActive", Application, GetValue<&CApplication::IsActivated>, 0>,
});
} // namespace

const CLibRow* const GameLibFunctions = Table.data();
