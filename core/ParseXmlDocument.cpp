#include "core/ParseXmlDocument.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/ReportMistake.h"

namespace {

// The byte order mark of a text saved as UTF-16, as a line names it ("FF
// FE"), or "" for none. The parser reads UTF-8 only: such a text ends at
// its first zero byte, before its first element.
std::string Utf16ByteOrderMark(const void* bytes, u32 size)
{
    if (bytes == nullptr || size < 2)
        return std::string();
    const auto* b = static_cast<const unsigned char*>(bytes);
    if (b[0] == 0xFF && b[1] == 0xFE)
        return "FF FE";
    if (b[0] == 0xFE && b[1] == 0xFF)
        return "FE FF";
    return std::string();
}

} // namespace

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
    if (fileName.empty())
        return false;
    // The parser's reason for a text saved as UTF-16 ("Error document
    // empty.") does not lead to the cause.
    const std::string utf16 = Utf16ByteOrderMark(bytes, size);
    if (!utf16.empty()) {
        ReportMistake(fileName,
            "file saved as UTF-16 (it begins with the byte order mark " + utf16
                + "), and the engine reads XML files as UTF-8 only: save it as UTF-8",
            "file not read");
    } else {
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

bool XmlBeginsReference(std::string_view at)
{
    for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#"})
        if (at.starts_with(entity))
            return true;
    return false;
}
