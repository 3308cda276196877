// Locations and layers: loading a scene from XML, picking through layers,
// the hint font the location holds, its record, and the sample game's
// location files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "core/CStringProperty.h"
#include "core/Utils.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CFontMan.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "render/CSmoothMaterial.h"
#include "render/CTextMan.h"
#include "render/CTextureMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CLayer.h"
#include "scene/CLocation.h"
#include "scene/CPolygon.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "support/RenderTestUtil.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// Climbs from this file's folder through tests/unit to the folder that holds tests and samples, so
// the data and sample paths below resolve against it.
const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

// Reads the whole file in binary mode so bytes reach the parsers unchanged.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Loads the first element of the document as a location; null when it fails.
std::unique_ptr<CLocation> LoadLocation(const std::string& xml)
{
    // A document that fails to parse has no root element, and LoadXml refuses a null element, so
    // bad XML also comes back as null.
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto location = std::make_unique<CLocation>("");
    if (!location->LoadXml(document.RootElement()))
        return nullptr;
    return location;
}

// A file store over a folder, with the font and texture managers on it.
class LocationResourceTest : public testing::Test {
protected:
    // Resetting the simulation and clearing its message boxes first means each
    // MessageBoxes().empty() check sees only this test's complaints.
    void SetUp() override
    {
        sim::Reset();
        sim::ClearMessageBoxes();
    }
    // Runs even when StartManagers was never called: the deletes then see null globals, and each
    // global is nulled so a later test finds no stale pointer. The store goes last, after the
    // managers that read through it.
    void TearDown() override
    {
        // Objects holding resources go before the managers.
        m_objects.clear();
        delete g_pTextureMan;
        g_pTextureMan = nullptr;
        delete g_pFontMan;
        g_pFontMan = nullptr;
        StopRenderer();
        g_pStore = nullptr;
        m_store.reset();
    }
    // Textures (fonts' images too) need the renderer's device.
    void StartManagers(const std::string& root)
    {
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(root));
        g_pStore = m_store.get();
        g_pFontMan = new CFontMan();
        ASSERT_TRUE(g_pFontMan->Init());
        g_pTextureMan = new CTextureMan();
        ASSERT_TRUE(g_pTextureMan->Init());
    }

    // Holds the renderer's settings and, in the font test, the store's files too.
    TempFolder m_folder{"location_test"};
    std::unique_ptr<CStore> m_store;
    // Locations kept here live until TearDown, which clears them before their fonts' and textures'
    // managers are deleted.
    std::vector<std::unique_ptr<CGameObject>> m_objects;
};

} // namespace

