-- welldone.lua: the "Well done" window: every object of the harbour is
-- found. Going on (its button, Return or Escape) leaves the level for the
-- main menu. It would show a notice itself (screens.notice), but it opens
-- only once a notice over the level has gone (harbour.wellDone): under it
-- the game stands still, and a notice's time with it.
wellDone = wellDone or {}

function wellDone.toMenu()
    screens.close("welldone")
    game.setPaused(false)
    level.unload()
    guiPack.load("menu")
end
