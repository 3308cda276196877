#pragma once
// Text forms of property values in XML attributes.
//
// Readers return the default when the attribute is absent or does not parse;
// a text that does not parse ("abc;620" for a position, "red" for a colour)
// is also told on standard error (ReportMistake), naming the element, and
// every lookup is noted for CXmlAttributeWatch.
// Numbers follow the C library's formatted input: leading blanks are skipped,
// and text after the last number is left over: the value reads as what
// comes before it ("12px" as 12, "0,5" as 0) and the rest is told on
// standard error; trailing blanks are not. Text after an earlier number,
// before its ";" ("-250px;-150"), leaves the value unread: the default, told
// as not parsing. Colour fields also take 0x hexadecimal and leading-0
// octal. Writers write nothing when the value
// equals the default, so an absent attribute always means the default.
#include <string>

#include "core/Math.h"
#include "core/Types.h"

class TiXmlElement;

bool ReadBoolAttribute(const TiXmlElement* element, const std::string& name, bool defaultValue);
i32 ReadIntAttribute(const TiXmlElement* element, const std::string& name, i32 defaultValue);
float ReadFloatAttribute(const TiXmlElement* element, const std::string& name, float defaultValue);
std::string ReadStringAttribute(const TiXmlElement* element, const std::string& name, const std::string& defaultValue);
WString ReadWStringAttribute(const TiXmlElement* element, const std::string& name, const WString& defaultValue);
Vector2 ReadVector2Attribute(const TiXmlElement* element, const std::string& name, const Vector2& defaultValue);
RectF ReadRectFAttribute(const TiXmlElement* element, const std::string& name, const RectF& defaultValue);
// "alpha;red;green;blue", each clamped to 0..255.
Color ReadColorAttribute(const TiXmlElement* element, const std::string& name, const Color& defaultValue);

void WriteBoolAttribute(TiXmlElement* element, const std::string& name, bool value, bool defaultValue);
void WriteIntAttribute(TiXmlElement* element, const std::string& name, i32 value, i32 defaultValue);
void WriteFloatAttribute(TiXmlElement* element, const std::string& name, float value, float defaultValue);
void WriteStringAttribute(TiXmlElement* element, const std::string& name, const std::string& value,
    const std::string& defaultValue);
void WriteWStringAttribute(TiXmlElement* element, const std::string& name, const WString& value,
    const WString& defaultValue);
void WriteVector2Attribute(TiXmlElement* element, const std::string& name, const Vector2& value,
    const Vector2& defaultValue);
void WriteRectFAttribute(TiXmlElement* element, const std::string& name, const RectF& value, const RectF& defaultValue);
void WriteColorAttribute(TiXmlElement* element, const std::string& name, const Color& value, const Color& defaultValue);

// The same conversions on bare text, for callers that hold the text already.
// Each returns false (leaving the output alone) when the text does not parse.
bool ParseIntText(const char* text, i32& value);
bool ParseFloatText(const char* text, float& value);
bool ParseVector2Text(const char* text, Vector2& value);
bool ParseRectFText(const char* text, RectF& value);
bool ParseColorText(const char* text, Color& value);
std::string FormatVector2Text(const Vector2& value);
std::string FormatRectFText(const RectF& value);
std::string FormatColorText(const Color& value);
