// config.xml, the default settings and a profile's settings.xml.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "platform/win32/Simulation.h"

namespace fs = std::filesystem;

namespace {

// Fixture giving each test a new private program folder under /tmp for CConfigMan to read
// config.xml from. It also resets the simulated Windows layer, so message boxes recorded by one
// test are not seen by the next.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the folder is made, so state left by an earlier test, such as recorded
        // message boxes, starts empty.
        sim::Reset();
        // mkdtemp rewrites the X characters in place and creates the directory, so the pattern
        // must be a writable array, not a string literal. A null return means no folder exists,
        // and the test stops here.
        char pattern[] = "/tmp/config_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash is needed: the tests build paths by plain concatenation, folder +
        // "config.xml", and compare GetAssetsPath with folder + "Assets/".
        folder = std::string(pattern) + "/";
    }
    // Deletes everything a test wrote, including Assets/Application and a config.xml made as a
    // directory.
    void TearDown() override { fs::remove_all(folder); }

    // The temporary ofstream is flushed and closed at the end of the statement, so the file is
    // complete before CConfigMan is constructed. An existing config.xml is truncated.
    void WriteConfig(const std::string& text) { std::ofstream(folder + "config.xml") << text; }

    // Takes ownership of the stream SaveToStream hands back as a raw pointer and returns its bytes
    // as text. The unique_ptr deletes the stream once the string is built.
    static std::string Text(CMemoryStream* stream)
    {
        std::unique_ptr<CMemoryStream> owned(stream);
        // Copies exactly GetSize bytes, so the result does not depend on a terminating zero in the
        // buffer.
        return std::string(reinterpret_cast<const char*>(owned->GetBuffer()), owned->GetSize());
    }

    // Absolute path of the temporary program folder, ending in "/".
    std::string folder;
};

} // namespace

// With no config.xml the constructor still succeeds and every getter gives its built-in value. The
// assets path is derived from the program folder plus "Assets/".
TEST_F(ConfigTest, NoFileGivesEveryDefault)
{
    CConfigMan config(folder);
    EXPECT_EQ(config.GetTitle(), u"");
    EXPECT_EQ(config.GetAssetsPath(), folder + "Assets/");
    EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");
    EXPECT_EQ(config.GetStartGUI(), "");
    EXPECT_EQ(config.GetStartLocation(), "");
    EXPECT_EQ(config.GetStartLevel(), "");
    EXPECT_FALSE(config.GetShowPolygons());
    EXPECT_EQ(config.GetLogoDuration(), 2.0f);
    EXPECT_EQ(config.GetLogoFadeDuration(), 0.5f);
    // GetSettings is taken by value, so the checks below read a copy of the manager's settings.
    const CSettings settings = config.GetSettings();
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetXRes(), 1024);
    EXPECT_EQ(settings.GetYRes(), 768);
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
}

TEST_F(ConfigTest, SettingsOnly)
{
    // Only SETTINGS is given and Init is never called, so no start check runs and every CONFIG
    // value keeps its default.
    WriteConfig("<GAME><SETTINGS xres=\"800\" yres=\"600\"/></GAME>");
    CConfigMan config(folder);
    const CSettings settings = config.GetSettings();
    EXPECT_EQ(settings.GetXRes(), 800);
    EXPECT_EQ(settings.GetYRes(), 600);
    // Attributes absent from SETTINGS keep their defaults rather than being cleared: xres becomes
    // 800 while fullscreen stays true.
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
    EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");
    EXPECT_EQ(config.GetAssetsPath(), folder + "Assets/");
}

