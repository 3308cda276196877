#pragma once
// Watches which attributes of one element the attribute readers
// (XmlAttributes.h) look up while one lives, so that the reader of an
// element can tell the author about each attribute that nothing read (a
// misspelt name such as on_clik for on_click):
//
//     CXmlAttributeWatch watch(element);
//     m_properties.LoadXml(element);
//     watch.ReportUnread();
//     // Locations/hall/location.xml:5: unknown attribute on_clik of <SPRITE> "door" (ignored)
//
// Watches nest (the innermost watches); one thread's watch does not see
// another thread's reads.
#include <set>
#include <string>

class TiXmlElement;

class CXmlAttributeWatch {
public:
    explicit CXmlAttributeWatch(const TiXmlElement* element);
    ~CXmlAttributeWatch();
    CXmlAttributeWatch(const CXmlAttributeWatch&) = delete;
    CXmlAttributeWatch& operator=(const CXmlAttributeWatch&) = delete;

    // Called by the readers for every attribute they look up.
    static void Note(const TiXmlElement* element, const std::string& name);

    // One line on standard error (ReportMistake) for each attribute of the
    // element that was not looked up, in the element's order.
    void ReportUnread() const;

private:
    const TiXmlElement* m_element;
    std::set<std::string> m_read;
    CXmlAttributeWatch* m_previous;
};
