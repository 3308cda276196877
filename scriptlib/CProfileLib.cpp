#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `profile` library: the player profiles by display name and index.
// Display names cross to scripts in the ANSI code page.
namespace {
constexpr char Library[] = "profile";

// Without the profile manager these do nothing.
constexpr CLibTarget<CProfileMan> Profiles = GlobalTarget<g_pProfileMan>(Library);

// The profile at the index of argument 1, compared unsigned with the count.
const CProfile* ProfileAt(lua_State* L, const char* function)
{
    const CProfile* profile = g_pProfileMan->GetProfile(static_cast<u32>(CLuaMan::getInt(L, 1, -1)));
    if (profile == nullptr)
        CScriptLib::Fail(L, Library, function, "profile not found");
    return profile;
}

int exists(lua_State* L)
{
    lua_pushboolean(L, g_pProfileMan->Exists(CScriptLib::ReadWideText(L, 1)));
    return 1;
}

int create(lua_State* L)
{
    const bool created = g_pProfileMan->CreateProfile(CScriptLib::ReadWideText(L, 1));
    if (!created)
        CScriptLib::Fail(L, Library, __func__, "Error creating profile");
    return 0;
}

// Registered as `delete`; its failures name it `delete_`.
int delete_(lua_State* L)
{
    const bool deleted = g_pProfileMan->DeleteProfile(CScriptLib::ReadWideText(L, 1));
    if (!deleted)
        CScriptLib::Fail(L, Library, __func__, "Error deleting profile");
    return 0;
}

// A list that cannot be written fails; the list written before stays whole.
int save(lua_State* L, const char* library, CProfileMan* profiles, int)
{
    if (profiles != nullptr && !profiles->SaveProfiles())
        CScriptLib::Fail(L, library, __func__, "Error saving profiles");
    return 0;
}

// Forgetting the profiles, with their folders left on disk, cannot fail.
int clear(lua_State*)
{
    g_pProfileMan->DeleteAllProfiles(false);
    return 0;
}

int getCurrent(lua_State* L)
{
    const CProfile* profile = g_pProfileMan->GetCurrentProfile();
    if (profile == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushWideText(L, profile->GetDisplayName());
}

// A name no player has leaves no player current; the author is told with
// the script line, since a later save says only "Profile does not exists".
int setCurrent(lua_State* L)
{
    const WString name = CScriptLib::ReadWideText(L, 1);
    g_pProfileMan->SetCurrentProfile(name);
    if (g_pProfileMan->GetCurrentProfile() == nullptr)
        ReportMistake(CLuaMan::ScriptPlace(L),
            "player \"" + WStringToString(name, CODEPAGE_UTF8) + "\" given to profile.setCurrent names no player",
            "no player current; a save or load then says \"Profile does not exists\"");
    return 0;
}

int getDirectoryName(lua_State* L)
{
    return CScriptLib::PushString(L, ProfileAt(L, __func__)->GetFolderName());
}

int getDisplayName(lua_State* L)
{
    return CScriptLib::PushWideText(L, ProfileAt(L, __func__)->GetDisplayName());
}

constexpr auto Table = LibTable(std::array{
    Bind<"exists", NoTarget, exists, 1>,
    Bind<"create", NoTarget, create, 1>,
    Bind<"delete", NoTarget, delete_, 1>,
    Bind<"save", Profiles, save, 0>,
    Bind<"load", Profiles, CallMember<&CProfileMan::LoadProfiles>, 0>,
    Bind<"clear", NoTarget, clear, 0>,
    Bind<"getCurrent", NoTarget, getCurrent, 0>,
    Bind<"setCurrent", NoTarget, setCurrent, 1>,
    Bind<"getCount", Profiles, GetValue<&CProfileMan::GetCount>, 0>,
    Bind<"getDirectoryName", NoTarget, getDirectoryName, 1>,
    Bind<"getDisplayName", NoTarget, getDisplayName, 1>,
});
} // namespace

const CLibRow* const ProfileLibFunctions = Table.data();
