#include "support/AppTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/win32/Simulation.h"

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
    fs::remove_all(m_root);
    fs::create_directories(DataFolder());
    WriteFile(ProgramFolder() / "config.xml",
        "<ROOT><CONFIG " + configAttributes + "/><SETTINGS " + settingsAttributes + "/></ROOT>");
    WriteAsset("Animations/Animations.xml", "<A><ANIMATIONS/></A>");
    WriteAsset("Cursors/Cursors.xml", "<C><LAYER/></C>");
    sim::SetModuleFileName((ProgramFolder() / "quorvane").string());
    setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
}

GameFolder::~GameFolder()
{
    sim::SetModuleFileName("");
    fs::remove_all(m_root);
}

void GameFolder::WriteAsset(const std::string& name, const std::string& text) const
{
    WriteFile(ProgramFolder() / "Assets" / name, text);
}

} // namespace apptest
