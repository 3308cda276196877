#include "core/XmlAttributes.h"

#include <tinyxml.h>

#include <cstdio>

#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"

namespace {

const char* AttributeText(const TiXmlElement* element, const std::string& name)
{
    if (element == nullptr)
        return nullptr;
    CXmlAttributeWatch::Note(element, name);
    return element->Attribute(name.c_str());
}

// Tells the author that the attribute's text is not what its reader takes
// (the default is used, as for an absent attribute).
void ReportUnparsed(const TiXmlElement* element, const std::string& name, const char* text, const char* needed)
{
    ReportMistake(XmlPlace(element), name + " \"" + text + "\" of " + XmlElementWithName(element) + " is not " + needed,
        "default used");
}

// How many characters of the text the value's numbers take, as the parser
// reads them with the given pattern (skipped conversions ending in %n), or
// -1 when they do not read.
int ReadLength(const char* text, const char* pattern)
{
    int used = -1;
    std::sscanf(text, pattern, &used);
    return used;
}

// The patterns of the readers below.
constexpr const char* INT_LENGTH = "%*d%n";
constexpr const char* FLOAT_LENGTH = "%*f%n";
constexpr const char* VECTOR2_LENGTH = "%*f;%*f%n";
constexpr const char* RECTF_LENGTH = "%*f;%*f;%*f;%*f%n";
constexpr const char* COLOR_LENGTH = "%*i;%*i;%*i;%*i%n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string TrimmedText(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Tells the author about text after the numbers that were read ("0,5" reads
// as 0, with ",5" left over, as a decimal comma does); the value read is
// kept, as before.
void ReportLeftOver(const TiXmlElement* element, const std::string& name, const char* text, const char* lengthPattern)
{
    const int used = ReadLength(text, lengthPattern);
    if (used < 0)
        return;
    const std::string rest = TrimmedText(text + used);
    if (rest.empty())
        return;
    ReportMistake(XmlPlace(element),
        name + " \"" + text + "\" of " + XmlElementWithName(element) + " does not read whole: \"" + rest
            + "\" is left over",
        "read as \"" + TrimmedText(std::string(text, static_cast<size_t>(used))) + "\"");
}

// Parses the attribute into value; false when it is absent or does not
// parse, which is reported (value is then untouched), as is text left over
// after what was read.
template <class T>
bool ReadParsed(const TiXmlElement* element, const std::string& name, T& value, bool (*parse)(const char*, T&),
    const char* lengthPattern, const char* needed)
{
    const char* text = AttributeText(element, name);
    if (text == nullptr)
        return false;
    if (parse(text, value)) {
        ReportLeftOver(element, name, text, lengthPattern);
        return true;
    }
    ReportUnparsed(element, name, text, needed);
    return false;
}

u8 ClampColorByte(int value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<u8>(value);
}

void SetText(TiXmlElement* element, const std::string& name, const std::string& text)
{
    if (element != nullptr)
        element->SetAttribute(name.c_str(), text.c_str());
}

} // namespace

