-- The sample game's finished harbour across a saved game: loading a save
-- with everything found shows "Game loaded" over the level for its
-- time, and only then the "Well done" window, under which the game stands
-- still. (Opened at once, the window would show the notice itself, and the
-- notice's time would stand still with the game.)
-- (The notes of save times go to the test's personal folder.)
-- config.xml lies beside the simulated program, not among the files mapped
-- (a load takes `test` away, so the function keeps the folder itself).
local programFolder = test.programFolder
saveFiles.programFolder = function() return programFolder end

-- Frames that may save keep the test's own table aside.
local advance = advanceSaving

-- continueTest, in the autosave with the rest of the state (so defined
-- before it is written), checks the loaded game frame by frame.
function continueTest()
    local function notice()
        return screens.isOpen("notice") and textControl.getTextID(screens.control("notice", "text"))
    end
    assert(notice() == "game_loaded", "the load is told over the level")
    assert(not screens.isOpen("welldone") and not game.isPaused())
    test.advance(0.1)
    test.advance(saveRequest.LOADED_SECONDS - 0.5)
    assert(notice() == "game_loaded", "told for its time")
    assert(not screens.isOpen("welldone"), "the window waits for the notice")
    test.advance(1)
    test.advance(0.1)
    assert(not screens.isOpen("notice"), "the notice went after its time")
    assert(screens.isOpen("welldone") and game.isPaused(), "then the window, the game standing still")
    assert(not gui.getVisible(screens.control("welldone", "notice")), "no notice in the window")
    test.advance(5)
    assert(screens.isOpen("welldone") and game.isPaused())
end
profile.create("Ada")
profile.setCurrent("Ada")
level.load("harbour")
advance(0)
for _, name in ipairs(harbour.TO_FIND) do
    harbour.found(object.getIDByPath("harbour/objects/" .. name))
end
-- The last object is put away and kept in the autosave; the window is
-- still to come.
advance(1)
advance(0)
assert(harbour.left == 0 and harbour.finished and not screens.isOpen("welldone"))
assert(game.isSaveExists("autosave"), "the last find is kept in the autosave")

-- The autosave holds the notice its request opened (closed only once the
-- file was stored); a save without it shows that the window waits for the
-- notice the load brings, not for one of the save.
advance(0.1)
assert(not screens.isOpen("notice"))
game.saveState("slot1")
advance(0)
game.loadState("slot1")
test = nil
