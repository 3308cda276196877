#include "game/CScriptFile.h"

#include <memory>
#include <tinyxml.h>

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
    for (const TiXmlElement* script = scripts->FirstChildElement(); script; script = script->NextSiblingElement()) {
        const char* name = script->Attribute("name");
        if (name && *name) {
            // Nothing reads another attribute of a script.
            CXmlAttributeWatch::ReadAndReportUnread(script, [&] { CXmlAttributeWatch::Note(script, "name"); });
            files.emplace_back(name, "");
            continue;
        }
        // A script without a name never runs: what it has instead is
        // most likely the name misspelt (nmae="main.lua").
        std::string has;
        for (const TiXmlAttribute* attribute = script->FirstAttribute(); attribute; attribute = attribute->Next())
            has += std::string(has.empty() ? ", only " : " ") + attribute->Name() + "=\"" + attribute->Value() + "\"";
        ReportMistake(XmlPlace(script), "<" + script->ValueStr() + "> without name" + has, "skipped");
    }
}

void CScriptFile::ReadTexts(CSource* source, const std::string& folder, std::vector<CScriptFile>& files)
{
    if (source == nullptr)
        return;
    const bool folderExists = source->DirectoryExists(folder);
    for (CScriptFile& file : files) {
        std::unique_ptr<CMemoryStream> stream(folderExists ? source->Open(folder + file.GetFileName()) : nullptr);
        if (stream)
            file.SetText(TextOf(*stream));
        else
            ReportMistake(folder + file.GetFileName(), "listed script file not found", "skipped");
    }
}
