#pragma once
#include <string>
#include <vector>

class CMemoryStream;
class CSource;
class TiXmlElement;

// One script of the application, a level or a pack: its file name and its
// whole text.
class CScriptFile {
public:
    CScriptFile() = default;
    CScriptFile(const std::string& fileName, const std::string& text) : m_fileName(fileName), m_text(text) {}

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    // The bytes of a file up to its first zero byte.
    static std::string TextOf(const CMemoryStream& stream);
    // Appends one script with an empty text for every child element,
    // whatever its name, whose name attribute is not empty; a child without
    // a name, and an attribute of a script other than its name, is told on
    // standard error.
    static void ReadList(const TiXmlElement* scripts, std::vector<CScriptFile>& files);
    // When the folder exists in the source, each script's text becomes the
    // content of folder + its name; a file that does not open leaves the
    // text empty.
    static void ReadTexts(CSource* source, const std::string& folder, std::vector<CScriptFile>& files);

private:
    std::string m_fileName;
    std::string m_text;
};
