-- The in-game menu: Escape in the level opens it and pauses the game.
inGame = inGame or {}

-- The save that "Save" writes; "Load" lists it with the autosave.
inGame.SLOT = "slot1"

-- The menu shows the arrow, whatever the pointer was over in the level.
function inGame.open()
    cursor.reset()
end

function inGame.close()
    screens.close("ingame")
    game.setPaused(false)
end

-- The game is written at the end of the frame; a notice tells the player.
function inGame.save()
    inGame.close()
    game.saveState(inGame.SLOT)
    saveTimes.note(inGame.SLOT)
    screens.notice("game_saved", 2)
end

-- The saves list and the options open over this menu, the game still paused.
function inGame.load()
    guiPack.load("continue")
end

function inGame.options()
    guiPack.load("options")
end

function inGame.mainMenu()
    inGame.close()
    level.unload()
    guiPack.load("menu")
end
