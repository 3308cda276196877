#include "core/NotLoadedReason.h"

#include "core/CFileSystemSource.h"
#include "core/CSource.h"
#include "core/CStore.h"

std::string NotLoadedReason(const std::string& under, const std::string& name, const std::string& file)
{
    CSource* assets = g_pStore != nullptr ? g_pStore->GetAssetsSource() : nullptr;
    if (assets == nullptr)
        return std::string();
    // The folder is looked for first, as the loaders do: a name that the
    // file store refuses may still find a folder through the joined path.
    const std::string folder = under + "/" + name;
    if (!assets->DirectoryExists(folder)) {
        // A folder that the file store refuses to look in may well be there.
        const std::string refusal = CFileSystemSource::NameRefusal(name, under + "/");
        return refusal.empty() ? "has no folder " + folder : refusal;
    }
    if (!file.empty() && !assets->FileExists(folder + "/" + file))
        return "has no file " + folder + "/" + file;
    return std::string();
}