bool ParseIntText(const char* text, i32& value)
{
    int parsed = 0;
    if (text == nullptr || std::sscanf(text, "%d", &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

bool ParseFloatText(const char* text, float& value)
{
    double parsed = 0.0;
    if (text == nullptr || std::sscanf(text, "%lf", &parsed) != 1)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool ParseVector2Text(const char* text, Vector2& value)
{
    float x = 0.0f;
    float y = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f;%f", &x, &y) != 2)
        return false;
    value = Vector2(x, y);
    return true;
}

bool ParseRectFText(const char* text, RectF& value)
{
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f;%f;%f;%f", &l, &t, &r, &b) != 4)
        return false;
    value = RectF(l, t, r, b);
    return true;
}

bool ParseColorText(const char* text, Color& value)
{
    int a = 0, r = 0, g = 0, b = 0;
    if (text == nullptr || std::sscanf(text, "%i;%i;%i;%i", &a, &r, &g, &b) != 4)
        return false;
    value = Color(ClampColorByte(r), ClampColorByte(g), ClampColorByte(b), ClampColorByte(a));
    return true;
}

std::string FormatVector2Text(const Vector2& value)
{
    return Format("%f;%f", static_cast<double>(value.x), static_cast<double>(value.y));
}

std::string FormatRectFText(const RectF& value)
{
    return Format("%f;%f;%f;%f", static_cast<double>(value.left), static_cast<double>(value.top),
        static_cast<double>(value.right), static_cast<double>(value.bottom));
}

std::string FormatColorText(const Color& value)
{
    return Format("%i;%i;%i;%i", static_cast<int>(value.a), static_cast<int>(value.r), static_cast<int>(value.g),
        static_cast<int>(value.b));
}

bool ReadBoolAttribute(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    i32 value = 0;
    if (!ReadParsed(element, name, value, ParseIntText, INT_LENGTH, "a number (0 or 1)"))
        return defaultValue;
    return value != 0;
}

i32 ReadIntAttribute(const TiXmlElement* element, const std::string& name, i32 defaultValue)
{
    i32 value = defaultValue;
    ReadParsed(element, name, value, ParseIntText, INT_LENGTH, "a whole number");
    return value;
}

float ReadFloatAttribute(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    float value = defaultValue;
    ReadParsed(element, name, value, ParseFloatText, FLOAT_LENGTH, "a number");
    return value;
}

std::string ReadStringAttribute(const TiXmlElement* element, const std::string& name, const std::string& defaultValue)
{
    const char* text = AttributeText(element, name);
    return text != nullptr ? std::string(text) : defaultValue;
}

WString ReadWStringAttribute(const TiXmlElement* element, const std::string& name, const WString& defaultValue)
{
    const char* text = AttributeText(element, name);
    return text != nullptr ? StringToWString(text, CODEPAGE_UTF8) : defaultValue;
}

Vector2 ReadVector2Attribute(const TiXmlElement* element, const std::string& name, const Vector2& defaultValue)
{
    Vector2 value = defaultValue;
    ReadParsed(element, name, value, ParseVector2Text, VECTOR2_LENGTH, "two numbers x;y");
    return value;
}

RectF ReadRectFAttribute(const TiXmlElement* element, const std::string& name, const RectF& defaultValue)
{
    RectF value = defaultValue;
    ReadParsed(element, name, value, ParseRectFText, RECTF_LENGTH, "four numbers left;top;right;bottom");
    return value;
}

Color ReadColorAttribute(const TiXmlElement* element, const std::string& name, const Color& defaultValue)
{
    Color value = defaultValue;
    ReadParsed(element, name, value, ParseColorText, COLOR_LENGTH, "a colour alpha;red;green;blue");
    return value;
}

void WriteBoolAttribute(TiXmlElement* element, const std::string& name, bool value, bool defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, Format("%d", value ? 1 : 0));
}

void WriteIntAttribute(TiXmlElement* element, const std::string& name, i32 value, i32 defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, Format("%d", static_cast<int>(value)));
}

void WriteFloatAttribute(TiXmlElement* element, const std::string& name, float value, float defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, Format("%g", static_cast<double>(value)));
}

void WriteStringAttribute(TiXmlElement* element, const std::string& name, const std::string& value,
    const std::string& defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, value);
}

void WriteWStringAttribute(TiXmlElement* element, const std::string& name, const WString& value,
    const WString& defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, WStringToString(value, CODEPAGE_UTF8));
}

void WriteVector2Attribute(TiXmlElement* element, const std::string& name, const Vector2& value,
    const Vector2& defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, FormatVector2Text(value));
}

void WriteRectFAttribute(TiXmlElement* element, const std::string& name, const RectF& value, const RectF& defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, FormatRectFText(value));
}

void WriteColorAttribute(TiXmlElement* element, const std::string& name, const Color& value, const Color& defaultValue)
{
    if (value != defaultValue)
        SetText(element, name, FormatColorText(value));
}
