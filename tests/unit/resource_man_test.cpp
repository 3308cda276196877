// The resource base: the resource list, loading by ID on first use,
// reference counts, the sweep, and the sound-data manager's choice of kind
// by file extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "platform/win32/Simulation.h"
#include "render/CResourceMan.h"
#include "render/CSoundDataMan.h"
#include "sound/COggSoundData.h"
#include "sound/CWavSoundData.h"
#include "support/SoundTestUtil.h"

namespace fs = std::filesystem;

namespace {

// A resource that loads when its file is not empty and keeps the bytes.
class CTextResource : public CResource {
public:
    explicit CTextResource(const std::string& id) : CResource(id) {}
    // Sizes the buffer to the stream first, then fails on an empty stream or a short read;
    // m_loaded is set only when both checks pass, so a failed load leaves the resource unloaded.
    bool Load(CStream* stream) override
    {
        text.assign(stream->GetSize(), '\0');
        if (stream->GetSize() == 0 || !stream->Read(text.data(), stream->GetSize()))
            return false;
        m_loaded = true;
        return true;
    }
    std::string text;
};

// The list file is texts.xml in the store's root. The creation count lets the tests tell a cached
// hit from a fresh CreateResource call.
class CTextMan : public CResourceMan {
public:
    CTextMan() : CResourceMan("texts.xml") {}
    // Ignores the path and returns a new, unloaded CTextResource with the given ID; the caller
    // decides what happens if its Load fails.
    CResource* CreateResource(const std::string& id, const std::string& path) override
    {
        ++created;
        return new CTextResource(id);
    }
    int created = 0;
};

class ResourceManTest : public ::testing::Test {
protected:
    // Each test gets a fresh simulation and an empty folder that is the only source of a new
    // store. The global g_pStore points at that store, which is where the managers read files
    // from.
    void SetUp() override
    {
        sim::Reset();
        sim::ClearMessageBoxes();
        // The process ID in the folder name keeps runs in separate processes from sharing a
        // folder.
        m_dir = fs::temp_directory_path() / ("resource_man_test_" + std::to_string(getpid()));
        // Clears anything an earlier run left behind before the folder is made again.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(m_dir.string()));
        g_pStore = m_store.get();
    }
    // g_pStore is cleared before the store it points at is destroyed, so the global never holds a
    // dangling pointer.
    void TearDown() override
    {
        g_pStore = nullptr;
        m_store.reset();
        fs::remove_all(m_dir);
    }
    // Makes the parent folders first, so a name such as "Sounds/a.wav" works. Binary mode writes
    // the content byte for byte.
    void Write(const std::string& name, const std::string& content)
    {
        fs::create_directories((m_dir / name).parent_path());
        std::ofstream(m_dir / name, std::ios::binary) << content;
    }
    void WriteBytes(const std::string& name, const std::vector<u8>& bytes)
    {
        fs::create_directories((m_dir / name).parent_path());
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Counts only boxes whose text matches exactly and whose caption is "Panic"; each match adds
    // the bool as 0 or 1.
    size_t Panics(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& box : sim::MessageBoxes())
            n += box.text == text && box.caption == "Panic";
        return n;
    }

    fs::path m_dir;
    std::unique_ptr<CStore> m_store;
};

} // namespace

// Five entries go in: the one without a path and the one without an ID are dropped. The two "b"
// entries leave one, holding the later path, so the list size is 2.
TEST_F(ResourceManTest, ReadsTheListSkippingIncompleteEntriesAndKeepingTheLaterDuplicate)
{
    Write("texts.xml",
        "<LIST>"
        "<T ID=\"a\" path=\"a.txt\"/>"
        "<T ID=\"nopath\"/>"
        "<T path=\"orphan.txt\"/>"
        "<T ID=\"b\" path=\"first.txt\"/>"
        "<T ID=\"b\" path=\"second.txt\"/>"
        "</LIST>");
    CTextMan man;
    EXPECT_TRUE(man.Init());
    EXPECT_TRUE(man.IsInitialised());
    EXPECT_EQ(man.GetListSize(), 2u);
    EXPECT_EQ(man.GetListedPath("a"), "a.txt");
    EXPECT_EQ(man.GetListedPath("b"), "second.txt");
    EXPECT_EQ(man.GetListedPath("A"), ""); // IDs are case-sensitive
}

