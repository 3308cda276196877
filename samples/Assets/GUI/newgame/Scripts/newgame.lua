-- The "New game" screen: the player types a name, a profile of that name is
-- made (or taken again) and the harbour level loads. Options belong to a
-- profile: a profile taken again brings its own, a new one starts with the
-- options as they are.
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

-- The name field takes the keys as soon as the screen opens.
function newGame.open()
    gui.setFocus(screens.control("newgame", "name"))
end

function newGame.start()
    local name = typedName()
    local created = not profile.exists(name)
    local soundVolume, musicVolume = sound.getSoundVolume(), sound.getMusicVolume()
    if created then
        profile.create(name)
    end
    profile.setCurrent(name)
    if created then
        sound.setSoundVolume(soundVolume)
        sound.setMusicVolume(musicVolume)
        system.saveSettings()
    end
    profile.save()
    screens.close("newgame")
    screens.close("menu")
    music.stop()
    level.load("harbour")
end

function newGame.close()
    screens.close("newgame")
end
