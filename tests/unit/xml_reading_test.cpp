// Reading XML files: the bytes reach the parser padded and no further than
// they go, and every reader takes the document's root element, also after
// a declaration or a comment. The over-read cases show under valgrind
// (the test "xml_reading_valgrind" runs this program under it): the parser
// itself is a system library that the sanitizers do not follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "core/CStore.h"
#include "core/ParseXmlDocument.h"
#include "platform/win32/Simulation.h"
#include "render/CFontMan.h"
#include "render/CTextMan.h"
#include "render/CTextureMan.h"
#include "render/ExcelXmlTable.h"
#include "scene/CAnimationMan.h"
#include "support/RenderTestUtil.h"

namespace {

// A file that ends inside a four-byte UTF-8 character, right after a start
// tag.
const std::string kCutShort = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT name=\"aaaaaaaaaaaaaaaa\">")
    + static_cast<char>(0xF0);

// The bytes in a heap block of exactly their size, so that a read past them
// leaves the block.
std::unique_ptr<CMemoryStream> ExactStream(const std::string& bytes)
{
    return std::make_unique<CMemoryStream>(bytes.data(), static_cast<u32>(bytes.size()), 1);
}

bool ParseExact(TiXmlDocument& document, const std::string& bytes)
{
    const std::unique_ptr<char[]> block(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    return ParseXmlDocument(document, block.get(), static_cast<u32>(bytes.size()));
}

class XmlReadingTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        g_pStore = new CStore();
        g_pStore->AddSource(new CFileSystemSource((m_folder.Path() / "Assets").string()));
    }
    void TearDown() override
    {
        delete g_pStore;
        g_pStore = nullptr;
    }

    void WriteAsset(const std::string& name, const std::string& bytes) const
    {
        m_folder.Write("Assets/" + name, bytes);
    }

    rendertest::TempFolder m_folder{"xml_reading_test"};
};

} // namespace

TEST(ParseXmlDocument, ReadsOnlyTheBytesItIsGiven)
{
    TiXmlDocument document;
    const std::string bytes = "<a/><b/>";
    ASSERT_TRUE(ParseXmlDocument(document, bytes.data(), 4));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(document.RootElement()->ValueStr(), "a");
    EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr);

    // A zero byte ends the text.
    ASSERT_TRUE(ParseExact(document, std::string("<c/>\0<d/>", 9)));
    EXPECT_EQ(document.RootElement()->ValueStr(), "c");
    EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr);

    // Nothing at all is an empty document, which TinyXML calls an error.
    EXPECT_FALSE(ParseXmlDocument(document, nullptr, 0));
    EXPECT_EQ(document.RootElement(), nullptr);
}

TEST(ParseXmlDocument, EachParseStartsAfresh)
{
    TiXmlDocument document;
    ASSERT_FALSE(ParseExact(document, "<a>"));
    ASSERT_TRUE(ParseExact(document, "<b/>"));
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(document.RootElement()->ValueStr(), "b");
    EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr);
}

// Files cut short inside a character of every length, at every place a
// character can stand: none may make the parser read past the last byte.
TEST(ParseXmlDocument, FilesCutShortInsideACharacter)
{
    const std::vector<std::string> fronts = {"", "<", "<R", "<R a=\"", "<R a='x", "<R>", "<R>text", "<R><!--",
        "<R><![CDATA[", "<?xml version=\"1.0\" encoding=\"", "<R>&#", "<R a=\"&", "<!DOCTYPE ", "<R><", "<R></"};
    const std::vector<std::string> cuts = {"\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xEF",
        "\xEF\xBB", "\xFF"};
    for (const std::string& front : fronts) {
        for (const std::string& cut : cuts) {
            TiXmlDocument document;
            const bool parsed = ParseExact(document, front + cut);
            EXPECT_TRUE(!parsed || document.RootElement() == nullptr) << front;
            TiXmlDocument nested;
            ParseExact(nested, "<?xml version=\"1.0\"?><X>" + front + cut);
            EXPECT_TRUE(nested.Error()) << front;
        }
    }
}

TEST_F(XmlReadingTest, FilesCutShortInsideACharacterReadAsBroken)
{
    m_folder.Write("config.xml", kCutShort);
    CConfigMan config(m_folder.Path().string() + "/");
    EXPECT_EQ(config.GetPersonalFolderName(), "Kelm");

    for (const char* list : {"textures.xml", "fonts.xml"})
        WriteAsset(list, kCutShort);
    CTextureMan textures;
    EXPECT_FALSE(textures.LoadList("textures.xml"));
    CFontMan fonts;
    EXPECT_FALSE(fonts.LoadList("fonts.xml"));

    CSettings settings;
    EXPECT_FALSE(settings.LoadFromStream(ExactStream(kCutShort).get()));

    WriteAsset("Animations/Animations.xml", kCutShort);
    CAnimationMan animations;
    EXPECT_FALSE(animations.Init());

    CTextMan text;
    EXPECT_FALSE(text.LoadTextStyles(ExactStream(kCutShort).get()));
    ExcelXmlTable table;
    EXPECT_FALSE(table.Load(ExactStream(kCutShort).get()));
    EXPECT_EQ(table.GetError(), "Error parsing xml");
}

// Whatever stands in front of the root element, the readers read the root.
TEST_F(XmlReadingTest, DeclarationsAndCommentsBeforeTheRootElement)
{
    struct Case {
        const char* name;
        const char* front;
    };
    const Case cases[] = {
        {"neither", ""},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
        {"comment", "<!-- made by hand -->\n"},
        {"both", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"},
        {"comment and declaration", "<!-- made by hand --><?xml version=\"1.0\"?>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = std::string(c.front)
            + "<LIST><E ID=\"a\" path=\"a.png\"/><E ID=\"b\" path=\"b.png\"/></LIST>";
        WriteAsset("textures.xml", list);
        WriteAsset("fonts.xml", list);
        CTextureMan textures;
        ASSERT_TRUE(textures.LoadList("textures.xml"));
        EXPECT_EQ(textures.GetListSize(), 2u);
        EXPECT_EQ(textures.GetListedPath("b"), "b.png");
        CFontMan fonts;
        ASSERT_TRUE(fonts.LoadList("fonts.xml"));
        EXPECT_EQ(fonts.GetListedPath("a"), "a.png");

        m_folder.Write("config.xml", std::string(c.front) + "<ROOT><CONFIG personal_folder_name=\"Mine\"/></ROOT>");
        CConfigMan config(m_folder.Path().string() + "/");
        EXPECT_EQ(config.GetPersonalFolderName(), "Mine");

        CSettings settings;
        ASSERT_TRUE(settings.LoadFromStream(ExactStream(std::string(c.front) + "<SETTINGS xres=\"800\"/>").get()));
        EXPECT_EQ(settings.GetXRes(), 800);

        CTextMan text;
        ASSERT_TRUE(text.LoadTextStyles(ExactStream(std::string(c.front) + "<S><STYLE name=\"h\"/></S>").get()));
        EXPECT_EQ(text.GetStyleCount(), 1u);
    }
}
