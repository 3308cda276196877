/*
 * Gives a loaded effect description a current folder and search cursors over it. The constructor
 * numbers every folder in preorder, with the root as 0, and keeps a pointer and a parent number
 * for each. SetCurrentFolder walks paths over those numbers. FindFirst and FindNext step through
 * one folder's entries using a MAGIC_FIND_DATA record the caller holds. FindEmitter looks a name
 * up in the current folder only. A search keeps its folder number in the record, so changing the
 * current folder does not disturb a search already started.
 */
#include "magic/CEffectFile.h"

#include <string_view>

namespace magic {

CEffectFile::CEffectFile(HM_FILE handle, SEffectDesc effect) : m_handle(handle), m_effect(std::move(effect))
{
    NumberFolders(m_effect.root, 0);
}

void CEffectFile::NumberFolders(const SFolderDesc& folder, std::uint32_t parent)
{
    // Preorder puts every child after its parent, which lets SetCurrentFolder start its child
    // search at folder + 1. The root is given parent 0, itself, so ".." at the root stays there.
    const auto self = std::uint32_t(m_folders.size());
    m_folders.push_back(&folder);
    m_parents.push_back(parent);
    for (const SFolderDesc& child : folder.folders)
        NumberFolders(child, self);
}

bool CEffectFile::SetCurrentFolder(const char* path)
{
    if (path == nullptr)
        return false;
    std::string_view rest(path);
    // An empty path or a leading slash starts at the root; any other path is relative, so from the
    // root "a/../b" ends at the root's child b.
    std::uint32_t folder = m_current;
    if (rest.empty() || rest.front() == '/')
        folder = 0;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            folder = m_parents[folder]; // the root is its own parent
            continue;
        }
        bool found = false;
        for (std::uint32_t i = folder + 1; i < m_folders.size(); ++i) {
            if (m_parents[i] == folder && m_folders[i]->name == part) {
                folder = i;
                found = true;
                break;
            }
        }
        // An unknown part fails before m_current is assigned, so a bad path leaves the current
        // folder unchanged.
        if (!found)
            return false;
    }
    m_current = folder;
    return true;
}

const char* CEffectFile::FindFirst(MAGIC_FIND_DATA* data, int mode) const
{
    if (data == nullptr)
        return nullptr;
    *data = MAGIC_FIND_DATA{};
    data->mode = std::uint32_t(mode);
    data->folder = m_current;
    data->file = m_handle;
    return Scan(data, 0);
}

const char* CEffectFile::FindNext(MAGIC_FIND_DATA* data) const
{
    // A record from another file gives null. So does a search that has run out, because Scan then
    // sets index to the entry count.
    if (data == nullptr || data->file != m_handle || data->folder >= m_folders.size()
        || data->index >= m_folders[data->folder]->entries.size())
        return nullptr;
    return Scan(data, data->index + 1);
}

const char* CEffectFile::Scan(MAGIC_FIND_DATA* data, std::uint32_t start) const
{
    const SFolderDesc& folder = *m_folders[data->folder];
    for (std::uint32_t i = start; i < folder.entries.size(); ++i) {
        const SFolderDesc::SEntry& entry = folder.entries[i];
        // The mode is a bit mask, so asking for both kinds returns folders and emitters
        // interleaved in file order.
        const std::uint32_t wanted = entry.emitter ? MAGIC_FIND_EMITTERS : MAGIC_FIND_FOLDERS;
        if ((data->mode & wanted) == 0)
            continue;
        data->index = i;
        data->emitter = entry.emitter ? 1 : 0;
        return entry.emitter ? folder.emitters[entry.index].name.c_str() : folder.folders[entry.index].name.c_str();
    }
    // Leaving index at the entry count makes every later FindNext on this record return null.
    data->index = std::uint32_t(folder.entries.size());
    data->emitter = 0;
    return nullptr;
}

const SEmitterDesc* CEffectFile::FindEmitter(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const SEmitterDesc& emitter : m_folders[m_current]->emitters)
        if (emitter.name == name)
            return &emitter;
    return nullptr;
}

} // namespace magic
