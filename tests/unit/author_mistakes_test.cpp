// Mistakes in a game's files that the engine steps around: each is told on
// standard error in one line naming the file (with the line where the XML
// parser gives one), the ID or element, and what the engine did instead,
// while the game goes on as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CStringProperty.h"
#include "game/CGUIPack.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "game/CSaveMan.h"
#include "gui/CGUIMan.h"
#include "gui/LoaderScreen.h"
#include "particle_test_effects.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CFontMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CMaterial.h"
#include "render/CSoundDataMan.h"
#include "render/CTextMan.h"
#include "render/CTextStyle.h"
#include "render/CTextureMan.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CCursorMan.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CGameObject.h"
#include "scene/CParticleSystem.h"
#include "scene/CPropertyAnimation.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"
#include "support/AppTestUtil.h"
#include "support/GUITestUtil.h"
#include "support/SoundTestUtil.h"

namespace {

// A location whose layer holds the given objects.
std::string Location(const std::string& name, const std::string& objects)
{
    return "<PACK>\n<LOCATION name=\"" + name + "\">\n<LAYER name=\"layer\">\n" + objects
        + "</LAYER>\n</LOCATION>\n</PACK>\n";
}

// A GUI pack of one desktop, named as its folder, holding the given
// controls, padded with comments to more than 900 bytes.
std::string Gui(const std::string& name, const std::string& controls)
{
    std::string text = "<PACK>\n<GUI>\n<DESKTOP name=\"" + name + "\" size=\"1024;768\">\n" + controls;
    for (int i = 0; i < 20; ++i)
        text += "<!-- a comment that makes the file longer than the cut -->\n";
    return text + "</DESKTOP>\n</GUI>\n</PACK>\n";
}

// One row of a spreadsheet of two cells, and a spreadsheet of such rows.
std::string Row(const std::string& id, const std::string& text)
{
    return "<Row><Cell><Data ss:Type=\"String\">" + id + "</Data></Cell><Cell><Data ss:Type=\"String\">" + text
        + "</Data></Cell></Row>\n";
}

std::string LocaleTable(const std::string& rows)
{
    return "<Workbook>\n<Worksheet>\n<Table>\n" + rows + "</Table>\n</Worksheet>\n</Workbook>\n";
}

// The text saved as UTF-16 with its byte order mark, little- or big-endian
// (the text is ASCII).
std::string Utf16(const std::string& text, bool littleEndian)
{
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text)
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

// Reads the locale table or the text styles again from the assets.
bool ReloadLocaleTable()
{
    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream("Locale/localeTable.xml"));
    return g_pTextMan->LoadLocaleTable(stream.get());
}

bool ReloadTextStyles()
{
    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream("Text/TextStyles.xml"));
    return g_pTextMan->LoadTextStyles(stream.get());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AuthorMistakesTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("author_mistakes_test", "", "fullscreen=\"0\"");
        m_game->WriteAsset("textures.xml",
            "<TEXTURES>\n<T ID=\"stone\" path=\"Textures/stone.png\"/>\n<T path=\"Textures/moss.png\"/>\n</TEXTURES>\n");
        particletest::SEffectDesc effect;
        particletest::AddEmitter(effect.root, particletest::Emitter("flame"));
        m_game->WriteAsset("Particles/fire.ptc", particletest::Build(effect));
        m_game->WriteAsset("particles.xml", "<P>\n<E ID=\"fire\" path=\"Particles/fire.ptc\"/>\n</P>\n");
        m_game->WriteAsset("Locations/good/location.xml", Location("good", ""));
        const std::string hall = Location("hall", "<SPRITE name=\"a\"/>\n<SPRITE name=\"b\"/>\n");
        m_game->WriteAsset("Locations/cut/location.xml", hall.substr(0, hall.size() - 40));
        m_game->WriteAsset("Levels/cut/level.xml",
            "<LEVEL name=\"cut\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n<LOCATION name=\"cut\"/>\n"
            "</LOCATIONS>\n</LEVEL>\n");
        m_game->WriteAsset("Levels/folder/level.xml",
            "<LEVEL name=\"folder\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n<LOCATION name=\"gooood\"/>\n"
            "</LOCATIONS>\n</LEVEL>\n");
        m_game->WriteAsset("Locations/texture/location.xml",
            Location("texture",
                "<SPRITE name=\"wall\" default_texture=\"stone\"/>\n"
                "<SPRITE name=\"floor\" default_texture=\"slate\"/>\n"));
        m_game->WriteAsset("Locations/look/location.xml", Location("look", "<SPRITE name=\"wall\"/>\n"));
        m_game->WriteAsset("Locations/kinds/location.xml",
            Location("kinds",
                "<SPRITE name=\"door\" default_type=\"SMOOTH\"/>\n<SPRITE name=\"gate\" default_type=\"SMOOTHMATERIAL\"/>\n"));
        m_game->WriteAsset("Locations/emitter/location.xml",
            Location("emitter", "<PARTICLE_SYSTEM name=\"torch\" particle_system=\"fire\" emitter=\"smoke\"/>\n"));
        m_game->WriteAsset("Locations/typo/location.xml",
            Location("typo", "<SPRITE name=\"a\"/>\n<SPRTE name=\"b\"/>\n"));
        m_game->WriteAsset("Locations/script/location.xml",
            "<PACK>\n<LOCATION name=\"script\"/>\n<SCRIPTS><S name=\"gone.lua\"/></SCRIPTS>\n</PACK>\n");
        m_game->WriteAsset("Locations/cursor/location.xml",
            Location("cursor", "<SPRITE name=\"door\" cursor=\"hand\"/>\n"));
        m_game->WriteAsset("Locations/animation/location.xml",
            Location("animation",
                "<SPRITE name=\"boat\">\n<ANIMATIONS>\n<MOVEE name=\"sail\"/>\n</ANIMATIONS>\n</SPRITE>\n"));
        m_game->WriteAsset("Locations/flat/location.xml",
            "<PACK>\n<LOCATION name=\"flat\">\n<SPRITE name=\"a\"/>\n</LOCATION>\n</PACK>\n");
        m_game->WriteAsset("GUI/text/gui.xml", Gui("text", "<LABEL name=\"title\" text_id=\"titel\"/>\n"));
        m_game->WriteAsset("GUI/label/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"label\" size=\"1024;768\">\n<LABEL name=\"lab\"/>\n</DESKTOP>\n</GUI>\n"
            "</PACK>\n");
        const std::string menu = Gui("menu", "<BUTTON name=\"start\"/>\n");
        m_game->WriteAsset("GUI/menu/gui.xml", menu.substr(0, 900));
        m_game->WriteAsset("Levels/broken/level.xml", "<LEVEL name=\"broken\">\n<LOCATIONS>\n</LEVEL>\n");
        m_game->WriteAsset("Locations/values/location.xml",
            Location("values", "<SPRITE name=\"door\" position=\"abc;620\" default_color=\"red\" visible=\"no\"/>\n"));
        m_game->WriteAsset("Locations/attribute/location.xml",
            Location("attribute",
                "<SPRITE name=\"door\" on_clik=\"room.open()\">\n<ANIMATIONS>\n<MOVE name=\"slide\" property=\"position\" tme=\"2\"/>\n"
                "</ANIMATIONS>\n</SPRITE>\n"));
        m_game->WriteAsset("Levels/sections/level.xml",
            "<LEVEL name=\"sections\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n<LOCATOIN name=\"hall\"/>\n"
            "<LOCATION/>\n</LOCATIONS>\n<GUI_PACKS/>\n</LEVEL>\n");
        // Every attribute the readers take, beside one misspelt.
        m_game->WriteAsset("Levels/root/level.xml",
            "<LEVEL name=\"root\" start_location=\"good\" loader_screen=\"\" on_init=\"rootInit = true\"\n"
            "  on_laod=\"rootLoad = true\" on_update=\"\" on_saving_state=\"\" on_load_state=\"\">\n"
            "<LOCATIONS>\n<LOCATION name=\"good\"/>\n</LOCATIONS>\n</LEVEL>\n");
        // Keys of every kind in their animations, beside a misspelt value, a
        // misspelt key and a key of another kind.
        m_game->WriteAsset("Locations/keys/location.xml",
            Location("keys",
                "<SPRITE name=\"boat\">\n<ANIMATIONS>\n"
                "<FLOAT_PROPERTY name=\"rock\" property=\"angle\" duration=\"3\">\n<KEYS>\n"
                "<FLOAT_KEY time=\"0\" value=\"1\"/>\n"
                "<FLOAT_KEY time=\"1\" valeu=\"2\"/>\n"
                "<FLOT_KEY time=\"2\" value=\"3\"/>\n"
                "<COLOR_KEY time=\"3\" value=\"255;0;0;0\"/>\n"
                "</KEYS>\n</FLOAT_PROPERTY>\n"
                "<MOVE name=\"sail\" property=\"position\">\n<KEYS>\n<VECTOR2_KEY time=\"0\" value=\"1;2\"/>\n"
                "</KEYS>\n</MOVE>\n"
                "<COLOR_PROPERTY name=\"fade\" property=\"default/color\">\n<KEYS>\n"
                "<COLOR_KEY time=\"0\" value=\"255;0;0;0\"/>\n</KEYS>\n</COLOR_PROPERTY>\n"
                "<RECTF_PROPERTY name=\"cut\" property=\"default/texrect\">\n<KEYS>\n"
                "<RECTF_KEY time=\"0\" value=\"0;0;1;1\"/>\n</KEYS>\n</RECTF_PROPERTY>\n"
                "</ANIMATIONS>\n</SPRITE>\n"));
        m_game->WriteAsset("Levels/start/level.xml",
            "<LEVEL name=\"start\" start_location=\"hal\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n</LOCATIONS>\n"
            "</LEVEL>\n");
        m_game->WriteAsset("Levels/given/level.xml",
            "<LEVEL name=\"given\" start_location=\"good\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n</LOCATIONS>\n"
            "</LEVEL>\n");
        m_game->WriteAsset("Locations/twice/location.xml",
            Location("twice", "<SPRITE name=\"door\"/>\n<SPRITE name=\"door\" position=\"5;5\"/>\n"));
        m_game->WriteAsset("Levels/scripted/level.xml",
            "<LEVEL name=\"scripted\" loader_screen=\"loadin\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n"
            "</LOCATIONS>\n<SCRIPTS>\n<SCRIPT name=\"gone.lua\"/>\n</SCRIPTS>\n</LEVEL>\n");
        // Animations whose names do not lead where they mean.
        m_game->WriteAsset("Locations/anims/location.xml",
            Location("anims",
                "<SPRITE name=\"boat\">\n<ANIMATIONS>\n"
                "<FLOAT_PROPERTY name=\"rock\" property=\"anglee\"/>\n"
                "<MOVE name=\"sail\" property=\"position\"/>\n"
                "<MOVE name=\"sail\" property=\"position\"/>\n"
                "<COMPOSITE name=\"trip\">\n<INTERNAL>\n<ANIMATIONS>\n"
                "<FLOAT_PROPERTY name=\"turn\" property=\"angle\"/>\n</ANIMATIONS>\n"
                "<ANIM_OFFSETS>\n<E animation=\"turn\" offset=\"0\"/>\n<E animation=\"trun\" offset=\"1\"/>\n"
                "</ANIM_OFFSETS>\n</INTERNAL>\n</COMPOSITE>\n"
                "<FRAMESEQUENCE name=\"flag\" property=\"defualt\"/>\n"
                "</ANIMATIONS>\n</SPRITE>\n"));
        // A pack whose desktop takes the name of another pack's.
        m_game->WriteAsset("GUI/label2/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"label\" size=\"1024;768\"/>\n</GUI>\n</PACK>\n");
        m_game->WriteAsset("Locations/good2/location.xml", Location("good", ""));
        m_game->WriteAsset("Particles/glow.txt", "emitter \"glow\"\n  seed 1\nend\n");
        // Names that the file store refuses, though the files are there.
        m_game->WriteAsset("Application/shared.lua", "-- shared.lua\nshared = true\n");
        m_game->WriteAsset("Locations/climb/location.xml",
            "<PACK>\n<LOCATION name=\"climb\"/>\n<SCRIPTS>\n<S name=\"../../../Application/shared.lua\"/>\n"
            "<S name=\"..\\..\\..\\..\\shared.lua\"/>\n</SCRIPTS>\n</PACK>\n");
        m_game->WriteAsset("GUI/climb/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"climb\" size=\"1024;768\"/>\n</GUI>\n<SCRIPTS>\n"
            "<S name=\"../../../Application/shared.lua\"/>\n</SCRIPTS>\n</PACK>\n");
        m_game->WriteAsset("Levels/climb/level.xml",
            "<LEVEL name=\"climb\">\n<LOCATIONS>\n<LOCATION name=\"../Locations/good\"/>\n"
            "<LOCATION name=\"../../good\"/>\n<LOCATION name=\"/Locations/good\"/>\n</LOCATIONS>\n<GUIS>\n"
            "<GUI name=\"../GUI/label\"/>\n</GUIS>\n</LEVEL>\n");
        // Two doors in a layer without a name.
        m_game->WriteAsset("Locations/unnamed/location.xml",
            "<PACK>\n<LOCATION name=\"unnamed\">\n<LAYER>\n<SPRITE name=\"door\"/>\n<SPRITE name=\"door\"/>\n"
            "</LAYER>\n</LOCATION>\n</PACK>\n");
        m_game->WriteAsset("Sounds/noise.wav", "not a sound at all");
        m_game->WriteAsset("Sounds/tune.mid", "MThd");
        // A locale table and text styles, so that an ID or a style they
        // lack is told on its own (without them the missing file is).
        m_game->WriteAsset("Locale/localeTable.xml", LocaleTable(Row("door", "A door")));
        m_game->WriteAsset("Text/TextStyles.xml", "<STYLES>\n<STYLE name=\"plain\"/>\n</STYLES>\n");
        m_game->WriteAsset("Locations/bare/Scripts/bare.lua", "-- bare.lua\n");
        m_game->WriteAsset("Locations/odd/location.xml", "<PACK>\n<LOCATOIN name=\"odd\">\n</LOCATOIN>\n</PACK>\n");
        m_game->WriteAsset("Locations/named/location.xml", Location("nmaed", ""));
        m_game->WriteAsset("GUI/bare/Scripts/bare.lua", "-- bare.lua\n");
        m_game->WriteAsset("GUI/odd/gui.xml", "<PACK>\n<GIU>\n<DESKTOP name=\"odd\"/>\n</GIU>\n</PACK>\n");
        m_game->WriteAsset("GUI/desk/gui.xml", "<PACK>\n<GUI>\n<DESKTPO name=\"desk\"/>\n</GUI>\n</PACK>\n");
        m_game->WriteAsset("GUI/lay/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"lay\" size=\"1024;768\">\n"
            "<LAYOUTWINDOW name=\"grid\" size=\"300;200\"><INTERNAL><SCROLLBAR name=\"hscroll\"><INTERNAL/></SCROLLBAR>"
            "<SCROLLBAR name=\"vscroll\"><INTERNAL/></SCROLLBAR><WINDOW name=\"content\"/></INTERNAL></LAYOUTWINDOW>\n"
            "<BUTTON name=\"source\" size=\"20;10\"/>\n<LABEL name=\"note\" size=\"50;10\"/>\n"
            "</DESKTOP>\n</GUI>\n</PACK>\n");
        m_game->WriteAsset("Locations/times/location.xml",
            Location("times",
                "<SPRITE name=\"boat\" position=\"5;6;7\">\n<ANIMATIONS>\n"
                "<FLOAT_PROPERTY name=\"rock\" property=\"angle\" duration=\"1\">\n<KEYS>\n<FLOAT_KEY time=\"1\" value=\"1\"/>\n"
                "<FLOAT_KEY time=\"0,5\" value=\" 2px \"/>\n</KEYS>\n</FLOAT_PROPERTY>\n</ANIMATIONS>\n</SPRITE>\n"));
        m_game->WriteAsset("GUI/parts/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"parts\" size=\"1024;768\">\n"
            "<LISTBOX name=\"saves\" size=\"200;100\"/>\n"
            "<SCROLLABLEWINDOW name=\"page\" size=\"300;200\">\n<INTERNAL>\n"
            "<SCROLLBAR name=\"vscrol\"><INTERNAL/></SCROLLBAR>\n"
            "<SCROLLBAR name=\"hscroll\"><INTERNAL><BUTTON name=\"btnslidr\"/></INTERNAL></SCROLLBAR>\n"
            "<WINDOW name=\"content\"/>\n</INTERNAL>\n</SCROLLABLEWINDOW>\n</DESKTOP>\n</GUI>\n</PACK>\n");
        // Frames whose texture is misspelt, not listed, or beside an
        // attribute that nothing reads.
        m_game->WriteAsset("Locations/frames/location.xml",
            Location("frames",
                "<SPRITE name=\"lamp\">\n<ANIMATIONS>\n<FRAMESEQUENCE name=\"glow\" property=\"default\" duration=\"3\">\n<FRAMES>\n"
                "<F textur=\"lantern_1\"/>\n<F texture=\"lantern_2\" time=\"2\"/>\n<F/>\n</FRAMES>\n</FRAMESEQUENCE>\n"
                "</ANIMATIONS>\n</SPRITE>\n"));
        // Composites without the animations they play.
        m_game->WriteAsset("Locations/still/location.xml",
            Location("still",
                "<SPRITE name=\"boat\">\n<ANIMATIONS>\n<COMPOSITE name=\"trip\"/>\n"
                "<COMPOSITE name=\"half\">\n<INTERNAL>\n<ANIMATIONS>\n"
                "<FLOAT_PROPERTY name=\"turn\" property=\"angle\"/>\n</ANIMATIONS>\n</INTERNAL>\n</COMPOSITE>\n"
                "<COMPOSITE name=\"rest\">\n<INTERNAL>\n<ANIM_OFFSETS>\n<E animation=\"turn\" offset=\"0\"/>\n"
                "</ANIM_OFFSETS>\n</INTERNAL>\n</COMPOSITE>\n"
                "</ANIMATIONS>\n</SPRITE>\n"));
        // A part of another kind, and one part and two parts left out of
        // an <INTERNAL> that describes others (an empty one is no mistake).
        m_game->WriteAsset("GUI/kinds/gui.xml",
            "<PACK>\n<GUI>\n<DESKTOP name=\"kinds\" size=\"1024;768\">\n"
            "<LISTBOX name=\"saves\" size=\"200;100\">\n<INTERNAL>\n<WINDOW name=\"scroll\"/>\n"
            "<WINDOW name=\"content\"/>\n</INTERNAL>\n</LISTBOX>\n"
            "<SCROLLABLEWINDOW name=\"page\" size=\"300;200\">\n<INTERNAL>\n"
            "<SCROLLBAR name=\"hscroll\"><INTERNAL/></SCROLLBAR>\n"
            "<SCROLLBAR name=\"vscroll\"><INTERNAL><BUTTON name=\"btnleft\"/></INTERNAL>"
            "</SCROLLBAR>\n</INTERNAL>\n</SCROLLABLEWINDOW>\n</DESKTOP>\n</GUI>\n</PACK>\n");
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        m_app.reset();
        m_game.reset();
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
};

