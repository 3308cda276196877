#pragma once
#include <string>

#include "core/Types.h"

class CStream;

// A file-backed object shared by reference count: a texture, a font, a
// particle-effect file or a piece of sound data. Its manager (a
// CResourceMan) makes it by ID on first use, loads it from the file named
// in the manager's resource list and owns it; users hold references
// through CResourceMan::Acquire and CResource::Release. Releasing never
// deletes: an unreferenced resource stays cached until its manager's
// FreeUnused or the manager's destruction.
class CResource {
public:
    explicit CResource(const std::string& id);
    virtual ~CResource() = default;

    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    // Reads the resource from the whole file's stream and sets the loaded
    // flag on success. The base loads nothing and returns false.
    virtual bool Load(CStream* stream);

    u32 AddRef();
    // Drops one reference and returns the new count; a release below zero
    // shows "Resource release error" and returns 0.
    u32 Release();

    const std::string& GetID() const { return m_id; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    bool IsLoaded() const { return m_loaded; }
    u32 GetRefCount() const { return m_refCount; }

protected:
    bool m_loaded = false;
    std::string m_id;
    u32 m_refCount = 0;
    std::string m_path;
};
