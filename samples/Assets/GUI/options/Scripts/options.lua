-- The options screen: two sliders set the sound and music volumes. Each
-- runs from 0 to 110 with a slider a tenth of that long, so its value goes
-- from 0 to 100 percent.
options = options or {}

local function canRead()
    return scrollBar ~= nil and scrollBar.getValue ~= nil
end

function options.setSound(id)
    if canRead() then
        sound.setSoundVolume(scrollBar.getValue(id) / 100)
    end
end

function options.setMusic(id)
    if canRead() then
        sound.setMusicVolume(scrollBar.getValue(id) / 100)
    end
end

-- On opening, the sliders show the volumes as they are.
function options.fill()
    if not canRead() or scrollBar.setValue == nil then
        return
    end
    local pack = guiPack.getIDByName("options")
    scrollBar.setValue(guiPack.getObjectIDByPath(pack, "sound"), sound.getSoundVolume() * 100)
    scrollBar.setValue(guiPack.getObjectIDByPath(pack, "music"), sound.getMusicVolume() * 100)
end

-- Escape closes the screen, showing the menu below again.
function options.close()
    if guiPack ~= nil and guiPack.unload ~= nil then
        guiPack.unload(guiPack.getIDByName("options"))
    end
end
