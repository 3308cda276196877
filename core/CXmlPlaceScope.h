#pragma once
// Marks the XML element being read on this thread while one lives, so that
// a property setter that finds a mistake in its value can name the file and
// line (Current) in what it reports (ReportMistake).
#include <string>

class TiXmlElement;
class TiXmlNode;

class CXmlPlaceScope {
public:
    explicit CXmlPlaceScope(const TiXmlNode* node);
    ~CXmlPlaceScope();
    CXmlPlaceScope(const CXmlPlaceScope&) = delete;
    CXmlPlaceScope& operator=(const CXmlPlaceScope&) = delete;

    // XmlPlace of the innermost element being read; "" when none is (a
    // script or a saved game sets the value).
    static std::string Current();
    // The innermost element being read, null when none is: what asks for
    // a resource while it loads.
    static const TiXmlElement* CurrentElement();

private:
    const TiXmlNode* m_previous;
};
