/*
 * Binds the `system` library's rows: quitting through the application, display-mode queries and
 * window size through the renderer, and reading, writing and resetting the current profile's
 * settings file. saveSettings, loadSettings and isSettingsExists find the profile's source through
 * ProfileSource before touching the file. resetSettings needs no profile because it applies the
 * configuration's defaults. Rows with NoTarget use the renderer directly, while exit and the
 * full-screen rows go through global targets.
 */
#include <memory>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "core/CSource.h"
#include "game/CLuaMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
#include "render/CRenderer.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `system` library: quitting, display modes, full screen and the
// settings file of the current profile.
namespace {
constexpr char Library[] = "system";
constexpr char SettingsFile[] = "settings.xml";

// The current profile's file source; raises without a current profile.
CSource* ProfileSource(lua_State* L, const char* function)
{
    const CProfile* profile = g_pProfileMan != nullptr ? g_pProfileMan->GetCurrentProfile() : nullptr;
    CSource* source = profile != nullptr ? profile->GetSource() : nullptr;
    if (source == nullptr)
        CScriptLib::Fail(L, Library, function, "Profile does not exists");
    return source;
}

// Without the application or the renderer these do nothing.
constexpr CLibTarget<CApplication> Application = GlobalTarget<g_pApplication>(Library);
constexpr CLibTarget<CRenderer> Renderer = GlobalTarget<g_pRenderer>(Library);

// Pushes width, height and bit depth as three results; getVideoModeDesc pushes only the first two.
int PushMode(lua_State* L, const DisplayMode& mode)
{
    lua_pushnumber(L, mode.width);
    lua_pushnumber(L, mode.height);
    lua_pushnumber(L, mode.bitDepth);
    return 3;
}

int getDesktopResolution(lua_State* L)
{
    return PushMode(L, g_pRenderer->GetDisplayModes().GetDesktopMode());
}

int getWindowResolution(lua_State* L)
{
    return PushMode(L, g_pRenderer->GetDisplayModes().GetCurrentMode());
}

int setWindowResolution(lua_State* L)
{
    const int width = CLuaMan::getIntTrunc(L, 1, 0);
    const int height = CLuaMan::getIntTrunc(L, 2, 0);
    // Both values are truncated to integers before they reach SetResolution; a missing one reads
    // as 0.
    g_pRenderer->SetResolution(static_cast<u32>(width), static_cast<u32>(height));
    return 0;
}

int getVideoModeCount(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(g_pRenderer->GetDisplayModes().GetModes().size()));
    return 1;
}

// The index is zero-based: with three modes, 0 to 2 are valid and 3 fails with Invalid index.
int getVideoModeDesc(lua_State* L)
{
    const int index = CLuaMan::getIntTrunc(L, 1, 0);
    const std::vector<DisplayMode>& modes = g_pRenderer->GetDisplayModes().GetModes();
    if (index < 0 || static_cast<size_t>(index) >= modes.size())
        CScriptLib::Fail(L, Library, __func__, "Invalid index");
    lua_pushnumber(L, modes[static_cast<size_t>(index)].width);
    lua_pushnumber(L, modes[static_cast<size_t>(index)].height);
    return 2;
}

int isSettingsExists(lua_State* L)
{
    CSource* source = ProfileSource(L, __func__);
    lua_pushboolean(L, source->FileExists(SettingsFile));
    return 1;
}

int saveSettings(lua_State* L)
{
    CSource* source = ProfileSource(L, __func__);
    CSettings settings;
    // Capture takes the current settings before they are written out; a null stream from
    // SaveToStream also counts as a failed save.
    settings.Capture();
    std::unique_ptr<CMemoryStream> text(settings.SaveToStream());
    // The source writes beside the file and then puts the new one in its
    // place: a write that fails leaves the file there as it was, and the
    // script learns that the settings were not kept.
    if (!text || !source->Write("", SettingsFile, text.get()))
        CScriptLib::Fail(L, Library, __func__, "Error saving settings");
    return 0;
}

int loadSettings(lua_State* L)
{
    CSource* source = ProfileSource(L, __func__);
    CSettings settings;
    std::unique_ptr<CMemoryStream> stream(source->Open(SettingsFile));
    // When loading fails, the configuration's defaults are applied instead, so the call leaves
    // some settings in force rather than raising.
    if (settings.LoadFromStream(stream.get()))
        settings.Apply();
    else
        CSettings(g_pConfigMan->GetDefaultSettings()).Apply();
    return 0;
}

int resetSettings(lua_State* L)
{
    CSettings(g_pConfigMan->GetDefaultSettings()).Apply();
    return 0;
}

// Each row binds a script name to a target and a function with the argument count it takes.
constexpr auto Table = LibTable(std::array{
    Bind<"exit", Application, CallMember<&CApplication::Quit>, 0>,
    Bind<"getDesktopResolution", NoTarget, getDesktopResolution, 0>,
    Bind<"getWindowResolution", NoTarget, getWindowResolution, 0>,
    Bind<"setWindowResolution", NoTarget, setWindowResolution, 2>,
    Bind<"isFullScreenMode", Renderer, GetValue<&CRenderer::IsFullscreen>, 0>,
    Bind<"setFullScreenMode", Renderer, CallWithValue<&CRenderer::SetFullscreen>, 1>,
    Bind<"getVideoModeCount", NoTarget, getVideoModeCount, 0>,
    Bind<"getVideoModeDesc", NoTarget, getVideoModeDesc, 1>,
    Bind<"isSettingsExists", NoTarget, isSettingsExists, 0>,
    Bind<"saveSettings", NoTarget, saveSettings, 0>,
    Bind<"loadSettings", NoTarget, loadSettings, 0>,
    Bind<"resetSettings", NoTarget, resetSettings, 0>,
});
} // namespace

const CLibRow* const SystemLibFunctions = Table.data();
