#pragma once
#include <string>
#include <vector>

#include "core/CSource.h"

// A source over a folder of loose files on disk. Names are relative to the
// root and are appended to it; names that would leave the root (a ".."
// component, an absolute path, a drive) are refused by every operation.
class CFileSystemSource : public CSource {
public:
    // The root gets forward slashes and a trailing '/'. An empty root stays
    // empty: names are then relative to the working folder.
    explicit CFileSystemSource(const std::string& root);

    std::string GetFullPath(const std::string& name) override;
    CMemoryStream* Open(const std::string& name) override;
    // Replaces folder/name with the stream's whole content. The bytes go to a
    // temporary file in the same folder first, which then takes the target's
    // place in one step, so a failed write leaves the previous file intact.
    bool Write(const std::string& folder, const std::string& name, CMemoryStream* stream) override;
    bool FileExists(const std::string& name) override;
    bool ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) override;
    bool DeleteFile(const std::string& name) override;
    bool DirectoryExists(const std::string& name) override;
    bool ListDirectories(const std::string& folder, std::vector<std::string>& names) override;
    bool MakeDirectory(const std::string& folder, const std::string& name) override;
    bool DeleteDirectory(const std::string& name) override;

    const std::string& GetRoot() const { return m_root; }

    // What Write adds to a file's name for the temporary file it writes
    // first and then puts in the file's place.
    static constexpr char kTemporarySuffix[] = ".tmp~";
    // The longest file name, in bytes, that Write can store: one name on
    // disk holds at most 255 bytes, and the temporary file's name is longer.
    static constexpr size_t kLongestWrittenName = 255 - (sizeof(kTemporarySuffix) - 1);

    // Whether a name stays under a root when appended to it: not absolute,
    // no drive or other colon, no ".." component. An empty name is allowed
    // (the root). True exactly when NameRefusal(name) is "".
    static bool IsSafeName(const std::string& name);
    // Why a name that the game's files give for a file under the assets
    // folder is refused, in the words of a line to their author; "" when
    // nothing refuses it:
    //  - "leaves the assets folder": an absolute name, a drive ("C:/x",
    //    "C:x"), or more ".." parts than folders before them;
    //  - "has a ":", which the engine refuses in a path": a colon elsewhere;
    //  - "goes through "..", which the engine does not follow": a ".."
    //    that stays inside.
    // `folder` is where the name is read from ("Application/Scripts/", a
    // safe name ending in '/'): a ".." of the name may go back into it.
    // Both '/' and '\' separate the parts.
    static std::string NameRefusal(const std::string& name, const std::string& folder = std::string());
    // What keeps a name from being one plain file or folder name, in the
    // words that follow the name in a line to an author: "is empty", "names
    // a folder" ("." and ".."), "holds a \"/\"" (or "\\" or ":"), "holds a
    // control character (\x09)" (bytes below 0x20 and 0x7F), the first
    // such byte from the left; "" for a plain name.
    static std::string PlainNameFault(const std::string& name);
    // Whether a name is one plain file or folder name: PlainNameFault
    // finds nothing.
    static bool IsPlainName(const std::string& name);
    // A name as one line shows it: a control byte as \xNN.
    static std::string OneLineName(const std::string& name);

private:
    std::string m_root;
};

// Removes a folder with everything in it. Refuses an empty path and one that
// begins with "/". Symbolic links inside (and a link given as the path) are
// removed themselves; their targets are never entered.
bool RemoveDirectoryTree(const std::string& path);
