-- options.lua: the options: full screen on or off, the sound and music
-- volumes, and the language. They belong to the current player, whose name
-- the screen shows; leaving the screen keeps them in the player's
-- settings.xml. The language is the one config.xml names: the screen shows
-- it, and the game reads it only at start.
options = options or {}

-- Each slider runs from 0 to 110 with a slider a tenth of that long, so its
-- value goes from 0 to 100 percent. The music slider covers the engine's
-- whole music range, 0 to MUSIC_MAX.
local MUSIC_MAX = 0.55

local function control(path)
    return screens.control("options", path)
end

function options.setSound()
    sound.setSoundVolume(scrollBar.getValue(control("sound")) / 100)
end

function options.setMusic()
    sound.setMusicVolume(scrollBar.getValue(control("music")) / 100 * MUSIC_MAX)
end

-- The check box shows a cross while the game is full screen.
local function showFullScreen()
    local box = control("fullscreen")
    local full = system.isFullScreenMode()
    checkBox.setChecked(box, full)
    textControl.setText(box, full and "X" or "")
end

function options.toggleFullScreen()
    system.setFullScreenMode(not system.isFullScreenMode())
    showFullScreen()
end

-- On opening, the controls show the settings as they are.
function options.fill()
    local player = profile.getCurrent()
    if player ~= nil then
        textControl.setText(control("profile"), string.format(utility.getStringByID("options_profile"), player))
    end
    showFullScreen()
    scrollBar.setValue(control("sound"), sound.getSoundVolume() * 100)
    scrollBar.setValue(control("music"), sound.getMusicVolume() / MUSIC_MAX * 100)
end

-- Back (or Return or Escape) keeps the settings; when they cannot be
-- written, the screen below says so (screens.notice).
function options.close()
    screens.close("options")
    screens.saveSettings()
end
