#include "render/CResourceMan.h"

#include <tinyxml.h>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CMistakePlace.h"
#include "core/CStore.h"
#include "core/CXmlAttributeWatch.h"
#include "core/CXmlPlaceScope.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"

CResourceMan::CResourceMan(const std::string& listFile, const char* kind, const char* withoutIt)
    : m_listFile(listFile),
      m_kind(kind),
      m_withoutIt(withoutIt)
{
}

void CResourceMan::ReportFailure(u32 key, const std::string& where, const std::string& what)
{
    if (m_reported.insert(key).second)
        ReportMistake(where, what, m_withoutIt);
}

void CResourceMan::ReportUnlisted(u32 key, const std::string& named)
{
    // Without the list every ID is unlisted: the list is named once, not
    // each ID asked for.
    if (m_listMissing) {
        if (!m_listMissingTold)
            ReportMistake(m_listFile,
                "file not found, so no " + std::string(m_kind) + " is listed (" + named + " the first asked for)",
                m_withoutIt);
        m_listMissingTold = true;
        return;
    }
    // An object that asks while it is read from its file is named, at its
    // line, so that the author finds the request as well as the list.
    // Asked for by a script, the script line is named.
    const TiXmlElement* asking = CXmlPlaceScope::CurrentElement();
    if (asking != nullptr)
        ReportFailure(key, XmlPlace(asking), named + " of " + XmlElementWithName(asking) + " is not in " + m_listFile);
    else if (const std::string line = CMistakePlace::OfValue(); !line.empty())
        ReportFailure(key, line, named + " is not in " + m_listFile);
    else
        ReportFailure(key, m_listFile, "no " + named);
}

CResourceMan::~CResourceMan()
{
    DeleteAll();
}

void CResourceMan::DeleteAll()
{
    // Every cached resource goes, whatever its count.
    m_cache.clear();
    m_list.clear();
}

bool CResourceMan::Init()
{
    m_list.clear();
    m_reported.clear();
    m_listMissing = false;
    m_listMissingTold = false;
    LoadList(m_listFile);
    m_initialised = true;
    return true;
}

bool CResourceMan::LoadList(const std::string& fileName)
{
    if (g_pStore == nullptr)
        return false;
    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream(fileName));
    if (fileName == m_listFile)
        m_listMissing = stream == nullptr;
    if (!stream)
        return false;

    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream.get(), fileName);
    stream.reset();
    if (!parsed)
        return false;
    // The root element, after any declaration or comment in front of it.
    TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return false;

    // Nothing reads an attribute of the root; an entry's other than its ID
    // and path (a volume or loop in sounds.xml) are told as well.
    CXmlAttributeWatch::ReadAndReportUnread(root, [] {});
    // The line where each ID of this file is first listed: a later entry of
    // the same ID replaces the earlier one's path, and each repeat names
    // that first line.
    std::map<u32, int> listedAt;
    for (TiXmlElement* entry = root->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement())
        CXmlAttributeWatch::ReadAndReportUnread(entry, [&] { ReadEntry(entry, listedAt); });
    return true;
}

void CResourceMan::ReadEntry(const TiXmlElement* entry, std::map<u32, int>& listedAt)
{
    CXmlAttributeWatch::Note(entry, "ID");
    CXmlAttributeWatch::Note(entry, "path");
    const char* id = entry->Attribute("ID");
    const char* path = entry->Attribute("path");
    if (id == nullptr || path == nullptr) {
        ReportMistake(XmlPlace(entry), "<" + entry->ValueStr() + "> without " + (id == nullptr ? "ID" : "path"),
            "skipped");
        return;
    }
    const u32 key = NameHash(std::string(id));
    const std::string named = std::string(m_kind) + " \"" + id + "\"";
    auto earlier = listedAt.find(key);
    if (earlier != listedAt.end())
        ReportMistake(XmlPlace(entry), named + " listed twice, first at line " + std::to_string(earlier->second),
            "this entry used");
    else
        listedAt.emplace(key, entry->Row());
    // The path used from here on is this entry's: whatever was told of an
    // earlier one's does not stand for it.
    m_list[key] = path;
    m_reported.erase(key);
    // A path that the file store refuses, or that names a file of the wrong
    // kind, is told here, where the entry stands, and not again when the ID
    // is first asked for.
    const std::string refusal = CFileSystemSource::NameRefusal(path);
    if (!refusal.empty())
        ReportFailure(key, XmlPlace(entry), "path \"" + std::string(path) + "\" of " + named + " " + refusal);
    else if (const std::string wrong = FileKindRefusal(named, path); !wrong.empty())
        ReportFailure(key, XmlPlace(entry), wrong);
}

CResource* CResourceMan::GetResource(const std::string& id)
{
    const u32 key = NameHash(id);
    auto cached = m_cache.find(key);
    if (cached != m_cache.end())
        return cached->second.get();

    if (g_pStore == nullptr)
        return nullptr;
    const std::string named = std::string(m_kind) + " \"" + id + "\"";
    auto listed = m_list.find(key);
    if (listed == m_list.end()) {
        if (!id.empty())
            ReportUnlisted(key, named);
        return nullptr;
    }
    const std::string path = listed->second;

    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream(path));
    if (!stream) {
        ReportFailure(key, path, "file of " + named + " not found");
        return nullptr;
    }
    std::unique_ptr<CResource> resource(CreateResource(id, path));
    if (!resource) {
        ReportFailure(key, path, NotLoaded(named, path));
        return nullptr;
    }
    resource->SetPath(path);
    const bool loaded = resource->Load(stream.get());
    stream.reset();
    // Nothing is cached on failure, so the next request tries the file again.
    if (!loaded || !resource->IsLoaded()) {
        ReportFailure(key, path, NotLoaded(named, path));
        return nullptr;
    }

    CResource* result = resource.get();
    m_cache[key] = std::move(resource);
    return result;
}

std::string CResourceMan::NotLoaded(const std::string& named, const std::string& /*path*/) const
{
    return named + " does not load";
}

std::string CResourceMan::FileKindRefusal(const std::string& /*named*/, const std::string& /*path*/) const
{
    return std::string();
}

CResource* CResourceMan::Acquire(const std::string& id)
{
    CResource* resource = GetResource(id);
    if (resource != nullptr)
        resource->AddRef();
    return resource;
}

void CResourceMan::FreeUnused()
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second->GetRefCount() == 0)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

std::string CResourceMan::GetListedPath(const std::string& id) const
{
    auto it = m_list.find(NameHash(id));
    return it == m_list.end() ? std::string() : it->second;
}

bool CResourceMan::IsCached(const std::string& id) const
{
    return m_cache.count(NameHash(id)) != 0;
}
