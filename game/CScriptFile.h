#pragma once
#include <string>

// One script of the application, a level or a pack: its file name and its
// whole text.
class CScriptFile {
public:
    CScriptFile() = default;
    CScriptFile(const std::string& fileName, const std::string& text) : m_fileName(fileName), m_text(text) {}

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

private:
    std::string m_fileName;
    std::string m_text;
};
