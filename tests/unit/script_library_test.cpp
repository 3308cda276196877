// Runs the script-library tests written in Lua (tests/lua/*.lua): each file
// is one test, run in a started application on the simulated platform with
// the fixture location (tests/lua/support/location.xml) loaded and current.
// The scripts check results with assert and error texts with pcall; the
// helpers of tests/lua/support/harness.lua and the `test` table below are
// theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CInput.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "render/CGameWindow.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "scene/CGameObject.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"
#include "support/AppTestUtil.h"
#include "tinyxml.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace fs = std::filesystem;

namespace {

const fs::path LuaFolder = fs::path(ENGINE_SOURCE_DIR) / "tests" / "lua";
const fs::path SampleAssets = fs::path(ENGINE_SOURCE_DIR) / "samples" / "Assets";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LuaTests()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(LuaFolder)) {
        if (entry.path().extension() == ".lua")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The test's global animations and the sample game's, in one file.
std::string GlobalAnimations()
{
    TiXmlDocument tests;
    TiXmlDocument sample;
    tests.Parse(ReadText(LuaFolder / "support" / "Animations.xml").c_str());
    sample.Parse(ReadText(SampleAssets / "Animations" / "Animations.xml").c_str());
    TiXmlElement* into = tests.RootElement()->FirstChildElement("ANIMATIONS");
    for (TiXmlElement* e = sample.RootElement()->FirstChildElement("ANIMATIONS")->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
        into->InsertEndChild(*e);
    TiXmlPrinter printer;
    tests.Accept(&printer);
    return printer.CStr();
}

CApplication* s_application = nullptr;
const apptest::GameFolder* s_game = nullptr;
// Objects made by test.guiObject, registered with the GUI manager.
std::vector<std::unique_ptr<CGameObject>> s_guiObjects;

// One frame after the clock moved by the seconds.
int Advance(lua_State* L)
{
    sim::AdvanceClockSeconds(luaL_optnumber(L, 1, 0.0));
    s_application->Tick();
    return 0;
}

int Pause(lua_State* L)
{
    s_application->SetUserPaused(lua_toboolean(L, 1) != 0);
    return 0;
}

// Loads the location of that name and makes it current; whether it loaded.
int LoadLocation(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    const bool loaded = g_pLevelMan->LoadLocationPack(name)
        && g_pLevelMan->SetLocationPack(g_pLevelMan->FindLocationPack(name));
    lua_pushboolean(L, loaded);
    return 1;
}

// Puts the mouse at the screen point and lets the level pick under it.
int PointAt(lua_State* L)
{
    g_pInput->SetCursorPosition(static_cast<i32>(luaL_checknumber(L, 1)), static_cast<i32>(luaL_checknumber(L, 2)));
    g_pLevelMan->UpdateHover(true);
    return 0;
}

// Points at the screen point, lets the level pick and clicks there.
int Click(lua_State* L)
{
    PointAt(L);
    g_pLevelMan->OnClick(1);
    return 0;
}

// The name of the top GUI pack, nil without packs.
int TopPack(lua_State* L)
{
    const std::vector<CPack*>& packs = g_pGUIMan->GetPacks();
    if (packs.empty())
        lua_pushnil(L);
    else
        lua_pushstring(L, packs.back()->GetName().c_str());
    return 1;
}

// The texts of the message boxes shown since the last call, as a list;
// they count as expected.
int TakeMessageBoxes(lua_State* L)
{
    lua_newtable(L);
    int i = 1;
    for (const auto& box : sim::MessageBoxes()) {
        lua_pushstring(L, box.text.c_str());
        lua_rawseti(L, -2, i++);
    }
    sim::ClearMessageBoxes();
    return 1;
}

// A new object of the type name, registered with the GUI manager; its ID.
int GuiObject(lua_State* L)
{
    std::unique_ptr<CGameObject> object = CreateGameObjectByTag(luaL_checkstring(L, 1));
    if (object == nullptr)
        return luaL_error(L, "no object type %s", lua_tostring(L, 1));
    lua_pushnumber(L, g_pGUIMan->GetControlRegistry().Add(object.get()));
    s_guiObjects.push_back(std::move(object));
    return 1;
}

// The files handed to the shell so far, in order.
int ShellFiles(lua_State* L)
{
    lua_newtable(L);
    int i = 1;
    for (const auto& request : sim::ShellRequests()) {
        lua_pushstring(L, request.file.c_str());
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

// Writes a file under the assets folder.
int WriteAsset(lua_State* L)
{
    s_game->WriteAsset(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    return 0;
}

// Whether a file or folder exists below the personal folder.
int PersonalFileExists(lua_State* L)
{
    lua_pushboolean(L, fs::exists(s_game->DataFolder() / "LibTest" / luaL_checkstring(L, 1)));
    return 1;
}

// The bytes of a file below the personal folder; nil when there is none.
int ReadPersonalFile(lua_State* L)
{
    const fs::path path = s_game->DataFolder() / "LibTest" / luaL_checkstring(L, 1);
    if (!fs::is_regular_file(path))
        return 0;
    const std::string text = ReadText(path);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Makes a folder below the personal folder: where a file of that name
// belongs, no file can be written.
int MakePersonalFolder(lua_State* L)
{
    lua_pushboolean(L, fs::create_directories(s_game->DataFolder() / "LibTest" / luaL_checkstring(L, 1)));
    return 1;
}

// Removes an empty folder below the personal folder (one made above).
int RemovePersonalFolder(lua_State* L)
{
    std::error_code error;
    lua_pushboolean(L, fs::remove(s_game->DataFolder() / "LibTest" / luaL_checkstring(L, 1), error));
    return 1;
}

// Makes the game window the foreground window or not, then runs a frame.
int SetActive(lua_State* L)
{
    sim::SetForegroundWindow(lua_toboolean(L, 1) ? g_pRenderer->GetWindow()->GetHandle() : nullptr);
    s_application->Tick();
    return 0;
}

// Input as the player gives it, through the window's message queue, each
// followed by a frame: test.key(code) presses and releases a key (13 Enter,
// 27 Escape; a letter also types its character), test.mouse(kind, x, y)
// moves the pointer to the window point ("move", then two frames so that
// the hover settles) or presses or releases the left button there ("down",
// "up").
// A player gives input on what the window shows: a frame first shows the
// screens as the script left them, since input given before they were
// shown reaches nothing of them.
void ShowScreens()
{
    s_application->Tick();
}

void PostToWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    sim::PostTestMessage(g_pRenderer->GetWindow()->GetHandle(), message, wParam, lParam);
}

int Key(lua_State* L)
{
    const auto code = static_cast<WPARAM>(luaL_checknumber(L, 1));
    ShowScreens();
    PostToWindow(WM_KEYDOWN, code, 1);
    PostToWindow(WM_KEYUP, code, 1);
    s_application->Tick();
    return 0;
}

int Mouse(lua_State* L)
{
    const std::string kind = luaL_checkstring(L, 1);
    const auto x = static_cast<int>(luaL_checknumber(L, 2));
    const auto y = static_cast<int>(luaL_checknumber(L, 3));
    ShowScreens();
    PostToWindow(WM_MOUSEMOVE, 0, MAKELONG(x, y));
    if (kind == "down")
        PostToWindow(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y));
    else if (kind == "up")
        PostToWindow(WM_LBUTTONUP, 0, MAKELONG(x, y));
    else if (kind != "move")
        return luaL_error(L, "no mouse action %s", kind.c_str());
    s_application->Tick();
    if (kind == "move")
        s_application->Tick();
    return 0;
}

// The path of the GUI object under the pointer (the one whose hint shows),
// nil over none.
int HoveredGui(lua_State* L)
{
    const CGameObject* hovered = g_pGUIMan->GetHovered();
    if (hovered == nullptr)
        lua_pushnil(L);
    else
        lua_pushstring(L, hovered->GetObjectPath().c_str());
    return 1;
}

// The colour of the look a GUI control shows now, as alpha, red, green, blue.
int ShownColor(lua_State* L)
{
    auto* sprite = dynamic_cast<CSprite*>(
        g_pGUIMan->GetControlRegistry().Get(static_cast<u32>(luaL_checknumber(L, 1))));
    if (sprite == nullptr || sprite->GetCurrentMaterialProperty() == nullptr
        || sprite->GetCurrentMaterialProperty()->GetMaterial() == nullptr)
        return luaL_error(L, "no look");
    const Color color = sprite->GetCurrentMaterialProperty()->GetMaterial()->GetColor();
    for (const int component : {color.a, color.r, color.g, color.b})
        lua_pushnumber(L, component);
    return 4;
}

// The example of docs/authoring.md written under the line "File: `name`":
// the lines between the fences that follow it, as a reader copies them.
int GuideFile(lua_State* L)
{
    const std::string label = std::string("File: `") + luaL_checkstring(L, 1) + "`";
    std::istringstream guide(ReadText(fs::path(ENGINE_SOURCE_DIR) / "docs" / "authoring.md"));
    std::string line;
    while (std::getline(guide, line) && line != label) {
    }
    if (!guide)
        return luaL_error(L, "the guide has no example %s", label.c_str());
    while (std::getline(guide, line) && line.empty()) {
    }
    if (!guide || line.rfind("```", 0) != 0)
        return luaL_error(L, "no fenced example under %s", label.c_str());
    std::string text;
    while (std::getline(guide, line) && line != "```")
        text += line + "\n";
    if (!guide)
        return luaL_error(L, "the example under %s does not end", label.c_str());
    lua_pushstring(L, text.c_str());
    return 1;
}

// Writes a file into the program folder.
int WriteProgramFile(lua_State* L)
{
    const fs::path folder = fs::path(lua_tostring(L, lua_upvalueindex(1)));
    std::ofstream out(folder / luaL_checkstring(L, 1), std::ios::binary);
    out << luaL_checkstring(L, 2);
    return 0;
}

class ScriptLibraryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("script_library_test",
            "title=\"Test\" personal_folder_name=\"LibTest\"", "fullscreen=\"0\"");
        const fs::path assets = m_game->ProgramFolder() / "Assets";
        for (const char* name : {"textures.xml", "sounds.xml", "particles.xml", "fonts.xml"})
            fs::copy_file(SampleAssets / name, assets / name);
        for (const char* name : {"Textures", "Sounds", "Particles", "Fonts", "Locations", "Levels", "Cursors", "GUI"})
            fs::copy(SampleAssets / name, assets / name,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        m_game->WriteAsset("Animations/Animations.xml", GlobalAnimations());
        const char* const files[][2] = {
            {"Locations/fixture/location.xml", "location.xml"},
            {"Locale/localeTable.xml", "localeTable.xml"},
            {"Locale/credits.xml", "credits.xml"},
            {"Text/TextStyles.xml", "TextStyles.xml"},
        };
        for (const auto& file : files)
            m_game->WriteAsset(file[0], ReadText(LuaFolder / "support" / file[1]));
        // The sample game's files run with its application's handlers (its
        // saves are noted once stored) and its loader screens (a save holds
        // the name of its level's, which tells the save's version), without
        // its scripts. The one script listed stands for a game's start: each
        // Lua test loads what it shows itself.
        std::string application = "<APPLICATION>";
        std::string loaderScreens = "<LOADER_SCREENS/>";
        if (GetParam().rfind("sample_", 0) == 0) {
            const std::string sample = ReadText(SampleAssets / "Application" / "Application.xml");
            const size_t start = sample.find("<APPLICATION");
            application = sample.substr(start, sample.find('>', start) + 1 - start);
            const size_t screens = sample.find("<LOADER_SCREENS>");
            const std::string end = "</LOADER_SCREENS>";
            loaderScreens = sample.substr(screens, sample.find(end, screens) + end.size() - screens);
        }
        m_game->WriteAsset("Application/Application.xml",
            application + "<SCRIPTS><SCRIPT name=\"start.lua\"/></SCRIPTS>" + loaderScreens + "</APPLICATION>");
        m_game->WriteAsset("Application/Scripts/start.lua", "-- start.lua: the Lua test loads what it shows\n");

        m_application = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        s_application = m_application.get();
        s_game = m_game.get();
        sim::SetForegroundWindow(g_pRenderer->GetWindow()->GetHandle());
        ASSERT_TRUE(g_pLevelMan->LoadLocationPack("fixture"));
        ASSERT_TRUE(g_pLevelMan->SetLocationPack(g_pLevelMan->FindLocationPack("fixture")));
        AddTestTable();
        // The first frame starts the clock; from then on frames measure time.
        m_application->Tick();
        sim::ClearMessageBoxes();
        sim::ClearShellRequests();
    }

    void TearDown() override
    {
        // Scripts may have added registered children (credits labels): the
        // whole tree leaves the registry before it is deleted.
        std::function<void(CGameObject*)> unregister = [&unregister](CGameObject* object) {
            for (CGameObject* child : object->GetChildren())
                unregister(child);
            g_pGUIMan->UnregisterObject(object);
        };
        for (const auto& object : s_guiObjects)
            unregister(object.get());
        s_guiObjects.clear();
        s_application = nullptr;
        s_game = nullptr;
        m_application.reset();
        m_game.reset();
    }

    void AddTestTable()
    {
        lua_State* L = g_pLuaMan->GetState();
        lua_newtable(L);
        const luaL_Reg functions[] = {
            {"advance", Advance},
            {"pause", Pause},
            {"loadLocation", LoadLocation},
            {"pointAt", PointAt},
            {"click", Click},
            {"topPack", TopPack},
            {"takeMessageBoxes", TakeMessageBoxes},
            {"shellFiles", ShellFiles},
            {"guiObject", GuiObject},
            {"writeAsset", WriteAsset},
            {"personalFileExists", PersonalFileExists},
            {"readPersonalFile", ReadPersonalFile},
            {"makePersonalFolder", MakePersonalFolder},
            {"removePersonalFolder", RemovePersonalFolder},
            {"setActive", SetActive},
            {"key", Key},
            {"mouse", Mouse},
            {"hoveredGui", HoveredGui},
            {"guideFile", GuideFile},
            {"shownColor", ShownColor},
        };
        for (const luaL_Reg& f : functions) {
            lua_pushcfunction(L, f.func);
            lua_setfield(L, -2, f.name);
        }
        lua_pushstring(L, m_game->ProgramFolder().string().c_str());
        lua_pushcclosure(L, WriteProgramFile, 1);
        lua_setfield(L, -2, "writeProgramFile");
        // The program folder, with a "/" at the end: where config.xml lies.
        lua_pushstring(L, (m_game->ProgramFolder().generic_string() + "/").c_str());
        lua_setfield(L, -2, "programFolder");
        lua_setglobal(L, "test");
    }

    // Runs the file; the error text (with a traceback) or empty on success.
    static std::string RunFile(const fs::path& path) { return Run(path.string(), true); }
    static std::string RunChunk(const std::string& code) { return Run(code, false); }

    static std::string Run(const std::string& fileOrCode, bool isFile)
    {
        lua_State* L = g_pLuaMan->GetState();
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        const int handler = lua_gettop(L);
        std::string error;
        const int loaded = isFile ? luaL_loadfile(L, fileOrCode.c_str()) : luaL_loadstring(L, fileOrCode.c_str());
        if (loaded != 0 || lua_pcall(L, 0, 0, handler) != 0)
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(error without text)";
        lua_settop(L, 0);
        return error;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_application;
};

TEST_P(ScriptLibraryTest, Runs)
{
    const std::string harness = RunFile(LuaFolder / "support" / "harness.lua");
    ASSERT_EQ(harness, "");
    // The sample game's screens use the helpers of its application scripts.
    if (GetParam().rfind("sample_", 0) == 0) {
        ASSERT_EQ(RunFile(SampleAssets / "Application" / "Scripts" / "screens.lua"), "");
    }
    const std::string error = RunFile(LuaFolder / (GetParam() + ".lua"));
    EXPECT_EQ(error, "");
    // A file that asked for a load at the next save step checks the loaded
    // state in its function continueTest, called after that frame.
    m_application->Tick();
    AddTestTable();
    EXPECT_EQ(RunChunk("if continueTest then continueTest() end"), "");
    // No fault of the engine showed a message box meanwhile.
    for (const auto& box : sim::MessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

INSTANTIATE_TEST_SUITE_P(Lua, ScriptLibraryTest, ::testing::ValuesIn(LuaTests()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
