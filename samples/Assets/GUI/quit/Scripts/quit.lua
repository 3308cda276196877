-- quit.lua: the question before the game ends: "Yes" or Return quits
-- (screens.quit), "No" or Escape goes back to the main menu under it.
quitScreen = quitScreen or {}

function quitScreen.close()
    screens.close("quit")
end
