#pragma once
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/Types.h"
#include "render/ExcelXmlCell.h"

class CStream;

// A spreadsheet saved in the Excel 2003 XML format: the rows of cells of the
// first table of the first worksheet. Cells take their column from their
// order in the row alone, so a cell the file leaves out shifts the cells
// after it to the left.
class ExcelXmlTable : public TiXmlDocument {
public:
    using Row = std::vector<std::unique_ptr<ExcelXmlCell>>;

    ExcelXmlTable();
    ~ExcelXmlTable() override;

    ExcelXmlTable(const ExcelXmlTable&) = delete;
    ExcelXmlTable& operator=(const ExcelXmlTable&) = delete;

    // Reads the whole stream; false leaves the reason in GetError(). A file
    // name has a file that does not parse reported (ParseXmlDocument).
    bool Load(CStream* stream, const std::string& fileName = {});
    void Clear();

    u32 GetRowCount() const { return static_cast<u32>(m_rows.size()); }
    u32 GetCellCount(u32 row) const;
    // The cell, or null when either index is out of range.
    ExcelXmlCell* GetCell(u32 column, u32 row) const;
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const char* reason);

    TiXmlElement* m_table = nullptr;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::string m_error;
};
