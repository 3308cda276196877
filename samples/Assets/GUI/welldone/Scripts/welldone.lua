-- The "Well done" window: every object of the harbour is found. Going on
-- leaves the level for the main menu.
wellDone = wellDone or {}

function wellDone.toMenu()
    guiPack.unload(guiPack.getIDByName("welldone"))
    game.setPaused(false)
    level.unload()
    guiPack.load("menu")
end