TEST_F(ConfigTest, EveryConfigKey)
{
    // The root may have any name, and unknown elements and attributes are passed over. The title
    // holds the UTF-8 bytes of é, and assets_path uses backslashes with no trailing separator.
    WriteConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<ANYTHING>\n"
                "  <OTHER x=\"1\"/>\n"
                "  <CONFIG title=\"Caf\xc3\xa9 Quest\" assets_path=\"C:\\Game\\Data\" personal_folder_name=\"Mine\"\n"
                "          start_GUI=\"menu\" start_location=\"hall\" start_level=\"one\" show_polygons=\"2\"\n"
                "          logo_duration=\"1\" logo_fade_duration=\"0.25\" unknown=\"x\"/>\n"
                "  <SETTINGS fullscreen=\"0\" xres=\"abc\" sound_volume=\"0.5\" music_volume=\"0.3\"/>\n"
                "</ANYTHING>\n");
    CConfigMan config(folder);
    // The title is returned as UTF-16, so the two UTF-8 bytes of é become the single code unit
    // U+00E9.
    EXPECT_EQ(config.GetTitle(), u"Caf\u00e9 Quest");
    // Backslashes become forward slashes and a trailing slash is added: C:\Game\Data gives
    // C:/Game/Data/.
    EXPECT_EQ(config.GetAssetsPath(), "C:/Game/Data/");
    EXPECT_EQ(config.GetPersonalFolderName(), "Mine");
    EXPECT_EQ(config.GetStartGUI(), "menu");
    EXPECT_EQ(config.GetStartLocation(), "hall");
    EXPECT_EQ(config.GetStartLevel(), "one");
    // show_polygons="2" reads as true, so a value other than 1 also turns it on.
    EXPECT_TRUE(config.GetShowPolygons());
    EXPECT_EQ(config.GetLogoDuration(), 1.0f);
    EXPECT_EQ(config.GetLogoFadeDuration(), 0.25f);
    const CSettings settings = config.GetSettings();
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetXRes(), 1024); // unreadable: default
    EXPECT_EQ(settings.GetSoundVolume(), 0.5f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.3f);

    // Reset returns the CONFIG values to their defaults. GetDefaultSettings reports fullscreen
    // true even though the file set fullscreen to 0.
    config.Reset();
    EXPECT_EQ(config.GetStartGUI(), "");
    EXPECT_TRUE(config.GetDefaultSettings().IsFullscreen());
}

