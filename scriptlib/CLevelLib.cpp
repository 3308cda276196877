#include "core/CFileSystemSource.h"
#include "core/CSource.h"
#include "core/CStore.h"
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

// Why the level of that name did not load, for its author: the folder or
// its level.xml is not there (or the file store refuses the name), else the
// file did not parse, which its own line has told already.
void ReportLevelNotLoaded(lua_State* L, const std::string& name)
{
    CSource* assets = g_pStore != nullptr ? g_pStore->GetAssetsSource() : nullptr;
    if (assets == nullptr)
        return;
    const std::string folder = "Levels/" + name;
    const std::string refusal = CFileSystemSource::NameRefusal(name, "Levels/");
    std::string why;
    if (name.empty())
        why = "names no level";
    else if (!refusal.empty())
        why = refusal;
    else if (!assets->DirectoryExists(folder))
        why = "has no folder " + folder;
    else if (!assets->FileExists(folder + "/level.xml"))
        why = "has no file " + folder + "/level.xml";
    else
        why = "does not load from " + folder + "/level.xml";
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
