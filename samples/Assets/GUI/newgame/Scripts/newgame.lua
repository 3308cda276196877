-- The "New game" screen: the player types a name, a profile of that name is
-- made (or taken again) and the harbour level loads.
newGame = newGame or {}

local DEFAULT_NAME = "Player"

local function pack()
    return guiPack.getIDByName("newgame")
end

-- The typed name, trimmed; the default one while text controls cannot be read.
local function typedName()
    local name = ""
    if textControl ~= nil and textControl.getText ~= nil then
        name = textControl.getText(guiPack.getObjectIDByPath(pack(), "name")) or ""
    end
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
    guiPack.unload(pack())
    local menuPack = guiPack.getIDByName("menu")
    if menuPack ~= 4294967295 then
        guiPack.unload(menuPack)
    end
    level.load("harbour")
end

function newGame.close()
    guiPack.unload(pack())
end