// The location's object at the path, or null.
CGameObject* Object(const std::string& location, const std::string& path)
{
    CLocationPack* pack = g_pLevelMan->FindLocationPack(location);
    return pack != nullptr && pack->GetRoot() != nullptr ? pack->GetRoot()->FindObjectByPath(path) : nullptr;
}

} // namespace

TEST_F(AuthorMistakesTest, EachMistakePrintsOneLineAndTheGameGoesOn)
{
    const struct {
        const char* mistake;
        std::function<void()> load;
        std::function<void()> check; // what the engine does, as before
        std::vector<std::string> lines;
    } cases[] = {
        {"a location.xml cut short inside a level", [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/cut", "")); },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->FindLocationPack("hall"), nullptr);
            },
            {"Locations/cut/location.xml:5: Error reading Attributes. (file not read)",
                "Levels/cut/level.xml:4: location \"cut\" does not load (skipped)"}},
        {"a level naming a location folder that does not exist",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/folder", "")); },
            [] { EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr); },
            {"Levels/folder/level.xml:4: location \"gooood\" has no folder Locations/gooood (skipped)"}},
        {"a texture whose file is missing, and one not listed",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("texture")); },
            [] {
                ASSERT_NE(Object("texture", "layer/wall"), nullptr);
                ASSERT_NE(Object("texture", "layer/floor"), nullptr);
            },
            {"Textures/stone.png: file of texture \"stone\" not found (drawn without a texture)",
                "Locations/texture/location.xml:5: texture \"slate\" of <SPRITE> \"floor\" is not in textures.xml "
                "(drawn without a texture)"}},
        // Asked for by a script, the texture has no element to name.
        {"a texture not listed, asked for by a script",
            [] {
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("look"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("look.lua",
                    "-- look.lua\nsprite.setTexture(object.getIDByPath(\"look/layer/wall\"), \"marble\")\n")}));
            },
            [] {}, {"look.lua:2: texture \"marble\" is not in textures.xml (drawn without a texture)"}},
        // The game has no fonts.xml: the file is told once, not each ID.
        {"a resource list that is missing",
            [] {
                EXPECT_EQ(g_pFontMan->GetResource("main"), nullptr);
                EXPECT_EQ(g_pFontMan->GetResource("title"), nullptr);
                EXPECT_EQ(g_pFontMan->GetResource("main"), nullptr);
            },
            [] {},
            {"fonts.xml: file not found, so no font is listed (font \"main\" the first asked for) (text not drawn)"}},
        {"a resource list entry without an ID", [] { EXPECT_TRUE(g_pTextureMan->LoadList("textures.xml")); },
            [] { EXPECT_EQ(g_pTextureMan->GetListedPath("stone"), "Textures/stone.png"); },
            {"textures.xml:3: <T> without ID (skipped)"}},
        {"a text_id that names no string", [] { EXPECT_TRUE(g_pGUIMan->LoadGUIPack("text")); }, [] {},
            {"GUI/text/gui.xml:4: text_id \"titel\" of \"title\" names no string (left empty)"}},
        // Set by a script, the text ID is the script line's.
        {"a text ID set by a script that names no string",
            [] {
                EXPECT_TRUE(g_pGUIMan->LoadGUIPack("label"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("label.lua",
                    "-- label.lua\nlocal lab = gui.getIDByPath(\"label/lab\")\ntextControl.setText(lab, \"Hi\")\n"
                    "textControl.setTextID(lab, \"nothing\")\n")}));
            },
            [] {
                EXPECT_TRUE(g_pLuaMan->ExecuteString(
                    "local lab = gui.getIDByPath('label/lab') assert(textControl.getText(lab) == 'Hi')"));
            },
            {"label.lua:4: text_id \"nothing\" of \"lab\" names no string (its text shown)"}},
        // Each name then finds the later pack; the first stays open.
        {"a second GUI pack and a second location of one name, loaded by a script",
            [] {
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("packs.lua",
                    "-- packs.lua\nguiPack.load(\"label\")\nguiPack.load(\"label2\")\nlocation.load(\"good\")\n"
                    "location.load(\"good2\")\n")}));
            },
            [] {
                const auto* label = static_cast<CPack*>(g_pGUIMan->GetPackRegistry().GetByName("label"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->GetFile(), "GUI/label2/gui.xml");
                ASSERT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->FindLocationPack("good")->GetFile(), "Locations/good2/location.xml");
            },
            {"GUI/label2/gui.xml:3: <DESKTOP> \"label\" is named unlike its folder \"label2\": paths to its controls "
             "start with \"label/\" (kept as \"label\")",
                "GUI/label2/gui.xml: second GUI pack named \"label\" open (both kept; \"label\" finds this one)",
                "Locations/good2/location.xml:2: <LOCATION> \"good\" is named unlike its folder \"good2\" (loaded as "
                "\"good\"; \"good2\" names no location)",
                "Locations/good2/location.xml: second location named \"good\" loaded (both kept; \"good\" finds this "
                "one)"}},
        {"a misspelt attribute of a text style",
            [this] {
                m_game->WriteAsset("Text/TextStyles.xml",
                    "<STYLES>\n<STYLE name=\"title\" colour=\"255;255;0;0\"/>\n</STYLES>\n");
                std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream("Text/TextStyles.xml"));
                EXPECT_TRUE(g_pTextMan->LoadTextStyles(stream.get()));
            },
            [] {
                ASSERT_NE(g_pTextMan->FindTextStyle("title"), nullptr);
                EXPECT_EQ(g_pTextMan->FindTextStyle("title")->GetColor(), CTextStyle().GetColor());
            },
            {"Text/TextStyles.xml:2: unknown attribute colour of <STYLE> \"title\" (ignored)"}},
        // The fixture has no credits.xml; the style is the row above's.
        {"credits missing, then credits whose header lacks config.xml's language",
            [this] {
                std::unique_ptr<CGameObject> window = CreateGameObjectByTag("SPRITE");
                g_pTextMan->FillGUIControlByCredits(window.get());
                EXPECT_TRUE(window->GetChildren().empty());
                const auto cell = [](const std::string& text) {
                    return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
                };
                m_game->WriteAsset("Locale/credits.xml",
                    "<Workbook>\n<Worksheet>\n<Table>\n<Row>" + cell("") + cell("en") + cell("de") + "</Row>\n<Row>"
                        + cell("title") + cell("Hello") + cell("Hallo")
                        + "</Row>\n</Table>\n</Worksheet>\n</Workbook>\n");
                auto* language = static_cast<CStringProperty*>(g_pConfigMan->GetProperties().FindProperty("language"));
                ASSERT_NE(language, nullptr);
                language->SetValue("fr");
                std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream("Locale/credits.xml"));
                EXPECT_TRUE(g_pTextMan->LoadCredits(stream.get()));
                language->SetValue("");
            },
            [] {
                ASSERT_EQ(g_pTextMan->GetCredits().size(), 1u);
                EXPECT_EQ(g_pTextMan->GetCredits()[0].text, WString(u"Hello"));
            },
            {"Locale/credits.xml: file not found, so the credits have no lines (the window left empty)",
                "Locale/credits.xml:4: header row names no column for language \"fr\" of config.xml (the first "
                "language's texts shown)"}},
        // Told at config.xml's CONFIG, then the box as before.
        {"config.xml's language in a locale table without a header row",
            [] {
                auto* language = static_cast<CStringProperty*>(g_pConfigMan->GetProperties().FindProperty("language"));
                ASSERT_NE(language, nullptr);
                language->SetValue("en");
                EXPECT_TRUE(ReloadLocaleTable());
                language->SetValue("");
            },
            [] { EXPECT_EQ(g_pTextMan->FindText("door"), WString(u"A door")); },
            {"config.xml:1: language \"en\" of <CONFIG> names no column of Locale/localeTable.xml, which has no "
             "header row (the first language's texts shown)",
                "Panic: Language 'en' not found in locale table"}},
        // A hint text ID likewise.
        {"a hint text ID set by a script that names no string",
            [] {
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("look"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("hint.lua",
                    "-- hint.lua\nobject.setHintTextID(object.getIDByPath(\"look/layer/wall\"), \"nothing\")\n")}));
            },
            [] {}, {"hint.lua:2: hint_text_id \"nothing\" of \"wall\" names no string (no hint)"}},
        {"an emitter that names no emitter", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("emitter")); },
            [] { EXPECT_NE(Object("emitter", "layer/torch"), nullptr); },
            {"Locations/emitter/location.xml:4: emitter \"smoke\" of \"torch\" is not in particle effect \"fire\" "
             "(no particles)"}},
        // A system naming an effect that is not listed is told once, for
        // the effect; an effect without emitters lists them as "none".
        {"particle systems without emitter",
            [this] {
                m_game->WriteAsset("Particles/empty.ptc", particletest::Build(particletest::SEffectDesc()));
                m_game->WriteAsset("particles.xml",
                    "<P>\n<E ID=\"fire\" path=\"Particles/fire.ptc\"/>\n<E ID=\"empty\" path=\"Particles/empty.ptc\"/>\n"
                    "</P>\n");
                EXPECT_TRUE(g_pMagicParticleSystemMan->LoadList("particles.xml"));
                m_game->WriteAsset("Locations/sparks/location.xml",
                    Location("sparks",
                        "<PARTICLE_SYSTEM name=\"torch\" particle_system=\"fire\"/>\n<PARTICLE_SYSTEM name=\"lamp\" "
                        "particle_system=\"fire\" emitter=\"\"/>\n<PARTICLE_SYSTEM name=\"fire\" particle_system=\"fire\" "
                        "emitter=\"flame\"/>\n<PARTICLE_SYSTEM name=\"smoke\" particle_system=\"smoke\"/>\n"
                        "<PARTICLE_SYSTEM name=\"husk\" particle_system=\"empty\"/>\n"));
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("sparks"));
            },
            [] {
                for (const char* path : {"layer/torch", "layer/lamp", "layer/fire", "layer/smoke", "layer/husk"}) {
                    const auto* system = dynamic_cast<CParticleSystem*>(Object("sparks", path));
                    ASSERT_NE(system, nullptr) << path;
                    EXPECT_EQ(system->GetEmitter() != nullptr, path == std::string("layer/fire")) << path;
                }
            },
            {"Locations/sparks/location.xml:4: <PARTICLE_SYSTEM> \"torch\" without emitter; the emitters of particle "
             "effect \"fire\": \"flame\" (no particles)",
                "Locations/sparks/location.xml:5: <PARTICLE_SYSTEM> \"lamp\" without emitter; the emitters of particle "
                "effect \"fire\": \"flame\" (no particles)",
                "Locations/sparks/location.xml:7: particle effect \"smoke\" of <PARTICLE_SYSTEM> \"smoke\" is not in "
                "particles.xml (no particles)",
                "Locations/sparks/location.xml:8: <PARTICLE_SYSTEM> \"husk\" without emitter; the emitters of particle "
                "effect \"empty\": none (no particles)"}},
        {"an element name with a typo", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("typo")); },
            [] {
                EXPECT_NE(Object("typo", "layer/a"), nullptr);
                EXPECT_EQ(Object("typo", "layer/b"), nullptr);
            },
            {"Locations/typo/location.xml:5: unknown element <SPRTE> in <LAYER> (skipped)"}},
        {"a listed script file that is missing", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("script")); }, [] {},
            {"Locations/script/Scripts/gone.lua: listed script file not found (skipped)"}},
        // The files are there; the names leave the scripts' folder, in a
        // location and a GUI pack (the application file's: below).
        {"listed scripts whose names go through \"..\" or leave the assets folder",
            [] {
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("climb"));
                EXPECT_TRUE(g_pGUIMan->LoadGUIPack("climb"));
            },
            [] {
                ASSERT_NE(g_pLevelMan->FindLocationPack("climb"), nullptr);
                for (const CScriptFile& script : g_pLevelMan->FindLocationPack("climb")->GetScripts())
                    EXPECT_EQ(script.GetText(), "") << script.GetFileName();
                EXPECT_EQ(apptest::LuaValue("shared"), "nil");
            },
            {"Locations/climb/location.xml:4: listed script \"../../../Application/shared.lua\" (read from "
             "Locations/climb/Scripts/) goes through \"..\", which the engine does not follow (skipped)",
                "Locations/climb/location.xml:5: listed script \"..\\..\\..\\..\\shared.lua\" (read from "
                "Locations/climb/Scripts/) leaves the assets folder (skipped)",
                "GUI/climb/gui.xml:6: listed script \"../../../Application/shared.lua\" (read from GUI/climb/Scripts/) "
                "goes through \"..\", which the engine does not follow (skipped)"}},
        {"a level's location and GUI pack named by a path through \"..\" or an absolute one",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/climb", "")); },
            [] {
                EXPECT_EQ(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_TRUE(g_pLevelMan->GetLevelGUIPacks().empty());
            },
            {"Levels/climb/level.xml:3: location \"../Locations/good\" goes through \"..\", which the engine does not "
             "follow (skipped)",
                "Levels/climb/level.xml:4: location \"../../good\" leaves the assets folder (skipped)",
                "Levels/climb/level.xml:5: location \"/Locations/good\" leaves the assets folder (skipped)",
                "Levels/climb/level.xml:8: GUI pack \"../GUI/label\" goes through \"..\", which the engine does not "
                "follow (skipped)"}},
        // A level's script list is read as every other: the file is there.
        {"a level's scripts listed through \"..\" or by an absolute path",
            [this] {
                m_game->WriteAsset("Levels/scriptclimb/level.xml",
                    "<LEVEL name=\"scriptclimb\">\n<SCRIPTS>\n<SCRIPT name=\"../../../Application/shared.lua\"/>\n"
                    "<SCRIPT name=\"/Application/shared.lua\"/>\n</SCRIPTS>\n</LEVEL>\n");
                EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/scriptclimb", ""));
            },
            [] {
                EXPECT_EQ(g_pLevelMan->GetLevelName(), "scriptclimb");
                EXPECT_EQ(apptest::LuaValue("shared"), "nil");
            },
            {"Levels/scriptclimb/level.xml:3: listed script \"../../../Application/shared.lua\" (read from "
             "Levels/scriptclimb/Scripts/) goes through \"..\", which the engine does not follow (skipped)",
                "Levels/scriptclimb/level.xml:4: listed script \"/Application/shared.lua\" (read from "
                "Levels/scriptclimb/Scripts/) leaves the assets folder (skipped)"}},
        // Told at the level's entry that repeats it, not at the pack's file.
        {"a level listing a location and a GUI pack twice",
            [this] {
                m_game->WriteAsset("GUI/twin/gui.xml",
                    "<PACK>\n<GUI>\n<DESKTOP name=\"twin\" size=\"1024;768\"/>\n</GUI>\n</PACK>\n");
                m_game->WriteAsset("Levels/double/level.xml",
                    "<LEVEL name=\"double\">\n<LOCATIONS>\n<LOCATION name=\"good\"/>\n<LOCATION name=\"good\"/>\n"
                    "</LOCATIONS>\n<GUIS>\n<GUI name=\"twin\"/>\n<GUI name=\"twin\"/>\n</GUIS>\n</LEVEL>\n");
                EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/double", ""));
            },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->GetLevelGUIPacks().size(), 2u);
            },
            {"Levels/double/level.xml:4: second location named \"good\" loaded (both kept; \"good\" finds this one)",
                "Levels/double/level.xml:8: second GUI pack named \"twin\" open (both kept; \"twin\" finds this one)"}},
        // The call fails as before; the line says what to give instead.
        {"a GUI pack and a location loaded by their folders' paths",
            [this] {
                m_game->WriteAsset("GUI/deep/menu/notes.txt", "no pack here\n");
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("path.lua",
                    "-- path.lua\nguiByPath = pcall(guiPack.load, \"GUI/label\")\n"
                    "locationByPath = pcall(location.load, \"Locations/good\")\n"
                    "plainMissing = pcall(guiPack.load, \"nothere\")\ndeepFolder = pcall(guiPack.load, \"deep/menu\")\n")}));
            },
            [] {
                EXPECT_EQ(apptest::LuaValue("guiByPath"), "false");
                EXPECT_EQ(apptest::LuaValue("locationByPath"), "false");
                EXPECT_EQ(apptest::LuaValue("plainMissing"), "false");
                EXPECT_EQ(apptest::LuaValue("deepFolder"), "false");
            },
            {"path.lua:2: guiPack.load \"GUI/label\" names no folder GUI/GUI/label: a pack is named by its folder's "
             "name, as \"label\" (not loaded)",
                "path.lua:3: location.load \"Locations/good\" names no folder Locations/Locations/good: a pack is "
                "named by its folder's name, as \"good\" (not loaded)",
                "GUI/deep/menu/gui.xml: file not found (GUI pack not loaded)"}},
        // The fixture's application has no loader screens.
        // A UTF-8 byte order mark before a script file's text or a handler's
        // is read past: each runs, and a mistake in the file is named by it.
        {"a script file and a handler that start with a byte order mark",
            [this] {
                m_game->WriteAsset("Locations/marked/location.xml",
                    "<PACK>\n<LOCATION name=\"marked\"/>\n<SCRIPTS><S name=\"marked.lua\"/></SCRIPTS>\n</PACK>\n");
                m_game->WriteAsset("Locations/marked/Scripts/marked.lua",
                    "\xEF\xBB\xBF-- marked.lua\nmarked = utility.round(\"abc\")\n");
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("marked"));
                EXPECT_TRUE(g_pLuaMan->ExecuteString("\xEF\xBB\xBFhandled = true"));
            },
            [] {
                EXPECT_EQ(apptest::LuaValue("marked"), "0");
                EXPECT_EQ(apptest::LuaValue("handled"), "true");
            },
            {"marked.lua:2: utility.round argument 1 \"abc\" is not a number (0 used)"}},
        {"a level's missing script file, and a loader_screen that names no loader screen",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/scripted", "")); },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->GetLoaderScreenName(), "");
            },
            {"Levels/scripted/level.xml:1: loader_screen \"loadin\" of <LEVEL> \"scripted\" names no loader screen of "
             "Application/Application.xml (loaded without a loader screen)",
                "Levels/scripted/Scripts/gone.lua: listed script file not found (skipped)"}},
        {"a cursor that is not in Cursors.xml", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("cursor")); },
            [] { EXPECT_NE(Object("cursor", "layer/door"), nullptr); },
            {"Locations/cursor/location.xml:4: cursor \"hand\" of \"door\" is not in Cursors/Cursors.xml (the "
             "standard cursor shown)"}},
        {"an animation element name with a typo", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("animation")); },
            [] { EXPECT_NE(Object("animation", "layer/boat"), nullptr); },
            {"Locations/animation/location.xml:6: unknown animation <MOVEE> (skipped)"}},
        {"animations that name no property, share a name, or name no part",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("anims")); },
            [] {
                ASSERT_NE(Object("anims", "layer/boat"), nullptr);
                const CAnimationSet& set = Object("anims", "layer/boat")->GetAnimationSet();
                EXPECT_NE(set.Find("rock"), nullptr);
                EXPECT_NE(set.Find("sail"), nullptr);
                EXPECT_NE(set.Find("sail_0"), nullptr);
                EXPECT_NE(set.Find("trip"), nullptr);
            },
            {"Locations/anims/location.xml:6: property \"anglee\" of <FLOAT_PROPERTY> \"rock\" names no property of "
             "\"boat\" (nothing animated)",
                "Locations/anims/location.xml:8: second animation named \"sail\" (kept as \"sail_0\")",
                "Locations/anims/location.xml:16: animation \"trun\" of <E> names no animation of the <INTERNAL> of "
                "<COMPOSITE> \"trip\" (skipped)",
                "Locations/anims/location.xml:20: property \"defualt\" of <FRAMESEQUENCE> \"flag\" names no property "
                "of \"boat\" (nothing animated)"}},
        // Animations.xml's templates have no object: each is told as a
        // script plays it on one, at the template's own line (a part of a
        // composite at its line inside). A frame's texture is told as the
        // file is read, at the frame's line.
        {"animations of Animations.xml that name no property of the object they are played on",
            [this] {
                m_game->WriteAsset("Animations/Animations.xml",
                    "<A>\n<ANIMATIONS>\n<FLOAT_PROPERTY name=\"shake\" property=\"anglee\"/>\n"
                    "<FLOAT_PROPERTY name=\"turn\" property=\"angle\"/>\n"
                    "<FRAMESEQUENCE name=\"wave\" property=\"defualt\"/>\n"
                    "<COMPOSITE name=\"trip\">\n<INTERNAL>\n<ANIMATIONS>\n"
                    "<MOVE name=\"go\" property=\"postion\"/>\n</ANIMATIONS>"
                    "<ANIM_OFFSETS><E animation=\"go\" offset=\"0\"/></ANIM_OFFSETS>\n</INTERNAL>\n</COMPOSITE>\n"
                    "<FRAMESEQUENCE name=\"ripple\" property=\"default\">\n<FRAMES><F texture=\"ripple_1\"/></FRAMES>\n"
                    "</FRAMESEQUENCE>\n</ANIMATIONS>\n</A>\n");
                EXPECT_TRUE(g_pAnimationMan->Init());
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("look"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("global.lua",
                    "-- global.lua\nlocal wall = object.getIDByPath(\"look/layer/wall\")\n"
                    "shake = object.playGlobalAnimation(wall, \"shake\")\nobject.playGlobalAnimation(wall, \"turn\")\n"
                    "object.playGlobalAnimation(wall, \"wave\")\nobject.playGlobalAnimation(wall, \"trip\")\n")}));
            },
            [] { EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(shake ~= 4294967295)")); },
            {"Animations/Animations.xml:14: texture \"ripple_1\" of <F> is not in textures.xml (drawn without a "
             "texture)",
                "Animations/Animations.xml:3: property \"anglee\" of <FLOAT_PROPERTY> \"shake\" names no property of "
                "\"wall\" (nothing animated)",
                "Animations/Animations.xml:5: property \"defualt\" of <FRAMESEQUENCE> \"wave\" names no property of "
                "\"wall\" (nothing animated)",
                "Animations/Animations.xml:9: property \"postion\" of <MOVE> \"go\" names no property of \"wall\" "
                "(nothing animated)"}},
        // A decimal comma reads as the whole number before it, as before.
        {"numbers that do not read whole", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("times")); },
            [] {
                ASSERT_NE(Object("times", "layer/boat"), nullptr);
                EXPECT_EQ(Object("times", "layer/boat")->GetPosition(), Vector2(5.0f, 6.0f));
                const auto* rock = dynamic_cast<CPropertyAnimation*>(
                    Object("times", "layer/boat")->GetAnimationSet().Find("rock"));
                ASSERT_NE(rock, nullptr);
                ASSERT_EQ(rock->GetKeys().size(), 2u);
                EXPECT_EQ(rock->GetKeys()[0]->GetTime(), 0.0f);
                EXPECT_EQ(static_cast<const CFloatPropertyKey*>(rock->GetKeys()[0].get())->GetValue(), 2.0f);
            },
            {"Locations/times/location.xml:4: position \"5;6;7\" of <SPRITE> \"boat\" does not read whole: \";7\" is "
             "left over (read as \"5;6\")",
                "Locations/times/location.xml:9: time \"0,5\" of <FLOAT_KEY> does not read whole: \",5\" is left over "
                "(read as \"0\")",
                "Locations/times/location.xml:9: value \" 2px \" of <FLOAT_KEY> does not read whole: \"px\" is left "
                "over (read as \"2\")"}},
        // The list box is left out; the misspelt parts leave the parts they
        // meant as the controls make them.
        {"a list box without <INTERNAL>, and misspelt parts of a scroll bar and a scrollable window",
            [] { EXPECT_TRUE(g_pGUIMan->LoadGUIPack("parts")); },
            [] {
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getIDByPath('parts/saves') == 4294967295)"));
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getIDByPath('parts/page') ~= 4294967295)"));
            },
            {"GUI/parts/gui.xml:4: <LISTBOX> \"saves\" without <INTERNAL>, which holds its parts content, scroll "
             "(skipped)",
                "GUI/parts/gui.xml:7: <SCROLLBAR> \"vscrol\" in the <INTERNAL> of <SCROLLABLEWINDOW> \"page\" names no "
                "part of it, which are hscroll, vscroll, content (skipped)",
                "GUI/parts/gui.xml:8: <BUTTON> \"btnslidr\" in the <INTERNAL> of <SCROLLBAR> \"hscroll\" names no part "
                "of it, which are btnleft, btnright, btnslider (skipped)"}},
        // The list box is left out; the parts left out are plain white.
        {"a part of another kind in a list box, a part left out of a scrollable window and two of a scroll bar",
            [] { EXPECT_TRUE(g_pGUIMan->LoadGUIPack("kinds")); },
            [] {
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getIDByPath('kinds/saves') == 4294967295)"));
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getIDByPath('kinds/page') ~= 4294967295)"));
            },
            {"GUI/kinds/gui.xml:6: <WINDOW> \"scroll\" in the <INTERNAL> of <LISTBOX> \"saves\" is not a <SCROLLBAR>, "
             "the kind of its part scroll (<LISTBOX> \"saves\" skipped)",
                "GUI/kinds/gui.xml:13: <SCROLLBAR> \"vscroll\" without its parts btnright, btnslider in <INTERNAL>, which "
                "holds its parts btnleft, btnright, btnslider (left plain, drawn white)",
                "GUI/kinds/gui.xml:11: <SCROLLABLEWINDOW> \"page\" without its part content in <INTERNAL>, which holds "
                "its parts hscroll, vscroll, content (left plain, drawn white)"}},
        // Each frame stays, empty where its texture cannot be had, so the
        // timing of the others stays as written.
        {"frames whose texture is misspelt, not listed or missing",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("frames")); },
            [] {
                ASSERT_NE(Object("frames", "layer/lamp"), nullptr);
                const auto* glow = dynamic_cast<CFrameSequenceAnimation*>(
                    Object("frames", "layer/lamp")->GetAnimationSet().Find("glow"));
                ASSERT_NE(glow, nullptr);
                EXPECT_EQ(glow->GetFrames(), (std::vector<CTexture*>{nullptr, nullptr, nullptr}));
            },
            {"Locations/frames/location.xml:8: <F> of <FRAMESEQUENCE> \"glow\" without texture, only "
             "textur=\"lantern_1\" (an empty frame, drawn without a texture)",
                "Locations/frames/location.xml:9: unknown attribute time of <F> (ignored)",
                "Locations/frames/location.xml:9: texture \"lantern_2\" of <F> is not in textures.xml (drawn without a "
                "texture)",
                "Locations/frames/location.xml:10: <F> of <FRAMESEQUENCE> \"glow\" without texture (an empty frame, "
                "drawn without a texture)"}},
        {"composites without <INTERNAL>, without <ANIM_OFFSETS> or without <ANIMATIONS>",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("still")); },
            [] {
                ASSERT_NE(Object("still", "layer/boat"), nullptr);
                const auto* half = dynamic_cast<CCompositeAnimation*>(
                    Object("still", "layer/boat")->GetAnimationSet().Find("half"));
                ASSERT_NE(half, nullptr);
                EXPECT_TRUE(half->GetEntries().empty());
                const auto* rest = dynamic_cast<CCompositeAnimation*>(
                    Object("still", "layer/boat")->GetAnimationSet().Find("rest"));
                ASSERT_NE(rest, nullptr);
                EXPECT_TRUE(rest->GetEntries().empty());
            },
            {"Locations/still/location.xml:6: <COMPOSITE> \"trip\" without <INTERNAL>, which holds its <ANIMATIONS> "
             "and <ANIM_OFFSETS> (nothing animated)",
                "Locations/still/location.xml:8: no <ANIM_OFFSETS> in the <INTERNAL> of <COMPOSITE> \"half\", which "
                "holds <ANIMATIONS> (nothing animated)",
                "Locations/still/location.xml:15: no <ANIMATIONS> in the <INTERNAL> of <COMPOSITE> \"rest\", which "
                "holds <ANIM_OFFSETS> (nothing animated)"}},
        // The style is kept, without a font.
        {"a text style naming a font that fonts.xml does not list",
            [this] {
                m_game->WriteAsset("fonts.xml", "<FONTS>\n<F ID=\"title\" path=\"Fonts/title.fnt\"/>\n</FONTS>\n");
                EXPECT_TRUE(g_pFontMan->LoadList("fonts.xml"));
                m_game->WriteAsset("Text/TextStyles.xml",
                    "<STYLES>\n<STYLE name=\"plain\"/>\n<STYLE name=\"title\" font=\"titel\"/>\n</STYLES>\n");
                EXPECT_TRUE(ReloadTextStyles());
            },
            [] {
                ASSERT_NE(g_pTextMan->FindTextStyle("title"), nullptr);
                EXPECT_EQ(g_pTextMan->FindTextStyle("title")->GetFont(), nullptr);
            },
            {"Text/TextStyles.xml:3: font \"titel\" of <STYLE> \"title\" is not in fonts.xml (text not drawn)"}},
        {"a location folder without its location.xml, or whose <LOCATION> is misspelt",
            [] {
                EXPECT_FALSE(g_pLevelMan->LoadLocationPack("bare"));
                EXPECT_FALSE(g_pLevelMan->LoadLocationPack("odd"));
            },
            [] {
                EXPECT_EQ(g_pLevelMan->FindLocationPack("bare"), nullptr);
                EXPECT_EQ(g_pLevelMan->FindLocationPack("odd"), nullptr);
            },
            {"Locations/bare/location.xml: file not found (location not loaded)",
                "Locations/odd/location.xml:1: no <LOCATION> in <PACK>, which holds <LOCATOIN> (location not loaded)"}},
        // The location is found by the name in its file, not by its folder's.
        // Folders are found in any case: a name that differs from its
        // folder's in case alone is no mistake.
        {"a location named unlike its folder, and one whose name differs from its folder's in case",
            [this] {
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("named"));
                m_game->WriteAsset("Locations/Cased/location.xml", Location("cASED", ""));
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("Cased"));
            },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("nmaed"), nullptr);
                EXPECT_EQ(g_pLevelMan->FindLocationPack("named"), nullptr);
                EXPECT_NE(g_pLevelMan->FindLocationPack("cASED"), nullptr);
            },
            {"Locations/named/location.xml:2: <LOCATION> \"nmaed\" is named unlike its folder \"named\" (loaded as "
             "\"nmaed\"; \"named\" names no location)"}},
        {"GUI pack folders without gui.xml, without <GUI> or without a desktop",
            [] {
                EXPECT_FALSE(g_pGUIMan->LoadGUIPack("bare"));
                EXPECT_FALSE(g_pGUIMan->LoadGUIPack("odd"));
                EXPECT_FALSE(g_pGUIMan->LoadGUIPack("desk"));
            },
            [] { EXPECT_EQ(g_pGUIMan->GetPackRegistry().GetByName("odd"), nullptr); },
            {"GUI/bare/gui.xml: file not found (GUI pack not loaded)",
                "GUI/odd/gui.xml:1: no <GUI> in <PACK>, which holds <GIU> (GUI pack not loaded)",
                "GUI/desk/gui.xml:3: <DESKTPO> \"desk\" in <GUI> is not a <DESKTOP> (GUI pack not loaded)"}},
        {"an object outside a layer", [] { EXPECT_FALSE(g_pLevelMan->LoadLocationPack("flat")); },
            [] { EXPECT_EQ(g_pLevelMan->FindLocationPack("flat"), nullptr); },
            {"Locations/flat/location.xml:3: <SPRITE> in <LOCATION>, where only <LAYER> may stand (location not "
             "loaded)"}},
        // The message box's own line follows the file's.
        {"a gui.xml cut at 900 bytes", [this] { m_app->LoadGUI("menu"); }, [] {},
            {"GUI/menu/gui.xml:19: Error reading end tag. (file not read)",
                "Panic: Error loading gui: menu (GUI/menu/gui.xml)"}},
        {"a broken level.xml", [this] { m_app->LoadLevel("broken"); }, [] {},
            {"Levels/broken/level.xml:3: Error reading end tag. (file not read)",
                "Panic: Error loading level: broken (Levels/broken/level.xml)"}},
        {"values that do not parse", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("values")); },
            [] {
                ASSERT_NE(Object("values", "layer/door"), nullptr);
                EXPECT_EQ(Object("values", "layer/door")->GetPosition(), Vector2(0.0f, 0.0f));
                EXPECT_TRUE(Object("values", "layer/door")->IsVisible());
            },
            {"Locations/values/location.xml:4: position \"abc;620\" of <SPRITE> \"door\" is not two numbers x;y "
             "(default used)",
                "Locations/values/location.xml:4: visible \"no\" of <SPRITE> \"door\" is not a number (0 or 1) "
                "(default used)",
                "Locations/values/location.xml:4: default_color \"red\" of <SPRITE> \"door\" is not a colour "
                "alpha;red;green;blue (default used)"}},
        {"attributes that nothing reads", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("attribute")); },
            [] { EXPECT_NE(Object("attribute", "layer/door"), nullptr); },
            {"Locations/attribute/location.xml:4: unknown attribute on_clik of <SPRITE> \"door\" (ignored)",
                "Locations/attribute/location.xml:6: unknown attribute tme of <MOVE> \"slide\" (ignored)"}},
        {"elements and sections that the level does not read",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/sections", "")); },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->FindLocationPack("hall"), nullptr);
            },
            {"Levels/sections/level.xml:4: unknown element <LOCATOIN> in <LOCATIONS> (skipped)",
                "Levels/sections/level.xml:5: <LOCATION> without name (skipped)",
                "Levels/sections/level.xml:7: unknown section <GUI_PACKS> in <LEVEL> (skipped)"}},
        {"an attribute of the level that nothing reads",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/root", "")); },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(apptest::LuaValue("rootInit"), "true");
                EXPECT_EQ(apptest::LuaValue("rootLoad"), "nil");
            },
            {"Levels/root/level.xml:1: unknown attribute on_laod of <LEVEL> \"root\" (ignored)"}},
        {"attributes of config.xml that nothing reads",
            [this] {
                apptest::WriteBytes(m_game->Root() / "config.xml",
                    "<ROOT>\n<CONFIG title=\"T\" assets_path=\"A\" personal_folder_name=\"P\" start_GUI=\"\"\n"
                    "  start_location=\"\" start_level=\"one\" show_polygons=\"0\" logo_duration=\"1\"\n"
                    "  logo_fade_duration=\"0.25\" language=\"en\" logo_duraton=\"3\" start_gui=\"menu\"/>\n"
                    "<SETTINGS fullscreen=\"0\" xres=\"800\" yres=\"600\" sound_volume=\"0.5\" music_volume=\"0.5\"\n"
                    "  sound_volum=\"0.1\"/>\n</ROOT>\n");
                const CConfigMan config(m_game->Root().string() + "/");
                EXPECT_EQ(config.GetLogoDuration(), 1.0f);
                EXPECT_EQ(config.GetLogoFadeDuration(), 0.25f);
                EXPECT_EQ(config.GetStartGUI(), "");
                EXPECT_EQ(config.GetStartLevel(), "one");
                EXPECT_EQ(config.GetDefaultSettings().GetXRes(), 800);
                EXPECT_EQ(config.GetDefaultSettings().GetSoundVolume(), 0.5f);
            },
            [] {},
            {"config.xml:2: unknown attribute logo_duraton of <CONFIG> (ignored)",
                "config.xml:2: unknown attribute start_gui of <CONFIG> (ignored)",
                "config.xml:5: unknown attribute sound_volum of <SETTINGS> (ignored)"}},
        {"elements of config.xml that are not read",
            [this] {
                apptest::WriteBytes(m_game->Root() / "config.xml",
                    "<ROOT>\n<CONFIG start_level=\"one\"/>\n<SETTING xres=\"800\"/>\n<CONFIG start_level=\"two\"/>\n"
                    "<SETTINGS xres=\"640\"/>\n</ROOT>\n");
                const CConfigMan config(m_game->Root().string() + "/");
                EXPECT_EQ(config.GetStartLevel(), "one");
                EXPECT_EQ(config.GetDefaultSettings().GetXRes(), 640);
            },
            [] {},
            {"config.xml:3: unknown element <SETTING> in <ROOT> (skipped)",
                "config.xml:4: second <CONFIG>, the first at line 2 (ignored)"}},
        {"keys that the animation does not read", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("keys")); },
            [] {
                ASSERT_NE(Object("keys", "layer/boat"), nullptr);
                const auto* rock = dynamic_cast<CPropertyAnimation*>(
                    Object("keys", "layer/boat")->GetAnimationSet().Find("rock"));
                ASSERT_NE(rock, nullptr);
                ASSERT_EQ(rock->GetKeys().size(), 2u);
                EXPECT_EQ(static_cast<const CFloatPropertyKey*>(rock->GetKeys()[1].get())->GetValue(), 0.0f);
            },
            {"Locations/keys/location.xml:9: unknown attribute valeu of <FLOAT_KEY> (ignored)",
                "Locations/keys/location.xml:10: unknown element <FLOT_KEY> in <KEYS> (skipped)",
                "Locations/keys/location.xml:11: <COLOR_KEY> in the keys of <FLOAT_PROPERTY> \"rock\", which takes "
                "only <FLOAT_KEY> (skipped)"}},
        // An animation plays for its duration: one without it, or with 0 or
        // less, stays at its start however far its keys, frames or parts go
        // (told at its element, inside a composite too). Keys at 0 s alone
        // take no time, and keys past a duration are no mistake here.
        {"animations whose keys, frames or parts go past a duration of 0",
            [this] {
                m_game->WriteAsset("Locations/spans/location.xml",
                    Location("spans",
                        "<SPRITE name=\"boat\">\n<ANIMATIONS>\n"
                        "<FLOAT_PROPERTY name=\"rock\" property=\"angle\" duration=\"0\">\n"
                        "<KEYS><FLOAT_KEY time=\"0\" value=\"0\"/><FLOAT_KEY time=\"1\" value=\"1\"/></KEYS>\n"
                        "</FLOAT_PROPERTY>\n"
                        "<FLOAT_PROPERTY name=\"tilt\" property=\"angle\">\n"
                        "<KEYS><FLOAT_KEY time=\"0.5\" value=\"1\"/></KEYS>\n</FLOAT_PROPERTY>\n"
                        "<FLOAT_PROPERTY name=\"set\" property=\"angle\">\n"
                        "<KEYS><FLOAT_KEY time=\"0\" value=\"1\"/></KEYS>\n</FLOAT_PROPERTY>\n"
                        "<MOVE name=\"drift\" property=\"position\" duration=\"2\">\n"
                        "<KEYS><VECTOR2_KEY time=\"4\" value=\"1;1\"/></KEYS>\n</MOVE>\n"
                        "<FRAMESEQUENCE name=\"flag\" property=\"default\" duration=\"-1\">\n"
                        "<FRAMES><F texture=\"stone\"/><F texture=\"stone\"/></FRAMES>\n</FRAMESEQUENCE>\n"
                        "<COMPOSITE name=\"trip\" duration=\"0\">\n<INTERNAL>\n<ANIMATIONS>\n"
                        "<FLOAT_PROPERTY name=\"turn\" property=\"angle\" duration=\"1\">\n"
                        "<KEYS><FLOAT_KEY time=\"1\" value=\"1\"/></KEYS>\n</FLOAT_PROPERTY>\n"
                        "<FLOAT_PROPERTY name=\"lean\" property=\"angle\">\n"
                        "<KEYS><FLOAT_KEY time=\"1\" value=\"1\"/></KEYS>\n</FLOAT_PROPERTY>\n</ANIMATIONS>\n"
                        "<ANIM_OFFSETS><E animation=\"turn\" offset=\"2\"/><E animation=\"lean\" offset=\"0\"/></ANIM_OFFSETS>\n"
                        "</INTERNAL>\n</COMPOSITE>\n</ANIMATIONS>\n</SPRITE>\n"));
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("spans"));
            },
            [] {
                ASSERT_NE(Object("spans", "layer/boat"), nullptr);
                const CAnimationSet& set = Object("spans", "layer/boat")->GetAnimationSet();
                for (const auto& [name, duration] : {std::pair{"rock", 0.0f}, {"tilt", 0.0f}, {"set", 0.0f},
                         {"drift", 2.0f}, {"flag", -1.0f}, {"trip", 0.0f}}) {
                    ASSERT_NE(set.Find(name), nullptr) << name;
                    EXPECT_EQ(set.Find(name)->GetDuration(), duration) << name;
                }
            },
            {"Locations/spans/location.xml:6: duration \"0\" of <FLOAT_PROPERTY> \"rock\", whose keys go to 1 s: an "
             "animation plays for its duration (it stays at its start)",
                "Locations/spans/location.xml:9: <FLOAT_PROPERTY> \"tilt\" without duration, whose keys go to 0.5 s: "
                "an animation plays for its duration (it stays at its start)",
                "Textures/stone.png: file of texture \"stone\" not found (drawn without a texture)",
                "Locations/spans/location.xml:18: duration \"-1\" of <FRAMESEQUENCE> \"flag\", whose 2 frames are "
                "spread over it: an animation plays for its duration (it stays at its start)",
                "Locations/spans/location.xml:27: <FLOAT_PROPERTY> \"lean\" without duration, whose keys go to 1 s: an "
                "animation plays for its duration (it stays at its start)",
                "Locations/spans/location.xml:21: duration \"0\" of <COMPOSITE> \"trip\", whose parts go to 3 s: an "
                "animation plays for its duration (it stays at its start)"}},
        {"keys without time",
            [this] {
                m_game->WriteAsset("Locations/untimed/location.xml",
                    Location("untimed",
                        "<SPRITE name=\"boat\">\n<ANIMATIONS>\n<FLOAT_PROPERTY name=\"rock\" property=\"angle\" duration=\"1\">\n"
                        "<KEYS>\n<FLOAT_KEY time=\"1\" value=\"1\"/>\n<FLOAT_KEY value=\"2\"/>\n</KEYS>\n"
                        "</FLOAT_PROPERTY>\n<MOVE name=\"sail\" property=\"position\">\n<KEYS>\n"
                        "<VECTOR2_KEY tme=\"1\" value=\"1;2\"/>\n</KEYS>\n</MOVE>\n</ANIMATIONS>\n</SPRITE>\n"));
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("untimed"));
            },
            [] {
                ASSERT_NE(Object("untimed", "layer/boat"), nullptr);
                const auto* rock = dynamic_cast<CPropertyAnimation*>(
                    Object("untimed", "layer/boat")->GetAnimationSet().Find("rock"));
                ASSERT_NE(rock, nullptr);
                ASSERT_EQ(rock->GetKeys().size(), 2u);
                EXPECT_EQ(rock->GetKeys()[0]->GetTime(), 0.0f);
                EXPECT_EQ(static_cast<const CFloatPropertyKey*>(rock->GetKeys()[0].get())->GetValue(), 2.0f);
            },
            {"Locations/untimed/location.xml:9: <FLOAT_KEY> of <FLOAT_PROPERTY> \"rock\" without time (time 0 used)",
                "Locations/untimed/location.xml:14: unknown attribute tme of <VECTOR2_KEY> (ignored)",
                "Locations/untimed/location.xml:14: <VECTOR2_KEY> of <MOVE> \"sail\" without time (time 0 used)"}},
        // Each repeat names the first entry, not the one before it.
        {"an ID listed three times",
            [this] {
                m_game->WriteAsset("sounds.xml",
                    "<SOUNDS>\n<SOUND ID=\"pop\" path=\"Sounds/pop.wav\"/>\n<SOUND ID=\"pop\" "
                    "path=\"Sounds/pop2.wav\"/>\n<SOUND ID=\"pop\" path=\"Sounds/pop3.wav\"/>\n</SOUNDS>\n");
                EXPECT_TRUE(g_pSoundDataMan->LoadList("sounds.xml"));
            },
            [] { EXPECT_EQ(g_pSoundDataMan->GetListedPath("pop"), "Sounds/pop3.wav"); },
            {"sounds.xml:3: sound \"pop\" listed twice, first at line 2 (this entry used)",
                "sounds.xml:4: sound \"pop\" listed twice, first at line 2 (this entry used)"}},
        {"sound files that are no sound",
            [this] {
                m_game->WriteAsset("sounds.xml",
                    "<SOUNDS>\n<SOUND ID=\"noise\" path=\"Sounds/noise.wav\"/>\n<SOUND ID=\"tune\" "
                    "path=\"Sounds/tune.mid\"/>\n</SOUNDS>\n");
                EXPECT_TRUE(g_pSoundDataMan->LoadList("sounds.xml"));
                EXPECT_EQ(g_pSoundDataMan->GetResource("noise"), nullptr);
                EXPECT_EQ(g_pSoundDataMan->GetResource("tune"), nullptr);
            },
            [] {},
            {"Sounds/noise.wav: file of sound \"noise\" is not a sound of a known kind (not played)",
                "Sounds/tune.mid: file of sound \"tune\" is not a sound of a known kind (not played)"}},
        // Left out or nil, an optional argument is no mistake; the call
        // gives what it gave before.
        {"a library function given a text where it reads a number",
            [] {
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("args.lua",
                    "-- args.lua\nargsResult = utility.round(\"abc\")\nutility.round(2.5)\n"
                    "utility.round(2.5, nil)\nutility.degToRad({})\n")}));
            },
            [] { EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(argsResult == 0)")); },
            {"args.lua:2: utility.round argument 1 \"abc\" is not a number (0 used)",
                "args.lua:5: utility.degToRad argument 1 (a table) is not a number (0 used)"}},
        // An ID read as -1 when it cannot be read names no sound.
        {"a library function given a text where it reads an ID",
            [] {
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles(
                    {CScriptFile("id.lua", "-- id.lua\nidValid = sound.isValid(\"first\")\n")}));
            },
            [] { EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(idValid == false)")); },
            {"id.lua:2: sound.isValid argument 1 \"first\" is not a number (-1 used)"}},
        // The line names the value the call goes on with, which is not
        // always what the function takes for the argument left out: a
        // sound's priority is 4 then.
        {"a library function given values it cannot read, whose left-out default differs",
            [this] {
                m_game->WriteAsset("sounds.xml", "<SOUNDS>\n<SOUND ID=\"pop\" path=\"Sounds/pop.wav\"/>\n</SOUNDS>\n");
                const std::vector<u8> tone = soundtest::ReadFile(
                    std::string(ENGINE_SOURCE_DIR) + "/tests/data/sounds/tone_mono16.wav");
                m_game->WriteAsset("Sounds/pop.wav", std::string(tone.begin(), tone.end()));
                EXPECT_TRUE(g_pSoundDataMan->LoadList("sounds.xml"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("pop.lua",
                    "-- pop.lua\npopped = sound.playSound(\"pop\", \"high\")\nplain = sound.playSound(\"pop\")\n"
                    "sound.setLoop(plain, 1)\n")}));
            },
            [] {
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(sound.getPlayingMusic() == popped)"));
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(sound.getPlayingSound(4) == plain)"));
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(sound.getLoop(plain) == false)"));
            },
            {"pop.lua:2: sound.playSound argument 2 \"high\" is not a number (0 used)",
                "pop.lua:4: sound.setLoop argument 2 1 is not true or false (false used)"}},
        {"a start_location that names no location of the level",
            [] { EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/start", "")); },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_EQ(g_pLevelMan->GetCurrentPack(), nullptr);
            },
            {"Levels/start/level.xml:1: start_location \"hal\" of <LEVEL> \"start\" names no location of the level "
             "(no location shown)"}},
        {"a start location given to level.load that names no location of the level",
            [] { EXPECT_TRUE(g_pLuaMan->ExecuteString("level.load('given', 'nowhere')")); },
            [] {
                EXPECT_EQ(g_pLevelMan->GetLevelName(), "given");
                EXPECT_EQ(g_pLevelMan->GetCurrentPack(), nullptr);
            },
            {"Levels/given/level.xml: start location \"nowhere\" given to level.load names no location of the level "
             "(no location shown)"}},
        // Called from a script, each is told at the script line, and the
        // call does what it did: no level loads, the text is empty, no
        // player is current.
        {"a level, a text ID and a player given to script calls that name none",
            [this] {
                m_game->WriteAsset("Levels/empty/notes.txt", "no level here\n");
                EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/given", ""));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("calls.lua",
                    "-- calls.lua\nlevel.load(\"harbor\")\nlevel.load(\"empty\")\nlevel.load(\"../Levels/given\")\n"
                    "level.load(\"broken\")\nmissing = utility.getStringByID(\"dor\")\n"
                    "found = utility.getStringByID(\"door\")\nprofile.create(\"Ann\")\nprofile.setCurrent(\"Ann\")\n"
                    "profile.setCurrent(\"Nobody\")\nlevel.load(\"\")\n")}));
            },
            [] {
                EXPECT_EQ(g_pLevelMan->GetLevelName(), "given");
                EXPECT_NE(g_pLevelMan->FindLocationPack("good"), nullptr);
                EXPECT_TRUE(g_pLuaMan->ExecuteString(
                    "assert(missing == '' and found == 'A door' and profile.getCurrent() == nil)"));
            },
            {"calls.lua:2: level \"harbor\" given to level.load has no folder Levels/harbor (nothing loaded)",
                "calls.lua:3: level \"empty\" given to level.load has no file Levels/empty/level.xml (nothing loaded)",
                "calls.lua:4: level \"../Levels/given\" given to level.load goes through \"..\", which the engine does "
                "not follow (nothing loaded)",
                "Levels/broken/level.xml:3: Error reading end tag. (file not read)",
                "calls.lua:5: level \"broken\" given to level.load does not load from Levels/broken/level.xml (nothing "
                "loaded)",
                "calls.lua:6: text ID \"dor\" given to utility.getStringByID names no string (an empty text returned)",
                "calls.lua:10: player \"Nobody\" given to profile.setCurrent names no player (no player current; a "
                "save or load then says \"Profile does not exists\")",
                "calls.lua:11: level \"\" given to level.load names no level (nothing loaded)"}},
        // A save's file name in place of its name is taken as the name of
        // another save, whose file ends in ".sav.sav", as before.
        {"save functions given a save's file name",
            [] {
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("saved.lua",
                    "-- saved.lua\nprofile.create(\"Sam\")\nprofile.setCurrent(\"Sam\")\ngame.saveState(\"slot\")\n")}));
                g_pSaveMan->ProcessRequest();
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("names.lua",
                    "-- names.lua\nexists = game.isSaveExists(\"slot.sav\")\ngame.deleteSave(\"slot.SAV\")\n"
                    "screen = pcall(game.getLoaderScreen, \"slot.sav\")\ngame.saveState(\"slot.sav\")\n")}));
                g_pSaveMan->ProcessRequest();
            },
            [] {
                EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(exists == false and screen == false)"));
                EXPECT_TRUE(g_pSaveMan->SaveExists("slot"));
                EXPECT_TRUE(g_pSaveMan->SaveExists("slot.sav"));
            },
            {"names.lua:2: game.isSaveExists(\"slot.sav\") names the save by its file's name: a save's name leaves out "
             "the \".sav\" that the engine adds (taken as the save \"slot.sav\", whose file is slot.sav.sav)",
                "names.lua:3: game.deleteSave(\"slot.SAV\") names the save by its file's name: a save's name leaves "
                "out the \".sav\" that the engine adds (taken as the save \"slot.SAV\", whose file is slot.SAV.sav)",
                "names.lua:4: game.getLoaderScreen(\"slot.sav\") names the save by its file's name: a save's name "
                "leaves out the \".sav\" that the engine adds (taken as the save \"slot.sav\", whose file is "
                "slot.sav.sav)",
                "names.lua:5: game.saveState(\"slot.sav\") names the save by its file's name: a save's name leaves out "
                "the \".sav\" that the engine adds (taken as the save \"slot.sav\", whose file is slot.sav.sav)"}},
        // Each font tells each character it lacks once, however often the
        // text is laid out, with the line of text it was first met in (cut
        // to some 60 characters around it); a control character is left out
        // without a word.
        {"characters a font has no glyph for",
            [this] {
                std::vector<char16_t> ascii;
                for (char16_t c = u' '; c <= u'~'; ++c)
                    ascii.push_back(c);
                m_game->WriteAsset("Fonts/ascii.fnt", guitest::BlockFontFile(ascii));
                m_game->WriteAsset("fonts.xml",
                    "<FONTS>\n<F ID=\"plain\" path=\"Fonts/ascii.fnt\"/>\n<F ID=\"title\" path=\"Fonts/ascii.fnt\"/>\n"
                    "<F ID=\"edge\" path=\"Fonts/ascii.fnt\"/>\n</FONTS>\n");
                EXPECT_TRUE(g_pFontMan->LoadList("fonts.xml"));
                auto* plain = dynamic_cast<CFont*>(g_pFontMan->GetResource("plain"));
                auto* title = dynamic_cast<CFont*>(g_pFontMan->GetResource("title"));
                ASSERT_NE(plain, nullptr);
                ASSERT_NE(title, nullptr);
                const TextBox box{0.0f, 0.0f, 1000.0f, 100.0f};
                for (int frame = 0; frame < 3; ++frame)
                    plain->DrawText(u"Der Schl\u00fcssel\tliegt \u00fcber der T\u00fcr\n\U0001F511 \u00e4", box,
                        CFont::LeftTop, Color(255, 255, 255, 255), false, false);
                plain->Layout(WString(40, u'a') + u"\u00e9" + WString(40, u'b'), box, false);
                title->Layout(u"T\u00fcr", box, false);
                // The line is cut beside a pair of halves, never inside it.
                auto* edge = dynamic_cast<CFont*>(g_pFontMan->GetResource("edge"));
                ASSERT_NE(edge, nullptr);
                edge->Layout(u"x\U0001F600" + WString(29, u'a') + u"\u00f6\n\u00fc" + WString(29, u'b')
                        + u"\U0001F600c",
                    box, false);
                // A font that did not load has been told with its file: it
                // tells no character as missing.
                CFont gone("gone");
                gone.Layout(u"T\u00fcr", box, false);
                ASSERT_EQ(title->GetLines().size(), 1u);
                EXPECT_EQ(title->GetLines()[0].glyphCount, 2u);
            },
            [] {},
            {"Fonts/ascii.fnt: font \"plain\" has no glyph for U+00FC \"\u00fc\", first met in \"Der Schl\u00fcssel "
             "liegt \u00fcber der T\u00fcr\" (left out of the text)",
                "Fonts/ascii.fnt: font \"plain\" has no glyph for U+1F511 \"\U0001F511\", first met in \"\U0001F511 "
                "\u00e4\" (left out of the text)",
                "Fonts/ascii.fnt: font \"plain\" has no glyph for U+00E4 \"\u00e4\", first met in \"\U0001F511 \u00e4\" "
                "(left out of the text)",
                "Fonts/ascii.fnt: font \"plain\" has no glyph for U+00E9 \"\u00e9\", first met in \"..."
                    + std::string(30, 'a') + "\u00e9" + std::string(30, 'b') + "...\" (left out of the text)",
                "Fonts/ascii.fnt: font \"title\" has no glyph for U+00FC \"\u00fc\", first met in \"T\u00fcr\" (left "
                "out of the text)",
                "Fonts/ascii.fnt: font \"edge\" has no glyph for U+1F600 \"\U0001F600\", first met in \"x\U0001F600"
                    + std::string(29, 'a') + "\u00f6\" (left out of the text)",
                "Fonts/ascii.fnt: font \"edge\" has no glyph for U+00F6 \"\u00f6\", first met in \"..."
                    + std::string(29, 'a') + "\u00f6\" (left out of the text)",
                "Fonts/ascii.fnt: font \"edge\" has no glyph for U+00FC \"\u00fc\", first met in \"\u00fc"
                    + std::string(29, 'b') + "...\" (left out of the text)"}},
        {"a material kind that is none", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("kinds")); },
            [] {
                ASSERT_NE(Object("kinds", "layer/door"), nullptr);
                ASSERT_NE(Object("kinds", "layer/gate"), nullptr);
                EXPECT_EQ(static_cast<CSprite*>(Object("kinds", "layer/door"))->GetDefaultMaterial()->GetTypeName(),
                    "MATERIAL");
                EXPECT_EQ(static_cast<CSprite*>(Object("kinds", "layer/gate"))->GetDefaultMaterial()->GetTypeName(),
                    "SMOOTHMATERIAL");
            },
            {"Locations/kinds/location.xml:4: default_type \"SMOOTH\" of <SPRITE> \"door\" is not a material kind "
             "(MATERIAL, SMOOTHMATERIAL) (MATERIAL used)"}},
        // The root's attributes and every entry's other than ID and path,
        // in each of the four lists.
        {"attributes of resource lists that nothing reads",
            [this] {
                m_game->WriteAsset("sounds.xml",
                    "<SOUNDS>\n<SOUND ID=\"pop\" path=\"Sounds/pop.wav\" volum=\"0.5\" loop=\"1\"/>\n</SOUNDS>\n");
                m_game->WriteAsset("textures.xml",
                    "<TEXTURES folder=\"Textures\">\n<T ID=\"stone\" path=\"Textures/stone.png\" filter=\"1\"/>\n"
                    "</TEXTURES>\n");
                m_game->WriteAsset("fonts.xml",
                    "<FONTS>\n<F ID=\"main\" path=\"Fonts/main.fnt\" size=\"12\"/>\n</FONTS>\n");
                m_game->WriteAsset("particles.xml",
                    "<P>\n<E ID=\"fire\" path=\"Particles/fire.ptc\"/>\n<E id=\"smoke\" path=\"Particles/smoke.ptc\"/>\n"
                    "</P>\n");
                EXPECT_TRUE(g_pSoundDataMan->LoadList("sounds.xml"));
                EXPECT_TRUE(g_pTextureMan->LoadList("textures.xml"));
                EXPECT_TRUE(g_pFontMan->LoadList("fonts.xml"));
                EXPECT_TRUE(g_pMagicParticleSystemMan->LoadList("particles.xml"));
            },
            [] {
                EXPECT_EQ(g_pSoundDataMan->GetListedPath("pop"), "Sounds/pop.wav");
                EXPECT_EQ(g_pTextureMan->GetListedPath("stone"), "Textures/stone.png");
                EXPECT_EQ(g_pFontMan->GetListedPath("main"), "Fonts/main.fnt");
                EXPECT_NE(g_pMagicParticleSystemMan->GetResource("fire"), nullptr);
            },
            {"sounds.xml:2: unknown attribute volum of <SOUND> (ignored)",
                "sounds.xml:2: unknown attribute loop of <SOUND> (ignored)",
                "textures.xml:1: unknown attribute folder of <TEXTURES> (ignored)",
                "textures.xml:2: unknown attribute filter of <T> (ignored)",
                "fonts.xml:2: unknown attribute size of <F> (ignored)", "particles.xml:3: <E> without ID (skipped)",
                "particles.xml:3: unknown attribute id of <E> (ignored)"}},
        // The file is there, beside the assets folder; it is told once, at
        // its entry, and not again when it is asked for.
        {"a listed path that leaves the assets folder",
            [this] {
                std::filesystem::create_directories(m_game->ProgramFolder() / "effects");
                apptest::WriteBytes(m_game->ProgramFolder() / "effects" / "spark.ptc",
                    apptest::ReadBytes(m_game->ProgramFolder() / "Assets" / "Particles" / "fire.ptc"));
                m_game->WriteAsset("particles.xml",
                    "<P>\n<E ID=\"spark\" path=\"../effects/spark.ptc\"/>\n"
                    "<E ID=\"flame\" path=\"Particles/../Particles/fire.ptc\"/>\n<E ID=\"root\" path=\"/effects/x.ptc\"/>\n"
                    "<E ID=\"drive\" path=\"C:/effects/x.ptc\"/>\n<E ID=\"back\" path=\"..\\effects\\spark.ptc\"/>\n"
                    "<E ID=\"colon\" path=\"Particles/fi:re.ptc\"/>\n</P>\n");
                apptest::WriteBytes(m_game->ProgramFolder() / "Assets" / "Particles" / "fi:re.ptc",
                    apptest::ReadBytes(m_game->ProgramFolder() / "Assets" / "Particles" / "fire.ptc"));
                EXPECT_TRUE(g_pMagicParticleSystemMan->LoadList("particles.xml"));
                for (const char* id : {"spark", "flame", "root", "drive", "back", "colon"})
                    EXPECT_EQ(g_pMagicParticleSystemMan->GetResource(id), nullptr) << id;
            },
            [] {},
            {"particles.xml:2: path \"../effects/spark.ptc\" of particle effect \"spark\" leaves the assets folder (no "
             "particles)",
                "particles.xml:3: path \"Particles/../Particles/fire.ptc\" of particle effect \"flame\" goes through "
                "\"..\", which the engine does not follow (no particles)",
                "particles.xml:4: path \"/effects/x.ptc\" of particle effect \"root\" leaves the assets folder (no "
                "particles)",
                "particles.xml:5: path \"C:/effects/x.ptc\" of particle effect \"drive\" leaves the assets folder (no "
                "particles)",
                "particles.xml:6: path \"..\\effects\\spark.ptc\" of particle effect \"back\" leaves the assets folder "
                "(no particles)",
                "particles.xml:7: path \"Particles/fi:re.ptc\" of particle effect \"colon\" has a \":\", which the engine "
                "refuses in a path (no particles)"}},
        // The path used is the last entry's: a missing file there is told
        // when the ID is asked for, whatever was told of an earlier entry.
        {"an ID whose refused path a later entry replaces with a missing file",
            [this] {
                m_game->WriteAsset("particles.xml",
                    "<P>\n<E ID=\"spark\" path=\"../effects/spark.ptc\"/>\n<E ID=\"spark\" path=\"Particles/gone.ptc\"/>\n"
                    "</P>\n");
                EXPECT_TRUE(g_pMagicParticleSystemMan->LoadList("particles.xml"));
                EXPECT_EQ(g_pMagicParticleSystemMan->GetResource("spark"), nullptr);
                EXPECT_EQ(g_pMagicParticleSystemMan->GetResource("spark"), nullptr);
            },
            [] {},
            {"particles.xml:2: path \"../effects/spark.ptc\" of particle effect \"spark\" leaves the assets folder (no "
             "particles)",
                "particles.xml:3: particle effect \"spark\" listed twice, first at line 2 (this entry used)",
                "Particles/gone.ptc: file of particle effect \"spark\" not found (no particles)"}},
        // Told at its entry as the list is read, in any case of the name,
        // and not again when the effect is asked for.
        {"a particle effect listed by its text description",
            [this] {
                m_game->WriteAsset("Particles/shine.TXT", "emitter \"shine\"\n  seed 1\nend\n");
                m_game->WriteAsset("particles.xml",
                    "<P>\n<E ID=\"glow\" path=\"Particles/glow.txt\"/>\n<E ID=\"shine\" path=\"Particles/shine.TXT\"/>\n"
                    "</P>\n");
                EXPECT_TRUE(g_pMagicParticleSystemMan->LoadList("particles.xml"));
                EXPECT_EQ(g_pMagicParticleSystemMan->GetResource("glow"), nullptr);
                EXPECT_EQ(g_pMagicParticleSystemMan->GetResource("shine"), nullptr);
            },
            [] {},
            {"particles.xml:2: particle effect \"glow\" names a description (.txt), not a built effect: effecttool "
             "builds Particles/glow.ptc from it, and particles.xml lists that (no particles)",
                "particles.xml:3: particle effect \"shine\" names a description (.txt), not a built effect: effecttool "
                "builds Particles/shine.ptc from it, and particles.xml lists that (no particles)"}},
        {"attributes of Cursors.xml that nothing reads, and a default_cursor that names no cursor",
            [] {
                EXPECT_TRUE(g_pGUIMan->GetCursorMan().LoadCursorsFromText(
                    "<CURSORS default_cursor=\"arow\" hotspot=\"1\">\n<LAYER name=\"cursors\">\n"
                    "<SPRITE name=\"arrow\" size=\"32;32\"/>\n</LAYER>\n</CURSORS>\n"));
            },
            [] {
                EXPECT_NE(g_pGUIMan->GetCursorMan().FindCursor("arrow"), nullptr);
                EXPECT_EQ(g_pGUIMan->GetCursorMan().GetStandardCursor(), nullptr);
            },
            {"Cursors/Cursors.xml:1: unknown attribute hotspot of <CURSORS> (ignored)",
                "Cursors/Cursors.xml:2: unknown attribute name of <LAYER> \"cursors\" (ignored)",
                "Cursors/Cursors.xml:1: default_cursor \"arow\" names no cursor of the <LAYER> (the system pointer "
                "shown)"}},
        {"two cursors of one name",
            [] {
                EXPECT_TRUE(g_pGUIMan->GetCursorMan().LoadCursorsFromText(
                    "<CURSORS default_cursor=\"hand\">\n<LAYER>\n<SPRITE name=\"hand\" size=\"32;32\"/>\n"
                    "<SPRITE name=\"hand\" size=\"16;16\"/>\n</LAYER>\n</CURSORS>\n"));
            },
            [] {
                ASSERT_NE(g_pGUIMan->GetCursorMan().FindCursor("hand"), nullptr);
                EXPECT_EQ(g_pGUIMan->GetCursorMan().FindCursor("hand")->GetSize(), Vector2(16.0f, 16.0f));
            },
            {"Cursors/Cursors.xml:4: second cursor named \"hand\", first at line 3 (this one used)",
                "Cursors/Cursors.xml:4: default cursor <SPRITE> \"hand\" without default_texture (drawn as a white "
                "rectangle)"}},
        // A colour of its own, or animations that may give it textures, make
        // a default cursor of a sprite without a texture.
        {"a default cursor without default_texture",
            [] {
                CCursorMan& cursors = g_pGUIMan->GetCursorMan();
                EXPECT_TRUE(cursors.LoadCursorsFromText(
                    "<CURSORS default_cursor=\"dot\">\n<LAYER>\n<SPRITE name=\"dot\" "
                    "size=\"4;4\" default_color=\"255;255;0;0\"/>\n</LAYER>\n</CURSORS>\n"));
                EXPECT_TRUE(cursors.LoadCursorsFromText(
                    "<CURSORS default_cursor=\"wait\">\n<LAYER>\n<SPRITE name=\"wait\" size=\"32;32\">\n<ANIMATIONS>\n"
                    "<FRAMESEQUENCE name=\"spin\" property=\"default\"/>\n</ANIMATIONS>\n</SPRITE>\n</LAYER>\n</CURSORS>\n"));
                EXPECT_TRUE(cursors.LoadCursorsFromText(
                    "<CURSORS default_cursor=\"arrow\">\n<LAYER>\n<SPRITE name=\"hand\" size=\"32;32\"/>\n"
                    "<SPRITE name=\"arrow\" size=\"32;32\" default_texture=\"\"/>\n</LAYER>\n</CURSORS>\n"));
            },
            [] {
                ASSERT_NE(g_pGUIMan->GetCursorMan().FindCursor("arrow"), nullptr);
                EXPECT_EQ(g_pGUIMan->GetCursorMan().GetStandardCursor(), g_pGUIMan->GetCursorMan().FindCursor("arrow"));
            },
            {"Cursors/Cursors.xml:4: default cursor <SPRITE> \"arrow\" without default_texture (drawn as a white "
             "rectangle)"}},
        {"a second <LAYER> in Cursors.xml",
            [] {
                EXPECT_TRUE(g_pGUIMan->GetCursorMan().LoadCursorsFromText(
                    "<CURSORS>\n<LAYER>\n<SPRITE name=\"arrow\"/>\n</LAYER>\n<LAYER>\n<SPRITE name=\"hand\"/>\n"
                    "<SPRITE name=\"wait\"/>\n</LAYER>\n</CURSORS>\n"));
            },
            [] {
                EXPECT_NE(g_pGUIMan->GetCursorMan().FindCursor("arrow"), nullptr);
                EXPECT_EQ(g_pGUIMan->GetCursorMan().FindCursor("hand"), nullptr);
            },
            {"Cursors/Cursors.xml:5: second <LAYER> in <CURSORS>: only the first is read (ignored, and with it "
             "<SPRITE> \"hand\", <SPRITE> \"wait\")"}},
        // The message box's own line follows.
        {"two objects of one layer with one name", [] { EXPECT_TRUE(g_pLevelMan->LoadLocationPack("twice")); },
            [] {
                ASSERT_NE(Object("twice", "layer"), nullptr);
                EXPECT_EQ(Object("twice", "layer")->GetChildren().size(), 2u);
                ASSERT_NE(Object("twice", "layer/door"), nullptr);
                EXPECT_EQ(Object("twice", "layer/door")->GetPosition(), Vector2(5.0f, 5.0f));
            },
            {"Locations/twice/location.xml:5: second object named \"door\" in \"twice/layer\" (both kept; "
             "\"twice/layer/door\" finds this one)",
                "Panic: Dict error"}},
        // The parent's path leaves out the layer without a name, not the
        // location's name above it; no path reaches below that layer.
        {"two objects of one name in a layer without a name, or with an empty one",
            [this] {
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("unnamed"));
                m_game->WriteAsset("Locations/blank/location.xml",
                    "<PACK>\n<LOCATION name=\"blank\">\n<LAYER name=\"\">\n<SPRITE name=\"door\"/>\n"
                    "<SPRITE name=\"door\"/>\n</LAYER>\n</LOCATION>\n</PACK>\n");
                EXPECT_TRUE(g_pLevelMan->LoadLocationPack("blank"));
            },
            [] {
                EXPECT_NE(g_pLevelMan->FindLocationPack("unnamed"), nullptr);
                EXPECT_EQ(Object("unnamed", "door"), nullptr);
                EXPECT_NE(g_pLevelMan->FindLocationPack("blank"), nullptr);
            },
            {"Locations/unnamed/location.xml:5: second object named \"door\" in \"unnamed\" (both kept; no "
             "path reaches either, as an object above them has no name)",
                "Panic: Dict error",
                "Locations/blank/location.xml:5: second object named \"door\" in \"blank\" (both kept; no "
                "path reaches either, as an object above them has no name)",
                "Panic: Dict error"}},
        // Made by a script, the object is named by the script line, and its
        // parent by its path as the object itself knows it (a layout
        // window's content is a part of the window, not a child).
        {"an object copied by a script under a name in use",
            [] {
                EXPECT_TRUE(g_pGUIMan->LoadGUIPack("lay"));
                EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("copy.lua",
                    "-- copy.lua\nlocal w, source = gui.getIDByPath('lay/grid'), gui.getIDByPath('lay/source')\n"
                    "local note = gui.getIDByPath('lay/note')\nlayoutWindow.addItem(w, source)\n"
                    "layoutWindow.gui.addChildFromGUI(w, source, note)\nlayoutWindow.gui.addChildFromGUI(w, source, note)\n")}));
            },
            [] {},
            {"copy.lua:6: second object named \"note\" in \"content/source\" (both kept; \"content/source/note\" "
             "finds this one)",
                "Panic: Dict error"}},
        // A misspelt cell shifts the cells after it, as a missing one does.
        {"a misspelt row or cell in the locale table",
            [this] {
                m_game->WriteAsset("Locale/localeTable.xml",
                    LocaleTable("<Column ss:Width=\"80\"/>" + Row("door", "A door")
                        + "<Rwo><Cell><Data>gate</Data></Cell><Cell><Data>A gate</Data>"
                          "</Cell></Rwo>\n<Row><Cel><Data>wall</Data></Cel><Cell><Data>wall"
                          "</Data></Cell><Cell><Data>A wall</Data></Cell></Row>\n"));
                EXPECT_TRUE(ReloadLocaleTable());
            },
            [] {
                EXPECT_EQ(g_pTextMan->FindText("door"), WString(u"A door"));
                EXPECT_EQ(g_pTextMan->FindText("gate"), WString());
                EXPECT_EQ(g_pTextMan->FindText("wall"), WString(u"A wall"));
            },
            {"Locale/localeTable.xml:5: unknown element <Rwo> in <Table> (skipped with everything in it)",
                "Locale/localeTable.xml:6: unknown element <Cel> in <Row> (skipped; the cells after it move one column "
                "left)"}},
        // The reader leaves out an "&" that begins no entity; written as an
        // entity, in a CDATA section (also after a ">" there) or outside the
        // cells (in a comment between rows, in a row beside its cells, after
        // a zero byte, where the reader's text ends) it is no mistake. Its
        // line counts "\r\n" and "\n\r" as one line break, as is a lone
        // "\r". The line quotes some 60 bytes around it, on whole characters.
        // (ExcelXmlTableTest holds the other rules of the walk.)
        {"an \"&\" in the locale table that begins no entity",
            [this] {
                m_game->WriteAsset("Locale/localeTable.xml",
                    LocaleTable(Row("tom", "Tom & Jerry") + Row("nbsp", "a&nbsp;b&")
                        + Row("fine", "R&amp;D &lt;&#38;&#x26;&quot;&apos;&gt;")
                        + Row("salt", "<![CDATA[1 > 0 & Salt & pepper]]>") + Row("two", "one\r\n& two")
                        + "<!-- Tom & Jerry -->\n"
                        + Row("long",
                            "\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
                            "\u00fc\u00fc\u00fc\u00fc & "
                                + std::string(40, 'b'))
                        + "<Row>R & D<Cell><Data>rd</Data></Cell><Cell><Data>R and D</Data></Cell></Row>\n"
                        + Row("three", "one\n\r\r& three"))
                        + std::string(1, '\0') + "<Row><Cell><Data>Tom & Jerry</Data></Cell></Row>\n");
                EXPECT_TRUE(ReloadLocaleTable());
            },
            [] {
                EXPECT_EQ(g_pTextMan->FindText("tom"), WString(u"Tom  Jerry"));
                EXPECT_EQ(g_pTextMan->FindText("nbsp"), WString(u"anbsp;b"));
                EXPECT_EQ(g_pTextMan->FindText("fine"), WString(u"R&D <&&\"'>"));
                EXPECT_EQ(g_pTextMan->FindText("salt"), WString(u"1 > 0 & Salt & pepper"));
                EXPECT_EQ(g_pTextMan->FindText("two"), WString(u"one  two"));
                EXPECT_EQ(g_pTextMan->FindText("rd"), WString(u"R and D"));
                EXPECT_EQ(g_pTextMan->FindText("three"), WString(u"one  three"));
            },
            {"Locale/localeTable.xml:4: \"&\" in the text \"Tom & Jerry\" of a <Cell> begins no entity: an \"&\" of a "
             "text is written &amp; (left out of the text)",
                "Locale/localeTable.xml:5: \"&\" in the text \"a&nbsp;b&\" of a <Cell> begins no entity: an \"&\" of a "
                "text is written &amp; (left out of the text)",
                "Locale/localeTable.xml:9: \"&\" in the text \"one & two\" of a <Cell> begins no entity: an \"&\" of a "
                "text is written &amp; (left out of the text)",
                "Locale/localeTable.xml:11: \"&\" in the text \"...\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
                "\u00fc\u00fc & "
                    + std::string(28, 'b')
                    + "...\" of a <Cell> begins no entity: an \"&\" of a text is written &amp; (left out of the text)",
                "Locale/localeTable.xml:15: \"&\" in the text \"one & three\" of a <Cell> begins no entity: an \"&\" of "
                "a text is written &amp; (left out of the text)"}},
        {"two text styles of one name",
            [this] {
                m_game->WriteAsset("Text/TextStyles.xml",
                    "<STYLES>\n<STYLE name=\"title\" color=\"255;1;2;3\"/>\n<STYLE name=\"plain\"/>\n"
                    "<STYLE name=\"title\" color=\"255;4;5;6\"/>\n</STYLES>\n");
                EXPECT_TRUE(ReloadTextStyles());
            },
            [] {
                ASSERT_NE(g_pTextMan->FindTextStyle("title"), nullptr);
                EXPECT_EQ(g_pTextMan->FindTextStyle("title")->GetColor(), Color(1, 2, 3, 255));
            },
            {"Text/TextStyles.xml:4: text style \"title\" given twice, first at line 2 (the first one used)"}},
        // Each text is read as before: U+FFFD for each byte that is no UTF-8.
        {"texts of the locale table that are not UTF-8",
            [this] {
                m_game->WriteAsset("Locale/localeTable.xml",
                    LocaleTable(Row("words", "W\xE4rter") + Row("fine", "W\xC3\xB6rter")
                        + Row("long", std::string(40, 'a') + "\xFC\n" + std::string(40, 'b')) + Row("cut\xC3", "end")));
                EXPECT_TRUE(ReloadLocaleTable());
            },
            [] {
                EXPECT_EQ(g_pTextMan->FindText("words"), WString(u"W\uFFFDrter"));
                EXPECT_EQ(g_pTextMan->FindText("fine"), WString(u"W\u00F6rter"));
            },
            {"Locale/localeTable.xml:4: the text \"W\\xE4rter\" of a <Cell> holds the byte \\xE4, which is no UTF-8: "
             "save the table as UTF-8, not as Windows-1252 or another code page (read as U+FFFD)",
                "Locale/localeTable.xml:6: the text \"..." + std::string(30, 'a') + "\\xFC " + std::string(28, 'b')
                    + "...\" of a <Cell> holds the byte \\xFC, which is no UTF-8: save the table as UTF-8, not as "
                      "Windows-1252 or another code page (read as U+FFFD)",
                "Locale/localeTable.xml:8: the text \"cut\\xC3\" of a <Cell> holds the byte \\xC3, which is no UTF-8: "
                "save the table as UTF-8, not as Windows-1252 or another code page (read as U+FFFD)"}},
        // No XML file is read from UTF-16, whichever way round its bytes
        // stand; the line says so in place of the parser's "Error document
        // empty.".
        {"resource lists saved as UTF-16 with their byte order mark",
            [this] {
                m_game->WriteAsset("textures.xml",
                    Utf16("<TEXTURES>\n<T ID=\"stone\" path=\"Textures/stone.png\"/>\n</TEXTURES>\n", true));
                m_game->WriteAsset("fonts.xml", Utf16("<FONTS/>\n", false));
                EXPECT_FALSE(g_pTextureMan->LoadList("textures.xml"));
                EXPECT_FALSE(g_pFontMan->LoadList("fonts.xml"));
            },
            [] {},
            {"textures.xml: file saved as UTF-16 (it begins with the byte order mark FF FE), and the engine reads XML "
             "files as UTF-8 only: save it as UTF-8 (file not read)",
                "fonts.xml: file saved as UTF-16 (it begins with the byte order mark FE FF), and the engine reads XML "
                "files as UTF-8 only: save it as UTF-8 (file not read)"}},
        {"an ID listed twice in the locale table",
            [this] {
                m_game->WriteAsset("Locale/localeTable.xml",
                    LocaleTable(Row("door", "A door") + Row("twice", "first") + Row("twice", "second")));
                EXPECT_TRUE(ReloadLocaleTable());
            },
            [] { EXPECT_EQ(g_pTextMan->FindText("twice"), WString(u"first")); },
            // The box's text ends in a line break of its own.
            {"Locale/localeTable.xml:6: text ID \"twice\" listed twice, first at line 5 (the first one's text used)",
                "Panic: Dublicate id in locale table (row 2): twice (Locale/localeTable.xml)", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mistake);
        testing::internal::CaptureStderr();
        c.load();
        const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
        c.check();
        EXPECT_EQ(printed, c.lines);
    }
}