// A config.xml that is not read keeps every default, and the manager does
// not start: the player is told why in a box, and the author also gets the
// parser's line. So does one that is read but names nothing to start (no
// CONFIG, and no command line here), and one whose CONFIG names no start
// where the command line names none either and Application.xml has no
// script that could load one. One that is read and has its CONFIG starts,
// whatever else it lacks.
TEST_F(ConfigTest, AFileThatIsNotReadOrStartsNothingStopsTheStart)
{
    // nothing and noScript are suffixes added to a standard-error line. noKey, windowed and
    // guiUnnamed are whole reasons that appear both in the box and on standard error.
    const std::string nothing = " (no start_GUI, start_location or start_level, so nothing to start; the game ends)";
    const std::string noKey = "config.xml:1: <CONFIG> without start_GUI, start_location or start_level";
    const std::string noScript = " (Application/Application.xml runs no script either, so nothing to start; the game "
                                 "ends)";
    const std::string windowed = "the first argument \"windowed\" is not level=, location= or gui= with a name";
    const std::string guiUnnamed = "the first argument \"gui=\" is not level=, location= or gui= with a name";
    // Each case sets up config.xml, an optional Application.xml and a command line, then gives the
    // one box expected and the standard-error lines printed before it. Members with default values
    // let shorter cases leave off their trailing fields.
    const struct {
        const char* form;
        const char* text;               // null: no config.xml
        std::string box;                // "": the manager starts
        std::vector<std::string> lines; // on standard error before the box's
        // The cases place the start argument second, after a first element that stands for the
        // program name.
        std::vector<std::string> arguments = {"q"};
        const char* application = nullptr; // Application/Application.xml; null: none
    } cases[] = {
        {"missing", nullptr, "config.xml not found in " + folder, {}},
        {"an attribute written twice",
            "<GAME>\n<CONFIG start_GUI=\"menu\"\n  personal_folder_name=\"A\" personal_folder_name=\"B\"/>\n</GAME>\n",
            "Error parsing config.xml at line 3: Error parsing Element.",
            {"config.xml:3: Error parsing Element. (file not read)"}},
        {"cut short", "<GAME><CONFIG start_GUI=\"menu\"></GAME>",
            "Error parsing config.xml at line 1: Error reading end tag.",
            {"config.xml:1: Error reading end tag. (file not read)"}},
        {"empty", "", "Error parsing config.xml: Error document empty.",
            {"config.xml: Error document empty. (file not read)"}},
        {"text without elements", "just text", "Error parsing config.xml: Error document empty.",
            {"config.xml: Error document empty. (file not read)"}},
        {"a declaration and a comment only", "<?xml version=\"1.0\"?>\n<!-- <GAME/> -->\n",
            "No root element in config.xml", {}},
        {"a root without CONFIG", "<GAME/>", "Nothing to start: config.xml:1: no <CONFIG> in the root <GAME>",
            {"config.xml:1: no <CONFIG> in the root <GAME>" + nothing}},
        {"CONFIG as the root", "<CONFIG start_GUI=\"menu\"/>",
            "Nothing to start: config.xml:1: <CONFIG> is the root element: CONFIG and SETTINGS go inside one root "
            "element",
            {"config.xml:1: <CONFIG> is the root element: CONFIG and SETTINGS go inside one root element" + nothing}},
        {"CONFIG misspelt", "<GAME>\n<CONFG start_GUI=\"menu\"/>\n</GAME>\n",
            "Nothing to start: config.xml:1: no <CONFIG> in the root <GAME>",
            {"config.xml:2: unknown element <CONFG> in <GAME> (skipped)",
                "config.xml:1: no <CONFIG> in the root <GAME>" + nothing}},
        {"a root with CONFIG that names a start and nothing else", "<GAME><CONFIG start_location=\"hall\"/></GAME>", "",
            {}},
        // The smallest game: a start level, and no application file.
        {"a CONFIG whose only start key is start_level", "<GAME><CONFIG start_level=\"room\"/></GAME>", "", {}},
        // Any first argument takes the place of the configured start; one
        // that names a level, location or GUI pack starts it.
        {"a root without CONFIG, a level on the command line", "<GAME/>", "", {}, {"q", "level=given"}},
        {"a root without CONFIG, a first argument that names nothing to start", "<GAME/>",
            "Nothing to start: config.xml:1: no <CONFIG> in the root <GAME>",
            {"config.xml:1: no <CONFIG> in the root <GAME> (the first argument \"levle=given\" is not level=, "
             "location= or gui= with a name, so nothing to start; the game ends)"},
            {"q", "levle=given"}},
        {"a root without CONFIG, a GUI pack without a name on the command line", "<GAME/>",
            "Nothing to start: config.xml:1: no <CONFIG> in the root <GAME>",
            {"config.xml:1: no <CONFIG> in the root <GAME> (" + guiUnnamed + ", so nothing to start; the game ends)"},
            {"q", "gui="}},
        // A CONFIG without a start key, or a first argument that names none,
        // leaves the start to Application.xml's scripts: without any there
        // (no file, one that does not parse, one without on_load or a named
        // script) nothing starts.
        {"CONFIG without a start key, no application file", "<GAME><CONFIG/></GAME>", "Nothing to start: " + noKey,
            {noKey + noScript}},
        {"CONFIG without a start key, an application file without scripts", "<GAME><CONFIG/></GAME>",
            "Nothing to start: " + noKey, {noKey + noScript}, {"q"},
            "<APPLICATION on_load=\"\" on_exit=\"x = 1\"><SCRIPTS><SCRIPT nmae=\"main.lua\"/></SCRIPTS></APPLICATION>"},
        {"CONFIG without a start key, an application file that does not parse", "<GAME><CONFIG/></GAME>",
            "Nothing to start: " + noKey,
            {"Application/Application.xml:1: Error reading end tag. (file not read)", noKey + noScript}, {"q"},
            "<APPLICATION on_load=\"level.load('one')\"><SCRIPTS></APPLICATION>"},
        {"CONFIG without a start key, an application file with on_load", "<GAME><CONFIG/></GAME>", "", {}, {"q"},
            "<APPLICATION on_load=\"level.load('one')\"/>"},
        {"CONFIG without a start key, an application file with a script", "<GAME><CONFIG/></GAME>", "", {}, {"q"},
            "<APPLICATION><SCRIPTS><SCRIPT name=\"main.lua\"/></SCRIPTS></APPLICATION>"},
        {"CONFIG without a start key, a level on the command line", "<GAME><CONFIG/></GAME>", "", {},
            {"q", "level=given"}},
        {"CONFIG with a start key, a first argument that names nothing to start",
            "<GAME><CONFIG start_location=\"hall\"/></GAME>", "Nothing to start: " + windowed, {windowed + noScript},
            {"q", "windowed"}},
        {"CONFIG with a start key, a GUI pack without a name on the command line",
            "<GAME><CONFIG start_location=\"hall\"/></GAME>", "Nothing to start: " + guiUnnamed,
            {guiUnnamed + noScript}, {"q", "gui="}},
        {"CONFIG with a start key, a first argument that names nothing, an application file with on_load",
            "<GAME><CONFIG start_location=\"hall\"/></GAME>", "", {}, {"q", "windowed"},
            "<APPLICATION on_load=\"guiPack.load('menu')\"/>"},
    };
    // All cases share one folder, so each pass first removes config.xml and the whole Assets tree
    // left by the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // fs::remove returns false without throwing when the file is absent, so the missing case
        // needs no special handling.
        fs::remove(folder + "config.xml");
        if (c.text != nullptr)
            WriteConfig(c.text);
        fs::remove_all(folder + "Assets");
        if (c.application != nullptr) {
            // Makes both Assets and Assets/Application, which the preceding remove_all deleted.
            fs::create_directories(folder + "Assets/Application");
            std::ofstream(folder + "Assets/Application/Application.xml") << c.application;
        }
        // Without clearing, boxes from earlier cases would break the check for exactly one box.
        sim::ClearMessageBoxes();
        // Capture starts before construction because the constructor itself prints parse
        // diagnostics. Init adds the start checks and the Panic line.
        testing::internal::CaptureStderr();
        CConfigMan config(folder, c.arguments);
        const bool started = config.Init();
        const std::string printed = testing::internal::GetCapturedStderr();
        // Init returns true exactly when no box is expected, so a refused start always comes with
        // a box.
        EXPECT_EQ(started, c.box.empty());
        if (c.box.empty()) {
            EXPECT_TRUE(sim::MessageBoxes().empty());
        } else {
            ASSERT_EQ(sim::MessageBoxes().size(), 1u);
            // Every refused start is shown with the caption "Panic".
            EXPECT_EQ(sim::MessageBoxes()[0].caption, "Panic");
            EXPECT_EQ(sim::MessageBoxes()[0].text, c.box);
        }
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\n";
        // The Panic line comes last, after the diagnostics, and repeats the box text after "Panic:
        // ".
        EXPECT_EQ(printed, expected + (c.box.empty() ? "" : "Panic: " + c.box + "\n"));
        // Files that fail to parse, or that put CONFIG at the root, leave these at their defaults
        // even when they name start_GUI="menu" or a personal folder. No other case sets them.
        EXPECT_EQ(config.GetStartGUI(), "");
        EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");
        EXPECT_EQ(config.GetAssetsPath(), folder + "Assets/");
        EXPECT_EQ(config.GetSettings().GetXRes(), 1024);
    }
}

