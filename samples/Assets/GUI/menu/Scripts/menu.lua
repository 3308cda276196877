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
    if id ~= nil then
        call(guiPack, "unload", id)
    end
end

function menu.newGame()
    if level ~= nil and level.load ~= nil then
        closeMenu()
        level.load("harbour")
    end
end

-- The saved games to continue from are listed on a screen of their own.
function menu.continue()
    call(guiPack, "load", "continue")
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
