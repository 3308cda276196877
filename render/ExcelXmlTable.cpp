#include "render/ExcelXmlTable.h"

#include "core/CStream.h"
#include "core/ParseXmlDocument.h"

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
    for (TiXmlElement* rowElement = m_table->FirstChildElement("Row"); rowElement != nullptr;
         rowElement = rowElement->NextSiblingElement("Row")) {
        auto row = std::make_unique<Row>();
        for (TiXmlElement* cell = rowElement->FirstChildElement("Cell"); cell != nullptr;
             cell = cell->NextSiblingElement("Cell"))
            row->push_back(std::make_unique<ExcelXmlCell>(cell));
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