// A config.xml that is there but cannot be read is not told as missing:
// the box says what keeps it from being read.
TEST_F(ConfigTest, AFileThatCannotBeReadIsToldForWhatItIs)
{
    // Each box here begins with the file name and its folder.
    const std::string named = "config.xml in " + folder;
    const struct {
        const char* form;
        std::function<bool()> make; // false: the case cannot be made here
        std::string box;
    } cases[] = {
        {"a folder", [&] { return fs::create_directory(folder + "config.xml"); }, named + " is a folder, not a file"},
        // Root reads any file: the case needs another user.
        {"no read permission",
            [&] {
                WriteConfig("<GAME><CONFIG/></GAME>");
                fs::permissions(folder + "config.xml", fs::perms::none);
                // Under root the file stays readable even with no permissions, so the case reports
                // that it cannot be made here and is skipped.
                return geteuid() != 0;
            },
            named + " cannot be read (Permission denied)"},
        // A sparse file: no disk space is taken.
        {"4 GiB",
            [&] {
                WriteConfig("<GAME><CONFIG/></GAME>");
                // 1 << 32 is 4294967296 bytes, exactly 4 GiB, the smallest size the message
                // covers.
                fs::resize_file(folder + "config.xml", std::uintmax_t{1} << 32);
                return true;
            },
            named + " cannot be read: it is 4 GiB or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // remove_all rather than remove, because the previous case may have left config.xml as a
        // directory.
        fs::remove_all(folder + "config.xml");
        if (!c.make())
            continue;
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        CConfigMan config(folder);
        // No parser line comes before the Panic line, and GetNotReadText returns the same text the
        // box shows.
        EXPECT_FALSE(config.Init());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Panic: " + c.box + "\n");
        EXPECT_EQ(config.GetNotReadText(), c.box);
        // Gives the owner full rights back so the next pass and TearDown can delete the file. For
        // the folder and the large file it changes nothing the test relies on.
        fs::permissions(folder + "config.xml", fs::perms::owner_all, fs::perm_options::add);
    }
}

// An "&" that begins no reference is left out by the XML reader: each one
// is told at its line, and the personal folder's name that held one is
// kept as written for the store, which refuses it (store_test).
TEST_F(ConfigTest, AnAmpersandThatBeginsNoReferenceIsToldAtItsLine)
{
    // The title mixes a correct &amp;, a numeric &#38; and an "&amp" with no semicolon. The &
    // inside the comment and inside CDATA draw no message in the expected output.
    WriteConfig("<GAME>\n"
                "<CONFIG title=\"Salt &amp; Pepper &#38; Fish &amp Chips\"\n"
                "  personal_folder_name=\"Salt & Pepper\" start_GUI=\"menu\"/>\n"
                "<!-- R&D -->\n"
                "<SETTINGS xres='R&D'/>\n"
                "Fish & <![CDATA[&]]> Chips\n"
                "</GAME>\n");
    // Only the constructor runs while standard error is captured, since reading config.xml prints
    // these lines without Init.
    testing::internal::CaptureStderr();
    CConfigMan config(folder);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Messages follow file order, then xres: R&D lost its & and became RD, which is not a whole
    // number, so xres keeps its default. No line is printed for personal_folder_name.
    EXPECT_EQ(printed,
        "config.xml:2: \"&\" in the value \"Salt & Pepper & Fish &amp Chips\" of title of <CONFIG> begins no entity: an "
        "\"&\" of a value is written &amp; (left out of the value)\n"
        "config.xml:5: \"&\" in the value \"R&D\" of xres of <SETTINGS> begins no entity: an \"&\" of a value is "
        "written &amp; (left out of the value)\n"
        "config.xml:6: \"&\" in the text \"Fish &\" of <GAME> begins no entity: an \"&\" of a text is written &amp; "
        "(left out of the text)\n"
        "config.xml:5: xres \"RD\" of <SETTINGS> is not a whole number (default used)\n");
    // &amp; and &#38; both give "&", while "&amp Chips" loses only its & and keeps "amp".
    EXPECT_EQ(config.GetTitle(), u"Salt & Pepper & Fish amp Chips");
    // The bare & is dropped and the spaces on both sides stay, leaving two spaces.
    EXPECT_EQ(config.GetPersonalFolderName(), "Salt  Pepper");
    // The name as written, with its &, is kept because reading changed it.
    ASSERT_TRUE(config.GetPersonalFolderNameAsWritten().has_value());
    EXPECT_EQ(*config.GetPersonalFolderNameAsWritten(), "Salt & Pepper");

    // Written with &amp;, the same name is read whole. Nothing is printed and no as-written value
    // is kept.
    WriteConfig("<GAME><CONFIG personal_folder_name=\"Salt &amp; Pepper\"/></GAME>");
    testing::internal::CaptureStderr();
    // LoadConfig rereads config.xml on an existing manager, replacing the earlier values, the
    // as-written name included.
    config.LoadConfig();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(config.GetPersonalFolderName(), "Salt & Pepper");
    EXPECT_FALSE(config.GetPersonalFolderNameAsWritten().has_value());
}

// The file is found as Windows finds it: in any letter case, and under a
// program folder written with backslashes.
TEST_F(ConfigTest, FileNameResolvesAsOnWindows)
{
    // The name differs from config.xml only in letter case, which the Linux filesystem treats as a
    // different file.
    std::ofstream(folder + "Config.XML") << "<GAME><CONFIG start_GUI=\"menu\"/></GAME>";
    std::string backslashed = folder;
    // Every slash of the folder becomes a backslash, the trailing one included.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    for (const std::string& programFolder : {folder, backslashed}) {
        CConfigMan config(programFolder);
        EXPECT_EQ(config.GetStartGUI(), "menu") << programFolder;
    }
}

