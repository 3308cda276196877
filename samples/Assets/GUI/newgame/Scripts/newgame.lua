-- The "New game" screen: the player types a name, a profile of that name is
-- made (or taken again) and the harbour level loads.
newGame = newGame or {}

local DEFAULT_NAME = "Player"

-- The typed name, trimmed; the default one when nothing was typed.
local function typedName()
    local name = textControl.getText(screens.control("newgame", "name")) or ""
    name = string.gsub(name, "^%s*(.-)%s*$", "%1")
    if name == "" then
        return DEFAULT_NAME
    end
    return name
end

function newGame.start()
    local name = typedName()
    if not profile.exists(name) then
        profile.create(name)
    end
    profile.setCurrent(name)
    profile.save()
    screens.close("newgame")
    screens.close("menu")
    music.stop()
    level.load("harbour")
end

function newGame.close()
    screens.close("newgame")
end