// An object's animations are told once, as its file is read: a copy of
// the object (a LAYOUTWINDOW's items are such copies) takes them over
// without a word, however often it is made, and a copy of a copy too.
TEST_F(AuthorMistakesTest, ACopyOfAnObjectDoesNotTellItsAnimationsAgain)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(g_pLevelMan->LoadLocationPack("anims"));
    const std::string read = testing::internal::GetCapturedStderr();
    EXPECT_NE(read.find("property \"anglee\" of <FLOAT_PROPERTY> \"rock\" names no property of \"boat\""),
        std::string::npos)
        << read;
    CGameObject* boat = Object("anims", "layer/boat");
    ASSERT_NE(boat, nullptr);
    testing::internal::CaptureStderr();
    std::unique_ptr<CGameObject> first = boat->Clone();
    std::unique_ptr<CGameObject> second = boat->Clone();
    ASSERT_NE(first, nullptr);
    std::unique_ptr<CGameObject> third = first->Clone();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->GetAnimationSet().Find("rock"), nullptr);
    EXPECT_NE(third->GetAnimationSet().Find("flag"), nullptr);
}

// Scripts of the application file listed by a name through ".." or an
// absolute one are told at their entries as the application starts, and
// not read, though the file is there.
TEST_F(AuthorMistakesTest, AScriptOfTheApplicationFileThatLeavesItsFolder)
{
    m_app.reset();
    apptest::ForgetWindowClass();
    // The fixture's list has an entry without an ID, told at every start.
    m_game->WriteAsset("textures.xml", "<TEXTURES/>\n");
    m_game->WriteAsset("Application/Application.xml",
        "<APPLICATION>\n<SCRIPTS>\n<SCRIPT name=\"../shared.lua\"/>\n<SCRIPT name=\"/Application/shared.lua\"/>\n"
        "</SCRIPTS>\n</APPLICATION>\n");
    testing::internal::CaptureStderr();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(apptest::LuaValue("shared"), "nil");
    ASSERT_EQ(g_pApplication->GetScripts().size(), 2u);
    EXPECT_EQ(printed,
        (std::vector<std::string>{
            "Application/Application.xml:3: listed script \"../shared.lua\" (read from Application/Scripts/) goes "
            "through \"..\", which the engine does not follow (skipped)",
            "Application/Application.xml:4: listed script \"/Application/shared.lua\" (read from "
            "Application/Scripts/) leaves the assets folder (skipped)"}));
}

