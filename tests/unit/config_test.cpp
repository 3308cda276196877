// config.xml, the default settings and a profile's settings.xml.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "platform/win32/Simulation.h"

namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        char pattern[] = "/tmp/config_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
    }
    void TearDown() override { fs::remove_all(folder); }

    void WriteConfig(const std::string& text) { std::ofstream(folder + "config.xml") << text; }

    static std::string Text(CMemoryStream* stream)
    {
        std::unique_ptr<CMemoryStream> owned(stream);
        return std::string(reinterpret_cast<const char*>(owned->GetBuffer()), owned->GetSize());
    }

    std::string folder;
};

} // namespace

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
    const CSettings settings = config.GetSettings();
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetXRes(), 1024);
    EXPECT_EQ(settings.GetYRes(), 768);
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
}

TEST_F(ConfigTest, SettingsOnly)
{
    WriteConfig("<GAME><SETTINGS xres=\"800\" yres=\"600\"/></GAME>");
    CConfigMan config(folder);
    const CSettings settings = config.GetSettings();
    EXPECT_EQ(settings.GetXRes(), 800);
    EXPECT_EQ(settings.GetYRes(), 600);
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
    EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");
    EXPECT_EQ(config.GetAssetsPath(), folder + "Assets/");
}

TEST_F(ConfigTest, EveryConfigKey)
{
    WriteConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<ANYTHING>\n"
                "  <OTHER x=\"1\"/>\n"
                "  <CONFIG title=\"Caf\xc3\xa9 Quest\" assets_path=\"C:\\Game\\Data\" personal_folder_name=\"Mine\"\n"
                "          start_GUI=\"menu\" start_location=\"hall\" start_level=\"one\" show_polygons=\"2\"\n"
                "          logo_duration=\"1\" logo_fade_duration=\"0.25\" unknown=\"x\"/>\n"
                "  <SETTINGS fullscreen=\"0\" xres=\"abc\" sound_volume=\"0.5\" music_volume=\"0.3\"/>\n"
                "</ANYTHING>\n");
    CConfigMan config(folder);
    EXPECT_EQ(config.GetTitle(), u"Caf\u00e9 Quest");
    EXPECT_EQ(config.GetAssetsPath(), "C:/Game/Data/");
    EXPECT_EQ(config.GetPersonalFolderName(), "Mine");
    EXPECT_EQ(config.GetStartGUI(), "menu");
    EXPECT_EQ(config.GetStartLocation(), "hall");
    EXPECT_EQ(config.GetStartLevel(), "one");
    EXPECT_TRUE(config.GetShowPolygons());
    EXPECT_EQ(config.GetLogoDuration(), 1.0f);
    EXPECT_EQ(config.GetLogoFadeDuration(), 0.25f);
    const CSettings settings = config.GetSettings();
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetXRes(), 1024); // unreadable: default
    EXPECT_EQ(settings.GetSoundVolume(), 0.5f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.3f);

    config.Reset();
    EXPECT_EQ(config.GetStartGUI(), "");
    EXPECT_TRUE(config.GetDefaultSettings().IsFullscreen());
}

