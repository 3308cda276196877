#pragma once
#include <string>

#include "core/Types.h"

class TiXmlElement;

// One cell of a spreadsheet row: its element and the first Data child that
// holds its text.
class ExcelXmlCell {
public:
    // Data types a cell's Data element names in its ss:Type attribute.
    enum Type : u32 {
        TypeOther = 0,
        TypeNumber = 1,
        TypeString = 2,
    };

    explicit ExcelXmlCell(TiXmlElement* element);

    // The text unchanged (UTF-8 bytes), or the default when the cell has no
    // Data element or the element has no text.
    std::string GetString(const std::string& defaultValue) const;
    // The same text decoded from UTF-8, or the default.
    WString GetWString(const WString& defaultValue) const;

    TiXmlElement* GetElement() const { return m_element; }
    TiXmlElement* GetData() const { return m_data; }
    Type GetType() const { return m_type; }

private:
    TiXmlElement* m_element = nullptr;
    TiXmlElement* m_data = nullptr;
    Type m_type = TypeOther;
};
