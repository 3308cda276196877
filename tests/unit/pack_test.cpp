// Location and GUI packs: loading from their folders, the handlers they run,
// their record in a saved game and the listener that hears them go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CMemoryStream.h"
#include "game/CGUIPack.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/IPackListener.h"
#include "platform/win32/Simulation.h"
#include "scene/CGameObject.h"
#include "scene/CLocation.h"
#include "support/AppTestUtil.h"

using apptest::BoxTexts;
using apptest::LuaValue;

namespace {

// The test below expects two scripts from this list, one.lua and missing.lua, so the S with an
// empty name is skipped while the OTHER element is taken by its name. Each handler appends one
// letter to the Lua global log, except on_enter, which raises an error. The second LOCATION is
// never loaded.
const char* const kHallXml =
    "<PACK><LOCATION name=\"hall\" on_init=\"log = log .. 'I'\" on_load=\"log = log .. 'L'\" "
    "on_setcurrent=\"log = log .. 'C'\" on_enter=\"error('enter')\">"
    "<LAYER name=\"floor\"><SPRITE name=\"chair\" position=\"10;20\" size=\"4;4\"/></LAYER></LOCATION>"
    "<SCRIPTS><S name=\"one.lua\"/><S name=\"\"/><OTHER name=\"missing.lua\"/></SCRIPTS>"
    "<LOCATION name=\"second\"/></PACK>";

// Each test starts from a reset simulation and a new game folder with every asset written, and
// only then builds the application. The log is reset and the message boxes are cleared, so boxes
// raised during startup are not counted.
class PackTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("pack_test", "", "fullscreen=\"0\"");
        m_game->WriteAsset("Locations/hall/location.xml", kHallXml);
        // The explicit length of 21 keeps the NUL and the four bytes after it. The loading test
        // expects the script text to stop at the NUL.
        m_game->WriteAsset("Locations/hall/Scripts/one.lua", std::string("log = log .. 'S'\0junk", 21));
        m_game->WriteAsset("Locations/bare/location.xml",
            "<PACK><LOCATION name=\"bare\"/><SCRIPTS><S name=\"a.lua\"/></SCRIPTS></PACK>");
        // The LOCATION element is never closed, so this file does not parse.
        m_game->WriteAsset("Locations/broken/location.xml", "<PACK><LOCATION name=\"x\"></PACK>");
        // This file parses but has no LOCATION. It is the one failing case below that clears the
        // pack's old state.
        m_game->WriteAsset("Locations/nolocation/location.xml", "<PACK><SCRIPTS/></PACK>");
        m_game->WriteAsset("Locations/empty/readme.txt", "no location file");
        // The first element inside GUI is a BUTTON, not a DESKTOP, so this GUI pack is refused.
        m_game->WriteAsset("GUI/menu/gui.xml", "<PACK><GUI><BUTTON name=\"b\"/><DESKTOP name=\"menu\"/></GUI></PACK>");
        // g_pLuaMan is used on the next line, so it has to be built after the application.
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        g_pLuaMan->ExecuteString("log = ''");
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        // The application goes before the game folder it was started on.
        m_app.reset();
        m_game.reset();
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
};

// Records, for each call, whether the pack still had its root. The listener test expects one entry
// per pack, each true.
struct CountingListener : IPackListener {
    std::vector<bool> hadRoot;
    void OnPackDeInit(CPack* pack) override { hadRoot.push_back(pack->GetRoot() != nullptr); }
};

} // namespace

