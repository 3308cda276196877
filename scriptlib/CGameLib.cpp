#include <cctype>
#include <string_view>

#include "core/CApplication.h"
#include "core/CGameMan.h"
#include "core/CTimeMan.h"
#include "core/ReportMistake.h"
#include "game/CLuaMan.h"
#include "game/CProfileMan.h"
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

// A save is named without the ".sav" of its file, which the engine adds: a
// name that ends in ".sav" (in any case) names another save, whose file
// ends in ".sav.sav". The call goes on with it, and the script line is told.
void TellNameOfFile(lua_State* L, const char* function, const std::string& name)
{
    constexpr std::string_view suffix = ".sav";
    if (name.size() < suffix.size())
        return;
    std::string ending = name.substr(name.size() - suffix.size());
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending != suffix)
        return;
    ReportMistake(CLuaMan::ScriptPlace(L),
        std::string(Library) + "." + function + "(\"" + name
            + "\") names the save by its file's name: a save's name leaves out the \".sav\" that the engine adds",
        "taken as the save \"" + name + "\", whose file is " + name + ".sav");
}

// The name of a save, read from the first argument, told when it is a
// file's name.
std::string ReadSaveName(lua_State* L, const char* function)
{
    std::string name = CScriptLib::ReadText(L, 1);
    TellNameOfFile(L, function, name);
    return name;
}

// A request is only noted, after those of the frame before it; each is
// carried out in turn at the end of the frame, after the script has ended,
// and what goes wrong shows as a message then. Only a request made while a
// save or load is carried out (from one of its handlers), or beyond the most
// that can wait for one frame, is refused at the call.
int saveState(lua_State* L)
{
    if (!g_pSaveMan->RequestSave(ReadSaveName(L, __func__), CLuaMan::ScriptPlace(L)))
        CScriptLib::Fail(L, Library, __func__, ("Error saving state: " + g_pSaveMan->RequestRefusal()).c_str());
    return 0;
}

int loadState(lua_State* L)
{
    if (!g_pSaveMan->RequestLoad(ReadSaveName(L, __func__), CLuaMan::ScriptPlace(L)))
        CScriptLib::Fail(L, Library, __func__, ("Error loading state: " + g_pSaveMan->RequestRefusal()).c_str());
    return 0;
}

// Without a current profile the save manager's box names no call: a line
// names the call and its script line first.
void TellWithoutProfile(lua_State* L, const char* function, const std::string& name, const char* instead)
{
    if (g_pProfileMan == nullptr || g_pProfileMan->GetCurrentProfile() != nullptr)
        return;
    CSaveMan::ReportNoProfile(CLuaMan::ScriptPlace(L), std::string(Library) + "." + function, name, instead);
}

int isSaveExists(lua_State* L)
{
    const std::string name = ReadSaveName(L, __func__);
    TellWithoutProfile(L, __func__, name, "false");
    lua_pushboolean(L, g_pSaveMan->SaveExists(name));
    return 1;
}

int deleteSave(lua_State* L)
{
    const std::string name = ReadSaveName(L, __func__);
    TellWithoutProfile(L, __func__, name, "nothing deleted");
    if (g_pSaveMan != nullptr)
        g_pSaveMan->DeleteSave(name);
    return 0;
}

int getLoaderScreen(lua_State* L)
{
    std::string screen;
    const std::string name = ReadSaveName(L, __func__);
    TellWithoutProfile(L, __func__, name, "the call fails");
    if (!g_pSaveMan->GetSaveLoaderScreen(name, screen))
        CScriptLib::Fail(L, Library, __func__, "Save does not exists");
    return CScriptLib::PushString(L, screen);
}

constexpr auto Table = LibTable(std::array{
    Bind<"saveState", NoTarget, saveState, 1>,
    Bind<"loadState", NoTarget, loadState, 1>,
    Bind<"isSaveExists", NoTarget, isSaveExists, 1>,
    Bind<"deleteSave", NoTarget, deleteSave, 1>,
    Bind<"getLoaderScreen", NoTarget, getLoaderScreen, 1>,
    Bind<"unloadUnusedResources", Resources, CallMember<&CGameMan::RequestResourceSweep>, 0>,
    Bind<"isPaused", Application, GetValue<&CApplication::IsUserPaused>, 0>,
    Bind<"setPaused", Application, CallWithValue<&CApplication::SetUserPaused>, 1>,
    Bind<"isActualPaused", Clock, GetValue<&CTimeMan::IsPaused>, 0>,
    Bind<"isActive", Application, GetValue<&CApplication::IsActivated>, 0>,
});
} // namespace

const CLibRow* const GameLibFunctions = Table.data();
