// The sample game as a whole on the simulated platform: its harbour level
// loads behind the loader screen, whose bar fills step by step; and every
// file of it reads without a mistake told on standard error.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "gui/CGUIMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CFontMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CRenderer.h"
#include "render/CSoundDataMan.h"
#include "render/CTextureMan.h"
#include "support/AppTestUtil.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSampleAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples/Assets";

// The loader screen's bar fill: its progress material's colour.
constexpr D3DCOLOR kBarFill = 0xFFC8963C;
constexpr float kBarWidth = 500.0f;

class SampleGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("sample_game_test", "personal_folder_name=\"Sample\"",
            "fullscreen=\"0\"");
        fs::copy(kSampleAssets, m_game->ProgramFolder() / "Assets",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The logos would wait for a clock that only the test moves.
        fs::remove_all(m_game->ProgramFolder() / "Assets/Logos");
        // An argument keeps the configured start (the menu) from loading.
        testing::internal::CaptureStderr();
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        m_startErrors = testing::internal::GetCapturedStderr();
        sim::ClearMessageBoxes();
    }

    void TearDown() override
    {
        m_app.reset();
        m_game.reset();
    }

    // The width of the bar's fill in each frame presented since the log was
    // cleared (0 when a frame drew no fill).
    static std::vector<float> FillWidths(const D3D9Recorder& recorder)
    {
        std::vector<float> widths;
        float left = 0.0f;
        float right = 0.0f;
        bool seen = false;
        for (const D3D9RecordedCall& call : recorder.Calls()) {
            if (call.call == D3D9Call::Present) {
                widths.push_back(seen ? right - left : 0.0f);
                seen = false;
                continue;
            }
            if (call.draw == static_cast<std::size_t>(-1))
                continue;
            for (const D3D9RecordedVertex& vertex : recorder.Draws()[call.draw].vertices) {
                if (vertex.diffuse != kBarFill)
                    continue;
                left = seen ? std::min(left, vertex.x) : vertex.x;
                right = seen ? std::max(right, vertex.x) : vertex.x;
                seen = true;
            }
        }
        return widths;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CApplication> m_app;
    std::string m_startErrors; // standard error while the application started
};

} // namespace

TEST_F(SampleGameTest, TheHarbourLoadsBehindALoaderScreenWhoseBarFillsStepByStep)
{
    D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    ASSERT_NE(recorder, nullptr);
    recorder->ClearLog();
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    ASSERT_NE(g_pLevelMan->GetCurrentPack(), nullptr);
    EXPECT_EQ(g_pLevelMan->GetCurrentPack()->GetName(), "harbour");

    // One frame before anything loads, one per step, one when all is done.
    const std::vector<float> widths = FillWidths(*recorder);
    ASSERT_EQ(static_cast<int>(widths.size()), g_pLevelMan->GetLoadingStepCount() + 1);
    ASSERT_GE(widths.size(), 3u);
    EXPECT_NEAR(widths.front(), 0.0f, 0.5f);
    EXPECT_NEAR(widths.back(), kBarWidth, 0.5f);
    for (size_t i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << "frame " << i;
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// The sample as shipped is a game without mistakes: its config.xml, its
// start, its level, every GUI pack and every resource its lists name print
// nothing on standard error.
TEST_F(SampleGameTest, EveryFileReadsWithoutAMistake)
{
    EXPECT_EQ(m_startErrors, "");
    testing::internal::CaptureStderr();
    const CConfigMan config(kSampleAssets.parent_path().string() + "/");
    EXPECT_EQ(config.GetStartGUI(), "menu");
    EXPECT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    for (const auto& folder : fs::directory_iterator(kSampleAssets / "GUI"))
        EXPECT_TRUE(g_pGUIMan->LoadGUIPack(folder.path().filename().string())) << folder.path();
    const struct {
        CResourceMan* manager;
        const char* list;
    } lists[] = {{g_pTextureMan, "textures.xml"}, {g_pFontMan, "fonts.xml"}, {g_pSoundDataMan, "sounds.xml"},
        {g_pMagicParticleSystemMan, "particles.xml"}};
    for (const auto& list : lists) {
        ASSERT_NE(list.manager, nullptr) << list.list;
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kSampleAssets / list.list).string())) << list.list;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry != nullptr;
             entry = entry->NextSiblingElement())
            EXPECT_NE(list.manager->GetResource(entry->Attribute("ID")), nullptr) << entry->Attribute("ID");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(apptest::BoxTexts().empty());
}

// A notice never stands above a menu, where it would take the menu's clicks
// and keys: an open menu that shows notices itself (the main menu, the
// in-game menu, "Well done") shows it in its own label and stays the top
// screen; only without one does the notice screen open, over the level.
// Clearing the notice hides the label and closes the screen, and a later
// notice over the level, once the menus are closed, shows in the notice
// screen's own label, with no menu open to show one.
TEST_F(SampleGameTest, ANoticeShowsInTheOpenMenuElseAsAScreenOfItsOwn)
{
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    m_app->Tick();
    const std::string hosts[] = {"menu", "ingame", "welldone", ""};
    for (const std::string& host : hosts) {
        SCOPED_TRACE("host " + host);
        const std::string label = host.empty() ? "screens.control('notice', 'text')"
                                               : "screens.control('" + host + "', 'notice')";
        ASSERT_TRUE(g_pLuaMan->ExecuteString(
            "screens.clearNotice(); for _, name in ipairs({'menu', 'ingame', 'welldone'}) do screens.close(name) end"));
        if (!host.empty()) {
            ASSERT_TRUE(g_pGUIMan->LoadGUIPack(host));
        }
        ASSERT_TRUE(g_pLuaMan->ExecuteString("screens.notice('settings_failed', 4)"));
        m_app->Tick();
        ASSERT_FALSE(g_pGUIMan->GetVisiblePacks().empty());
        EXPECT_EQ(g_pGUIMan->GetVisiblePacks().back()->GetName(), host.empty() ? "notice" : host);
        if (!host.empty())
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not screens.isOpen('notice'))"));
        else
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(screens.noticeHost() == nil)"));
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(gui.getVisible(" + label + "))"));
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(textControl.getTextID(" + label + ") == 'settings_failed')"));
        ASSERT_TRUE(g_pLuaMan->ExecuteString("screens.clearNotice()"));
        m_app->Tick();
        EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not screens.isOpen('notice'))"));
        if (!host.empty()) {
            EXPECT_TRUE(g_pLuaMan->ExecuteString("assert(not gui.getVisible(" + label + "))"));
        }
    }
    EXPECT_TRUE(apptest::BoxTexts().empty());
}
