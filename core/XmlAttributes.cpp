/*
 * Reads and writes typed values in XML attributes. Each reader fetches the text through
 * AttributeText, which notes the lookup for CXmlAttributeWatch, then parses it with a sscanf
 * pattern in Scan. ReadParsed reports text that does not parse and text left over after the
 * numbers, and keeps the caller's default unless parsing succeeded. Writers format with the same
 * patterns, so written text reads back, and they skip values equal to their default. The
 * Parse*Text and Format*Text functions expose the same readers and formats on bare text.
 */
#include "core/XmlAttributes.h"

#include <tinyxml.h>

#include <cstdio>

#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"

namespace {

// A null element gives no text and notes nothing, so every reader then returns its default.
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
    // The line names the attribute, its text and the element, e.g. pos "abc;620" of <SPRITE>
    // "door" is not two numbers x;y (default used).
    ReportMistake(XmlPlace(element), name + " \"" + text + "\" of " + XmlElementWithName(element) + " is not " + needed,
        "default used");
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks are trimmed from both ends so that trailing spaces are never reported as left over; "12 "
// reads whole.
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

// Tells the author about text after the numbers that were read, the first
// `used` characters ("0,5" reads as 0, with ",5" left over, as a decimal
// comma does); the value read is kept, as before.
void ReportLeftOver(const TiXmlElement* element, const std::string& name, const char* text, int used)
{
    // used counts characters that sscanf consumed, so it stays within the text; "12px" leaves "px"
    // to report, with "12" named as what was read.
    const std::string rest = TrimmedText(text + used);
    if (rest.empty())
        return;
    ReportMistake(XmlPlace(element),
        name + " \"" + text + "\" of " + XmlElementWithName(element) + " does not read whole: \"" + rest
            + "\" is left over",
        "read as \"" + TrimmedText(std::string(text, static_cast<size_t>(used))) + "\"");
}

// Parses the attribute into value with `scan` (one of the Scan readers
// below); false when it is absent or does not parse, which is reported
// (value is then untouched), as is text left over after what was read.
template <class T>
bool ReadParsed(const TiXmlElement* element, const std::string& name, T& value, int (*scan)(const char*, T&),
    const char* needed)
{
    const char* text = AttributeText(element, name);
    if (text == nullptr)
        return false;
    // A parse that succeeds has already written value, so the left-over report only adds a line
    // and does not undo it.
    const int used = scan(text, value);
    if (used >= 0) {
        ReportLeftOver(element, name, text, used);
        return true;
    }
    ReportUnparsed(element, name, text, needed);
    return false;
}

// Keeps colour fields in range: -5 becomes 0 and 300 becomes 255.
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

// Reads the text by the pattern's conversions into the values; how many
// characters of the text they took (a %n after the pattern), or -1 when
// not all of them read.
template <class... Values>
int Scan(const char* text, const char* pattern, Values*... values)
{
    if (text == nullptr)
        return -1;
    // used stays -1 unless %n is reached, and %n is not counted in sscanf's result, so the count
    // check asks for every value; "-250px;-150" with "%f;%f" stops at "p" and returns 1 of 2.
    int used = -1;
    const std::string measured = std::string(pattern) + "%n";
    if (std::sscanf(text, measured.c_str(), values..., &used) != static_cast<int>(sizeof...(Values)))
        return -1;
    return used;
}

// The readers, each by its own pattern: they set value and answer how many
// characters of the text its numbers took, or -1 (value untouched).
int ScanInt(const char* text, i32& value)
{
    int parsed = 0;
    const int used = Scan(text, "%d", &parsed);
    if (used >= 0)
        value = parsed;
    return used;
}

int ScanFloat(const char* text, float& value)
{
    double parsed = 0.0;
    // %lf takes a double; the value is then narrowed to float for the caller.
    const int used = Scan(text, "%lf", &parsed);
    if (used >= 0)
        value = static_cast<float>(parsed);
    return used;
}

int ScanVector2(const char* text, Vector2& value)
{
    float x = 0.0f;
    float y = 0.0f;
    const int used = Scan(text, "%f;%f", &x, &y);
    if (used >= 0)
        value = Vector2(x, y);
    return used;
}

int ScanRectF(const char* text, RectF& value)
{
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    const int used = Scan(text, "%f;%f;%f;%f", &l, &t, &r, &b);
    if (used >= 0)
        value = RectF(l, t, r, b);
    return used;
}

int ScanColor(const char* text, Color& value)
{
    int a = 0, r = 0, g = 0, b = 0;
    // %i takes 0x hexadecimal and leading-0 octal as well as decimal, so "255;0x10;010;0" gives
    // alpha 255, red 16, green 8, blue 0; the text puts alpha first while Color takes red, green,
    // blue, alpha.
    const int used = Scan(text, "%i;%i;%i;%i", &a, &r, &g, &b);
    if (used >= 0)
        value = Color(ClampColorByte(r), ClampColorByte(g), ClampColorByte(b), ClampColorByte(a));
    return used;
}

} // namespace

