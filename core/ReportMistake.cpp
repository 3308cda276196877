/*
 * Builds and writes the one-line mistake reports and the text pieces they quote: where a node
 * stands in its file, how an element is named, and which children or attributes it holds.
 */
#include "core/ReportMistake.h"

#include <cstdio>
#include <tinyxml.h>

void ReportMistake(const std::string& where, const std::string& what, const std::string& instead)
{
    // One write for the whole line, so that lines from two threads do not
    // mix.
    const std::string line = (where.empty() ? std::string() : where + ": ") + what + " (" + instead + ")\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// The document's value holds the file name given to ParseXmlDocument; a row of 0 or less means the
// line is unknown, so only the file is given, e.g. "hall.xml" rather than "hall.xml:0".
std::string XmlPlace(const TiXmlNode* node)
{
    if (node == nullptr)
        return std::string();
    const TiXmlDocument* document = node->GetDocument();
    const std::string file = document != nullptr ? document->ValueStr() : std::string();
    const int row = node->Row();
    if (row <= 0)
        return file;
    if (file.empty())
        return "line " + std::to_string(row);
    return file + ":" + std::to_string(row);
}

std::string XmlElementWithName(const TiXmlElement* element)
{
    if (element == nullptr)
        return std::string();
    const char* name = element->Attribute("name");
    return "<" + element->ValueStr() + ">" + (name != nullptr ? " \"" + std::string(name) + "\"" : "");
}

// Children appear in document order, e.g. "<LOCATION>, <SCRIPTS>".
std::string XmlChildTags(const TiXmlElement* element)
{
    std::string tags;
    if (element != nullptr)
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            tags += (tags.empty() ? "<" : ", <") + child->ValueStr() + ">";
    return tags.empty() ? "nothing" : tags;
}

std::string XmlAttributesText(const TiXmlElement* element)
{
    std::string text;
    if (element != nullptr)
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            text += (text.empty() ? "" : " ") + std::string(attribute->Name()) + "=\"" + attribute->Value() + "\"";
    return text;
}
