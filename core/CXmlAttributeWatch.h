#pragma once
// Watches which attributes of one element the attribute readers
// (XmlAttributes.h) look up while the element is read, so that the reader
// of an element can tell the author about each attribute that nothing read
// (a misspelt name such as on_clik for on_click):
//
//     CXmlAttributeWatch::ReadAndReportUnread(element, [&] { m_properties.LoadXml(element); });
//     // Locations/hall/location.xml:5: unknown attribute on_clik of <SPRITE> "door" (ignored)
//
// Watches nest (the innermost watches); one thread's watch does not see
// another thread's reads.
#include <functional>
#include <set>
#include <string>

class TiXmlElement;

class CXmlAttributeWatch {
public:
    CXmlAttributeWatch(const CXmlAttributeWatch&) = delete;
    CXmlAttributeWatch& operator=(const CXmlAttributeWatch&) = delete;

    // Runs read, which reads the element's attributes, under a watch of the
    // element; then one line on standard error (ReportMistake) for each
    // attribute of the element that was not looked up, in the element's
    // order.
    static void ReadAndReportUnread(const TiXmlElement* element, const std::function<void()>& read);

    // Called by the readers for every attribute they look up; also by a
    // reader for an attribute of the element read before the watch began.
    static void Note(const TiXmlElement* element, const std::string& name);

private:
    explicit CXmlAttributeWatch(const TiXmlElement* element);
    ~CXmlAttributeWatch();
    void ReportUnread() const;

    const TiXmlElement* m_element;
    std::set<std::string> m_read;
    CXmlAttributeWatch* m_previous;
};
