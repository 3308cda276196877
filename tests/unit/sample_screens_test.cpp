// Every screen of the sample game in each of its languages: each text that
// shows fits the control that shows it (no line wider than the control, no
// more lines than its height holds) and has a glyph for every character.
// The screens are filled as a player can make them at their longest: a
// twenty-character name of wide letters, every slot saved with its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/Utils.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CPack.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIMan.h"
#include "gui/CGUITextControl.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"
#include "render/CFont.h"
#include "render/CTextMan.h"
#include "scene/CGameObject.h"
#include "support/AppTestUtil.h"

extern "C" {
#include <lua.h>
}

namespace fs = std::filesystem;

namespace {

const fs::path kSampleAssets = fs::path(ENGINE_SOURCE_DIR) / "samples/Assets";

// The longest name the name field takes, of the font's widest letter.
const std::string kLongName(20, 'W');

// Each screen as the scripts open it, at its fullest.
struct Screen {
    const char* name;
    const char* script;
};

const Screen kScreens[] = {
    {"menu", "guiPack.load('menu')"},
    {"quit", "guiPack.load('menu'); menu.askQuit()"},
    {"newgame", "guiPack.load('newgame')"},
    // A taken name: the question with the name in it.
    {"newgame taken",
        "makePlayer(longName); guiPack.load('newgame');"
        "textControl.setText(screens.control('newgame', 'name'), longName); newGame.start()"},
    {"saves none", "screens.openSaves('load')"},
    {"saves save empty", "screens.openSaves('save')"},
    {"saves load", "saveAll(); screens.openSaves('load')"},
    {"saves save", "saveAll(); screens.openSaves('save')"},
    // Saves of another version, one of them picked.
    {"saves other version",
        "saveAll(wholeSave('x', 'loading')); screens.openSaves('load'); continueScreen.tellLoadFailed('load_other_version')"},
    // Saves whose folder the scripts do not find (no time shows), one of
    // them picked and not there.
    {"saves unreadable",
        "saveAll(); local found = saveFiles.programFolder; saveFiles.programFolder = function() end;"
        "saveFiles.forget(); screens.openSaves('load'); continueScreen.tellLoadFailed('load_unreadable');"
        "assert(textControl.getText(screens.control('continue', 'time1')) == '');"
        "saveFiles.programFolder = found; saveFiles.forget()"},
    {"options", "makePlayer(longName); profile.setCurrent(longName); guiPack.load('options')"},
    {"credits", "guiPack.load('credits')"},
    {"ingame", "guiPack.load('ingame')"},
    {"notice", "screens.notice('game_saved', 2)"},
    {"notice settings", "screens.notice('settings_failed', 2)"},
    {"notice loaded", "screens.notice('game_loaded', 2)"},
    {"notice other version", "screens.notice('load_other_version', 2)"},
    {"notice unreadable", "screens.notice('load_unreadable', 2)"},
    {"notice player not kept", "screens.notice('player_not_kept', 2)"},
    // The menus that show a notice themselves, in a label of their own.
    {"menu notice", "guiPack.load('menu'); screens.notice('settings_failed', 2)"},
    // No player, their folder not writable: the menu says so.
    {"menu no progress", "guiPack.load('menu'); screens.notice('progress_not_kept', 2)"},
    {"ingame notice", "guiPack.load('ingame'); screens.notice('settings_failed', 2)"},
    {"welldone notice", "guiPack.load('welldone'); screens.notice('game_loaded', 2)"},
    // A player that could not be made: the message below the field.
    {"newgame not made",
        "guiPack.load('newgame'); local told = screens.control('newgame', 'taken');"
        "textControl.setTextID(told, 'newgame_not_made'); gui.setVisible(told, true)"},
    // "Continue as this player" whose autosave is of another version.
    {"newgame other version",
        "guiPack.load('newgame'); local told = screens.control('newgame', 'taken');"
        "textControl.setTextID(told, 'load_other_version'); gui.setVisible(told, true)"},
    {"newgame unreadable",
        "guiPack.load('newgame'); local told = screens.control('newgame', 'taken');"
        "textControl.setTextID(told, 'load_unreadable'); gui.setVisible(told, true)"},
    {"welldone", "guiPack.load('welldone')"},
    {"loading", "guiPack.load('loading')"},
};

// Helpers of the screens' scripts: saveAll writes a save file for the
// autosave and each slot of the current player (of this version, holding a
// time of the widest digits, unless other bytes are given); wholeSave
// gives the bytes of a save holding that script state; closeAll closes
// every screen; makePlayer makes a profile unless it exists.
const char kHelpers[] = R"(
function closeAll()
    for _, name in ipairs({"menu", "quit", "newgame", "continue", "options", "credits", "ingame", "notice",
                           "welldone", "loading", "harbour_panel"}) do
        screens.close(name)
    end
end
function makePlayer(name)
    if not profile.exists(name) then
        profile.create(name)
    end
end
function wholeSave(state, screen)
    local length = #state
    local bytes = {}
    for _ = 1, 4 do
        table.insert(bytes, string.char(length % 256))
        length = math.floor(length / 256)
    end
    screen = screen or saveVersion.LOADER_SCREEN .. saveVersion.CURRENT
    return string.char(#screen, 0, 0, 0) .. screen .. string.rep("\0", 16) .. table.concat(bytes) .. state
end
function saveAll(bytes)
    local folder = saveFiles.folder()
    for _, name in ipairs({"autosave", "slot1", "slot2", "slot3"}) do
        local save = io.open(folder .. name .. ".sav", "w")
        save:write(bytes or wholeSave(saveVersion.stamp .. saveTimes.MARK .. "2088-08-28 08:08"))
        save:close()
    end
end
longName = ")";

bool ShowsOnScreen(const CGameObject* object)
{
    for (; object != nullptr; object = object->GetParent()) {
        if (!object->IsVisible())
            return false;
    }
    return true;
}

// What does not fit in a text control, empty when all fits.
std::string Misfit(CGUITextControl& control, float covered)
{
    const WString& text = control.GetShownText();
    CFont* font = control.GetFont();
    if (text.empty())
        return "";
    if (font == nullptr)
        return "no font";
    for (char16_t unit : text) {
        if (unit != u'\n' && !font->GetGlyph(unit).present)
            return "no glyph for U+" + std::to_string(static_cast<unsigned>(unit));
    }
    const RectF& rect = control.GetLocalRect();
    TextBox box;
    box.width = rect.right - rect.left - covered;
    box.height = rect.bottom - rect.top;
    font->Layout(text, box, control.GetWrapProperty().Get());
    std::ostringstream misfit;
    const auto& lines = font->GetLines();
    for (const CFont::Line& line : lines) {
        // Snapping to pixels may take up to a pixel off the box.
        if (static_cast<float>(line.width) > box.width - 1.0f)
            misfit << "a line " << line.width << " wide in " << box.width << "; ";
    }
    // A single line may stand a little over a low control (a line's height
    // holds the font's spacing too); more lines must fit in whole.
    const i32 lineHeight = std::max(font->GetLineHeight(), 1);
    const size_t room = std::max<size_t>(1, static_cast<size_t>(box.height) / static_cast<size_t>(lineHeight));
    if (lines.size() > room)
        misfit << lines.size() << " lines in room for " << room << "; ";
    return misfit.str();
}

// A list's rows lie under its scroll bar at the right (covered).
void CheckTexts(CGameObject* object, const std::string& where, std::vector<std::string>& misfits, float covered = 0.0f)
{
    auto* control = dynamic_cast<CGUITextControl*>(object);
    if (control != nullptr && ShowsOnScreen(object)) {
        const std::string misfit = Misfit(*control, covered);
        if (!misfit.empty())
            misfits.push_back(where + "/" + object->GetName() + " \""
                + WStringToString(control->GetShownText(), CP_UTF8) + "\": " + misfit);
    }
    for (CGameObject* child : object->GetChildren())
        CheckTexts(child, where + "/" + object->GetName(), misfits);
    // A list's rows hang below an inner part of their own.
    if (auto* list = dynamic_cast<CGUIListBox*>(object)) {
        for (CGUILabel* item : list->GetItems())
            CheckTexts(item, where + "/" + object->GetName(), misfits, list->GetScrollWidthProperty().Get());
    }
}

class SampleScreensTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("sample_screens_test",
            "personal_folder_name=\"QuorvaneSample\" language=\"" + GetParam() + "\"", "fullscreen=\"0\"");
        fs::copy(kSampleAssets, m_game->ProgramFolder() / "Assets",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove_all(m_game->ProgramFolder() / "Assets/Logos");
        // An argument keeps the configured start (the menu) from loading.
        m_app = std::make_unique<CApplication>(std::vector<std::string>{"q"});
        // The scripts find config.xml beside the program among the files
        // the process maps, where the simulated program is not.
        ASSERT_TRUE(g_pLuaMan->ExecuteString("saveFiles.programFolder = function() return '"
            + m_game->ProgramFolder().generic_string() + "/' end; saveFiles.forget(); saveFiles.confirmCurrent()"));
        m_app->Tick();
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

TEST_P(SampleScreensTest, EveryTextFitsItsControl)
{
    ASSERT_TRUE(g_pLuaMan->ExecuteString(kHelpers + kLongName + "\""));
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        // Each screen on its own, as the first start shows it.
        ASSERT_TRUE(
            g_pLuaMan->ExecuteString("closeAll(); profile.setCurrent(utility.getStringByID('default_player'))"));
        ASSERT_TRUE(g_pLuaMan->ExecuteString(screen.script));
        m_app->Tick();
        std::vector<std::string> misfits;
        for (CPack* pack : g_pGUIMan->GetPacks())
            CheckTexts(pack->GetRoot(), pack->GetName(), misfits);
        EXPECT_FALSE(g_pGUIMan->GetPacks().empty());
        for (const std::string& misfit : misfits)
            ADD_FAILURE() << screen.name << " in " << GetParam() << ": " << misfit;
        for (const auto& box : sim::MessageBoxes())
            ADD_FAILURE() << screen.name << ": " << box.caption << ": " << box.text;
        sim::ClearMessageBoxes();
    }
}

// The harbour's idle hint says where the first object still to find lies:
// each of its texts (one for each object) shows in full in its label, and
// each object has its name for the item panel.
TEST_P(SampleScreensTest, EveryIdleHintFitsItsLabel)
{
    ASSERT_TRUE(g_pLevelMan->LoadLevelFile("Levels/harbour", ""));
    m_app->Tick();
    CPack* level = g_pLevelMan->GetCurrentPack();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(g_pLuaMan->ExecuteString("hints = #harbour.TO_FIND"));
    lua_State* L = g_pLuaMan->GetState();
    lua_getglobal(L, "hints");
    const int hints = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    // A list that no longer reads would check nothing below.
    EXPECT_GT(hints, 0);
    for (int i = 1; i <= hints; ++i) {
        const std::string index = std::to_string(i);
        SCOPED_TRACE("object " + index);
        ASSERT_TRUE(g_pLuaMan->ExecuteString("local hint = object.getIDByPath('harbour/hud/hint');"
                                             "text.setTextID(hint, 'hint_idle_' .. harbour.TO_FIND["
            + index
            + "]);"
              "object.setVisible(hint, true);"
              "assert(utility.getStringByID(text.getTextID(hint)) ~= '', text.getTextID(hint));"
              "assert(utility.getStringByID('hint_' .. harbour.TO_FIND["
            + index + "]) ~= '', 'no name in the panel')"));
        m_app->Tick();
        std::vector<std::string> misfits;
        CheckTexts(level->GetRoot(), "level", misfits);
        for (const std::string& misfit : misfits)
            ADD_FAILURE() << "hint " << index << " in " << GetParam() << ": " << misfit;
    }
    for (const auto& box : sim::MessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

// The player made on the first start and the credits are in the game's
// language: the credits open with the subtitle the menu shows.
TEST_P(SampleScreensTest, TheFirstPlayerAndTheCreditsAreInTheGamesLanguage)
{
    const std::string firstPlayer = GetParam() == "de" ? "Spieler" : "Player";
    EXPECT_TRUE(
        g_pLuaMan->ExecuteString("assert(profile.getCurrent() == '" + firstPlayer + "', profile.getCurrent())"));
    ASSERT_FALSE(g_pTextMan->GetCredits().empty());
    EXPECT_EQ(g_pTextMan->GetCredits()[0].text, g_pTextMan->FindText("menu_subtitle"));
    for (const auto& box : sim::MessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleScreensTest, testing::Values("en", "de"),
    [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