// The application file is read as the application starts: a second start,
// with the file misspelt, tells the attribute, and the handlers spelt right
// still run.
TEST_F(AuthorMistakesTest, AnAttributeOfTheApplicationFileThatNothingReads)
{
    m_app.reset();
    apptest::ForgetWindowClass();
    // The fixture's list has an entry without an ID, told at every start.
    m_game->WriteAsset("textures.xml", "<TEXTURES/>\n");
    m_game->WriteAsset("Application/Application.xml",
        "<APPLICATION on_load=\"appLoaded = true\"\n  on_loadstate=\"restored = true\" on_load_state=\"loaded = true\">\n"
        "</APPLICATION>\n");
    testing::internal::CaptureStderr();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(apptest::LuaValue("appLoaded"), "true");
    EXPECT_EQ(g_pApplication->GetOnLoadState(), "loaded = true");
    EXPECT_EQ(printed,
        std::vector<std::string>{
            "Application/Application.xml:1: unknown attribute on_loadstate of <APPLICATION> (ignored)"});
}

// config.xml and the application file are read as the application starts:
// each case starts it again on its own files. A config.xml without CONFIG
// starts only when the command line names what to start (else the start
// ends at once: see config_test); it is told once that is loaded. One
// whose CONFIG names no start needs an application file with a script or
// an on_load (config_test).
TEST_F(AuthorMistakesTest, MistakesToldAsTheApplicationStarts)
{
    const char* const settingsOnly = "<GAME>\n<SETTINGS fullscreen=\"0\"/>\n</GAME>\n";
    const struct {
        const char* mistake;
        const char* config;
        std::string application;
        std::vector<std::string> arguments;
        std::function<void()> check; // what the engine does, as before
        std::vector<std::string> lines;
    } cases[] = {
        // A root that holds only SETTINGS: the CONFIG keys keep their
        // defaults.
        {"config.xml without CONFIG, a level given on the command line", settingsOnly, "", {"q", "level=given"},
            [] {
                EXPECT_EQ(g_pLevelMan->GetLevelName(), "given");
                EXPECT_EQ(g_pConfigMan->GetPersonalFolderName(), "Kelm");
            },
            {"config.xml:1: no <CONFIG> in the root <GAME> (defaults used)"}},
        // The screens' pack and bar are the fixture's GUI/loading.
        {"a script listed twice, and loader screens that do not lead where they mean",
            "<GAME><CONFIG/><SETTINGS fullscreen=\"0\"/></GAME>",
            "<APPLICATION>\n<SCRIPTS>\n<SCRIPT name=\"count.lua\"/>\n<SCRIPT name=\"count.lua\"/>\n</SCRIPTS>\n"
            "<LOADER_SCREENS>\n<SCREEN name=\"a\" guipak=\"loading\"/>\n<SCREEN name=\"b\" guipack=\"nowhere\"/>\n"
            "<SCREEN name=\"c\" guipack=\"loading\" progresbar=\"loading/bar\"/>\n"
            "<SCREEN name=\"d\" guipack=\"loading\" progressbar=\"loading/barr\"/>\n"
            "<SCREEN name=\"d\" guipack=\"loading\" progressbar=\"loading/bar\"/>\n</LOADER_SCREENS>\n"
            "</APPLICATION>\n",
            {"q"},
            [] {
                EXPECT_EQ(apptest::LuaValue("counted"), "2");
                EXPECT_EQ(g_pApplication->FindLoaderScreen("a"), nullptr);
                EXPECT_EQ(g_pApplication->FindLoaderScreen("b"), nullptr);
                ASSERT_NE(g_pApplication->FindLoaderScreen("c"), nullptr);
                EXPECT_EQ(g_pApplication->FindLoaderScreen("c")->GetProgressBar(), nullptr);
                ASSERT_NE(g_pApplication->FindLoaderScreen("d"), nullptr);
                EXPECT_EQ(g_pApplication->FindLoaderScreen("d")->GetProgressBar(), nullptr);
            },
            {"Application/Application.xml:4: script \"count.lua\" listed twice, first at line 3 (run again)",
                "Application/Application.xml:7: unknown attribute guipak of <SCREEN> \"a\" (ignored)",
                "Application/Application.xml:7: <SCREEN> \"a\" without guipack (skipped)",
                "Application/Application.xml:8: guipack \"nowhere\" of <SCREEN> \"b\" has no folder GUI/nowhere (skipped)",
                "Application/Application.xml:9: unknown attribute progresbar of <SCREEN> \"c\" (ignored)",
                "Application/Application.xml:10: progressbar \"loading/barr\" of <SCREEN> \"d\" names no <PROGRESSBAR> of "
                "GUI pack \"loading\"; the pack's bars: \"loading/bar\" (the screen shown without progress)",
                "Application/Application.xml:11: second loader screen named \"d\", the first at line 10 (ignored)"}},
        {"a loader screen's guipack through \"..\", and a bar named without its desktop",
            "<GAME><CONFIG/><SETTINGS fullscreen=\"0\"/></GAME>",
            "<APPLICATION on_load=\"-- the test loads nothing\">\n<LOADER_SCREENS>\n"
            "<SCREEN name=\"e\" guipack=\"../GUI/loading\"/>\n"
            "<SCREEN name=\"f\" guipack=\"loading\" progressbar=\"bar\"/>\n</LOADER_SCREENS>\n</APPLICATION>\n",
            {"q"},
            [] {
                EXPECT_EQ(g_pApplication->FindLoaderScreen("e"), nullptr);
                ASSERT_NE(g_pApplication->FindLoaderScreen("f"), nullptr);
                EXPECT_EQ(g_pApplication->FindLoaderScreen("f")->GetProgressBar(), nullptr);
            },
            {"Application/Application.xml:3: guipack \"../GUI/loading\" of <SCREEN> \"e\" goes through \"..\", which "
             "the engine does not follow (skipped)",
                "Application/Application.xml:4: progressbar \"bar\" of <SCREEN> \"f\" names no <PROGRESSBAR> of GUI pack "
                "\"loading\": its path starts with the desktop's name; the pack's bars: \"loading/bar\" (the screen "
                "shown without progress)"}},
        // The column's name is taken as written, letter case too.
        {"config.xml's language that the locale table's header row does not name",
            "<GAME>\n<CONFIG language=\"EN\"/>\n<SETTINGS fullscreen=\"0\"/>\n</GAME>\n",
            "<APPLICATION on_load=\"-- the test loads nothing\"/>", {"q"},
            [] { EXPECT_EQ(g_pTextMan->FindText("door"), WString(u"A door")); },
            {"config.xml:2: language \"EN\" of <CONFIG> names no column of Locale/localeTable.xml, whose header row "
             "names \"en\", \"de\" (the first language's texts shown)",
                "Panic: Language 'EN' not found in locale table"}},
    };
    // The fixture's list has an entry without an ID, told at every start.
    m_game->WriteAsset("textures.xml", "<TEXTURES/>\n");
    m_game->WriteAsset("Locale/localeTable.xml",
        LocaleTable("<Row><Cell/><Cell><Data ss:Type=\"String\">en</Data></Cell><Cell><Data ss:Type=\"String\">de"
                    "</Data></Cell></Row>\n"
            + Row("door", "A door")));
    m_game->WriteAsset("GUI/loading/gui.xml",
        "<PACK>\n<GUI>\n<DESKTOP name=\"loading\" size=\"1024;768\">\n<PROGRESSBAR name=\"bar\"/>\n</DESKTOP>\n"
        "</GUI>\n</PACK>\n");
    m_game->WriteAsset("Application/Scripts/count.lua", "-- count.lua\ncounted = (counted or 0) + 1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mistake);
        m_app.reset();
        apptest::ForgetWindowClass();
        apptest::WriteBytes(m_game->ProgramFolder() / "config.xml", c.config);
        std::filesystem::remove(m_game->ProgramFolder() / "Assets" / "Application" / "Application.xml");
        if (!c.application.empty())
            m_game->WriteAsset("Application/Application.xml", c.application);
        testing::internal::CaptureStderr();
        m_app = std::make_unique<CApplication>(c.arguments);
        const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
        c.check();
        EXPECT_EQ(printed, c.lines);
    }
}

