#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/CSingleton.h"
#include "core/Types.h"
#include "render/CResource.h"

class TiXmlElement;

// Base of the resource managers (textures, fonts, particle effects, sound
// data). A manager reads its resource list, an XML file of entries
//     <ROOT><ENTRY ID="name" path="folder/file.ext"/>...</ROOT>
// and loads each resource on its first request, through the file store,
// with the kind of object that its CreateResource makes.
//
// A concrete manager:
//   class CTextureMan : public CResourceMan {
//   public:
//       CTextureMan() : CResourceMan("textures.xml") {}
//       CResource* CreateResource(const std::string& id, const std::string& path) override
//       {
//           return new CTexture(id);   // unloaded; the base calls its Load
//       }
//   };
//   extern CTextureMan* g_pTextureMan;   // defined in CTextureMan.cpp
// Users call Acquire(id), cast the result to the manager's kind, and give
// the reference back with CResource::Release.
//
// Both maps are keyed by NameHash of the ID (IDs are case-sensitive; two
// IDs with the same hash are one entry). Main thread only, except for the
// sound-data manager, whose callers hold the sound lock.
class CResourceMan : public CSingleton {
public:
    // `kind` names a resource in what is reported to the author ("texture"),
    // `withoutIt` what the engine does when one does not load ("drawn
    // without a texture").
    explicit CResourceMan(const std::string& listFile, const char* kind = "resource",
        const char* withoutIt = "not loaded");
    ~CResourceMan() override;

    CResourceMan(const CResourceMan&) = delete;
    CResourceMan& operator=(const CResourceMan&) = delete;

    // Reads the resource list. Always true: an absent or broken list leaves
    // the manager empty, and every Acquire then yields null.
    bool Init() override;

    // The manager's factory: a new, unloaded resource of its kind, or null
    // when it cannot make one for that path.
    virtual CResource* CreateResource(const std::string& id, const std::string& path) = 0;

    // Reads a resource list from the file store into the list; false when
    // the file is absent or does not parse.
    bool LoadList(const std::string& fileName);

    // The cached resource, or one loaded now; no reference is added. Null
    // when the ID is not listed, the file does not open or does not load;
    // each such ID is reported once on standard error (ReportMistake).
    CResource* GetResource(const std::string& id);
    // GetResource plus one reference for the caller.
    CResource* Acquire(const std::string& id);
    // Deletes every cached resource that nobody references.
    void FreeUnused();

    const std::string& GetListFile() const { return m_listFile; }
    size_t GetListSize() const { return m_list.size(); }
    size_t GetCacheSize() const { return m_cache.size(); }
    // The path listed for an ID, or "" when the list lacks it.
    std::string GetListedPath(const std::string& id) const;
    bool IsCached(const std::string& id) const;

protected:
    void DeleteAll();
    // What is told when the listed file at path is there but makes no
    // resource ("named" is the kind and the quoted ID): "<named> does not
    // load".
    virtual std::string NotLoaded(const std::string& named, const std::string& path) const;
    // Why a listed path is refused as naming a file of a kind the manager
    // cannot load, seen from the path alone; "" when it is not. Told at the
    // list's entry as the list is read, as a name the file store refuses
    // is (CFileSystemSource::NameRefusal).
    virtual std::string FileKindRefusal(const std::string& named, const std::string& path) const;
    // Reports the failure of the ID with this key, the first time only.
    void ReportFailure(u32 key, const std::string& where, const std::string& what);
    // Reports an ID that the list lacks, naming the object that asks for
    // it when one is being read from its file, else the script line that
    // asks (CMistakePlace).
    void ReportUnlisted(u32 key, const std::string& named);

    std::string m_listFile;
    const char* m_kind;
    const char* m_withoutIt;
    std::set<u32> m_reported;   // IDs whose failure was reported
    bool m_listMissing = false; // the list file is not there at all
    bool m_listMissingTold = false;
    std::map<u32, std::unique_ptr<CResource>> m_cache;
    std::map<u32, std::string> m_list;

private:
    // Reads one entry of a resource list into the list; listedAt holds the
    // line where each ID of the file was first listed.
    void ReadEntry(const TiXmlElement* entry, std::map<u32, int>& listedAt);
};
