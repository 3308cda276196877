#include "render/ExcelXmlTable.h"

#include "core/CStream.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"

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
    if (!ParseXmlDocument(*this, stream, fileName))
        return Fail("Error parsing xml");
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
