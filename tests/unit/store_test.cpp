// File sources and the store: listing, reading, replacing, deleting, names
// that try to leave their folder, and symbolic links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CFileStream.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder made by mkdtemp. Inside it are "root", which the sources under
// test read, with files, a nested folder and an empty folder, and a sibling "outside" whose
// keep.txt must survive every attempt to reach beyond root.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        // mkdtemp replaces the X's in place, so the array must be writable and is then used as the
        // folder's path.
        char pattern[] = "/tmp/store_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = std::string(pattern) + "/";
        fs::create_directories(base + "root/sub/deeper");
        fs::create_directories(base + "root/empty");
        fs::create_directories(base + "outside");
        Put("root/a.png", "png");
        Put("root/b.jpg", "jpg");
        Put("root/sub/c.png", "nested");
        Put("outside/keep.txt", "keep me");
    }
    void TearDown() override
    {
        // Make everything deletable again before cleaning up.
        for (auto& entry : fs::recursive_directory_iterator(base, fs::directory_options::none)) {
            // Tests mark files read-only, so write permission is given back before removal. Links
            // are skipped so that permissions are never changed on their targets outside the
            // folder, and the "none" option keeps the walk from descending into linked folders.
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        }
        fs::remove_all(base);
    }

    // Opening an ofstream truncates, so Put always replaces the whole file. It makes no folders,
    // so the parent must already exist.
    void Put(const std::string& name, const std::string& text) { std::ofstream(base + name) << text; }
    // Every path under the test's folder, in order.
    std::vector<fs::path> Listing()
    {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(base))
            paths.push_back(entry.path());
        // The sort makes two listings comparable whatever order the directory walk returned them
        // in.
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Reads the file as text. A file that cannot be opened gives an empty string.
    std::string Get(const std::string& name)
    {
        std::ifstream in(base + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Builds a readable stream over the text's bytes, in the form that Write takes as its source.
    static std::unique_ptr<CMemoryStream> Stream(const std::string& text)
    {
        return std::make_unique<CMemoryStream>(text.data(), static_cast<u32>(text.size()), 64);
    }

    std::string base;
};

// Takes ownership of the stream that Open returned and deletes it. A null stream gives "<null>",
// which differs from every real file content, including an empty one.
std::string Content(CMemoryStream* stream)
{
    std::unique_ptr<CMemoryStream> owned(stream);
    return owned ? std::string(reinterpret_cast<const char*>(owned->GetBuffer()), owned->GetSize()) : "<null>";
}

} // namespace

TEST_F(StoreTest, RootIsNormalised)
{
    // Backslashes become slashes and a trailing slash is added once. An empty root stays empty and
    // gains no slash.
    EXPECT_EQ(CFileSystemSource("C:\\Game\\Assets").GetRoot(), "C:/Game/Assets/");
    EXPECT_EQ(CFileSystemSource("/x/y/").GetRoot(), "/x/y/");
    EXPECT_EQ(CFileSystemSource("").GetRoot(), "");
    EXPECT_EQ(CFileSystemSource("/x").GetFullPath("Levels/level.xml"), "/x/Levels/level.xml");
}

