#pragma once
// A mistake in the game's files that the engine steps around (the game goes
// on as far as the files allow) is told to the author in one line on
// standard error, with no message box:
//     <where>: <what> (<instead>)
// `where` is the file, with its line when known ("Locations/hall/
// location.xml:12"), or "" when no file is at fault (then the line starts
// with `what`); `what` names the ID or element and what is wrong with
// it; `instead` says what the engine did in its place ("skipped", "drawn
// without a texture", "left empty").
#include <string>

class TiXmlElement;
class TiXmlNode;

void ReportMistake(const std::string& where, const std::string& what, const std::string& instead);

// Where a node of a file read by ParseXmlDocument stands: "<file>:<line>",
// the file alone when the line is unknown, "line <n>" for a text read
// without a file name.
std::string XmlPlace(const TiXmlNode* node);

// How a line names an element: its tag, then its name when it has one
// ("<SPRITE> \"door\"", "<FLOAT_KEY>").
std::string XmlElementWithName(const TiXmlElement* element);

// The tags of an element's children, for a line that says what stands where
// an element was looked for ("<LOCATOIN>, <SCRIPTS>"); "nothing" when it
// has none.
std::string XmlChildTags(const TiXmlElement* element);

// The attributes of an element as a line quotes them ("nmae=\"main.lua\"
// tpe=\"lua\""), for a line that says what stands where an attribute was
// looked for; "" when it has none.
std::string XmlAttributesText(const TiXmlElement* element);
