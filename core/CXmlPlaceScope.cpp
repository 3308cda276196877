/*
 * Keeps the innermost node being read in a per-thread pointer. Each scope saves the pointer it
 * replaces and restores it on destruction, so scopes must end in reverse order.
 */
#include "core/CXmlPlaceScope.h"

#include <tinyxml.h>

#include "core/ReportMistake.h"

namespace {
thread_local const TiXmlNode* t_reading = nullptr;
} // namespace

CXmlPlaceScope::CXmlPlaceScope(const TiXmlNode* node) : m_previous(t_reading)
{
    t_reading = node;
}

CXmlPlaceScope::~CXmlPlaceScope()
{
    t_reading = m_previous;
}

std::string CXmlPlaceScope::Current()
{
    return XmlPlace(t_reading);
}

const TiXmlElement* CXmlPlaceScope::CurrentElement()
{
    // A node that is not an element, such as a document, yields null here.
    return t_reading != nullptr ? t_reading->ToElement() : nullptr;
}
