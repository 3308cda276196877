#pragma once
// Every XML file of the engine is parsed here, from bytes that need not end
// in a zero byte.
#include <string>
#include <string_view>

#include "core/Types.h"

class CStream;
class TiXmlDocument;

// Parses the bytes into the document, emptied first. The parser reads the
// bytes and nothing after them: it gets a copy that ends in zero bytes
// enough for it to stop there, also when the bytes end inside a multi-byte
// character. A zero byte among them ends the text. False when the text does
// not parse (the document holds TinyXML's error); the caller takes the
// document's root element (RootElement), not its first node, which may be a
// declaration or a comment. With a file name (from the assets folder, as the
// author knows it) the document carries it for XmlPlace, and a file that
// does not parse is reported on standard error with the parser's line and
// reason (ReportMistake) before the caller goes on; one saved as UTF-16,
// which the parser does not read, is told as such.
bool ParseXmlDocument(TiXmlDocument& document, const void* bytes, u32 size, const std::string& fileName = {});
// The whole stream, from its start; false also when it cannot be read.
bool ParseXmlDocument(TiXmlDocument& document, CStream* stream, const std::string& fileName = {});

// Whether the text at an "&" begins what the parser takes for a character:
// one of the five named entities, or a character reference (&#38;, &#x26;),
// which it reads or refuses with the whole file. At any other "&" it leaves
// the "&" out and reads on.
bool XmlBeginsReference(std::string_view at);
