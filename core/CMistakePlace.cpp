/*
 * Answers where a mistake comes from by asking, in a fixed order, the XML element being read and
 * two optional providers that higher layers register through the setters.
 */
#include "core/CMistakePlace.h"

#include "core/CXmlPlaceScope.h"

CMistakePlace::Provider CMistakePlace::s_scriptLine = nullptr;
CMistakePlace::Provider CMistakePlace::s_loadingSave = nullptr;

void CMistakePlace::SetScriptLineProvider(Provider provider)
{
    s_scriptLine = provider;
}

void CMistakePlace::SetLoadingSaveProvider(Provider provider)
{
    s_loadingSave = provider;
}

std::string CMistakePlace::OfValue()
{
    const std::string element = CXmlPlaceScope::Current();
    // An XML element wins; the script provider is consulted only when there is no element and a
    // provider is registered.
    if (!element.empty() || s_scriptLine == nullptr)
        return element;
    return s_scriptLine();
}

std::string CMistakePlace::OfAddedObject()
{
    const std::string save = s_loadingSave != nullptr ? s_loadingSave() : std::string();
    if (!save.empty())
        return save;
    return s_scriptLine != nullptr ? s_scriptLine() : std::string();
}
