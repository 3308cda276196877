// Runs the script-library tests written in Lua (tests/lua/*.lua): each file
// is one test, run in a started application on the simulated platform with
// a fixture location whose objects are registered with the level manager.
// The scripts check results with assert and error texts with pcall; the
// helpers of tests/lua/support/harness.lua and the `test` table below are
// theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "render/CGameWindow.h"
#include "render/CRenderer.h"
#include "scene/CGameObject.h"
#include "scene/CGameObjectVisitor.h"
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

class RegisterVisitor : public CGameObjectVisitor {
public:
    explicit RegisterVisitor(CRegistry& registry) : m_registry(registry) {}
    void Visit(CGameObject* object) override { m_registry.Add(object); }

private:
    CRegistry& m_registry;
};

class UnregisterVisitor : public CGameObjectVisitor {
public:
    explicit UnregisterVisitor(CRegistry& registry) : m_registry(registry) {}
    void Visit(CGameObject* object) override { m_registry.Delete(object); }

private:
    CRegistry& m_registry;
};

CApplication* s_application = nullptr;
CGameObject* s_location = nullptr;
CGameObject* s_harbour = nullptr;
// Objects made by test.guiObject, registered with the GUI manager.
std::vector<std::unique_ptr<CGameObject>> s_guiObjects;

// One frame after the clock moved by the seconds: the application's frame,
// then the fixture location's update as the level's update does it.
int Advance(lua_State* L)
{
    sim::AdvanceClockSeconds(luaL_optnumber(L, 1, 0.0));
    s_application->Tick();
    for (CGameObject* location : {s_location, s_harbour}) {
        if (location != nullptr)
            location->UpdateAll();
    }
    return 0;
}

int Pause(lua_State* L)
{
    s_application->SetUserPaused(lua_toboolean(L, 1) != 0);
    return 0;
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

// The texts of the message boxes shown so far.
int MessageBoxes(lua_State* L)
{
    lua_newtable(L);
    int i = 1;
    for (const auto& box : sim::MessageBoxes()) {
        lua_pushstring(L, box.text.c_str());
        lua_rawseti(L, -2, i++);
    }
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

class ScriptLibraryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("script_library_test", "title=\"Test\" personal_folder_name=\"LibTest\"",
            "fullscreen=\"0\"");
        for (const char* name : {"textures.xml", "sounds.xml", "particles.xml", "fonts.xml"})
            fs::copy_file(SampleAssets / name, m_game->ProgramFolder() / "Assets" / name);
        for (const char* name : {"Textures", "Sounds", "Particles", "Fonts"})
            fs::copy(SampleAssets / name, m_game->ProgramFolder() / "Assets" / name, fs::copy_options::recursive);
        m_game->WriteAsset("Animations/Animations.xml", GlobalAnimations());
        const char* const assets[][2] = {
            {"Locale/localeTable.xml", "localeTable.xml"},
            {"Locale/credits.xml", "credits.xml"},
            {"Text/TextStyles.xml", "TextStyles.xml"},
        };
        for (const auto& asset : assets)
            m_game->WriteAsset(asset[0], ReadText(LuaFolder / "support" / asset[1]));
        m_game->WriteAsset("Application/Application.xml",
            "<APPLICATION><SCRIPTS/><LOADER_SCREENS/></APPLICATION>");

        m_application = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        s_application = m_application.get();
        sim::SetForegroundWindow(g_pRenderer->GetWindow()->GetHandle());
        LoadFixtureLocation();
        AddTestTable();
        // The first frame starts the clock; from then on frames measure time.
        m_application->Tick();
        sim::ClearMessageBoxes();
        sim::ClearShellRequests();
    }

    void TearDown() override
    {
        for (auto* location : {&m_location, &m_harbour}) {
            if (*location != nullptr && g_pLevelMan != nullptr) {
                UnregisterVisitor visitor(g_pLevelMan->GetObjectRegistry());
                (*location)->Accept(visitor);
            }
            location->reset();
        }
        s_location = nullptr;
        s_harbour = nullptr;
        for (const auto& object : s_guiObjects)
            g_pGUIMan->GetControlRegistry().Delete(object.get());
        s_guiObjects.clear();
        s_application = nullptr;
        m_application.reset();
        m_game.reset();
    }

    // The test location, and the sample game's harbour beside it.
    void LoadFixtureLocation()
    {
        m_location = LoadLocation(LuaFolder / "support" / "location.xml");
        ASSERT_NE(m_location, nullptr);
        m_harbour = LoadLocation(SampleAssets / "Locations" / "harbour" / "location.xml");
        ASSERT_NE(m_harbour, nullptr);
        s_location = m_location.get();
        s_harbour = m_harbour.get();
    }

    // A location from its file (the root element or a PACK's LOCATION),
    // every object registered with the level manager.
    static std::unique_ptr<CGameObject> LoadLocation(const fs::path& file)
    {
        TiXmlDocument document;
        document.Parse(ReadText(file).c_str());
        TiXmlElement* element = document.RootElement();
        if (element != nullptr && std::string(element->Value()) == "PACK")
            element = element->FirstChildElement("LOCATION");
        std::unique_ptr<CGameObject> location = CreateGameObjectByTag("LOCATION");
        if (element == nullptr || !location->LoadXml(element))
            return nullptr;
        RegisterVisitor visitor(g_pLevelMan->GetObjectRegistry());
        location->Accept(visitor);
        return location;
    }

    void AddTestTable()
    {
        lua_State* L = g_pLuaMan->GetState();
        lua_newtable(L);
        const luaL_Reg functions[] = {
            {"advance", Advance},
            {"pause", Pause},
            {"shellFiles", ShellFiles},
            {"messageBoxes", MessageBoxes},
            {"guiObject", GuiObject},
        };
        for (const luaL_Reg& f : functions) {
            lua_pushcfunction(L, f.func);
            lua_setfield(L, -2, f.name);
        }
        lua_pushstring(L, m_game->ProgramFolder().string().c_str());
        lua_pushcclosure(L, WriteProgramFile, 1);
        lua_setfield(L, -2, "writeProgramFile");
        lua_pushstring(L, (SampleAssets / "Locations" / "harbour" / "Scripts" / "harbour.lua").string().c_str());
        lua_setfield(L, -2, "harbourScript");
        lua_setglobal(L, "test");
    }

    // Runs the file; the error text (with a traceback) or empty on success.
    static std::string RunFile(const fs::path& path)
    {
        lua_State* L = g_pLuaMan->GetState();
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        const int handler = lua_gettop(L);
        std::string error;
        if (luaL_loadfile(L, path.string().c_str()) != 0 || lua_pcall(L, 0, 0, handler) != 0)
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(error without text)";
        lua_settop(L, 0);
        return error;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_application;
    std::unique_ptr<CGameObject> m_location;
    std::unique_ptr<CGameObject> m_harbour;
};

TEST_P(ScriptLibraryTest, Runs)
{
    const std::string harness = RunFile(LuaFolder / "support" / "harness.lua");
    ASSERT_EQ(harness, "");
    const std::string error = RunFile(LuaFolder / (GetParam() + ".lua"));
    EXPECT_EQ(error, "");
    // No fault of the engine showed a message box meanwhile.
    for (const auto& box : sim::MessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

INSTANTIATE_TEST_SUITE_P(Lua, ScriptLibraryTest, ::testing::ValuesIn(LuaTests()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