// Only attributes that differ from the built-in defaults are saved. They come out as fullscreen,
// xres, then music_volume, although music volume was set before xres.
TEST_F(ConfigTest, SettingsXmlHoldsOnlyChangedValues)
{
    CSettings settings;
    // With nothing changed the element has no attributes. The space before "/>" is part of the
    // writer's output.
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS />");

    settings.SetFullscreen(false);
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS fullscreen=\"0\" />");

    settings.SetMusicVolume(0.3f);
    settings.SetXRes(800);
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS fullscreen=\"0\" xres=\"800\" music_volume=\"0.3\" />");

    // Copy construction and copy assignment both carry the changed values. Reset on the assigned
    // object leaves the copy's values as they were.
    CSettings copy(settings);
    EXPECT_FALSE(copy.IsFullscreen());
    EXPECT_EQ(copy.GetXRes(), 800);
    CSettings assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetMusicVolume(), 0.3f);
    assigned.Reset();
    EXPECT_TRUE(assigned.IsFullscreen());
    EXPECT_EQ(copy.GetXRes(), 800); // copies are independent
}

TEST_F(ConfigTest, LoadingSettingsUsesTheRecordsDefaults)
{
    WriteConfig("<GAME><SETTINGS xres=\"800\" fullscreen=\"0\"/></GAME>");
    // The manager reads xres 800 and fullscreen 0 from config.xml, yet the load below still yields
    // 1024 and fullscreen true.
    CConfigMan config(folder); // config.xml defaults do not leak into a profile's record

    // The load accepts a root named PROFILE_SETTINGS, not only SETTINGS.
    const std::string text = "<PROFILE_SETTINGS music_volume=\"0.3\"/>";
    CMemoryStream stream(text.data(), static_cast<u32>(text.size()), 64);
    CSettings settings;
    // Set before loading to show that loading first restores every default: sound_volume is absent
    // from the text, so the result is 1.0, not 0.1.
    settings.SetSoundVolume(0.1f);
    ASSERT_TRUE(settings.LoadFromStream(&stream));
    EXPECT_EQ(settings.GetXRes(), 1024);
    EXPECT_EQ(settings.GetYRes(), 768);
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.3f);

    // Round trip of the writer's own output.
    settings.SetYRes(600);
    // The caller owns the returned stream. It holds yres 600 and music volume 0.3, and reading it
    // back restores both.
    std::unique_ptr<CMemoryStream> written(settings.SaveToStream());
    CSettings reread;
    ASSERT_TRUE(reread.LoadFromStream(written.get()));
    EXPECT_EQ(reread.GetYRes(), 600);
    EXPECT_EQ(reread.GetMusicVolume(), 0.3f);
}

