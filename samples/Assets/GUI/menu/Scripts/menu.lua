-- menu.lua: the main menu: its music plays while it is open, and each
-- button opens a screen of its own over it, or quits. Escape asks before
-- quitting.
menu = menu or {}

-- The menu shows the arrow, also when a level left another cursor behind.
-- Without a player (their folder could not be written on the first start:
-- main.lua), it says that the game cannot keep any progress.
function menu.open()
    cursor.reset()
    music.play("menu")
    if players.unwritable then
        screens.notice("progress_not_kept", players.UNWRITABLE_SECONDS)
    end
end

-- Without a player no game starts: "New game" says why instead.
function menu.newGame()
    if players.unwritable then
        screens.notice("progress_not_kept", players.UNWRITABLE_SECONDS)
        return
    end
    guiPack.load("newgame")
end

-- "Continue" lists the saved games of the current player.
function menu.continue()
    screens.openSaves("load")
end

function menu.options()
    guiPack.load("options")
end

function menu.credits()
    guiPack.load("credits")
end

function menu.quit()
    screens.quit()
end

-- Escape: the question before quitting, or, while it shows, back to the
-- menu.
function menu.askQuit()
    if screens.isOpen("quit") then
        quitScreen.close()
    else
        guiPack.load("quit")
    end
end
