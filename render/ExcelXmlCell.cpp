/*
 * Wraps one spreadsheet cell element. The constructor finds the first Data child and maps its
 * ss:Type attribute once, and the getters read that child's text on each call.
 */
#include "render/ExcelXmlCell.h"

#include <tinyxml.h>

#include "core/Utils.h"

ExcelXmlCell::ExcelXmlCell(TiXmlElement* element) : m_element(element)
{
    m_data = element != nullptr ? element->FirstChildElement("Data") : nullptr;
    const char* type = m_data != nullptr ? m_data->Attribute("ss:Type") : nullptr;
    // A missing element, Data child or attribute, or any other type name such as "DateTime",
    // leaves the type as TypeOther.
    if (type != nullptr) {
        const std::string name = type;
        if (name == "String")
            m_type = TypeString;
        else if (name == "Number")
            m_type = TypeNumber;
    }
}

std::string ExcelXmlCell::GetString(const std::string& defaultValue) const
{
    const char* text = m_data != nullptr ? m_data->GetText() : nullptr;
    return text != nullptr ? std::string(text) : defaultValue;
}

WString ExcelXmlCell::GetWString(const WString& defaultValue) const
{
    const char* text = m_data != nullptr ? m_data->GetText() : nullptr;
    return text != nullptr ? MultiByteToWString(text, CODEPAGE_UTF8) : defaultValue;
}
