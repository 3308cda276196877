-- ingame.lua: the in-game menu: Escape in the level opens it and pauses the
-- game. Escape closes it again; Return does nothing here (it would reach
-- the level under the menu, which loads the autosave on Return).
inGame = inGame or {}

-- The menu shows the arrow, whatever the pointer was over in the level. A
-- notice still showing ("Game saved") goes: its time runs with the game's,
-- which stands still meanwhile.
function inGame.open()
    cursor.reset()
    screens.clearNotice()
end

function inGame.close()
    screens.close("ingame")
    game.setPaused(false)
end

-- "Save" and "Load" open the list of saves over this menu, the game still
-- paused: "Save" to choose one of the slots, "Load" to choose a save.
function inGame.save()
    screens.openSaves("save")
end

function inGame.load()
    screens.openSaves("load")
end

-- The game, running again, is written to the slot at the end of the frame;
-- a notice tells the player whether it was stored (saveRequest.save).
function inGame.saveTo(name)
    inGame.close()
    saveRequest.save(name, true)
end

function inGame.options()
    guiPack.load("options")
end

function inGame.mainMenu()
    inGame.close()
    level.unload()
    guiPack.load("menu")
end
