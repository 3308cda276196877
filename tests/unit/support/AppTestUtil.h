#pragma once
// A private installation for tests that start the whole application on the
// simulated platform: a program folder with its config.xml and assets, and
// a personal data folder, all under one temporary folder.
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

class GameFolder {
public:
    // Lays out the program folder and points the platform at it: the
    // simulated program path, XDG_DATA_HOME and a silent sound output.
    // The assets hold the two files start-up needs, and an application file
    // whose on_load stands for the scripts a game starts with: a game that
    // names no start and has no script ends before its window opens. The
    // tests load what they show themselves (or write their own file).
    GameFolder(const std::string& name, const std::string& configAttributes, const std::string& settingsAttributes);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Writes a file under the assets folder ("Application/Application.xml").
    void WriteAsset(const std::string& name, const std::string& text) const;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path ProgramFolder() const { return m_root / "game"; }
    std::filesystem::path DataFolder() const { return m_root / "data"; }

private:
    std::filesystem::path m_root;
};

// The text of a Lua expression evaluated in the running script manager
// ("nil" when it is nil).
std::string LuaValue(const std::string& expression);
// Lets a further application start in the same test: the game window's
// class stays registered once an application has gone.
void ForgetWindowClass();
// A whole file's bytes ("" when it cannot be read), and a file written
// with exactly the given bytes.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The texts of the message boxes shown since the last clear.
std::vector<std::string> BoxTexts();

} // namespace apptest
