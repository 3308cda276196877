-- Return on each screen over the sample game's harbour, pressed as the
-- player presses it. In the level it loads the player's autosave (the
-- location's on_enter); the notice is no screen to answer, and the key goes
-- through it to the level. Every other screen over the level keeps the key
-- from it with an on_enter of its own, and the screens that answer Return
-- do: the options close, "Well done" goes to the main menu, the quit
-- question quits.
-- (The notes of save times go to the test's personal folder.)
-- config.xml lies beside the simulated program, not among the files mapped
-- (a load takes `test` away, so the function keeps the folder itself).
local programFolder = test.programFolder
saveFiles.programFolder = function() return programFolder end
profile.create("Ann")
profile.setCurrent("Ann")
-- The engine's check of the start, by which the scripts find the saves.
saveFiles.forget()
saveFiles.confirmCurrent()
advanceSaving(0)

local function harbourLoaded()
    return object.getIDByPath("harbour/hud/hint") ~= screens.NO_ID
end

-- The loads asked for and the quits, noted instead of carried out.
local loads, quits = 0, 0
local loadState, quit = game.loadState, screens.quit
game.loadState = function()
    loads = loads + 1
end
screens.quit = function()
    quits = quits + 1
end

-- Each case opens its screens over the running level. The last two leave
-- the level for the main menu.
local cases = {
    {"the level", open = function() end, loads = 1},
    {"a notice", open = function() screens.notice("game_saved", 2) end, loads = 1},
    {"the in-game menu", open = function() harbour.menu() end, open_after = {"ingame"}},
    {"the options", open = function() harbour.menu() inGame.options() end,
        open_after = {"ingame"}, closed_after = {"options"}},
    {"the list of saves", open = function() harbour.menu() inGame.load() end, open_after = {"ingame", "continue"}},
    {"the list of slots", open = function() harbour.menu() inGame.save() end, open_after = {"ingame", "continue"}},
    {"the quit question", open = function() guiPack.load("menu") menu.askQuit() end, quits = 1},
    -- Return in the frame that opens the main menu, the level still there
    -- on its way out.
    {"the main menu", open = function() inGame.mainMenu() end, at_once = true, open_after = {"menu"}},
    {"Well done", open = function() game.setPaused(true) guiPack.load("welldone") end,
        open_after = {"menu"}, closed_after = {"welldone"}},
}
for _, case in ipairs(cases) do
    local name = case[1]
    if not harbourLoaded() then
        level.load("harbour")
        advanceSaving(0)
    end
    if not game.isSaveExists("autosave") then
        saveRequest.save("autosave", false)
        advanceSaving(0)
    end
    loads, quits = 0, 0
    case.open()
    if not case.at_once then
        test.advance(0)
    end
    test.key(13)
    assert(loads == (case.loads or 0), name .. ": " .. loads .. " loads")
    assert(quits == (case.quits or 0), name .. ": " .. quits .. " quits")
    for _, screen in ipairs(case.open_after or {}) do
        assert(screens.isOpen(screen), name .. ": " .. screen .. " closed")
    end
    for _, screen in ipairs(case.closed_after or {}) do
        assert(not screens.isOpen(screen), name .. ": " .. screen .. " still open")
    end
    for _, screen in ipairs({"quit", "continue", "options", "ingame", "welldone", "menu", "notice"}) do
        screens.close(screen)
    end
    game.setPaused(false)
    test.advance(0)
end
game.loadState, screens.quit = loadState, quit
