#include "core/CStore.h"
#include "core/NotLoadedReason.h"
#include "core/ReportMistake.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `level` library: loading and unloading whole levels and the level's
// loader screen. It raises no failures of its own; a level that does not
// load is told to the author on standard error, with the script line.
namespace {
// Without the level manager these do nothing.
constexpr CLibTarget<CLevelMan> Level = GlobalTarget<g_pLevelMan>("level");

// Why the level of that name did not load, for its author (NotLoadedReason);
// a file that did not parse has been told with its own line already.
void ReportLevelNotLoaded(lua_State* L, const std::string& name)
{
    if (g_pStore == nullptr || g_pStore->GetAssetsSource() == nullptr)
        return;
    std::string why = name.empty() ? "names no level" : NotLoadedReason("Levels", name, "level.xml");
    if (why.empty())
        why = "does not load from Levels/" + name + "/level.xml";
    ReportMistake(CLuaMan::ScriptPlace(L), "level \"" + name + "\" given to level.load " + why, "nothing loaded");
}

int load(lua_State* L)
{
    const std::string name = CScriptLib::ReadText(L, 1);
    const std::string start = lua_gettop(L) > 1 ? CScriptLib::ReadText(L, 2) : std::string();
    if (!g_pLevelMan->LoadLevelFile("Levels/" + name, start))
        ReportLevelNotLoaded(L, name);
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