// A script without a name, an attribute of a script that nothing reads and
// a misspelt section: each is told as the application starts, and the
// scripts spelt right still run.
TEST_F(AuthorMistakesTest, ScriptsOfTheApplicationFileThatDoNotRun)
{
    m_app.reset();
    apptest::ForgetWindowClass();
    m_game->WriteAsset("textures.xml", "<TEXTURES/>\n");
    m_game->WriteAsset("Application/Scripts/first.lua", "-- first.lua\nfirstRan = true\n");
    m_game->WriteAsset("Application/Scripts/second.lua", "-- second.lua\nsecondRan = true\n");
    m_game->WriteAsset("Application/Application.xml",
        "<APPLICATION>\n<SCRIPTS>\n<SCRIPT nmae=\"second.lua\"/>\n<SCRIPT name=\"first.lua\" tpe=\"lua\"/>\n<SCRIPT/>\n"
        "</SCRIPTS>\n<SCRIPTZ>\n<SCRIPT name=\"second.lua\"/>\n</SCRIPTZ>\n</APPLICATION>\n");
    testing::internal::CaptureStderr();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(apptest::LuaValue("firstRan"), "true");
    EXPECT_EQ(apptest::LuaValue("secondRan"), "nil");
    EXPECT_EQ(printed,
        (std::vector<std::string>{
            "Application/Application.xml:3: <SCRIPT> without name, only nmae=\"second.lua\" (skipped)",
            "Application/Application.xml:4: unknown attribute tpe of <SCRIPT> \"first.lua\" (ignored)",
            "Application/Application.xml:5: <SCRIPT> without name (skipped)",
            "Application/Application.xml:7: unknown section <SCRIPTZ> in <APPLICATION> (skipped)"}));
}

