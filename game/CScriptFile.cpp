#include "game/CScriptFile.h"

#include <map>
#include <memory>
#include <tinyxml.h>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"

std::string CScriptFile::TextOf(const CMemoryStream& stream)
{
    const char* bytes = reinterpret_cast<const char*>(stream.GetBuffer());
    if (bytes == nullptr)
        return std::string();
    u32 length = 0;
    while (length < stream.GetSize() && bytes[length] != '\0')
        ++length;
    return std::string(bytes, length);
}

void CScriptFile::ReadList(const TiXmlElement* scripts, std::vector<CScriptFile>& files)
{
    if (scripts == nullptr)
        return;
    // The line of each name listed, for a second listing, which runs the
    // script once more.
    std::map<std::string, int> firstAt;
    for (const TiXmlElement* script = scripts->FirstChildElement(); script; script = script->NextSiblingElement()) {
        const char* name = script->Attribute("name");
        if (name && *name) {
            // Nothing reads another attribute of a script.
            CXmlAttributeWatch::ReadAndReportUnread(script, [&] { CXmlAttributeWatch::Note(script, "name"); });
            const auto first = firstAt.emplace(name, script->Row());
            if (!first.second)
                ReportMistake(XmlPlace(script),
                    "script \"" + std::string(name) + "\" listed twice, first at line "
                        + std::to_string(first.first->second),
                    "run again");
            files.emplace_back(name, "");
            files.back().m_listedAt = XmlPlace(script);
            continue;
        }
        // A script without a name never runs: what it has instead is
        // most likely the name misspelt (nmae="main.lua").
        const std::string has = XmlAttributesText(script);
        ReportMistake(XmlPlace(script),
            "<" + script->ValueStr() + "> without name" + (has.empty() ? "" : ", only " + has), "skipped");
    }
}

void CScriptFile::ReadTexts(CSource* source, const std::string& folder, std::vector<CScriptFile>& files,
    const std::function<void()>& afterEach)
{
    if (source == nullptr)
        return;
    const bool folderExists = source->DirectoryExists(folder);
    for (CScriptFile& file : files) {
        file.ReadText(source, folder, folderExists);
        if (afterEach)
            afterEach();
    }
}

void CScriptFile::ReadText(CSource* source, const std::string& folder, bool folderExists)
{
    std::unique_ptr<CMemoryStream> stream(folderExists ? source->Open(folder + m_fileName) : nullptr);
    if (stream) {
        m_text = TextOf(*stream);
        return;
    }
    // A name that the file store refuses is told by its reason, at its
    // entry: the file may well be there.
    const std::string refusal = CFileSystemSource::NameRefusal(m_fileName, folder);
    if (refusal.empty())
        ReportMistake(folder + m_fileName, "listed script file not found", "skipped");
    else
        ReportMistake(m_listedAt.empty() ? folder + m_fileName : m_listedAt,
            "listed script \"" + m_fileName + "\" (read from " + folder + ") " + refusal, "skipped");
}
