-- The "Well done" window: every object of the harbour is found. Going on
-- (its button, Return or Escape) leaves the level for the main menu. It
-- shows a notice itself (screens.notice): "Game loaded" when a finished
-- game is loaded.
wellDone = wellDone or {}

function wellDone.toMenu()
    screens.close("welldone")
    game.setPaused(false)
    level.unload()
    guiPack.load("menu")
end