// A config.xml that is not read keeps every default, and the manager does
// not start: the player is told why in a box, and the author also gets the
// parser's line. One that is read starts, whatever it lacks.
TEST_F(ConfigTest, AFileThatIsNotReadStopsTheStart)
{
    const struct {
        const char* form;
        const char* text; // null: no config.xml
        std::string box;  // "": the manager starts
        std::string line; // the parser's, on standard error before the box's
    } cases[] = {
        {"missing", nullptr, "config.xml not found in " + folder, ""},
        {"an attribute written twice",
            "<GAME>\n<CONFIG start_GUI=\"menu\"\n  personal_folder_name=\"A\" personal_folder_name=\"B\"/>\n</GAME>\n",
            "Error parsing config.xml", "config.xml:3: Error parsing Element. (file not read)"},
        {"cut short", "<GAME><CONFIG start_GUI=\"menu\"></GAME>", "Error parsing config.xml",
            "config.xml:1: Error reading end tag. (file not read)"},
        {"empty", "", "Error parsing config.xml", "config.xml: Error document empty. (file not read)"},
        {"text without elements", "just text", "Error parsing config.xml",
            "config.xml: Error document empty. (file not read)"},
        {"a declaration and a comment only", "<?xml version=\"1.0\"?>\n<!-- <GAME/> -->\n",
            "No root element in config.xml", ""},
        {"a root without CONFIG", "<GAME/>", "", ""},
        {"CONFIG as the root", "<CONFIG start_GUI=\"menu\"/>", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        fs::remove(folder + "config.xml");
        if (c.text != nullptr)
            WriteConfig(c.text);
        sim::ClearMessageBoxes();
        testing::internal::CaptureStderr();
        CConfigMan config(folder);
        const bool started = config.Init();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, c.box.empty());
        EXPECT_EQ(config.GetNotReadText(), c.box);
        if (c.box.empty()) {
            EXPECT_TRUE(sim::MessageBoxes().empty());
        } else {
            ASSERT_EQ(sim::MessageBoxes().size(), 1u);
            EXPECT_EQ(sim::MessageBoxes()[0].caption, "Panic");
            EXPECT_EQ(sim::MessageBoxes()[0].text, c.box);
        }
        EXPECT_EQ(printed, (c.line.empty() ? "" : c.line + "\n") + (c.box.empty() ? "" : "Panic: " + c.box + "\n"));
        EXPECT_EQ(config.GetStartGUI(), "");
        EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");
        EXPECT_EQ(config.GetAssetsPath(), folder + "Assets/");
        EXPECT_EQ(config.GetSettings().GetXRes(), 1024);
    }
}

// The file is found as Windows finds it: in any letter case, and under a
// program folder written with backslashes.
TEST_F(ConfigTest, FileNameResolvesAsOnWindows)
{
    std::ofstream(folder + "Config.XML") << "<GAME><CONFIG start_GUI=\"menu\"/></GAME>";
    std::string backslashed = folder;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    for (const std::string& programFolder : {folder, backslashed}) {
        CConfigMan config(programFolder);
        EXPECT_EQ(config.GetStartGUI(), "menu") << programFolder;
    }
}

TEST_F(ConfigTest, SettingsXmlHoldsOnlyChangedValues)
{
    CSettings settings;
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS />");

    settings.SetFullscreen(false);
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS fullscreen=\"0\" />");

    settings.SetMusicVolume(0.3f);
    settings.SetXRes(800);
    EXPECT_EQ(Text(settings.SaveToStream()), "<SETTINGS fullscreen=\"0\" xres=\"800\" music_volume=\"0.3\" />");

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
    CConfigMan config(folder); // config.xml defaults do not leak into a profile's record

    const std::string text = "<PROFILE_SETTINGS music_volume=\"0.3\"/>";
    CMemoryStream stream(text.data(), static_cast<u32>(text.size()), 64);
    CSettings settings;
    settings.SetSoundVolume(0.1f);
    ASSERT_TRUE(settings.LoadFromStream(&stream));
    EXPECT_EQ(settings.GetXRes(), 1024);
    EXPECT_EQ(settings.GetYRes(), 768);
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.3f);

    // Round trip of the writer's own output.
    settings.SetYRes(600);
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
    EXPECT_FALSE(settings.LoadFromStream(nullptr));
    EXPECT_EQ(settings.GetXRes(), 1024);

    for (const std::string& text :
        std::vector<std::string>{"<SETTINGS xres=\"640\"", "", "no element here", std::string("\0<S/>", 5)}) {
        settings.SetXRes(640);
        CMemoryStream stream(text.data(), static_cast<u32>(text.size()), 64);
        EXPECT_FALSE(settings.LoadFromStream(&stream)) << text;
        EXPECT_EQ(settings.GetXRes(), 1024) << text;
    }
}

TEST_F(ConfigTest, ApplyAndCaptureSkipManagersThatDoNotExist)
{
    CSettings settings;
    settings.SetXRes(640);
    settings.SetMusicVolume(0.2f);
    settings.Apply();
    settings.Capture();
    EXPECT_EQ(settings.GetXRes(), 640);
    EXPECT_EQ(settings.GetMusicVolume(), 0.2f);
}
