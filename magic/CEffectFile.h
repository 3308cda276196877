#pragma once
// An open effect file: its description, its folders numbered for the find
// records, and the current folder that finds and emitter loads work in.
#include "magic/EffectData.h"
#include "magic/magic.h"

#include <vector>

namespace magic {

class CEffectFile {
public:
    CEffectFile(HM_FILE handle, SEffectDesc effect);
    CEffectFile(const CEffectFile&) = delete;
    CEffectFile& operator=(const CEffectFile&) = delete;

    bool SetCurrentFolder(const char* path);
    const char* FindFirst(MAGIC_FIND_DATA* data, int mode) const;
    const char* FindNext(MAGIC_FIND_DATA* data) const;
    // The emitter of that name in the current folder, or null.
    const SEmitterDesc* FindEmitter(const char* name) const;

private:
    void NumberFolders(const SFolderDesc& folder, std::uint32_t parent);
    const char* Scan(MAGIC_FIND_DATA* data, std::uint32_t start) const;

    HM_FILE m_handle;
    SEffectDesc m_effect;                      // never changed after construction
    std::vector<const SFolderDesc*> m_folders; // index 0 is the root
    std::vector<std::uint32_t> m_parents;
    std::uint32_t m_current = 0;
};

} // namespace magic