TEST_F(PackTest, LocationPackLoadsItsFirstLocationAndScripts)
{
    CLocationPack pack;
    ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
    ASSERT_NE(pack.GetLocation(), nullptr);
    EXPECT_EQ(pack.GetName(), "hall");
    EXPECT_NE(pack.GetRoot()->FindObjectByPath("floor/chair"), nullptr);
    ASSERT_EQ(pack.GetScripts().size(), 2u);
    EXPECT_EQ(pack.GetScripts()[0].GetText(), "log = log .. 'S'");
    // The second script has no file in Scripts, so it keeps its name with an empty text.
    EXPECT_EQ(pack.GetScripts()[1].GetFileName(), "missing.lua");
    EXPECT_EQ(pack.GetScripts()[1].GetText(), "");

    // Without a Scripts folder the listed scripts keep empty texts and run.
    CLocationPack bare;
    ASSERT_TRUE(bare.LoadLocationPackXml("Locations/bare"));
    ASSERT_EQ(bare.GetScripts().size(), 1u);
    EXPECT_EQ(bare.GetScripts()[0].GetText(), "");
    EXPECT_TRUE(bare.OnInit());
}

TEST_F(PackTest, FailedLoadsLeaveThePackUnchangedUntilTheFileParses)
{
    struct Case {
        const char* folder;
        bool keepsOldRoot;
    };
    const Case cases[] = {
        {"Locations/none", true},
        {"Locations/empty", true},
        {"Locations/broken", true},
        {"Locations/nolocation", false},
    };
    // Each case first loads the good hall pack, so it is clear whether the failing load kept or
    // cleared it. The three folders that never parse keep "hall" and its scripts. The folder that
    // parses without a location clears both, even though the load returns false.
    for (const Case& c : cases) {
        CLocationPack pack;
        ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
        EXPECT_FALSE(pack.LoadLocationPackXml(c.folder)) << c.folder;
        EXPECT_EQ(pack.GetName(), c.keepsOldRoot ? "hall" : "") << c.folder;
        EXPECT_EQ(pack.GetScripts().empty(), !c.keepsOldRoot) << c.folder;
    }
    // None of the failed loads raises a message box.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PackTest, GUIPackNeedsADesktopAsFirstElement)
{
    CGUIPack pack;
    EXPECT_FALSE(pack.LoadGUIPackXml("GUI/menu"));
    EXPECT_EQ(pack.GetRoot(), nullptr);
    EXPECT_FALSE(pack.RunOnEnter());
}

TEST_F(PackTest, HandlersRunAsTheyStand)
{
    CLocationPack pack;
    ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
    EXPECT_TRUE(pack.OnInit());
    EXPECT_TRUE(pack.OnLoad());
    EXPECT_TRUE(pack.RunOnSetCurrent());
    // OnInit runs the pack scripts before on_init, which gives "SI". OnLoad adds "L" and
    // RunOnSetCurrent adds "C".
    EXPECT_EQ(LuaValue("log"), "SILC");
    // A non-empty key handler consumes the key even when it fails; an
    // empty one lets it go on.
    EXPECT_TRUE(pack.RunOnEnter());
    EXPECT_EQ(BoxTexts().size(), 1u);
    // hall has no on_escape handler, so the key is not consumed.
    EXPECT_FALSE(pack.RunOnEscape());

    // A failing script stops OnInit before on_init.
    g_pLuaMan->ExecuteString("log = ''");
    m_game->WriteAsset("Locations/hall/Scripts/one.lua", "error('bad')");
    ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
    sim::ClearMessageBoxes();
    // The script error ends OnInit before on_init, so log stays empty and the error box names the
    // script file.
    EXPECT_FALSE(pack.OnInit());
    EXPECT_EQ(LuaValue("log"), "");
    EXPECT_EQ(BoxTexts().back(), "Error in one.lua file");
}

TEST_F(PackTest, RecordRoundTripKeepsIdRootAndNoScripts)
{
    CLocationPack pack;
    ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
    pack.SetId(7);
    pack.GetRoot()->FindObjectByPath("floor/chair")->SetPosition(Vector2(3.0f, 4.0f));
    CMemoryStream stream(nullptr, 0, 256);
    ASSERT_TRUE(pack.Serialize(&stream));

    CLocationPack copy;
    // Rewinds the stream so the copy reads the record from its start.
    stream.Seek(0, 0);
    ASSERT_TRUE(copy.Deserialize(&stream));
    EXPECT_EQ(copy.GetId(), 7);
    EXPECT_EQ(copy.GetName(), "hall");
    EXPECT_EQ(copy.GetRoot()->FindObjectByPath("floor/chair")->GetPosition().x, 3.0f);
    EXPECT_TRUE(copy.GetScripts().empty());
    // The copy read the whole record and left no bytes behind.
    EXPECT_EQ(stream.GetRemaining(), 0u);

    // Written again, the copy gives the same bytes.
    CMemoryStream again(nullptr, 0, 256);
    ASSERT_TRUE(copy.Serialize(&again));
    ASSERT_EQ(again.GetSize(), stream.GetSize());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetBuffer()), again.GetSize()),
        std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize()));
}