// Every case starts with no list file. a.txt exists, so a null from Acquire shows that lookup goes
// only through the list, never straight to a file.
TEST_F(ResourceManTest, MissingOrUnusableListLeavesTheManagerEmpty)
{
    const char* lists[] = {
        nullptr, // no file
        "<!-- only a comment -->",
        "<LIST><T ID=\"a\" path=\"a.txt\">",
        "",
    };
    Write("a.txt", "hello");
    for (const char* list : lists) {
        fs::remove(m_dir / "texts.xml");
        if (list != nullptr)
            Write("texts.xml", list);
        CTextMan man;
        EXPECT_TRUE(man.Init()) << (list ? list : "(absent)");
        EXPECT_EQ(man.GetListSize(), 0u) << (list ? list : "(absent)");
        EXPECT_EQ(man.Acquire("a"), nullptr);
    }
}

TEST_F(ResourceManTest, SharesResourcesByReferenceUntilTheSweep)
{
    Write("texts.xml", "<LIST><T ID=\"a\" path=\"a.txt\"/></LIST>");
    Write("a.txt", "hello");
    CTextMan man;
    man.Init();

    CResource* first = man.Acquire("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<CTextResource*>(first)->text, "hello");
    EXPECT_EQ(first->GetID(), "a");
    EXPECT_EQ(first->GetPath(), "a.txt");
    // A second Acquire returns the same object and adds a reference: the count is 2 and only one
    // resource was created.
    EXPECT_EQ(man.Acquire("a"), first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(man.created, 1);

    // Released to 0, it stays cached and comes back without a new load.
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    // The file changes while the resource is cached at count 0. The Acquire below still returns
    // the old object without creating one, so a cached resource is not reloaded.
    Write("a.txt", "changed");
    EXPECT_EQ(man.Acquire("a"), first);
    EXPECT_EQ(man.created, 1);
    first->Release();

    // Referenced resources survive a sweep; unreferenced ones go and load anew.
    CResource* held = man.Acquire("a");
    // The sweep runs with one reference held, so "a" stays cached.
    man.FreeUnused();
    EXPECT_TRUE(man.IsCached("a"));
    held->Release();
    // At count 0 the sweep drops "a". The next Acquire creates a second resource, which reads the
    // changed file.
    man.FreeUnused();
    EXPECT_FALSE(man.IsCached("a"));
    CResource* again = man.Acquire("a");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<CTextResource*>(again)->text, "changed");
    EXPECT_EQ(man.created, 2);
}

// Acquiring by a name that is not listed, by a file name, by a listed file that does not exist, or
// by an empty file yields null. Failures are not cached, so once empty.txt has content the same ID
// loads. None of these cases shows a message box.
TEST_F(ResourceManTest, UnlistedMissingOrFailingResourcesYieldNullAndAreRetried)
{
    Write("texts.xml", "<LIST><T ID=\"missing\" path=\"nothere.txt\"/><T ID=\"empty\" path=\"empty.txt\"/></LIST>");
    Write("unlisted.txt", "exists but is not listed");
    Write("empty.txt", "");
    CTextMan man;
    man.Init();
    EXPECT_EQ(man.Acquire("unlisted"), nullptr);
    EXPECT_EQ(man.Acquire("unlisted.txt"), nullptr);
    EXPECT_EQ(man.Acquire("missing"), nullptr);
    EXPECT_EQ(man.Acquire("empty"), nullptr);
    EXPECT_EQ(man.GetCacheSize(), 0u);
    Write("empty.txt", "now there");
    EXPECT_NE(man.Acquire("empty"), nullptr);
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(ResourceManTest, ReleaseBelowZeroPanicsEachTime)
{
    // Made outside any manager, the count starts at 0. After AddRef and one Release it is back at
    // 0. Each further Release panics and leaves the count at 0 instead of wrapping the unsigned
    // value.
    CTextResource resource("r");
    EXPECT_EQ(resource.AddRef(), 1u);
    EXPECT_EQ(resource.Release(), 0u);
    EXPECT_EQ(resource.Release(), 0u);
    EXPECT_EQ(resource.Release(), 0u);
    EXPECT_EQ(Panics("Resource release error"), 2u);
    EXPECT_EQ(resource.GetRefCount(), 0u);
}

TEST_F(ResourceManTest, SoundDataIsMadeByLowerCasedExtension)
{
    CSoundDataMan man;
    struct Case {
        const char* path;
        i32 kind; // 0: none made
    };
    // The extension is compared in lower case, so .OGG and .Wav match. Only the last extension
    // counts, so "a.ogg.txt" makes nothing. A dot in a folder name, as in "Sounds.d/file", is not
    // taken as an extension.
    const Case cases[] = {
        {"Sounds/a.ogg", SOUND_DATA_OGG},
        {"Sounds/a.OGG", SOUND_DATA_OGG},
        {"Sounds/a.wav", SOUND_DATA_WAV},
        {"Sounds/a.Wav", SOUND_DATA_WAV},
        {"Sounds/a.mp3", SOUND_DATA_MP3},
        {"Sounds/a.flac", 0},
        {"Sounds/noextension", 0},
        {"Sounds.d/file", 0},
        {"a.ogg.txt", 0},
    };
    for (const Case& c : cases) {
        // Resources made directly are not in the manager's cache, so unique_ptr owns and frees
        // each one.
        std::unique_ptr<CResource> made(man.CreateResource("id", c.path));
        if (c.kind == 0) {
            EXPECT_EQ(made, nullptr) << c.path;
        } else {
            ASSERT_NE(made, nullptr) << c.path;
            EXPECT_EQ(static_cast<CSoundData*>(made.get())->GetKind(), c.kind) << c.path;
            EXPECT_FALSE(made->IsLoaded());
            EXPECT_EQ(made->GetID(), "id");
        }
    }
}

TEST_F(ResourceManTest, SoundDataManagerLoadsTheListedSounds)
{
    // song.mp3 and broken.wav hold pattern bytes, not real audio, so their loads fail.
    WriteBytes("Sounds/click.wav", soundtest::ReadFile(soundtest::DataDir() / "tone_mono16.wav"));
    WriteBytes("Sounds/theme.OGG", soundtest::ReadFile(soundtest::DataDir() / "tone_stereo.ogg"));
    WriteBytes("Sounds/song.mp3", soundtest::PatternBytes(100));
    WriteBytes("Sounds/broken.wav", soundtest::PatternBytes(100));
    Write("sounds.xml",
        "<SOUNDS>"
        "<SOUND ID=\"click\" path=\"Sounds/click.wav\"/>"
        "<SOUND ID=\"theme\" path=\"Sounds/theme.OGG\"/>"
        "<SOUND ID=\"song\" path=\"Sounds/song.mp3\"/>"
        "<SOUND ID=\"broken\" path=\"Sounds/broken.wav\"/>"
        "</SOUNDS>");
    CSoundDataMan man;
    ASSERT_TRUE(man.Init());
    EXPECT_EQ(man.GetListFile(), "sounds.xml");

    CSoundData* click = man.AcquireSoundData("click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->GetKind(), SOUND_DATA_WAV);
    EXPECT_EQ(click->GetSampleRate(), 22050);
    CSoundData* theme = man.AcquireSoundData("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->GetKind(), SOUND_DATA_OGG);
    // An MP3 kind is made for song.mp3 but its load fails, so it yields null. Only click and theme
    // end up cached.
    EXPECT_EQ(man.AcquireSoundData("song"), nullptr);
    EXPECT_EQ(man.AcquireSoundData("broken"), nullptr);
    EXPECT_EQ(man.GetCacheSize(), 2u);
    // Any box shown counts as a failure, so failed sound loads must stay silent.
    for (const auto& box : sim::MessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
    click->Release();
    theme->Release();
}

TEST_F(ResourceManTest, SampleGameSoundListLoadsEverySound)
{
    // Points a new store at samples/Assets, found three folders above this source file.
    const fs::path assets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples" / "Assets";
    m_store = std::make_unique<CStore>();
    m_store->AddSource(new CFileSystemSource(assets.string()));
    g_pStore = m_store.get();

    CSoundDataMan man;
    ASSERT_TRUE(man.Init());
    ASSERT_EQ(man.GetListSize(), 5u);
    struct Expected {
        const char* id;
        i32 kind;
        bool streamed; // longer than one channel buffer
    };
    for (const Expected& e : {Expected{"theme", SOUND_DATA_OGG, true}, Expected{"menu", SOUND_DATA_OGG, true},
             Expected{"click", SOUND_DATA_WAV, false}, Expected{"chime", SOUND_DATA_WAV, false},
             Expected{"waves", SOUND_DATA_OGG, true}}) {
        CSoundData* data = man.AcquireSoundData(e.id);
        ASSERT_NE(data, nullptr) << e.id;
        EXPECT_EQ(data->GetKind(), e.kind) << e.id;
        // Compares each sound's total bytes with 0x18000 and expects the result to match the
        // streamed flag in the table.
        EXPECT_EQ(data->GetTotalBytes() > 0x18000u, e.streamed) << e.id;
        data->Release();
    }
}
