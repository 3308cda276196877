/*
 * Keeps a per-thread stack of watches linked through m_previous. Note adds an attribute name to
 * the innermost watch only when that watch is on the same element. ReportUnread then walks the
 * element's attributes and reports each one whose name was never noted.
 */
#include "core/CXmlAttributeWatch.h"

#include <tinyxml.h>

#include "core/ReportMistake.h"

namespace {
// The innermost watch of this thread; null when none is active.
thread_local CXmlAttributeWatch* t_watch = nullptr;
} // namespace

CXmlAttributeWatch::CXmlAttributeWatch(const TiXmlElement* element) : m_element(element), m_previous(t_watch)
{
    t_watch = this;
}

CXmlAttributeWatch::~CXmlAttributeWatch()
{
    t_watch = m_previous;
}

void CXmlAttributeWatch::Note(const TiXmlElement* element, const std::string& name)
{
    // A lookup on another element, such as a child read while its parent is watched, is not
    // recorded.
    if (t_watch != nullptr && element != nullptr && element == t_watch->m_element)
        t_watch->m_read.insert(name);
}

void CXmlAttributeWatch::ReportUnread() const
{
    if (m_element == nullptr)
        return;
    const std::string owner = XmlElementWithName(m_element);
    for (const TiXmlAttribute* attribute = m_element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        if (m_read.count(attribute->Name()) == 0)
            ReportMistake(XmlPlace(m_element), "unknown attribute " + std::string(attribute->Name()) + " of " + owner,
                "ignored");
    }
}

void CXmlAttributeWatch::ReadAndReportUnread(const TiXmlElement* element, const std::function<void()>& read)
{
    // The watch lives on the stack, so its destructor unlinks it even if read throws.
    const CXmlAttributeWatch watch(element);
    read();
    watch.ReportUnread();
}
