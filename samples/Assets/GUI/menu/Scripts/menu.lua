-- The main menu's buttons. Each one calls the engine only through library
-- functions that are there, so the menu runs whatever the engine offers.
menu = {}

local function call(library, name, ...)
    if library ~= nil and library[name] ~= nil then
        return library[name](...)
    end
end

-- Closes the menu's own pack.
local function closeMenu()
    local id = call(guiPack, "getIDByName", "menu")
    if id ~= nil and id ~= 4294967295 then
        call(guiPack, "unload", id)
    end
end

-- A new game starts on the screen asking for the player's name.
function menu.newGame()
    call(guiPack, "load", "newgame")
end

-- The saved games to continue from are listed on a screen of their own.
-- While list boxes cannot be filled, "Continue" goes straight on from the
-- in-game menu's save of the last player.
function menu.continue()
    if listBox ~= nil and listBox.addItem ~= nil then
        call(guiPack, "load", "continue")
        return
    end
    if profile.getCurrent() == nil and profile.getCount() > 0 then
        profile.setCurrent(profile.getDisplayName(profile.getCount() - 1))
    end
    if profile.getCurrent() ~= nil and game.isSaveExists("slot1") then
        closeMenu()
        game.loadState("slot1")
    end
end

function menu.options()
    call(guiPack, "load", "options")
end

function menu.credits()
    call(guiPack, "load", "credits")
end

function menu.quit()
    call(system, "exit")
end