TEST_F(ConfigTest, BrokenSettingsFilesLeaveTheDefaults)
{
    CSettings settings;
    settings.SetXRes(640);
    // A failed load also resets: the null stream returns false, and xres 640 goes back to 1024.
    EXPECT_FALSE(settings.LoadFromStream(nullptr));
    EXPECT_EQ(settings.GetXRes(), 1024);

    // Four texts that must fail: an unclosed tag, no bytes, text with no element, and a zero byte
    // before an element. The (pointer, 5) form keeps the leading zero, where a literal would stop
    // at it.
    for (const std::string& text :
        std::vector<std::string>{"<SETTINGS xres=\"640\"", "", "no element here", std::string("\0<S/>", 5)}) {
        // Set again on each pass so every failure is seen to reset xres.
        settings.SetXRes(640);
        CMemoryStream stream(text.data(), static_cast<u32>(text.size()), 64);
        EXPECT_FALSE(settings.LoadFromStream(&stream)) << text;
        EXPECT_EQ(settings.GetXRes(), 1024) << text;
    }
}

// No managers are created in this test, so Apply has nothing to push the values to and Capture has
// nothing to read them back from.
TEST_F(ConfigTest, ApplyAndCaptureSkipManagersThatDoNotExist)
{
    CSettings settings;
    settings.SetXRes(640);
    settings.SetMusicVolume(0.2f);
    settings.Apply();
    settings.Capture();
    // The stored values survive both calls unchanged.
    EXPECT_EQ(settings.GetXRes(), 640);
    EXPECT_EQ(settings.GetMusicVolume(), 0.2f);
}
