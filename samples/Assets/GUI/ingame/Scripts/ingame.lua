-- The in-game menu: Escape in the level opens it and pauses the game.
inGame = inGame or {}

-- The slot the menu saves to and "Continue" loads from.
inGame.SLOT = "slot1"
-- The id the libraries give for "none".
inGame.NO_ID = 4294967295

function inGame.close()
    local id = guiPack.getIDByName("ingame")
    if id ~= inGame.NO_ID then
        guiPack.unload(id)
    end
    game.setPaused(false)
end

function inGame.save()
    inGame.close()
    game.saveState(inGame.SLOT)
end

function inGame.mainMenu()
    inGame.close()
    level.unload()
    guiPack.load("menu")
end