TEST_F(PackTest, RecordWithoutRootIsFiveBytes)
{
    CLocationPack empty;
    empty.SetId(3);
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(empty.Serialize(&stream));
    // The record is the four-byte id followed by a one-byte has-root flag. The next two checks
    // read the id's first byte and a zero flag for no root.
    ASSERT_EQ(stream.GetSize(), 5u);
    EXPECT_EQ(stream.GetBuffer()[0], 3);
    EXPECT_EQ(stream.GetBuffer()[4], 0);

    CLocationPack copy;
    ASSERT_TRUE(copy.LoadLocationPackXml("Locations/hall"));
    stream.Seek(0, 0);
    // The copy already held the hall root; reading a root-less record leaves it with no root.
    EXPECT_TRUE(copy.Deserialize(&stream));
    EXPECT_EQ(copy.GetRoot(), nullptr);
    EXPECT_EQ(copy.GetId(), 3);
}

TEST_F(PackTest, RecordWithARootOfAnotherKindFails)
{
    // ID, has-root, then a type id: a sprite, a desktop, an unknown kind,
    // and a location whose record is missing.
    const u32 typeIds[] = {4, 22, 99, 2};
    for (u32 typeId : typeIds) {
        CMemoryStream stream(nullptr, 0, 64);
        stream.WriteValue(i32(1));
        // The has-root byte here is 2, while the GUI case below writes 1.
        stream.WriteValue(u8(2));
        stream.WriteValue(typeId);
        stream.Seek(0, 0);
        CLocationPack pack;
        // Whatever the type id is, the load fails and leaves no partial root behind.
        EXPECT_FALSE(pack.Load(&stream)) << typeId;
        EXPECT_EQ(pack.GetRoot(), nullptr) << typeId;
    }
    // A GUI pack is given the location type id, which it refuses as well.
    CMemoryStream stream(nullptr, 0, 64);
    stream.WriteValue(i32(1));
    stream.WriteValue(u8(1));
    stream.WriteValue(u32(2));
    stream.Seek(0, 0);
    CGUIPack gui;
    EXPECT_FALSE(gui.Load(&stream));
}

TEST_F(PackTest, ListenerHearsOnceBeforeTheRootGoes)
{
    CountingListener listener;
    {
        CLocationPack pack;
        ASSERT_TRUE(pack.LoadLocationPackXml("Locations/hall"));
        pack.SetListener(&listener);
        pack.DeInit();
        // The second DeInit does not call the listener again.
        pack.DeInit();
    }
    {
        auto pack = std::make_unique<CLocationPack>();
        ASSERT_TRUE(pack->LoadLocationPackXml("Locations/hall"));
        pack->SetListener(&listener);
        // Destroying a pack that was never de-initialised also calls the listener once, while its
        // root still exists.
        pack.reset();
    }
    // There is one true entry for each pack, so the repeated DeInit added nothing.
    EXPECT_EQ(listener.hadRoot, (std::vector<bool>{true, true}));
    EXPECT_TRUE(BoxTexts().empty());
}