TEST_F(StoreTest, ExistenceAndListing)
{
    CFileSystemSource source(base + "root");
    EXPECT_TRUE(source.FileExists("a.png"));
    EXPECT_FALSE(source.FileExists("sub"));
    EXPECT_TRUE(source.DirectoryExists("sub"));
    EXPECT_TRUE(source.DirectoryExists("sub/"));
    EXPECT_FALSE(source.DirectoryExists("a.png"));
    EXPECT_TRUE(source.DirectoryExists(""));
    EXPECT_FALSE(source.FileExists("missing.png"));
    EXPECT_FALSE(CFileSystemSource(base + "nothing").DirectoryExists(""));

    // The list starts with a stale entry, so the check that follows shows ListFiles replaces the
    // list's contents instead of appending to them.
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(source.ListFiles("", "*.png", names));
    EXPECT_EQ(names, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(source.ListFiles("sub", "*.png", names));
    EXPECT_EQ(names, std::vector<std::string>{"c.png"});
    // An empty folder lists successfully with no names. A missing folder makes the call fail.
    EXPECT_TRUE(source.ListFiles("empty", "*.*", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(source.ListFiles("missing", "*.*", names));
    EXPECT_FALSE(CFileSystemSource("").ListFiles("", "*.*", names)); // search path too short

    EXPECT_TRUE(source.ListDirectories("", names));
    // ListDirectories promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "sub"}));
    EXPECT_FALSE(source.ListDirectories("missing", names));
}

TEST_F(StoreTest, OpenReadsTheWholeFile)
{
    CFileSystemSource source(base + "root");
    EXPECT_EQ(Content(source.Open("sub/c.png")), "nested");
    EXPECT_EQ(source.Open("missing"), nullptr);
    // A folder name gives no stream, even though the name exists.
    EXPECT_EQ(source.Open("sub"), nullptr);
    Put("root/zero.bin", "");
    std::unique_ptr<CMemoryStream> zero(source.Open("zero.bin"));
    // An empty file may or may not give a stream; it never gives bytes.
    if (zero) {
        EXPECT_EQ(zero->GetSize(), 0u);
    }
}

// Data written on Windows names its files in any letter case and with
// backslashes: every operation finds what FileExists finds.
TEST_F(StoreTest, NamesResolveAsOnWindows)
{
    // The names on disk are stored as "Levels/Hall/level.xml". Each spelling below differs in case
    // or separator, and each must reach that same file.
    fs::create_directories(base + "root/Levels/Hall");
    Put("root/Levels/Hall/level.xml", "hall");
    CFileSystemSource source(base + "root");

    for (const char* name :
        {"Levels/Hall/level.xml", "Levels\\Hall\\level.xml", "levels/hall/LEVEL.XML", "LEVELS\\hall/Level.Xml"}) {
        EXPECT_TRUE(source.FileExists(name)) << name;
        EXPECT_EQ(Content(source.Open(name)), "hall") << name;
    }
    EXPECT_TRUE(source.DirectoryExists("levels\\HALL"));

    std::vector<std::string> names;
    EXPECT_TRUE(source.ListFiles("levels\\HALL", "*.XML", names));
    EXPECT_EQ(names, std::vector<std::string>{"level.xml"});
    // The listed name comes back in its stored case, "Hall", not in the case used to ask.
    EXPECT_TRUE(source.ListDirectories("LEVELS", names));
    EXPECT_EQ(names, std::vector<std::string>{"Hall"});

    // Writing replaces the file of that name in whatever case it is stored.
    auto stream = Stream("rewritten");
    EXPECT_TRUE(source.Write("levels\\hall", "LEVEL.XML", stream.get()));
    EXPECT_TRUE(source.ListFiles("Levels/Hall", "*.*", names));
    // One name is still listed, in lower case, so Write replaced the stored file instead of adding
    // an "LEVEL.XML" beside it.
    EXPECT_EQ(names, std::vector<std::string>{"level.xml"});
    EXPECT_EQ(Get("root/Levels/Hall/level.xml"), "rewritten");

    // MakeDirectory succeeds when a folder of that name exists in another case, and makes no
    // second folder.
    EXPECT_TRUE(source.MakeDirectory("LEVELS", "hall")); // already there as "Hall"
    EXPECT_TRUE(source.DeleteFile("levels\\Hall\\Level.xml"));
    EXPECT_FALSE(fs::exists(base + "root/Levels/Hall/level.xml"));
    EXPECT_TRUE(source.DeleteDirectory("LEVELS\\HALL"));
    EXPECT_FALSE(fs::exists(base + "root/Levels/Hall"));
}

// A file being read may be read by others but not written.
TEST_F(StoreTest, AnOpenFileIsSharedWithReadersOnly)
{
    // The CFileStream holds the file open for the whole test, and the two CreateFileA calls below
    // probe what that open file allows others to do.
    CFileStream file(base + "root/a.png");
    ASSERT_TRUE(file.IsOpen());
    const std::string path = base + "root/a.png";
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);
    // The writer itself shares both reading and writing, yet it is still refused. The block
    // therefore comes from the open stream, which does not share write access.
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    // Reading through a source, with the name in another case, still works while the stream holds
    // the file.
    EXPECT_EQ(Content(CFileSystemSource(base + "root").Open("A.PNG")), "png");
}

TEST_F(StoreTest, WriteReplacesTheWholeFile)
{
    CFileSystemSource source(base + "root");
    // The old contents are longer than the new, so any byte left over would show up in the
    // comparison below.
    Put("root/sub/save.sav", "old contents that are longer");
    auto stream = Stream("new");
    // The stream is moved one byte forward, yet all three bytes "new" are written, so Write copies
    // from the start.
    stream->Seek(1, 0); // the position does not matter
    EXPECT_TRUE(source.Write("sub", "save.sav", stream.get()));
    EXPECT_EQ(Get("root/sub/save.sav"), "new");
    EXPECT_TRUE(source.Write("sub/deeper", "fresh.bin", stream.get()));
    EXPECT_EQ(Get("root/sub/deeper/fresh.bin"), "new");
    EXPECT_TRUE(source.Write("", "top.bin", stream.get()));
    EXPECT_EQ(Get("root/top.bin"), "new");

    // Nothing but the target is left behind.
    std::vector<std::string> names;
    // Only "c.png" and "save.sav" are listed, so no temporary file from the write was left in the
    // folder.
    ASSERT_TRUE(source.ListFiles("sub", "*.*", names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"c.png", "save.sav"}));

    EXPECT_FALSE(source.Write("missing", "x.bin", stream.get()));
    EXPECT_FALSE(source.Write("sub", "x.bin", nullptr));
    // Neither failed write created the file.
    EXPECT_FALSE(fs::exists(base + "root/sub/x.bin"));
}

TEST_F(StoreTest, FailedWriteKeepsThePreviousFile)
{
    CFileSystemSource source(base + "root");
    auto stream = Stream("replacement");

    // The temporary file cannot be created.
    Put("root/profiles.bin", "precious");
    // Writes go through a temporary file named after the target plus ".tmp~". A folder in that
    // place makes the write fail before the target is touched.
    fs::create_directory(base + "root/profiles.bin.tmp~");
    EXPECT_FALSE(source.Write("", "profiles.bin", stream.get()));
    EXPECT_EQ(Get("root/profiles.bin"), "precious");
    fs::remove(base + "root/profiles.bin.tmp~");

    // The target cannot be replaced (read-only): the old file stays and the
    // temporary file is cleaned up.
    Put("root/settings.xml", "<SETTINGS />");
    // A read-only target cannot be replaced. The write fails, the old content stays, and the
    // temporary file is removed.
    ASSERT_TRUE(SetFileAttributesA((base + "root/settings.xml").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(source.Write("", "settings.xml", stream.get()));
    EXPECT_EQ(Get("root/settings.xml"), "<SETTINGS />");
    EXPECT_FALSE(fs::exists(base + "root/settings.xml.tmp~"));

    // A leftover temporary file, or a link in its place, is replaced, never written through.
    Put("root/leftover.bin", "old");
    // The leftover temporary file is replaced by a fresh one, so none of its "half written" bytes
    // reach the target.
    Put("root/leftover.bin.tmp~", "half written");
    EXPECT_TRUE(source.Write("", "leftover.bin", stream.get()));
    EXPECT_EQ(Get("root/leftover.bin"), "replacement");
    // The temporary name is a link to keep.txt outside root. The write replaces the link itself,
    // and the file it points at is unchanged.
    fs::create_symlink(base + "outside/keep.txt", base + "root/linked.bin.tmp~");
    EXPECT_TRUE(source.Write("", "linked.bin", stream.get()));
    EXPECT_EQ(Get("root/linked.bin"), "replacement");
    EXPECT_EQ(Get("outside/keep.txt"), "keep me");

    // A folder of that name is not replaced either.
    EXPECT_FALSE(source.Write("", "sub", stream.get()));
    EXPECT_TRUE(fs::is_directory(base + "root/sub"));
}

TEST_F(StoreTest, DeleteFileAndMakeDirectory)
{
    CFileSystemSource source(base + "root");
    // The read-only flag does not stop DeleteFile, which succeeds and removes the file.
    ASSERT_TRUE(SetFileAttributesA((base + "root/a.png").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(source.DeleteFile("a.png"));
    EXPECT_FALSE(fs::exists(base + "root/a.png"));
    EXPECT_FALSE(source.DeleteFile("a.png"));
    // DeleteFile refuses a folder.
    EXPECT_FALSE(source.DeleteFile("sub"));

    EXPECT_TRUE(source.MakeDirectory("", "made"));
    EXPECT_TRUE(fs::is_directory(base + "root/made"));
    // Making a folder that already exists counts as success.
    EXPECT_TRUE(source.MakeDirectory("", "made")); // already there
    EXPECT_TRUE(source.MakeDirectory("sub", "inner"));
    EXPECT_TRUE(fs::is_directory(base + "root/sub/inner"));
    EXPECT_FALSE(source.MakeDirectory("missing", "x"));
    // MakeDirectory makes only the last folder of a name, and "no" does not exist, so "no/parent"
    // fails.
    EXPECT_FALSE(source.MakeDirectory("", "no/parent"));
    EXPECT_FALSE(source.MakeDirectory("", ""));
    // A file already holds that name, so no folder is made and the call fails.
    EXPECT_FALSE(source.MakeDirectory("", "b.jpg")); // a file has that name
}

TEST_F(StoreTest, RemoveDirectoryTree)
{
    // Read-only files, one deep inside the tree and one beside it, test that removal clears the
    // flag where it must and goes no further.
    Put("root/sub/deeper/locked.txt", "x");
    ASSERT_TRUE(SetFileAttributesA((base + "root/sub/deeper/locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesA((base + "root/b.jpg").c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(RemoveDirectoryTree(base + "root/sub"));
    EXPECT_FALSE(fs::exists(base + "root/sub"));
    // A trailing slash names the same folder.
    EXPECT_TRUE(RemoveDirectoryTree(base + "root/empty/"));
    EXPECT_FALSE(fs::exists(base + "root/empty"));

    // Empty and "/" are refused before anything is removed, as are a missing path, a file, and a
    // path that climbs through "..".
    EXPECT_FALSE(RemoveDirectoryTree(""));
    EXPECT_FALSE(RemoveDirectoryTree("/"));
    EXPECT_FALSE(RemoveDirectoryTree(base + "root/missing"));
    EXPECT_FALSE(RemoveDirectoryTree(base + "root/b.jpg"));
    EXPECT_FALSE(RemoveDirectoryTree(base + "root/../outside"));
    EXPECT_TRUE(fs::exists(base + "outside/keep.txt"));

    // Through a source, DeleteDirectory removes a whole tree, in the same way RemoveDirectoryTree
    // does.
    CFileSystemSource source(base);
    EXPECT_TRUE(source.DeleteDirectory("root"));
    EXPECT_FALSE(fs::exists(base + "root"));
}

TEST_F(StoreTest, SymbolicLinksAreRemovedNotFollowed)
{
    // One folder link and one file link inside sub, plus a folder link at the top, all point into
    // "outside".
    fs::create_directory_symlink(base + "outside", base + "root/sub/link_to_folder");
    fs::create_symlink(base + "outside/keep.txt", base + "root/sub/link_to_file");
    fs::create_directory_symlink(base + "outside", base + "root/top_link");

    // A link given as the tree itself: only the link goes.
    EXPECT_TRUE(RemoveDirectoryTree(base + "root/top_link"));
    // symlink_status checks the link itself. A plain exists would follow the link and find the
    // outside folder still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + "root/top_link")));
    EXPECT_EQ(Get("outside/keep.txt"), "keep me");

    // Links inside a tree are removed as links.
    EXPECT_TRUE(RemoveDirectoryTree(base + "root/sub"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + "root/sub")));
    EXPECT_EQ(Get("outside/keep.txt"), "keep me");
    // The folder behind the inner links survives, so the walk did not descend into them.
    EXPECT_TRUE(fs::is_directory(base + "outside"));
}

TEST_F(StoreTest, NamesThatLeaveTheSourceAreRefused)
{
    Put("secret.txt", "secret");
    CFileSystemSource source(base + "root");
    auto stream = Stream("evil");
    std::vector<std::string> names;

    // Each name reaches beyond root by "..", by an absolute path with either separator, or by a
    // drive. Every operation of the source must refuse every one of them.
    for (const std::string& bad : std::vector<std::string>{"../secret.txt", "sub/../../secret.txt", "..\\secret.txt",
             "/etc/passwd", "\\etc\\passwd", "C:/secret.txt", ".."}) {
        EXPECT_EQ(source.Open(bad), nullptr) << bad;
        EXPECT_FALSE(source.FileExists(bad)) << bad;
        EXPECT_FALSE(source.DirectoryExists(bad)) << bad;
        EXPECT_FALSE(source.DeleteFile(bad)) << bad;
        EXPECT_FALSE(source.DeleteDirectory(bad)) << bad;
        EXPECT_FALSE(source.Write("", bad, stream.get())) << bad;
        EXPECT_FALSE(source.Write(bad, "x.bin", stream.get())) << bad;
        EXPECT_FALSE(source.MakeDirectory("", bad)) << bad;
        EXPECT_FALSE(source.ListFiles(bad, "*.*", names)) << bad;
        EXPECT_FALSE(source.ListDirectories(bad, names)) << bad;
        // GetFullPath gives an empty string instead of a path for a refused name.
        EXPECT_EQ(source.GetFullPath(bad), "") << bad;
    }
    // A pattern that climbs out is refused even when the folder name is fine.
    EXPECT_FALSE(source.ListFiles("", "../*.*", names));
    EXPECT_EQ(Get("secret.txt"), "secret");
    EXPECT_TRUE(fs::exists(base + "outside/keep.txt"));

    // The source's own root cannot be deleted through an empty name.
    EXPECT_FALSE(source.DeleteDirectory(""));
    EXPECT_FALSE(source.DeleteDirectory("/"));
    EXPECT_TRUE(fs::exists(base + "root"));

    // Names that merely start with dots are ordinary names.
    Put("root/..hidden", "ok");
    EXPECT_EQ(Content(source.Open("..hidden")), "ok");
    EXPECT_TRUE(source.Write("", "...", stream.get()));
}

// Why a name is refused, as the author is told it: a name leaves the
// assets folder when it is absolute, on a drive, or climbs above the folder
// it is read from, by '/' or '\\' alike; a ".." that stays inside and any
// other colon are refused as well. A name without a reason is safe.
TEST_F(StoreTest, ARefusedNameHasItsReason)
{
    const std::string leaves = "leaves the assets folder";
    const std::string through = "goes through \"..\", which the engine does not follow";
    const std::string colon = "has a \":\", which the engine refuses in a path";
    // folder is the folder the name is read from, and "" means the source's root. An empty reason
    // means the name is accepted.
    const struct {
        const char* name;
        const char* folder;
        std::string reason;
    } cases[] = {
        {"", "", ""},
        {"Particles/fire.ptc", "", ""},
        {"Particles\\fire.ptc", "", ""},
        {"./Particles/.hidden/..x.ptc", "", ""},
        {"../x.ptc", "", leaves},
        {"..\\x.ptc", "", leaves},
        {"a/../../x.ptc", "", leaves},
        {"a\\..\\..\\x.ptc", "", leaves},
        {"./../x.ptc", "", leaves},
        {"/x.ptc", "", leaves},
        {"\\x.ptc", "", leaves},
        {"C:/x.ptc", "", leaves},
        {"c:\\x.ptc", "", leaves},
        {"C:x.ptc", "", leaves},
        {"1:/x.ptc", "", colon},
        {"Particles/a:b.ptc", "", colon},
        {"ab:", "", colon},
        {"a/../x.ptc", "", through},
        {"a\\..\\x.ptc", "", through},
        {"..", "", leaves},
        {"a/..", "", through},
        // Empty and "." parts are no folders to come back out of; "..."
        // is an ordinary name.
        {"a//../../x.ptc", "", leaves},
        {"a//../x.ptc", "", through},
        {"a/./../../x.ptc", "", leaves},
        {"a//b/", "", ""},
        {".../x.ptc", "", ""},
        // Leaving the folder is told before a colon, a colon before "..".
        {"../a:b.ptc", "", leaves},
        {"a/../b:c.ptc", "", colon},
        {":", "", colon},
        {"C:", "", leaves},
        {"//x.ptc", "", leaves},
        // Read from a folder, a ".." goes back into it.
        {"../x.lua", "Application/Scripts/", through},
        {"..\\..\\x.lua", "Application/Scripts/", through},
        {"../../../x.lua", "Application/Scripts/", leaves},
        {"/x.lua", "Application/Scripts/", leaves},
        {"C:/x.lua", "Application/Scripts/", leaves},
        {"ab:c.lua", "Application/Scripts/", colon},
        {"x.lua", "Application/Scripts/", ""},
    };
    // Worked examples: "a/../../x.ptc" goes down one level to a, comes back, then climbs one level
    // too far, so it leaves. "a/../x.ptc" only comes back to where it started, so it goes through
    // "..". Read from "Application/Scripts/", which is two levels deep, "../x.lua" stays inside,
    // while "../../../x.lua" climbs three levels and leaves.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in \"" + c.folder + "\"");
        EXPECT_EQ(CFileSystemSource::NameRefusal(c.name, c.folder), c.reason);
        // IsSafeName takes no folder, so it is compared only for the cases read from root.
        if (std::string(c.folder).empty()) {
            EXPECT_EQ(CFileSystemSource::IsSafeName(c.name), c.reason.empty());
        }
    }
}

// XDG_DATA_HOME points the data folder into the test's own folder, so Init makes "Mine" there
// instead of in the real user's data.
TEST_F(StoreTest, InitCreatesThePersonalFolder)
{
    fs::create_directories(base + "appdata");
    fs::create_directories(base + "program/Assets/Levels");
    Put("program/Assets/Levels/level.xml", "<LEVEL/>");
    Put("program/config.xml", "<GAME><CONFIG personal_folder_name=\"Mine\"/></GAME>");
    setenv("XDG_DATA_HOME", (base + "appdata").c_str(), 1);

    CConfigMan config(base + "program/");
    // The store reads the personal folder name through this global, so the global is set before
    // the store is built and cleared before config goes out of scope.
    g_pConfigMan = &config;
    {
        CStore store;
        ASSERT_TRUE(store.Init());
        EXPECT_TRUE(fs::is_directory(base + "appdata/Mine"));
        EXPECT_TRUE(store.GetPersonalSource()->DirectoryExists(""));
        EXPECT_EQ(store.GetPersonalSource()->GetFullPath("x"), base + "appdata/Mine/x");
        EXPECT_EQ(store.GetApplicationSource()->GetFullPath("config.xml"), base + "program/config.xml");
        // The file sits under program/Assets/Levels, and the store reaches it by a name relative
        // to the assets.
        EXPECT_EQ(Content(store.OpenStream(Levels + "/level.xml")), "<LEVEL/>");
        EXPECT_EQ(store.OpenStream("config.xml"), nullptr); // only the assets are searched
        EXPECT_EQ(store.AddSource(new CFileSystemSource(base + "program")), 2u);
        // With program's own folder added as a source, config.xml is now found too.
        EXPECT_EQ(Content(store.OpenStream("config.xml")).substr(0, 6), "<GAME>");
    }
    {
        CStore again; // an existing folder is fine
        EXPECT_TRUE(again.Init());
    }
    EXPECT_TRUE(sim::MessageBoxes().empty());
    g_pConfigMan = nullptr;
}

// A personal folder name that names no folder of its own in the data
// folder is refused at config.xml's CONFIG, before anything is made: the
// player's data would go straight into the data folder, or outside it. So
// is a nested name whose folder is not there: only its last folder is made.
TEST_F(StoreTest, InitRefusesAPersonalFolderNameThatIsNoFolderOfItsOwn)
{
    fs::create_directories(base + "program/Assets");
    // "appdata/a" exists beforehand, so names under "a" have a parent, and only their last folder
    // needs making.
    fs::create_directories(base + "appdata/a");
    setenv("XDG_DATA_HOME", (base + "appdata").c_str(), 1);
    const std::string ownData = "names the player's data folder itself, not a folder in it";
    const std::string parent = "goes through \"..\", which the engine does not follow";
    const auto notThere = [](const std::string& holder) {
        return "is a folder in \"" + holder
            + "\", which is not in the player's data folder: the engine makes only the last folder of a name";
    };
    const auto leftOut = [](const std::string& read) {
        return "holds an \"&\" that begins no entity, which the XML reader leaves out (\"" + read
            + "\"): an \"&\" of a name is written &amp;";
    };
    // The read field holds what the XML reader yields after entities: "&amp;" and "&#38;" become
    // "&", while an "&" that starts no entity is dropped.
    const struct {
        std::string name;      // as written
        std::string fault;     // "": the folder is made
        std::string read = {}; // the name read, where it differs
    } cases[] = {
        {"", "is empty: it names the player's data folder itself, not a folder in it"},
        {".", ownData},
        {"./", ownData},
        {".\\.", ownData},
        {"..", parent},
        {"../escape", parent},
        {"a/../../x", parent},
        {"a/../b", parent},
        {"a\\..", parent},
        {"/abs", "begins with \"/\": it leaves the player's data folder"},
        {"\\abs", "begins with \"\\\": it leaves the player's data folder"},
        {"C:/x", "has a \":\", which the engine refuses in a path"},
        {"tab\there", ""},
        {"./Mine", ""},
        {"a/Mine/", ""},
        {"Studio/Game", notThere("Studio")},
        {"Studio\\Game\\", notThere("Studio")},
        {"a/Studio//Game", notThere("a/Studio")},
        {"Salt & Pepper", leftOut("Salt  Pepper"), "Salt  Pepper"},
        {"R&D", leftOut("RD"), "RD"},
        {"Fish &amp Chips", leftOut("Fish amp Chips"), "Fish amp Chips"},
        {"Salt &amp; Pepper &#38; Co", "", "Salt & Pepper & Co"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("program/config.xml", "<GAME>\n<CONFIG\n  personal_folder_name=\"" + c.name + "\"/>\n</GAME>\n");
        // This listing is compared again after a failed Init, to show that nothing was made.
        const std::vector<fs::path> before = Listing();
        CConfigMan config(base + "program/");
        // The accepted name is the one as read, so "Salt &amp; Pepper &#38; Co" makes the folder
        // "Salt & Pepper & Co".
        const std::string read = c.read.empty() ? c.name : c.read;
        ASSERT_EQ(config.GetPersonalFolderName(), read);
        g_pConfigMan = &config;
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        bool started = false;
        {
            CStore store;
            started = store.Init();
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        g_pConfigMan = nullptr;
        EXPECT_EQ(started, c.fault.empty());
        if (c.fault.empty()) {
            EXPECT_TRUE(sim::MessageBoxes().empty());
            EXPECT_EQ(printed, "");
            EXPECT_TRUE(fs::is_directory(base + "appdata/" + read));
            continue;
        }
        // The box quotes the name as written in the file, while the fault text quotes what the
        // reader made of it.
        const std::string box = "Error creating personal folder '" + c.name + "': it " + c.fault;
        ASSERT_EQ(sim::MessageBoxes().size(), 1u);
        EXPECT_EQ(sim::MessageBoxes()[0].text, box);
        EXPECT_EQ(sim::MessageBoxes()[0].caption, "Panic");
        EXPECT_EQ(printed,
            "config.xml:2: personal_folder_name \"" + c.name + "\" of <CONFIG> " + c.fault
                + " (nothing made; the game ends)\nPanic: " + box + "\n");
        // Even the names whose fault is found only at their last part, such as "a/Studio//Game",
        // leave no folder behind.
        EXPECT_EQ(Listing(), before);
    }
}

TEST_F(StoreTest, InitFailsWithoutAnApplicationDataFolder)
{
    fs::create_directories(base + "program");
    // A file stands where the data folder's parent should be, so the data folder cannot be made,
    // and Init fails with a plain message that names no fault.
    Put("blocker", "a file where a folder should be");
    setenv("XDG_DATA_HOME", (base + "blocker/data").c_str(), 1);

    CConfigMan config(base + "program/");
    g_pConfigMan = &config;
    CStore store;
    EXPECT_FALSE(store.Init());
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Error creating personal folder");
    g_pConfigMan = nullptr;
}