// Without the locale table or the text styles every ID and every style
// names nothing: the missing file is told once, with the first asked for,
// wherever they are asked for (a control's file, a script, the credits).
TEST_F(AuthorMistakesTest, AMissingLocaleTableOrTextStylesFileIsToldOnce)
{
    m_app.reset();
    apptest::ForgetWindowClass();
    m_game->WriteAsset("textures.xml", "<TEXTURES/>\n");
    std::filesystem::remove(m_game->ProgramFolder() / "Assets" / "Locale" / "localeTable.xml");
    std::filesystem::remove(m_game->ProgramFolder() / "Assets" / "Text" / "TextStyles.xml");
    m_game->WriteAsset("Locale/credits.xml", LocaleTable(Row("heading", "The Game") + Row("name", "Ann")));
    testing::internal::CaptureStderr();
    m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
    EXPECT_TRUE(g_pGUIMan->LoadGUIPack("text"));
    EXPECT_TRUE(g_pGUIMan->LoadGUIPack("label"));
    EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("label.lua",
        "-- label.lua\nlocal lab = gui.getIDByPath(\"label/lab\")\ntextControl.setTextID(lab, \"nothing\")\n"
        "gui.setHintTextID(lab, \"hint\")\ntextControl.applyStyle(lab, \"title\")\n"
        "textControl.applyStyle(lab, \"plain\")\nutility.getStringByID(\"one\")\n"
        "utility.getStringByID(\"two\")\n")}));
    const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(printed,
        (std::vector<std::string>{
            "Text/TextStyles.xml: file not found, so no text style is there (\"heading\" of Locale/credits.xml the first "
            "asked for) (no style applied)",
            "Locale/localeTable.xml: file not found, so no text ID names a string (\"titel\" the first asked for) "
            "(every text ID left unused)"}));
}

