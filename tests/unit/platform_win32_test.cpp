// The kernel part of the Windows stand-in and the C runtime pieces:
// code pages, files and folders, the instance lock, threads, time, rand and
// _splitpath_s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/crt/crt.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace fs = std::filesystem;

namespace {

// The first call measures with the NUL-terminated form, so the count includes the terminator; the
// second fills the buffer and must give the same count; the terminator is cut off afterwards, and
// a failed measure (0) yields an empty string.
std::u16string ToWide(UINT codePage, const std::string& text)
{
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    EXPECT_EQ(n, MultiByteToWideChar(codePage, 0, text.c_str(), -1, out.data(), n));
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

// The narrow counterpart, passing defaultChar through so a test can choose what replaces
// characters the page lacks; nullptr leaves the converter's own default.
std::string ToNarrow(UINT codePage, const std::u16string& text, const char* defaultChar = nullptr)
{
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, defaultChar, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    EXPECT_EQ(n, WideCharToMultiByte(codePage, 0, text.c_str(), -1, out.data(), n, defaultChar, nullptr));
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

// A fresh temporary folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        // mkdtemp fills in the XXXXXX part in place, giving a new folder per test.
        char pattern[] = "/tmp/win32testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    // Read-only attributes take write permission away; giving the owner write back on the root and
    // on every entry, without following links, lets remove_all clear the tree, and errors are
    // ignored so teardown fails no test.
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow,
                ignored);
        }
        fs::remove_all(root_, ignored);
    }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    void WriteText(const std::string& relative, const std::string& text) const
    {
        // Parent folders are made first, so a test can write a file deep in a tree in one call.
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << text;
    }
    std::string ReadText(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns the names FindFirstFileA and FindNextFileA give for a pattern under the root, in
    // their order; no match gives an empty list, and a listing must end with ERROR_NO_MORE_FILES.
    std::vector<std::string> List(const std::string& pattern) const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data{};
        HANDLE find = FindFirstFileA(Path(pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            names.push_back(data.cFileName);
        } while (FindNextFileA(find, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    }
    std::string root_;
};

} // namespace

// ------------------------------------------------------------ code pages

TEST(CodePage, AnsiPageIs1252AndEveryByteRoundTrips)
{
    EXPECT_EQ(GetACP(), 1252u);
    std::string all;
    // Bytes 1 to 255 only, as byte 0 would end the NUL-terminated input; wide[b - 1] is the
    // character of byte b.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string wide = ToWide(CP_ACP, all);
    ASSERT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC'); // euro sign
    EXPECT_EQ(wide[0x9F - 1], u'\u0178');
    EXPECT_EQ(wide[0x81 - 1], u'\u0081'); // unassigned byte keeps its value
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    // With "_" as the default, getting back the same bytes shows no byte was replaced, through
    // CP_ACP and 1252 alike.
    EXPECT_EQ(ToNarrow(CP_ACP, wide, "_"), all);
    EXPECT_EQ(ToNarrow(1252, wide, "_"), all);
}

TEST(CodePage, UnrepresentableCharactersBecomeTheDefaultCharacter)
{
    // Greek omega, a CJK ideograph and a surrogate pair have no 1252 byte.
    const std::u16string text = u"A\u03A9\u20AC\u4E2D\U0001F600z";
    // The surrogate pair is two UTF-16 units and so becomes two defaults, while the euro sign has
    // byte 0x80: A, _, 0x80, _, _, _, z.
    EXPECT_EQ(ToNarrow(CP_ACP, text, "_"),
        "A_\x80"
        "___z");                                     // one per UTF-16 unit
    EXPECT_EQ(ToNarrow(CP_ACP, text), "A?\x80???z"); // Windows' own default without one
    BOOL used = FALSE;
    char out[8] = {};
    // The used flag tells whether a default was put in: not for plain letters, but for the omega.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab", 2, out, 8, "_", &used), 2);
    EXPECT_FALSE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u03A9", 1, out, 8, "_", &used), 1);
    EXPECT_TRUE(used);
}

TEST(CodePage, Utf8RoundTripAndMalformedInput)
{
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::u16string wide = ToWide(CP_UTF8, utf8);
    EXPECT_EQ(wide, u"caf\u00E9 \u20AC \U0001F600");
    // Back to UTF-8 the surrogate pair becomes one four-byte sequence again, giving the original
    // bytes.
    EXPECT_EQ(ToNarrow(CP_UTF8, wide), utf8);
    // Malformed bytes become U+FFFD; strict mode refuses them.
    EXPECT_EQ(ToWide(CP_UTF8,
                  "a\xFF"
                  "b\xC3"),
        u"a\uFFFDb\uFFFD");
    // MB_ERR_INVALID_CHARS turns the same malformed byte into a failure instead of U+FFFD.
    char16_t buffer[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // A lone surrogate cannot be UTF-8.
    EXPECT_EQ(ToNarrow(CP_UTF8, std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(CodePage, LengthsAndBufferRules)
{
    char16_t wide[4];
    // -1 converts and counts the terminating NUL; an explicit length does not add one.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(wide[3], u'\0');
    SetLastError(0);
    // "abcd" with its NUL needs 5 units, one more than the buffer holds, so the call fails as a
    // whole.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    // An explicit length of 0 is refused rather than converting nothing.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, wide, 4), 0); // pages other than 1252 and UTF-8
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char narrow[4];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, narrow, 3, nullptr, nullptr), 0); // needs 4
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // UTF-8 takes no default character, as on Windows.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 4, "_", nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// ------------------------------------------------------------------ files

using Files = TempFolder;

TEST_F(Files, NamesResolveCaseInsensitivelyWithEitherSeparator)
{
    // The file is written in mixed case; each spelling below differs in case, separator or a "."
    // part.
    WriteText("Data/Sub/File.TXT", "hello");
    for (const std::string name :
        {"Data/Sub/File.TXT", "data/sub/file.txt", "DATA\\SUB\\file.txt", "Data/./Sub/FILE.txt"}) {
        HANDLE file = CreateFileA(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        char buffer[16] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
        EXPECT_EQ(std::string(buffer, read), "hello") << name;
        EXPECT_EQ(GetFileSize(file, nullptr), 5u);
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_EQ(GetFileAttributesA(Path(name).c_str()), FILE_ATTRIBUTE_NORMAL) << name;
    }
    // Writing under another spelling replaces the existing file instead of adding a second one.
    HANDLE file = CreateFileA(Path("DATA/sub/file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS on an existing file succeeds and still reports ERROR_ALREADY_EXISTS, as on
    // Windows.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(file);
    EXPECT_EQ(ReadText("Data/Sub/File.TXT"), "new");
    // Only the first spelling is listed, since the write reused that file.
    EXPECT_EQ(List("Data/Sub/*.*"), (std::vector<std::string>{".", "..", "File.TXT"}));
    // The C runtime's low-level functions resolve the same way.
    int fd = -1;
    // _O_RDONLY with _SH_DENYWR is a reading open that shuts writers out.
    ASSERT_EQ(_sopen_s(&fd, Path("data\\SUB\\file.txt").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0), 0);
    EXPECT_EQ(_filelength(fd), 3);
    char buffer[8] = {};
    EXPECT_EQ(_read(fd, buffer, 8), 3);
    // After a seek to offset 1 in "new", two bytes are left to read.
    EXPECT_EQ(_lseek(fd, 1, SEEK_SET), 1);
    EXPECT_EQ(_read(fd, buffer, 8), 2);
    EXPECT_EQ(_close(fd), 0);
}

// A part of a path that is not there as spelt names the first entry of its
// folder's listing that equals it but for case, and a part matching none is
// kept as given, with the parts after it. Over seeded random trees of names
// that differ in case only, the resolved path is the one the listings give.
TEST_F(Files, AMissingPartNamesTheFirstListedEntryEqualButForCase)
{
    // Case folding for the expectation, done here independently of the code under test.
    const auto fold = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // The listing's first entry of the folder equal to the part but for
    // case, "" for none.
    const auto firstListed = [&fold](const std::string& folder, const std::string& part) {
        WIN32_FIND_DATAA data{};
        HANDLE find = FindFirstFileA((folder + "/*.*").c_str(), &data);
        std::string found;
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do {
            const std::string name = data.cFileName;
            // The first listed match wins, skipping "." and ".."; later matches leave found
            // unchanged.
            if (found.empty() && name != "." && name != ".." && fold(name) == fold(part))
                found = name;
        } while (FindNextFileA(find, &data));
        FindClose(find);
        return found;
    };
    // A fixed seed makes every run build the same trees, so a failing round repeats.
    std::mt19937 random(20261216);
    // Names of one or two letters from a, A, b and B often collide in all but case, as "aB" and
    // "Ab" do.
    const auto randomName = [&random] {
        const std::string letters = "aAbB";
        std::string name;
        for (unsigned length = 1 + random() % 2; name.size() < length;)
            name += letters[random() % letters.size()];
        return name;
    };
    // Each round starts from an empty folder t, to which up to eight top-level names are added.
    for (int round = 0; round < 300; ++round) {
        fs::remove_all(Path("t"));
        fs::create_directory(Path("t"));
        for (int i = 0; i < 8; ++i) {
            const std::string top = Path("t/" + randomName());
            std::error_code ignored;
            // Two in three names become folders, the rest empty files; a name already present
            // keeps its kind, as making it again fails or is skipped.
            if (random() % 3 != 0)
                fs::create_directory(top, ignored);
            else if (!fs::exists(top))
                std::ofstream(top) << "";
            // Each top-level folder, new or old, gets one random subfolder, so trees are two deep
            // and a third part never exists as spelt.
            if (fs::is_directory(top))
                fs::create_directory(top + "/" + randomName(), ignored);
        }
        for (int query = 0; query < 8; ++query) {
            // Each query has three parts; path is the spelling given, expected the spelling the
            // listings call for.
            const std::vector<std::string> parts = {randomName(), randomName(), randomName()};
            std::string path = Path("t");
            std::string expected = path;
            bool searching = true;
            for (const std::string& part : parts) {
                path += "/" + part;
                struct stat st {};
                // While searching, a part that exists as spelt is kept and otherwise the folder's
                // first listed match stands in; when expected is a file, lstat fails and the
                // listing finds nothing.
                const std::string found = searching && lstat((expected + "/" + part).c_str(), &st) != 0
                    ? firstListed(expected, part)
                    : part;
                // Once a part matches nothing, searching stops and the later parts are appended as
                // given.
                searching = searching && !found.empty();
                expected += "/" + (found.empty() ? part : found);
            }
            EXPECT_EQ(win32::ResolvePath(path.c_str()), expected) << "round " << round;
        }
    }
}

// A relative path resolves from the working folder as an absolute one does,
// its first part too, and a folder listed by a relative pattern is the
// working folder's.
TEST_F(Files, ARelativePathResolvesFromTheWorkingFolder)
{
    WriteText("Data/Sub/File.TXT", "hello");
    WriteText("Top.txt", "top");
    // Restores the working folder in its destructor, so an assertion that leaves the test early
    // does not leave later tests in root_.
    struct WorkingFolder {
        fs::path before = fs::current_path();
        ~WorkingFolder() { fs::current_path(before); }
    } restore;
    fs::current_path(root_);
    // A relative path stays relative and takes each part's listed spelling.
    EXPECT_EQ(win32::ResolvePath("data\\sub\\file.txt"), "Data/Sub/File.TXT");
    EXPECT_EQ(win32::ResolvePath("TOP.TXT"), "Top.txt");
    // A leading "./" and a trailing "/" survive resolution.
    EXPECT_EQ(win32::ResolvePath("./data/SUB/"), "./Data/Sub/");
    // A first part that matches nothing is kept, with the part after it.
    EXPECT_EQ(win32::ResolvePath("none/data"), "none/data");
    EXPECT_EQ(GetFileAttributesA("DATA/sub/FILE.txt"), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAA data{};
    // The pattern lists the working folder; the Data folder does not match "*.TXT", so only
    // Top.txt comes out.
    HANDLE find = FindFirstFileA("*.TXT", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(data.cFileName), "Top.txt");
    EXPECT_FALSE(FindNextFileA(find, &data));
    EXPECT_TRUE(FindClose(find));
}

TEST_F(Files, MissingEntriesAndFolderErrors)
{
    SetLastError(0);
    // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND; a missing folder on the way
    // gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesA(Path("nothing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA(Path("no/such/file").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CreateFileA(Path("nothing.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CreateDirectoryA(Path("Saves").c_str(), nullptr));
    // The folder is found under another case and with a trailing separator.
    EXPECT_EQ(GetFileAttributesA(Path("saves").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(Path("saves/").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // A second CreateDirectoryA under any case fails with ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CreateDirectoryA(Path("SAVES").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA(Path("missing/child").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    WriteText("Saves/a.sav", "x");
    // A folder with a file in it is not removed.
    EXPECT_FALSE(RemoveDirectoryA(Path("saves").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(DeleteFileA(Path("saves").c_str())); // a folder is not a file
    EXPECT_TRUE(DeleteFileA(Path("SAVES/A.SAV").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(Path("saves").c_str()));
    // Removing a folder already gone gives ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(RemoveDirectoryA(Path("saves").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, ReadOnlyFilesAreNeitherWrittenNorDeleted)
{
    WriteText("settings.xml", "<x/>");
    // The attribute is set under another spelling; the read-only state then refuses deletion, a
    // writing CreateFileA and the C runtime's truncating open alike.
    ASSERT_TRUE(SetFileAttributesA(Path("Settings.xml").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(Path("settings.xml").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileA(Path("settings.xml").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileA(Path("settings.xml").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    int fd = -1;
    EXPECT_EQ(_sopen_s(&fd, Path("settings.xml").c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE),
        EACCES);
    // A refused _sopen_s leaves fd at -1.
    EXPECT_EQ(fd, -1);
    // None of the refused opens truncated the file.
    EXPECT_EQ(ReadText("settings.xml"), "<x/>");

    // Back at FILE_ATTRIBUTE_NORMAL the file can be deleted again.
    ASSERT_TRUE(SetFileAttributesA(Path("settings.xml").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(Path("settings.xml").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA(Path("settings.xml").c_str()));
}

TEST_F(Files, EnumerationOrderAndWildcards)
{
    for (const char* name : {"b.png", "A.PNG", "c.jpg", "README", "d.jpeg", "e.png.bak"})
        WriteText(name, "");
    fs::create_directory(Path("Folder"));
    // "." and ".." come first, then names ordered without regard to case, so "A.PNG" before
    // "b.png" and "Folder" before "README".
    EXPECT_EQ(List("*.*"),
        (std::vector<std::string>{".", "..", "A.PNG", "b.png", "c.jpg", "d.jpeg", "e.png.bak", "Folder", "README"}));
    EXPECT_EQ(List("*.png"), (std::vector<std::string>{"A.PNG", "b.png"}));
    EXPECT_EQ(List("*.jpg"), (std::vector<std::string>{"c.jpg"})); // no 8.3 short names here
    // ? is exactly one character and * any run, so "e.png.bak" matches with * covering "ng.bak".
    EXPECT_EQ(List("?.p*"), (std::vector<std::string>{"A.PNG", "b.png", "e.png.bak"}));
    EXPECT_EQ(List("readme.*"), (std::vector<std::string>{"README"})); // no extension matches ".*"

    WIN32_FIND_DATAA data{};
    SetLastError(0);
    // A pattern matching nothing in an existing folder gives ERROR_FILE_NOT_FOUND, one in a
    // missing folder ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA(Path("*.gif").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA(Path("nowhere/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The pattern is matched without regard to case.
    HANDLE find = FindFirstFileA(Path("fold*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Folder");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CloseHandle(find)); // find handles close with FindClose only
    EXPECT_TRUE(FindClose(find));
    // After FindClose the handle is no longer valid, so a second FindClose fails.
    EXPECT_FALSE(FindClose(find));
}

TEST_F(Files, SymbolicLinksAreReportedAndNeverFollowedWhenRemoved)
{
    WriteText("outside/keep.txt", "keep");
    fs::create_directory(Path("tree"));
    // The link points outside the tree that is removed below.
    fs::create_directory_symlink(Path("outside"), Path("tree/link"));
    // A link to a folder reports both the folder and the reparse-point attribute.
    EXPECT_EQ(GetFileAttributesA(Path("tree/link").c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(List("tree/*.*"), (std::vector<std::string>{".", "..", "link"}));
    // RemoveDirectoryA on the link removes only the link; the target's file is still readable
    // afterwards.
    EXPECT_TRUE(RemoveDirectoryA(Path("tree/link").c_str()));
    EXPECT_EQ(ReadText("outside/keep.txt"), "keep");
    // With the link gone the tree is empty and can be removed.
    EXPECT_TRUE(RemoveDirectoryA(Path("tree").c_str()));
}

TEST_F(Files, MoveReplacesOnlyWhenAsked)
{
    WriteText("profiles.bin", "old");
    WriteText("profiles.tmp", "new");
    // The target exists under another case, so without MOVEFILE_REPLACE_EXISTING the move fails.
    EXPECT_FALSE(MoveFileExA(Path("profiles.tmp").c_str(), Path("PROFILES.BIN").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExA(Path("profiles.tmp").c_str(), Path("PROFILES.BIN").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText("profiles.bin"), "new"); // the existing name is kept
    EXPECT_FALSE(fs::exists(Path("profiles.tmp")));
    // No second file spelt PROFILES.BIN exists beside profiles.bin; where the file system ignores
    // case, both names are one file.
    EXPECT_FALSE(fs::exists(Path("PROFILES.BIN")) && !fs::equivalent(Path("PROFILES.BIN"), Path("profiles.bin")));
}

TEST_F(Files, ShareModesBetweenOpens)
{
    WriteText("save.sav", "data");
    // A reader that denies writers lets other readers in and keeps writers out.
    int reader = -1;
    // The first reader denies writers; a second reader that also denies writers is let in, as
    // neither writes.
    ASSERT_EQ(_sopen_s(&reader, Path("save.sav").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0), 0);
    int second = -1;
    EXPECT_EQ(_sopen_s(&second, Path("save.sav").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0), 0);
    _close(second);
    int writer = -1;
    // A truncating writer is refused with EACCES through the C runtime, and below with
    // ERROR_SHARING_VIOLATION through CreateFileA and DeleteFileA.
    EXPECT_EQ(_sopen_s(&writer, Path("save.sav").c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE),
        EACCES);
    EXPECT_EQ(CreateFileA(Path("save.sav").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileA(Path("save.sav").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadText("save.sav"), "data"); // the refused truncating open left it alone
    _close(reader);
    // With the reader closed, the same truncating open succeeds and replaces the content.
    ASSERT_EQ(_sopen_s(&writer, Path("save.sav").c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE),
        0);
    EXPECT_EQ(_write(writer, "xy", 2), 2);
    _close(writer);
    EXPECT_EQ(ReadText("save.sav"), "xy");
}

// ------------------------------------------------------------------ mutex

using InstanceLock = TempFolder;

TEST_F(InstanceLock, SecondCreateReportsAlreadyExistsUntilTheFirstIsClosed)
{
    // The caller's XDG_RUNTIME_DIR is saved and put back at the end; the lock file is made in that
    // folder.
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);

    // The named mutex is a lock file called after it, with ".lock" added, in the runtime folder.
    HANDLE first = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(Path("Ulx_Quorvane.lock")));
    // Another process sees the lock too.
    const std::string probe = "flock -n '" + Path("Ulx_Quorvane.lock") + "' true";
    EXPECT_NE(std::system(probe.c_str()), 0);

    // A second create by the same name still returns a handle, telling the caller through
    // ERROR_ALREADY_EXISTS that another copy holds the lock.
    HANDLE second = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    CloseHandle(first);
    // Once both handles are closed, the probe gets the lock.
    EXPECT_EQ(std::system(probe.c_str()), 0);

    HANDLE again = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);

    // SetNextMutexError scripts the next CreateMutexA: ERROR_ACCESS_DENIED makes it fail with no
    // handle, ERROR_ALREADY_EXISTS gives a handle with that error.
    sim::SetNextMutexError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "Ulx_Quorvane"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    sim::SetNextMutexError(ERROR_ALREADY_EXISTS);
    HANDLE forced = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    EXPECT_NE(forced, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(forced);

    if (saved)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// Two copies are one game when they find one lock file: the lock lies in
// XDG_RUNTIME_DIR, else TMPDIR (a relative value counts as none), so a copy
// with a runtime folder of its own is another game.
TEST_F(InstanceLock, CopiesAreToldApartByTheirRuntimeFolder)
{
    // Both variables are saved as present or absent, so the end can restore or unset each.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = getenv(variable);
        saved[variable] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    fs::create_directories(Path("one"));
    fs::create_directories(Path("two"));
    setenv("XDG_RUNTIME_DIR", Path("one").c_str(), 1);
    // The first copy holds its lock in folder one.
    HANDLE first = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Each case sets XDG_RUNTIME_DIR (unset for nullptr, the relative "one" for "relative") and
    // TMPDIR, and expects ERROR_ALREADY_EXISTS exactly where the lock falls in folder one.
    const struct {
        const char* runtime;
        std::string temporary;
        DWORD expected;
    } cases[] = {
        {"two", Path("one"), ERROR_SUCCESS},
        {"one", Path("two"), ERROR_ALREADY_EXISTS},
        {nullptr, Path("one"), ERROR_ALREADY_EXISTS},
        {nullptr, Path("two"), ERROR_SUCCESS},
        {"relative", Path("one"), ERROR_ALREADY_EXISTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.runtime != nullptr ? c.runtime : "(unset)") + " " + c.temporary);
        if (c.runtime == nullptr)
            unsetenv("XDG_RUNTIME_DIR");
        else if (std::string(c.runtime) == "relative")
            setenv("XDG_RUNTIME_DIR", "one", 1);
        else
            setenv("XDG_RUNTIME_DIR", Path(c.runtime).c_str(), 1);
        setenv("TMPDIR", c.temporary.c_str(), 1);
        HANDLE copy = CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
        EXPECT_EQ(GetLastError(), c.expected);
        // Each copy's handle is closed before the next case, so a lock taken in folder two does
        // not count against a later case.
        CloseHandle(copy);
    }
    CloseHandle(first);

    for (const auto& [variable, value] : saved) {
        if (value)
            setenv(variable.c_str(), value->c_str(), 1);
        else
            unsetenv(variable.c_str());
    }
}

// ---------------------------------------------------------------- threads

namespace {

// Shared by the test and the worker thread: the lock the worker takes for each pass and the count
// of passes.
struct Worker {
    CRITICAL_SECTION lock;
    // Atomic, as the test reads it while the worker writes it.
    std::atomic<int> passes{0};
};

// The shape of the engine's sound thread: lock, one pass, unlock, sleep.
DWORD WorkerLoop(LPVOID parameter)
{
    // The loop never returns; the thread ends only when terminated.
    auto* worker = static_cast<Worker*>(parameter);
    for (;;) {
        EnterCriticalSection(&worker->lock);
        ++worker->passes;
        LeaveCriticalSection(&worker->lock);
        Sleep(2);
    }
}

// Polls every 5 ms, 400 times (about 2 s), then checks once more, giving a slow machine time
// without hanging the test.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

} // namespace

TEST(Threads, SuspendCountsAndTerminationUnderTheLock)
{
    sim::Reset();
    Worker worker;
    InitializeCriticalSection(&worker.lock);
    // CREATE_SUSPENDED gives the thread a suspend count of 1 before its routine runs.
    HANDLE thread = CreateThread(nullptr, 0, WorkerLoop, &worker, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(worker.passes, 0); // created suspended: the routine has not started

    // ResumeThread returns the count before the call, here 1, and the routine then starts.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_TRUE(WaitFor([&] { return worker.passes >= 3; }));
    EXPECT_EQ(ResumeThread(thread), 0u); // not suspended: nothing to undo

    // While the test holds the lock the worker cannot be inside a pass; SuspendThread returns the
    // earlier count, 0 and then 1, leaving it at 2.
    EnterCriticalSection(&worker.lock);
    EXPECT_EQ(SuspendThread(thread), 0u);
    EXPECT_EQ(SuspendThread(thread), 1u);
    LeaveCriticalSection(&worker.lock);
    const int frozen = worker.passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(worker.passes, frozen); // parked at its next call into the layer
    // This resume returns 2 and leaves the count at 1, so the thread stays parked.
    EXPECT_EQ(ResumeThread(thread), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.passes, frozen); // still suspended once
    // The last resume takes the count to 0 and passes start again.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_TRUE(WaitFor([&] { return worker.passes > frozen + 2; }));

    // Termination under the lock, also of a suspended thread.
    EnterCriticalSection(&worker.lock);
    // Suspended and shut out by the held lock, the worker is ended with exit code 7.
    EXPECT_EQ(SuspendThread(thread), 0u);
    EXPECT_TRUE(TerminateThread(thread, 7));
    LeaveCriticalSection(&worker.lock);
    // The handle becomes signalled once the thread has ended.
    EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    const int final = worker.passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.passes, final);
    EXPECT_TRUE(CloseHandle(thread));
    // A closed handle is refused with -1 and ERROR_INVALID_HANDLE.
    EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1)); // closed handle
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DeleteCriticalSection(&worker.lock);
}

TEST(Threads, FailuresCanBeScripted)
{
    sim::Reset();
    // FailNextCreateThread fails only the next creation; the one after it succeeds.
    sim::FailNextCreateThread();
    // A lambda without captures converts to the plain thread routine pointer.
    EXPECT_EQ(CreateThread(
                  nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, CREATE_SUSPENDED, nullptr),
        nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 3; }, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // A scripted ResumeThread failure returns -1 and leaves the suspend count at 1, so the real
    // resume after it reports 1 and starts the routine.
    sim::FailNextResumeThread();
    EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
    EXPECT_EQ(ResumeThread(thread), 1u); // the failed call changed nothing
    EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    // SuspendThread on the ended thread is scripted to fail; the exit code stays the routine's 3.
    sim::FailNextSuspendThread();
    EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(thread);
}

TEST(Threads, CriticalSectionIsRecursiveForItsOwner)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // The owner enters twice; each try below runs on a new std::thread, which never owns the
    // section.
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    auto tryFromOther = [&] {
        BOOL got = FALSE;
        std::thread other([&] {
            got = TryEnterCriticalSection(&section);
            if (got)
                LeaveCriticalSection(&section);
        });
        other.join();
        return got;
    };
    EXPECT_FALSE(tryFromOther());
    LeaveCriticalSection(&section);
    // One leave of two still leaves the section held.
    EXPECT_FALSE(tryFromOther());
    LeaveCriticalSection(&section);
    // After the second leave the other thread gets in, and leaves again.
    EXPECT_TRUE(tryFromOther());
    DeleteCriticalSection(&section);
}

// ------------------------------------------------------------------- time

TEST(Clock, SimulatedCounterMovesOnlyWhenTold)
{
    sim::Reset();
    LARGE_INTEGER frequency{}, count{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    // One million counts a second: a count is a microsecond, so 5,000,000 counts are tick 5000.
    EXPECT_EQ(frequency.QuadPart, 1000000);
    sim::SetClock(5000000);
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    EXPECT_EQ(count.QuadPart, 5000000);
    EXPECT_EQ(GetTickCount(), 5000u);
    sim::AdvanceClockSeconds(0.25);
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, 5250000);
    // With a step of 1000 each query returns the clock and then moves it on: 5,250,000 and
    // 5,251,000 are returned, leaving the clock at 5,252,000.
    sim::SetClockStep(1000);
    QueryPerformanceCounter(&count);
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, 5251000);
    EXPECT_EQ(sim::Clock(), 5252000);

    sim::SetFrequency(0); // a machine without a performance counter
    // The 99 shows the frequency is overwritten with 0, not left as it was.
    frequency.QuadPart = 99;
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 0);

    // Instant sleep returns at once and logs each requested duration in order.
    sim::SetInstantSleep(true);
    const auto start = std::chrono::steady_clock::now();
    SleepEx(50, FALSE);
    Sleep(20000);
    // Far from the 20 s a real sleep would take, also on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(sim::SleepLog(), (std::vector<DWORD>{50, 20000}));
}

// -------------------------------------------------------------- C runtime

TEST(Crt, RandFollowsTheMicrosoftGenerator)
{
    // Seeded with 1, the sequence is that of the Microsoft C runtime.
    crt_srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(crt_rand(), value);
    // Seed 0 gives its own sequence, starting at 38, not that of seed 1.
    crt_srand(0);
    EXPECT_EQ(crt_rand(), 38);
    // Over 100,000 draws the highest value stays within CRT_RAND_MAX yet comes above 32000, so the
    // whole range is in use.
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
        highest = std::max(highest, crt_rand());
    EXPECT_LE(highest, CRT_RAND_MAX);
    EXPECT_GT(highest, 32000);
    // Each thread starts as if seeded with 1.
    int first = 0;
    // The state is per thread: the new thread's first value is seed 1's first, 41, whatever the
    // main thread drew before.
    std::thread([&] { first = crt_rand(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(Crt, SplitPath)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // The extension is taken from the last dot of the file name only, so "a.b/" keeps its dot in
    // the folder and "c.tar.gz" splits into "c.tar" and ".gz"; a path ending in a separator has no
    // file name.
    const Case cases[] = {
        {"/home/user/game/quorvane", "", "/home/user/game/", "quorvane", ""},
        {"C:\\Game\\Quorvane.exe", "C:", "\\Game\\", "Quorvane", ".exe"},
        {"a.b/c.tar.gz", "", "a.b/", "c.tar", ".gz"},
        {"name", "", "", "name", ""},
        {"dir/", "", "dir/", "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_splitpath_s(c.path, drive, sizeof(drive), dir, sizeof(dir), fname, sizeof(fname), ext, sizeof(ext)),
            0)
            << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    // Any of the outputs may be skipped; too small a buffer empties everything.
    EXPECT_EQ(_splitpath_s("/a/b.c", nullptr, 0, dir, sizeof(dir), nullptr, 0, nullptr, 0), 0);
    // An output passed as nullptr with size 0 is skipped.
    EXPECT_STREQ(dir, "/a/");
    char tiny[3];
    // The folder "/abc/" needs 6 bytes but tiny holds 3, so the call returns ERANGE and empties
    // every output, fname included.
    EXPECT_EQ(_splitpath_s("/abc/def", drive, sizeof(drive), tiny, sizeof(tiny), fname, sizeof(fname), ext,
                  sizeof(ext)),
        ERANGE);
    EXPECT_STREQ(tiny, "");
    EXPECT_STREQ(fname, "");
    // A null path is refused with EINVAL.
    EXPECT_EQ(_splitpath_s(nullptr, drive, sizeof(drive), dir, sizeof(dir), fname, sizeof(fname), ext, sizeof(ext)),
        EINVAL);
}

TEST(Crt, SizedFormatting)
{
    // Hands its variable arguments on as a va_list, which _vscprintf takes; the result is the
    // length the output would have, without its NUL.
    auto measure = [](const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int length = _vscprintf(format, args);
        va_end(args);
        return length;
    };
    // "a.b failed: c" is 13 characters.
    EXPECT_EQ(measure("%s.%s failed: %s", "a", "b", "c"), 13);
    char buffer[8];
    EXPECT_EQ(sprintf_s(buffer, sizeof(buffer), "%08X", 0xBEEFu), -1); // 8 characters + NUL
    EXPECT_STREQ(buffer, "");                                          // did not fit: emptied
    // "1;2" fits, and the count leaves out the NUL.
    EXPECT_EQ(sprintf_s(buffer, sizeof(buffer), "%i;%i", 1, 2), 3);
    EXPECT_STREQ(buffer, "1;2");
}

TEST(Process, ModulePathIsTheExecutable)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(path), length);
    EXPECT_EQ(path[0], '/');
    // The path names the running executable, the same file as /proc/self/exe.
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
    char tiny[4];
    // Too small a buffer gets the path cut to 3 characters and a NUL; the call returns the buffer
    // size, 4, and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof(tiny)), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::strlen(tiny), 3u);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(FreeConsole());
}

// ------------------------------------------------------- exception filter

namespace {

// Prints the exception code and whether an address was given, then returns
// EXCEPTION_CONTINUE_SEARCH, so the process still dies of the signal behind the exception; the
// death tests match the printed line.
LONG PrintingFilter(EXCEPTION_POINTERS* pointers)
{
    std::fprintf(stderr, "code=%08X address=%s\n", static_cast<unsigned>(pointers->ExceptionRecord->ExceptionCode),
        pointers->ExceptionRecord->ExceptionAddress != nullptr ? "set" : "null");
    return EXCEPTION_CONTINUE_SEARCH;
}

volatile int gDepthLimit = 1 << 30; // never reached: the stack runs out first

// Each frame holds a 4096-byte volatile buffer that is read again after the inner call returns, so
// every frame stays on the stack until the stack runs out.
int Recurse(int depth)
{
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth > gDepthLimit)
        return pad[0];
    return Recurse(depth + 1) + pad[0];
}

} // namespace

TEST(ExceptionFilterDeathTest, SignalsReachTheFilterAsWindowsExceptions)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    // The threadsafe style runs the test binary afresh for each death test instead of forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each block runs in the child: a null write, an integer division by zero, the stack overflow
    // and abort each reach the filter, which prints its code, and the child must die of the
    // original signal.
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(PrintingFilter);
            volatile int* nothing = nullptr;
            *nothing = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), "code=C0000005 address=set");
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(PrintingFilter);
            volatile int zero = 0;
            volatile int result = 10 / zero;
            (void)result;
        },
        ::testing::KilledBySignal(SIGFPE), "code=C0000094");
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(PrintingFilter);
            Recurse(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "code=C00000FD");
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(PrintingFilter);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "code=E06D7363");
    // A filter that returns EXCEPTION_EXECUTE_HANDLER makes the process exit with code 5 instead
    // of dying of the signal.
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
            volatile int* nothing = nullptr;
            *nothing = 1;
        },
        ::testing::ExitedWithCode(0x05), "");
}

namespace {

// Announces itself with write, not stdio, then waits forever, so only the watchdog can end the
// process.
LONG HangingFilter(EXCEPTION_POINTERS*)
{
    const char line[] = "filter entered\n";
    (void)!write(STDERR_FILENO, line, sizeof line - 1);
    for (;;)
        pause();
}

// Number of CountingFilter calls so far, shared by the crashing threads.
std::atomic<int> gFilterCalls{0};
// Set by the first filter call to let the second thread crash.
std::atomic<bool> gSecondMayCrash{false};

// Counts its calls; the first lets another thread crash and waits a while
// for that crash to reach the filter too.
LONG CountingFilter(EXCEPTION_POINTERS*)
{
    const int call = ++gFilterCalls;
    std::fprintf(stderr, "filter call %d\n", call);
    if (call == 1) {
        gSecondMayCrash = true;
        // The first call waits up to 100 times 10 ms, about a second, stopping early if a second
        // call comes in.
        for (int i = 0; i < 100 && gFilterCalls.load() == 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// A filter that never returns (a report file that blocks, a box that waits
// on a lock the crashed thread holds) is ended by the watchdog with the
// signal that started it, a fault or a signal sent by another process.
TEST(ExceptionFilterDeathTest, FilterThatHangsIsEndedWithTheCrashSignal)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // For SIGSEGV the fault enters the filter, for SIGABRT the kill does; the endless pause after
    // it keeps the child alive, so dying of the signal shows the watchdog ended it.
    for (const int signal : {SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(
            {
                sim::SetExceptionTimeLimit(1);
                SetUnhandledExceptionFilter(HangingFilter);
                if (signal == SIGSEGV) {
                    volatile int* nothing = nullptr;
                    *nothing = 1;
                }
                kill(getpid(), signal);
                for (;;)
                    pause();
            },
            ::testing::KilledBySignal(signal), "filter entered");
    }
}

// Inside the filter a message box still shows its ANSI text as UTF-8 on
// stderr (written without stdio).
TEST(ExceptionFilterDeathTest, BoxInsideTheFilterWritesUtf8)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In code page 1252 byte 0xE9 is é and 0x80 the euro sign; the box writes caption, ": " and
    // text to stderr as UTF-8.
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
                MessageBoxA(nullptr, "caf\xE9 costs 5 \x80", "Crash", MB_ICONERROR);
                return EXCEPTION_CONTINUE_SEARCH;
            });
            volatile int* nothing = nullptr;
            *nothing = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), ::testing::HasSubstr("Crash: caf\u00E9 costs 5 \u20AC\n"));
}

// A crash on a second thread while the filter runs for the first does not
// enter the filter again nor cut it short: the process ends with the first
// crash's signal once its filter is done.
TEST(ExceptionFilterDeathTest, SecondCrashWaitsForTheFilter)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second thread waits until the filter has begun and then divides by zero; "filter call 1"
    // without "filter call 2" and death by SIGSEGV show the second crash neither entered the
    // filter nor replaced the first signal.
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(CountingFilter);
            std::thread second([] {
                while (!gSecondMayCrash.load())
                    std::this_thread::yield();
                volatile int zero = 0;
                volatile int result = 10 / zero;
                (void)result;
            });
            second.detach();
            volatile int* nothing = nullptr;
            *nothing = 1;
        },
        ::testing::KilledBySignal(SIGSEGV),
        ::testing::AllOf(::testing::HasSubstr("filter call 1"), ::testing::Not(::testing::HasSubstr("filter call 2"))));
}