bool ParseIntText(const char* text, i32& value)
{
    return ScanInt(text, value) >= 0;
}

bool ParseFloatText(const char* text, float& value)
{
    return ScanFloat(text, value) >= 0;
}

bool ParseVector2Text(const char* text, Vector2& value)
{
    return ScanVector2(text, value) >= 0;
}

bool ParseRectFText(const char* text, RectF& value)
{
    return ScanRectF(text, value) >= 0;
}

bool ParseColorText(const char* text, Color& value)
{
    return ScanColor(text, value) >= 0;
}

std::string FormatVector2Text(const Vector2& value)
{
    // Six decimals each, e.g. (1.5, 2) writes "1.500000;2.000000", which ScanVector2 reads back.
    return Format("%f;%f", static_cast<double>(value.x), static_cast<double>(value.y));
}

std::string FormatRectFText(const RectF& value)
{
    return Format("%f;%f;%f;%f", static_cast<double>(value.left), static_cast<double>(value.top),
        static_cast<double>(value.right), static_cast<double>(value.bottom));
}

std::string FormatColorText(const Color& value)
{
    // Decimal fields in the same alpha;red;green;blue order that ScanColor reads.
    return Format("%i;%i;%i;%i", static_cast<int>(value.a), static_cast<int>(value.r), static_cast<int>(value.g),
        static_cast<int>(value.b));
}

bool ReadBoolAttribute(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    i32 value = 0;
    // Any non-zero number is true, so "2" reads as true; text that does not begin with a number
    // gives the default.
    if (!ReadParsed(element, name, value, ScanInt, "a number (0 or 1)"))
        return defaultValue;
    return value != 0;
}

i32 ReadIntAttribute(const TiXmlElement* element, const std::string& name, i32 defaultValue)
{
    // Starting from the default lets a failed parse return it, since ScanInt leaves the value
    // untouched.
    i32 value = defaultValue;
    ReadParsed(element, name, value, ScanInt, "a whole number");
    return value;
}

float ReadFloatAttribute(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    float value = defaultValue;
    ReadParsed(element, name, value, ScanFloat, "a number");
    return value;
}

std::string ReadStringAttribute(const TiXmlElement* element, const std::string& name, const std::string& defaultValue)
{
    const char* text = AttributeText(element, name);
    // No parsing takes place, so strings are never reported; an absent attribute gives the
    // default.
    return text != nullptr ? std::string(text) : defaultValue;
}

WString ReadWStringAttribute(const TiXmlElement* element, const std::string& name, const WString& defaultValue)
{
    const char* text = AttributeText(element, name);
    // The attribute text is taken as UTF-8, matching WriteWStringAttribute.
    return text != nullptr ? StringToWString(text, CODEPAGE_UTF8) : defaultValue;
}

Vector2 ReadVector2Attribute(const TiXmlElement* element, const std::string& name, const Vector2& defaultValue)
{
    Vector2 value = defaultValue;
    ReadParsed(element, name, value, ScanVector2, "two numbers x;y");
    return value;
}

RectF ReadRectFAttribute(const TiXmlElement* element, const std::string& name, const RectF& defaultValue)
{
    RectF value = defaultValue;
    ReadParsed(element, name, value, ScanRectF, "four numbers left;top;right;bottom");
    return value;
}

Color ReadColorAttribute(const TiXmlElement* element, const std::string& name, const Color& defaultValue)
{
    Color value = defaultValue;
    ReadParsed(element, name, value, ScanColor, "a colour alpha;red;green;blue");
    return value;
}

void WriteBoolAttribute(TiXmlElement* element, const std::string& name, bool value, bool defaultValue)
{
    // Always written as 0 or 1, which ReadBoolAttribute reads back.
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
    // %g keeps six significant digits, so 0.1234567 is written as 0.123457 and reads back slightly
    // changed.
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
    // Written as UTF-8, the form ReadWStringAttribute expects.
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