TEST(Location, KindsPropertiesAndFactories)
{
    CLocation location("loc");
    EXPECT_EQ(location.GetTypeId(), TypeIdLocation);
    EXPECT_EQ(location.GetClassMask(), 0x5u);
    const char* names[] = {"on_init", "on_load", "on_setcurrent", "on_enter", "on_escape", "hint_text_color",
        "hint_back_color", "hint_font_id"};
    const auto& properties = location.GetProperties().GetProperties();
    // The location's eight own properties follow 22 inherited ones, so they sit at indices 22 to
    // 29 of the 30 checked below.
    ASSERT_EQ(properties.size(), 30u);
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(properties[22 + i]->GetName(), names[i]);
    // By default hint text is opaque black and its back is fully transparent.
    EXPECT_EQ(location.GetHintStyle().GetTextColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(location.GetHintStyle().GetBackColor(), Color(0, 0, 0, 0));

    CLayer layer("layer");
    EXPECT_EQ(layer.GetClassMask(), 0x3u);
    // Each tag yields an object of its type id, and the factory by type id yields one as well.
    for (const auto& [tag, id] : {std::pair{"LOCATION", TypeIdLocation}, std::pair{"LAYER", TypeIdLayer}}) {
        auto byTag = CreateGameObjectByTag(tag);
        ASSERT_NE(byTag, nullptr) << tag;
        EXPECT_EQ(byTag->GetTypeId(), id);
        EXPECT_NE(CreateGameObjectByTypeId(id), nullptr) << tag;
    }
}

TEST(Location, LoadsLayersOfObjectsAndRefusesAnyOtherChild)
{
    // The location's origin is at 512;384, so child positions are offsets from the screen centre.
    // The UNKNOWN element is skipped rather than failing the load.
    auto location = LoadLocation(
        "<LOCATION name=\"harbour\" size=\"1024;768\" position=\"512;384\" on_enter=\"go()\">"
        "  <LAYER name=\"back\"><SPRITE name=\"sky\" size=\"1024;768\" default_color=\"255;0;0;255\"/></LAYER>"
        "  <LAYER name=\"front\">"
        "    <SPRITE name=\"crate\" position=\"-100;0\" size=\"50;50\"/>"
        "    <POLYGON name=\"door\"><INTERNAL><V position=\"0;0\"/><V position=\"50;0\"/>"
        "      <V position=\"0;50\"/></INTERNAL></POLYGON>"
        "    <UNKNOWN name=\"skipped\"/>"
        "  </LAYER>"
        "</LOCATION>");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetOnEnter(), "go()");
    ASSERT_EQ(location->GetChildren().size(), 2u);
    // The front layer keeps only the crate and the door, not the unknown element.
    EXPECT_EQ(location->GetChildren()[1]->GetChildren().size(), 2u);
    CGameObject* crate = location->FindObjectByPath("front/crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetObjectPath(), "harbour/front/crate");
    auto* door = dynamic_cast<CPolygon*>(location->FindObjectByPath("front/door"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetVertexCount(), 3u);

    // Picking lands on the objects, never on the location or its layers.
    EXPECT_EQ(location->FindObjectAt(Vector2(512 - 100, 384)), crate);
    EXPECT_EQ(location->FindObjectAt(Vector2(512 + 10, 384 + 10)), door);
    EXPECT_EQ(location->FindObjectAt(Vector2(900, 700))->GetObjectName(), "sky");
    std::vector<CGameObject*> hits;
    // Both the sky and the crate are under this point; the front-most hit comes last in the list.
    location->CollectObjectsAt(Vector2(512 - 100, 384), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits.back(), crate);

    // Without the background an empty spot hits nothing at all.
    auto bare = LoadLocation("<LOCATION size=\"1024;768\" position=\"512;384\"><LAYER size=\"1024;768\"/></LOCATION>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->FindObjectAt(Vector2(512, 384)), nullptr);
    hits.clear();
    bare->CollectObjectsAt(Vector2(512, 384), hits);
    EXPECT_TRUE(hits.empty());

    // Refused in turn: a sprite directly under the location, an ANIMATIONS child, a root that is a
    // layer, and a lowercase tag, since tag matching is case-sensitive. Comments among the layers
    // do not count as children.
    const char* refused[] = {
        "<LOCATION><LAYER/><SPRITE/></LOCATION>",
        "<LOCATION><ANIMATIONS/><LAYER/></LOCATION>",
        "<LAYER/>",
        "<LOCATION><LAYER/><!-- comments are fine --><layer/></LOCATION>",
    };
    for (const char* xml : refused)
        EXPECT_EQ(LoadLocation(xml), nullptr) << xml;
    CLocation location2("");
    EXPECT_FALSE(location2.LoadXml(nullptr));
    EXPECT_NE(LoadLocation("<LOCATION><LAYER/><!-- comments are fine --></LOCATION>"), nullptr);
}

TEST(Location, RecordWritesOnlyChangedOwnProperties)
{
    CLocation location("");
    location.Refresh();
    location.GetProperties().FindProperty("on_enter");
    static_cast<CStringProperty*>(location.GetProperties().FindProperty("on_enter"))->Set("x()");
    static_cast<CColorProperty*>(location.GetProperties().FindProperty("hint_back_color"))->Set(Color(1, 2, 3, 4));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(location.Save(&stream));
    // Each record after the count is a property index followed by that property's value, so each
    // value is read through its own property's Load to step over it.
    stream.Seek(8, 0); // type id, registry ID
    u32 count = 0;
    ASSERT_TRUE(stream.ReadValue(count));
    // The size (built 100 by 100, default 1 by 1), then the two own properties.
    ASSERT_EQ(count, 3u);
    std::vector<u32> indices;
    for (u32 i = 0; i < count; ++i) {
        u32 index = 0;
        ASSERT_TRUE(stream.ReadValue(index));
        indices.push_back(index);
        ASSERT_TRUE(location.GetProperties().GetProperties()[index]->Load(&stream));
    }
    // Index 4 is the size, 25 is on_enter (22 + 3) and 28 is hint_back_color (22 + 6).
    EXPECT_EQ(indices, (std::vector<u32>{4, 25, 28}));

    // Reading the whole record from the start into a fresh location brings back both changed own
    // properties.
    auto copy = CreateGameObjectByTypeId(TypeIdLocation);
    stream.Seek(0, 0);
    ASSERT_TRUE(copy->Deserialize(&stream));
    EXPECT_EQ(static_cast<CLocation*>(copy.get())->GetOnEnter(), "x()");
    EXPECT_EQ(static_cast<CLocation*>(copy.get())->GetHintStyle().GetBackColor(), Color(1, 2, 3, 4));
}

TEST_F(LocationResourceTest, HintFontFollowsItsIdAndIsGivenBack)
{
    m_folder.Write("fonts.xml", "<FONTS><FONT ID=\"hint\" path=\"Fonts/hint.fnt\"/></FONTS>");
    m_folder.Write("Fonts/hint.fnt", ReadFile(kSourceRoot / "tests/data/scene/dejavu20.fnt"));
    StartManagers(m_folder.Path().string());

    auto made = CreateGameObjectByTag("LOCATION");
    auto* location = static_cast<CLocation*>(made.get());
    // An ID with no listed font is refused: the property stays empty and no font is held.
    location->GetHintStyle().GetFontIdProperty().Set("nothing");
    EXPECT_EQ(location->GetHintStyle().GetFontIdProperty().Get(), "");
    EXPECT_EQ(location->GetHintStyle().GetFont(), nullptr);

    location->GetHintStyle().GetFontIdProperty().Set("hint");
    EXPECT_EQ(location->GetHintStyle().GetFontIdProperty().Get(), "hint");
    CFont* font = location->GetHintStyle().GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetLineHeight(), 0);
    // One reference, however often the location refreshes.
    location->Refresh();
    location->Refresh();
    EXPECT_EQ(font->AddRef(), 2u);
    font->Release();
    made.reset();
    // Once the location is gone, AddRef reports 1, so none of its references is left.
    EXPECT_EQ(font->AddRef(), 1u);
    font->Release();
    EXPECT_TRUE(sim::MessageBoxes().empty());

    // From XML the font is taken by the refresh that ends the load.
    auto loaded = LoadLocation("<LOCATION hint_font_id=\"hint\" hint_text_color=\"255;255;255;0\"><LAYER/></LOCATION>");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetHintStyle().GetFont(), font);
    // This pins how the attribute's four numbers map onto Color.
    EXPECT_EQ(loaded->GetHintStyle().GetTextColor(), Color(255, 255, 0, 255));
    // Kept alive until TearDown so the font is released before the font manager is deleted.
    m_objects.push_back(std::move(loaded));
}

TEST_F(LocationResourceTest, SampleLocationsLoadWithTheirTexturesPolygonAndFonts)
{
    const fs::path assets = kSourceRoot / "samples/Assets";
    StartManagers(assets.string());
    EXPECT_GT(g_pTextureMan->GetListSize(), 0u);
    EXPECT_GT(g_pFontMan->GetListSize(), 0u);

    int locations = 0;
    // Only folders that hold a location.xml count as locations; others are skipped.
    for (const auto& entry : fs::directory_iterator(assets / "Locations")) {
        const fs::path file = entry.path() / "location.xml";
        if (!fs::exists(file))
            continue;
        ++locations;
        const std::string name = entry.path().filename().string();
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(file.string().c_str())) << name << ": " << document.ErrorDesc();
        // A location file: the first LOCATION under the root.
        TiXmlElement* element = document.RootElement()->FirstChildElement("LOCATION");
        ASSERT_NE(element, nullptr) << name;
        auto location = std::make_unique<CLocation>("");
        ASSERT_TRUE(location->LoadXml(element)) << name;
        EXPECT_NE(location->GetHintStyle().GetFont(), nullptr) << name << ": hint font";
        EXPECT_FALSE(location->GetChildren().empty()) << name;

        int sprites = 0;
        int polygons = 0;
        struct Walk {
            static void Visit(CGameObject* object, int& sprites, int& polygons, const std::string& name)
            {
                // A sprite with no texture ID is not expected to have a texture; any listed ID
                // must resolve to one.
                if (auto* sprite = dynamic_cast<CSprite*>(object)) {
                    ++sprites;
                    const std::string id = sprite->GetDefaultMaterial()->GetTextureProperty().Get();
                    if (!id.empty()) {
                        EXPECT_NE(sprite->GetDefaultMaterial()->GetTexture(), nullptr) << name << ": " << id;
                    }
                }
                if (auto* polygon = dynamic_cast<CPolygon*>(object)) {
                    ++polygons;
                    EXPECT_GE(polygon->GetVertexCount(), 3u) << name;
                }
                // Walks the whole tree, so objects inside layers and deeper groups are all
                // counted.
                for (CGameObject* child : object->GetChildren())
                    Visit(child, sprites, polygons, name);
            }
        };
        Walk::Visit(location.get(), sprites, polygons, name);
        EXPECT_GE(sprites, 3) << name;
        EXPECT_GE(polygons, 1) << name;

        // It draws without complaint.
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        location->Render();
        g_pRenderer->EndFrame();
        m_objects.push_back(std::move(location));
    }
    EXPECT_GE(locations, 1);

    // Every listed font loads.
    TiXmlDocument fonts;
    ASSERT_TRUE(fonts.LoadFile((assets / "fonts.xml").string().c_str()));
    // Each child of the font list's root is acquired by its ID; every font acquired is released so
    // no reference stays past TearDown.
    for (TiXmlElement* font = fonts.RootElement()->FirstChildElement(); font; font = font->NextSiblingElement()) {
        CFont* loaded = g_pFontMan->AcquireFont(font->Attribute("ID"));
        EXPECT_NE(loaded, nullptr) << font->Attribute("ID");
        if (loaded != nullptr)
            loaded->Release();
    }
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(LocationResourceTest, SampleHarbourShowsItsTextsCursorsAndAnimations)
{
    const fs::path assets = kSourceRoot / "samples/Assets";
    StartManagers(assets.string());
    // The language is set before the texts load, so the labels and hints resolve to the German
    // strings checked below.
    static_cast<CStringProperty*>(g_pConfigMan->GetProperties().FindPropertyByPath("language"))->SetValue("de");
    CTextMan text;
    // Feeds each file's bytes through a memory stream to the given CTextMan reader.
    const auto load = [&](const char* name, bool (CTextMan::*reader)(CStream*)) {
        const std::string bytes = ReadFile(assets / name);
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        EXPECT_TRUE((text.*reader)(&stream)) << name;
    };
    load("Locale/localeTable.xml", &CTextMan::LoadLocaleTable);
    load("Locale/credits.xml", &CTextMan::LoadCredits);
    load("Text/TextStyles.xml", &CTextMan::LoadTextStyles);
    // The global points at a local text manager; it is nulled again before that local goes out of
    // scope.
    g_pTextMan = &text;
    // The GUI manager is made after the text manager is in place; its Init leaves the arrow cursor
    // active.
    g_pGUIMan = new CGUIMan();
    ASSERT_TRUE(g_pGUIMan->Init());
    EXPECT_EQ(g_pGUIMan->GetCursorMan().GetActiveCursor(), g_pGUIMan->GetCursorMan().FindCursor("arrow"));
    EXPECT_GE(text.GetCredits().size(), 3u);
    // Every credit entry names a text style that exists.
    for (const auto& entry : text.GetCredits())
        EXPECT_NE(text.FindTextStyle(entry.style), nullptr) << entry.style;
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((assets / "Locations/harbour/location.xml").string().c_str()));
        auto location = std::make_unique<CLocation>("");
        ASSERT_TRUE(location->LoadXml(document.RootElement()->FirstChildElement("LOCATION")));
        CGameObject* objects = location->FindChild("objects");
        ASSERT_NE(objects, nullptr);
        auto* boat = dynamic_cast<CSprite*>(objects->FindChild("boat"));
        ASSERT_NE(boat, nullptr);
        EXPECT_EQ(boat->GetShownHintText(), StringToWString("Fischerboot", CODEPAGE_UTF8));
        EXPECT_EQ(boat->GetCursorObject(), g_pGUIMan->GetCursorMan().FindCursor("hand"));
        auto* title = dynamic_cast<CGUILabel*>(location->FindChild("hud")->FindChild("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetShownText(), StringToWString("Der stille Hafen", CODEPAGE_UTF8));

        // The boat rocks and waves its flag through one composite.
        auto* sailing = dynamic_cast<CCompositeAnimation*>(boat->GetAnimationSet().Find("sailing"));
        ASSERT_NE(sailing, nullptr);
        EXPECT_TRUE(sailing->IsActive());
        EXPECT_TRUE(sailing->IsPlaying());
        ASSERT_EQ(sailing->GetTracks().size(), 2u);
        // Sets the composite to a point in its run, then checks the smooth material's two textures
        // and blend factor there.
        sailing->SetProgress(1.4f);
        auto* material = dynamic_cast<CSmoothMaterial*>(boat->GetDefaultMaterial());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetTextureProperty().Get(), "boat_0");
        EXPECT_EQ(material->GetAltTextureProperty().Get(), "boat_1");
        EXPECT_NEAR(material->GetSmoothFactor(), 0.7f, 1e-4f);
        auto* lantern = dynamic_cast<CSprite*>(objects->FindChild("lantern"));
        ASSERT_NE(lantern, nullptr);
        EXPECT_NE(dynamic_cast<CSmoothMaterial*>(lantern->GetDefaultMaterial()), nullptr);
        // Every object to find shows the hand and its own hint.
        const char* const hints[][2] = {{"crate", "Kiste"}, {"lantern", "Laterne"}, {"anchor", "Anker"},
            {"bell", "Schiffsglocke"}};
        // Each object to find has its own localized hint and shows the hand cursor.
        for (const auto& [name, hint] : hints) {
            CGameObject* found = objects->FindChild(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->GetShownHintText(), StringToWString(hint, CODEPAGE_UTF8)) << name;
            EXPECT_EQ(found->GetCursorObject(), g_pGUIMan->GetCursorMan().FindCursor("hand")) << name;
        }
    }
    // Globals are cleared in reverse order of setup, leaving no pointer to the local text manager.
    delete g_pGUIMan;
    g_pGUIMan = nullptr;
    g_pTextMan = nullptr;
    EXPECT_TRUE(sim::MessageBoxes().empty());
}
