/*
 * Sets up a temporary game installation for tests that start the whole application, and removes it
 * again. It also offers probes for such tests: a Lua expression's value, a file's bytes and the
 * texts of recorded message boxes. The root folder's name includes the process id.
 */
#include "support/AppTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

extern "C" {
#include <lua.h>
}

namespace fs = std::filesystem;

namespace apptest {

namespace {
    void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
} // namespace

GameFolder::GameFolder(const std::string& name, const std::string& configAttributes,
    const std::string& settingsAttributes)
    : m_root(fs::temp_directory_path() / (name + "_" + std::to_string(getpid())))
{
    // Clears anything left under the same name and process id before the layout is written.
    fs::remove_all(m_root);
    fs::create_directories(DataFolder());
    WriteFile(ProgramFolder() / "config.xml",
        "<ROOT><CONFIG " + configAttributes + "/><SETTINGS " + settingsAttributes + "/></ROOT>");
    WriteAsset("Animations/Animations.xml", "<A><ANIMATIONS/></A>");
    WriteAsset("Cursors/Cursors.xml", "<C><LAYER/></C>");
    WriteAsset("Application/Application.xml", "<APPLICATION on_load=\"-- the test loads what it shows\"/>");
    sim::SetModuleFileName((ProgramFolder() / "quorvane").string());
    setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
}

GameFolder::~GameFolder()
{
    // Clears the simulated program path so that later tests do not point at the removed folder.
    sim::SetModuleFileName("");
    fs::remove_all(m_root);
}

void GameFolder::WriteAsset(const std::string& name, const std::string& text) const
{
    WriteFile(ProgramFolder() / "Assets" / name, text);
}

std::string LuaValue(const std::string& expression)
{
    // Returns "" when no script manager is running.
    if (g_pLuaMan == nullptr)
        return "";
    // The value goes through tostring into the global __probe, so nil reads back as "nil". The
    // global stays set afterwards.
    g_pLuaMan->ExecuteString("__probe = tostring(" + expression + ")");
    lua_State* state = g_pLuaMan->GetState();
    lua_getglobal(state, "__probe");
    const char* text = lua_tostring(state, -1);
    std::string value = text ? text : "";
    // Pops the fetched value to keep the Lua stack balanced.
    lua_pop(state, 1);
    return value;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void ForgetWindowClass()
{
    // Unregisters the window class by name so that a further start can register it again.
    UnregisterClassA("Holvik_Corvale", nullptr);
}

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const auto& box : sim::MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

} // namespace apptest