namespace earlier {

// The three ways of telling why a folder did not load, as each stood on its
// own: the reference for the test below. Each gives the line it printed,
// "" for none.
std::string PackLine(CSource* assets, const std::string& named, const std::string& under, const std::string& name)
{
    const std::string folder = under + "/" + name;
    if (assets == nullptr || assets->DirectoryExists(folder))
        return named + " does not load (skipped)";
    const std::string refusal = CFileSystemSource::NameRefusal(name, under + "/");
    return named + " " + (refusal.empty() ? "has no folder " + folder : refusal) + " (skipped)";
}

std::string LevelLine(CSource* assets, const std::string& place, const std::string& name)
{
    if (assets == nullptr)
        return std::string();
    const std::string folder = "Levels/" + name;
    const std::string refusal = CFileSystemSource::NameRefusal(name, "Levels/");
    std::string why;
    if (name.empty())
        why = "names no level";
    else if (!refusal.empty())
        why = refusal;
    else if (!assets->DirectoryExists(folder))
        why = "has no folder " + folder;
    else if (!assets->FileExists(folder + "/level.xml"))
        why = "has no file " + folder + "/level.xml";
    else
        why = "does not load from " + folder + "/level.xml";
    return place + ": level \"" + name + "\" given to level.load " + why + " (nothing loaded)";
}

std::string PathHint(CSource* assets, const std::string& place, const std::string& call, const std::string& under,
    const std::string& name)
{
    const size_t last = name.find_last_of("/\\");
    if (last == std::string::npos || last + 1 == name.size() || assets == nullptr
        || assets->DirectoryExists(under + "/" + name))
        return std::string();
    return place + ": " + call + " \"" + name + "\" names no folder " + under + "/" + name
        + ": a pack is named by its folder's name, as \"" + name.substr(last + 1) + "\" (not loaded)";
}

} // namespace earlier

