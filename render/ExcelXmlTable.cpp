#include "render/ExcelXmlTable.h"

#include <algorithm>
#include <string_view>

#include "core/CStream.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"

namespace {

// The text as a line quotes it: runs of blanks and line breaks as one
// space, and cut to some 60 bytes around the "&" at `at`, on whole
// characters.
std::string QuotedText(std::string_view text, size_t at)
{
    constexpr size_t side = 30;
    const auto lead = [&text](size_t i) { return i >= text.size() || (static_cast<u8>(text[i]) & 0xC0) != 0x80; };
    size_t begin = at > side ? at - side : 0;
    while (!lead(begin))
        ++begin;
    size_t end = std::min(text.size(), at + side);
    while (!lead(end))
        ++end;
    std::string quoted = begin > 0 ? "..." : "";
    for (size_t i = begin; i < end; ++i) {
        const bool blank = text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
        if (!blank)
            quoted += text[i];
        else if (!quoted.empty() && quoted.back() != ' ')
            quoted += ' ';
    }
    while (!quoted.empty() && quoted.back() == ' ')
        quoted.pop_back();
    return quoted + (end < text.size() ? "..." : "");
}

// Tells each stretch of text inside a <Cell> that holds an "&" the reader
// leaves out, at the line of its first such "&". The tags are walked as the
// reader walks them (comments, CDATA sections, which keep an "&", quoted
// attribute values), and lines are counted as it counts them: "\r\n" and
// "\n\r" are one line break, as is a lone "\r". The text ends at its first
// zero byte, as the reader's does. (A declaration or other "<!" or "<?"
// markup is walked as a tag too, where the reader ends most of them at their
// first ">", quoted or not; no spreadsheet quotes a ">" there.) A test holds
// this walk to the reader's own reading over random documents.
void ReportLeftOutAmpersands(std::string_view text, const std::string& fileName)
{
    text = text.substr(0, text.find('\0'));
    int line = 1;
    size_t counted = 0; // the line breaks before this byte are in `line`
    const auto lineAt = [&](size_t at) {
        for (; counted < at; ++counted) {
            const char c = text[counted];
            if (c != '\r' && c != '\n')
                continue;
            ++line;
            const char pair = c == '\r' ? '\n' : '\r';
            if (counted + 1 < text.size() && text[counted + 1] == pair)
                ++counted;
        }
        return line;
    };
    int openCells = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            const size_t end = std::min(text.find('<', at), text.size());
            const std::string_view stretch = text.substr(at, end - at);
            for (size_t amp = stretch.find('&'); openCells > 0 && amp != std::string_view::npos;
                 amp = stretch.find('&', amp + 1)) {
                if (XmlBeginsReference(stretch.substr(amp)))
                    continue;
                ReportMistake(fileName + ":" + std::to_string(lineAt(at + amp)),
                    "\"&\" in the text \"" + QuotedText(stretch, amp)
                        + "\" of a <Cell> begins no entity: an \"&\" of a text is written &amp;",
                    "left out of the text");
                break;
            }
            at = end;
            continue;
        }
        const std::string_view rest = text.substr(at);
        size_t end = std::string_view::npos;
        if (rest.starts_with("<!--")) {
            end = text.find("-->", at + 4);
            end = end != std::string_view::npos ? end + 3 : end;
        } else if (rest.starts_with("<![CDATA[")) {
            end = text.find("]]>", at + 9);
            end = end != std::string_view::npos ? end + 3 : end;
        } else {
            // A tag, its quoted values stepped over whole.
            char quote = 0;
            for (size_t i = at + 1; i < text.size() && end == std::string_view::npos; ++i) {
                if (quote != 0)
                    quote = text[i] == quote ? 0 : quote;
                else if (text[i] == '"' || text[i] == '\'')
                    quote = text[i];
                else if (text[i] == '>')
                    end = i + 1;
            }
            const bool closing = rest.starts_with("</");
            const size_t nameStart = at + (closing ? 2 : 1);
            const size_t nameEnd = std::min(text.find_first_of(" \t\r\n/>", nameStart), text.size());
            const bool selfClosing = end != std::string_view::npos && end >= 2 && text[end - 2] == '/';
            if (text.substr(nameStart, nameEnd - nameStart) == "Cell") {
                if (closing && openCells > 0)
                    --openCells;
                else if (!closing && !selfClosing)
                    ++openCells;
            }
        }
        if (end == std::string_view::npos)
            break;
        at = end;
    }
}

} // namespace

ExcelXmlTable::ExcelXmlTable() = default;

ExcelXmlTable::~ExcelXmlTable()
{
    Clear();
}

void ExcelXmlTable::Clear()
{
    m_rows.clear();
    m_table = nullptr;
    m_error.clear();
}

bool ExcelXmlTable::Fail(const char* reason)
{
    m_error = reason;
    return false;
}

bool ExcelXmlTable::Load(CStream* stream, const std::string& fileName)
{
    Clear();
    if (stream == nullptr)
        return Fail("Stream null");
    std::string bytes(stream->GetSize(), '\0');
    stream->Seek(0, 0);
    if (!bytes.empty() && !stream->Read(bytes.data(), static_cast<u32>(bytes.size())))
        return Fail("Error parsing xml");
    if (!ParseXmlDocument(*this, bytes.data(), static_cast<u32>(bytes.size()), fileName))
        return Fail("Error parsing xml");
    if (!fileName.empty())
        ReportLeftOutAmpersands(bytes, fileName);
    TiXmlElement* workbook = FirstChildElement("Workbook");
    if (workbook == nullptr)
        return Fail("<Workbook> not found");
    TiXmlElement* worksheet = workbook->FirstChildElement("Worksheet");
    if (worksheet == nullptr)
        return Fail("<WorkSheet> not found");
    m_table = worksheet->FirstChildElement("Table");
    if (m_table == nullptr)
        return Fail("<Table> not found");
    for (TiXmlElement* rowElement = m_table->FirstChildElement(); rowElement != nullptr;
         rowElement = rowElement->NextSiblingElement()) {
        // A misspelt row (<Rwo>) is not read, and its IDs name no string.
        // A spreadsheet program writes <Column> widths beside the rows.
        if (rowElement->ValueStr() != "Row") {
            if (rowElement->ValueStr() != "Column")
                ReportMistake(XmlPlace(rowElement), "unknown element <" + rowElement->ValueStr() + "> in <Table>",
                    "skipped with everything in it");
            continue;
        }
        auto row = std::make_unique<Row>();
        for (TiXmlElement* cell = rowElement->FirstChildElement(); cell != nullptr; cell = cell->NextSiblingElement()) {
            if (cell->ValueStr() != "Cell") {
                ReportMistake(XmlPlace(cell), "unknown element <" + cell->ValueStr() + "> in <Row>",
                    "skipped; the cells after it move one column left");
                continue;
            }
            row->push_back(std::make_unique<ExcelXmlCell>(cell));
        }
        m_rows.push_back(std::move(row));
    }
    return true;
}

u32 ExcelXmlTable::GetCellCount(u32 row) const
{
    return row < m_rows.size() ? static_cast<u32>(m_rows[row]->size()) : 0;
}

ExcelXmlCell* ExcelXmlTable::GetCell(u32 column, u32 row) const
{
    if (row >= m_rows.size() || column >= m_rows[row]->size())
        return nullptr;
    return (*m_rows[row])[column].get();
}
