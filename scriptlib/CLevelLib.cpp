#include "game/CLevelMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `level` library: loading and unloading whole levels and the level's
// loader screen. It raises no failures of its own; a level that does not
// load reports through the level manager.
namespace {
// Without the level manager these do nothing.
constexpr CLibTarget<CLevelMan> Level = GlobalTarget<g_pLevelMan>("level");

int load(lua_State* L)
{
    const std::string name = CScriptLib::ReadText(L, 1);
    const std::string start = lua_gettop(L) > 1 ? CScriptLib::ReadText(L, 2) : std::string();
    g_pLevelMan->LoadLevelFile("Levels/" + name, start);
    return 0;
}

constexpr auto Table = LibTable(std::array{
    Bind<"load", NoTarget, load, 1, 2>,
    Bind<"unload", Level, CallMember<&CLevelMan::UnloadLevel>, 0>,
    Bind<"getCurrentName", Level, GetValue<&CLevelMan::GetLevelName>, 0>,
    Bind<"getLoaderScreen", Level, GetValue<&CLevelMan::GetLoaderScreenName>, 0>,
    Bind<"setLoaderScreen", Level, CallWithValue<&CLevelMan::SetLoaderScreen>, 1>,
});
} // namespace

const CLibRow* const LevelLibFunctions = Table.data();