// Why a folder did not load is one rule for a level's entries, level.load
// and the pack libraries: over many seeded random names each tells what it
// told before. The one change: a name that the file store refuses on its
// own, but whose joined path finds the level's folder (a leading "/"), is
// told by what the loader met there.
TEST_F(AuthorMistakesTest, WhyAFolderDidNotLoadIsToldAsBefore)
{
    m_game->WriteAsset("Levels/empty/notes.txt", "no level here\n");
    m_game->WriteAsset("GUI/deep/menu/notes.txt", "no pack here\n");
    m_game->WriteAsset("Locations/deep/notes.txt", "no location here\n");
    const char* const parts[] = {"empty", "harbor", "deep", "menu", "good", "label", "Levels", "GUI", "Locations", "..",
        ".", "", "C:", "a:b"};
    const char* const joins[] = {"/", "/", "\\"};
    const char* const starts[] = {"", "", "", "/", "\\"};
    std::mt19937 random(73);
    const auto pick = [&random](const auto& list) {
        return std::string(list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]);
    };
    std::uniform_int_distribution<int> partCount(0, 3);
    CSource* assets = g_pStore->GetAssetsSource();
    int changed = 0;
    for (int round = 0; round < 600; ++round) {
        std::string name = pick(starts);
        for (int n = partCount(random); n > 0; --n)
            name += (n > 1 ? pick(parts) + pick(joins) : pick(parts));
        SCOPED_TRACE("name \"" + name + "\"");

        for (const char* under : {"Locations", "GUI"}) {
            testing::internal::CaptureStderr();
            CPack::ReportNotLoaded(nullptr, "pack", under, name);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), earlier::PackLine(assets, "pack", under, name) + "\n");
        }

        // The level's line is the last: a level.xml that does not parse is
        // told before it.
        std::string expected = earlier::LevelLine(assets, "calls.lua:2", name);
        const bool refusedButThere = !name.empty() && !CFileSystemSource::NameRefusal(name, "Levels/").empty()
            && assets->DirectoryExists("Levels/" + name);
        if (refusedButThere) {
            ++changed;
            expected = "calls.lua:2: level \"" + name + "\" given to level.load has no file Levels/" + name
                + "/level.xml (nothing loaded)";
        }
        const std::string quoted = "[==[" + name + "]==]";
        testing::internal::CaptureStderr();
        EXPECT_TRUE(g_pLuaMan->RunScriptFiles({CScriptFile("calls.lua",
            "-- calls.lua\nlevel.load(" + quoted + ")\npcall(guiPack.load, " + quoted + ")\npcall(location.load, "
                + quoted + ")\n")}));
        const std::vector<std::string> printed = Lines(testing::internal::GetCapturedStderr());
        std::vector<std::string> levelLines, hints;
        for (const std::string& line : printed) {
            if (line.starts_with("calls.lua:2: "))
                levelLines.push_back(line);
            if (line.find(": a pack is named by its folder's name") != std::string::npos)
                hints.push_back(line);
        }
        EXPECT_EQ(levelLines, std::vector<std::string>{expected});
        std::vector<std::string> expectedHints;
        for (const std::string& hint : {earlier::PathHint(assets, "calls.lua:3", "guiPack.load", "GUI", name),
                 earlier::PathHint(assets, "calls.lua:4", "location.load", "Locations", name)})
            if (!hint.empty())
                expectedHints.push_back(hint);
        EXPECT_EQ(hints, expectedHints);
    }
    // The corner came up, and not everywhere.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 100);
}
