#include "game/CLevelMan.h"
#include "scriptlib/CScriptLib.h"
#include "scriptlib/ScriptLibraries.h"

// The `level` library: loading and unloading whole levels and the level's
// loader screen. It raises no failures of its own; a level that does not
// load reports through the level manager.
namespace {

int load(lua_State* L)
{
    const std::string name = CScriptLib::ReadString(L, 1);
    const std::string start = lua_gettop(L) > 1 ? CScriptLib::ReadString(L, 2) : std::string();
    g_pLevelMan->LoadLevelFile("Levels/" + name, start);
    return 0;
}

int unload(lua_State* L)
{
    g_pLevelMan->UnloadLevel();
    return 0;
}

int getCurrentName(lua_State* L)
{
    return CScriptLib::PushString(L, g_pLevelMan->GetLevelName());
}

int getLoaderScreen(lua_State* L)
{
    return CScriptLib::PushString(L, g_pLevelMan->GetLoaderScreenName());
}

int setLoaderScreen(lua_State* L)
{
    g_pLevelMan->SetLoaderScreen(CScriptLib::ReadString(L, 1));
    return 0;
}

} // namespace

const CLibRow LevelLibRows[] = {
    Bind<"load", NoTarget, load, 1, 2>,
    Bind<"unload", NoTarget, unload, 0>,
    Bind<"getCurrentName", NoTarget, getCurrentName, 0>,
    Bind<"getLoaderScreen", NoTarget, getLoaderScreen, 0>,
    Bind<"setLoaderScreen", NoTarget, setLoaderScreen, 1>,
    {},
};

const CLibRow* const LevelLibFunctions = LevelLibRows;
