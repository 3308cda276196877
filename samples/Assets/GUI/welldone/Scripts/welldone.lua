-- The "Well done" window: every object of the harbour is found. Going on
-- leaves the level for the main menu.
wellDone = wellDone or {}

function wellDone.toMenu()
    screens.close("welldone")
    game.setPaused(false)
    level.unload()
    guiPack.load("menu")
end
