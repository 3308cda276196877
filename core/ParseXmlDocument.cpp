#include "core/ParseXmlDocument.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/ReportMistake.h"

bool ParseXmlDocument(TiXmlDocument& document, const void* bytes, u32 size, const std::string& fileName)
{
    // The parser steps over a whole character once it has seen a lead byte
    // (at most four bytes in UTF-8) before it looks for the end again; twice
    // that many zero bytes leave it room.
    constexpr u32 padding = 8;
    std::string text(static_cast<size_t>(size) + padding, '\0');
    if (bytes != nullptr && size != 0)
        std::memcpy(text.data(), bytes, size);
    document.Clear();
    document.ClearError();
    document.SetValue(fileName);
    document.Parse(text.c_str());
    if (!document.Error())
        return true;
    if (!fileName.empty()) {
        const int row = document.ErrorRow();
        ReportMistake(row > 0 ? fileName + ":" + std::to_string(row) : fileName, document.ErrorDesc(), "file not read");
    }
    return false;
}

bool ParseXmlDocument(TiXmlDocument& document, CStream* stream, const std::string& fileName)
{
    if (stream == nullptr)
        return false;
    std::string bytes(stream->GetSize(), '\0');
    stream->Seek(0, 0);
    if (!bytes.empty() && !stream->Read(bytes.data(), static_cast<u32>(bytes.size())))
        return false;
    return ParseXmlDocument(document, bytes.data(), static_cast<u32>(bytes.size()), fileName);
}
