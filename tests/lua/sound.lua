-- The sound library on the silent output.
local chimeObject, crate = id("layer/chime"), id("layer/sprite")

checkCases({
    {"getPlayingMusic none", sound.getPlayingMusic, {}, results = {-1}},
    {"getPlayingSound out of range", sound.getPlayingSound, {7}, results = {-1}},
    {"playSound no data", sound.playSound, {"nope"}, err = "sound.playSound failed: Sound data not found"},
    {"playMusic no data", sound.playMusic, {{}}, err = "sound.playMusic failed: Sound data not found"},
    {"load no data", sound.load, {"nope"}, err = "sound.load failed: Sound data not found"},
    {"isPlaying none", sound.isPlaying, {-1}, err = "sound.isPlaying failed: Sound not found"},
    {"setLoop none", sound.setLoop, {4294967295, true}, err = "sound.setLoop failed: Sound not found"},
    {"isValid none", sound.isValid, {4294967295}, results = {false}},
    {"from a sprite", sound.getIDFromLocation, {crate}, err = "sound.getIDFromLocation failed: Sound object not found"},
    {"from no GUI object", sound.getIDFromGUI, {-1}, err = "sound.getIDFromGUI failed: Sound object not found"},
    {"playSound count", sound.playSound, {"click", 1, 0, 0, 0}, err = "sound.playSound: Invalid number of arguments (1 to 4 expected, 5 given)"},
    {"stop count", sound.stop, {}, err = "sound.stop: Invalid number of arguments (1 or 2 expected, 0 given)"},
    {"setVolume count", sound.setVolume, {1}, err = "sound.setVolume: Invalid number of arguments (2 expected, 1 given)"},
})

-- Volumes clamp.
sound.setSystemVolume(2)
assert(sound.getSystemVolume() == 1)
sound.setSoundVolume(-1)
assert(sound.getSoundVolume() == 0)
sound.setSoundVolume(0.5)
assert(sound.getSoundVolume() == 0.5)
sound.setMusicVolume(0.25)
assert(sound.getMusicVolume() == 0.25)

-- A data ID that names nothing registers nothing.
local before = sound.load("chime")
pcall(sound.playSound, "nope")
assert(sound.load("chime") == before + 1)

-- Fire-and-forget sounds and music.
local s = sound.playSound("click")
assert(sound.isValid(s) and sound.isPlaying(s) and not sound.isLoaded(s))
assert(sound.getPlayingSound(4) == s)
sound.unload(s)
assert(sound.isValid(s), "unload leaves a temporary sound alone")
local m = sound.playSound("click", "text")
assert(sound.getPlayingMusic() == m, "a priority that is no number is 0")
local theme = sound.playMusic("theme", 0.5, 0.5)
assert(sound.getPlayingMusic() == theme and sound.isPlaying(theme))

-- Loaded sounds: properties, play and resume priorities, stop.
local c = sound.load("chime")
assert(sound.isLoaded(c) and not sound.isPlaying(c))
assert(sound.getDuration(c) > 0.1)
sound.setVolume(c, 2)
assert(sound.getVolume(c) == 1)
sound.setLoop(c, true)
assert(sound.getLoop(c) == true)
sound.setLoop(c, 1)
assert(sound.getLoop(c) == false)
sound.setProgress(c, 0.1)
assertSame(sound.getProgress(c), 0.1, 1e-4, "progress")
sound.play(c, 0)
assert(sound.isPlaying(c) and sound.getPlayingSound(1) == c, "play never plays as music")
assert(sound.getProgress(c) < 0.1, "play starts from the beginning")
sound.stop(c)
assert(not sound.isPlaying(c), "vol " .. sound.getVolume(c) .. " progress " .. sound.getProgress(c))
sound.setProgress(c, 0.1)
sound.resume(c, 0)
assert(sound.getPlayingMusic() == c, "resume passes priority 0 on")
assert(sound.getProgress(c) >= 0.1, "resume goes on from the progress")
sound.playMusicByID(c)
assert(sound.getPlayingMusic() == c)

-- A faded stop ends the sound on the real-time clock.
sound.stop(c, 0.5)
assert(sound.isPlaying(c))
test.advance(0.6)
test.advance(0)
assert(not sound.isPlaying(c), "vol " .. sound.getVolume(c) .. " progress " .. sound.getProgress(c))
sound.unload(c, 5)
assert(not sound.isValid(c))

-- Sounds of sound objects, in the scene and in a GUI.
local owned = sound.getIDFromLocation(chimeObject)
assert(sound.isValid(owned) and not sound.isLoaded(owned))
sound.unload(owned)
assert(sound.isValid(owned))
local guiSound = sound.getIDFromGUI(test.guiObject("SOUNDOBJECT"))
assert(sound.isValid(guiSound))

-- unloadAll destroys every loaded sound.
local l1, l2 = sound.load("chime"), sound.load("click")
sound.unloadAll()
assert(not sound.isValid(l1) and not sound.isValid(l2) and not sound.isValid(before))
