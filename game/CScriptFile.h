#pragma once
#include <functional>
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
    // whatever its name, whose name attribute is not empty, and notes where
    // the element stands; a child without a name, an attribute of a script
    // other than its name, and a name listed twice are told on standard
    // error.
    static void ReadList(const TiXmlElement* scripts, std::vector<CScriptFile>& files);
    // When the folder exists in the source, each script's text becomes the
    // content of folder + its name; a file that does not open leaves the
    // text empty, and is told on standard error: a name that the file store
    // refuses (CFileSystemSource::NameRefusal: an absolute one, one through
    // "..", one with a ":") by its reason, at the element that lists it;
    // any other as not found. `afterEach`, when given, runs after each
    // script, read or not (a level draws its loading progress).
    static void ReadTexts(CSource* source, const std::string& folder, std::vector<CScriptFile>& files,
        const std::function<void()>& afterEach = {});

private:
    void ReadText(CSource* source, const std::string& folder, bool folderExists);

    std::string m_fileName;
    std::string m_text;
    // XmlPlace of the element that lists the script; "" when none does.
    std::string m_listedAt;
};
