-- Helpers that the sample game's screens share: screens (GUI packs) by
-- name, and the music.

-- Screens (GUI packs) by name. The libraries give 4294967295 for "none".
screens = screens or {}
screens.NO_ID = 4294967295

function screens.isOpen(name)
    return guiPack.getIDByName(name) ~= screens.NO_ID
end

function screens.close(name)
    local id = guiPack.getIDByName(name)
    if id ~= screens.NO_ID then
        guiPack.unload(id)
    end
end

-- The ID of a control of an open screen, by its path below the desktop.
function screens.control(name, path)
    return guiPack.getObjectIDByPath(guiPack.getIDByName(name), path)
end

-- Music: one piece at a time, looping. music.play fades in a piece from
-- sounds.xml (unless it plays already) and fades out whatever music played
-- before, also a piece a level started itself; music.stop fades it out.
music = music or {}
music.FADE = 1

function music.play(id)
    if music.current == id and sound.isValid(music.sound) and sound.isPlaying(music.sound) then
        return
    end
    music.stop()
    local other = sound.getPlayingMusic()
    if other ~= -1 then
        sound.stop(other, music.FADE)
    end
    music.sound = sound.playMusic(id, music.FADE)
    sound.setLoop(music.sound, true)
    music.current = id
end

function music.stop()
    if music.sound ~= nil and sound.isValid(music.sound) then
        sound.stop(music.sound, music.FADE)
    end
    music.sound = nil
    music.current = nil
end
