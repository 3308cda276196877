-- The sample game's options screen: its sliders show the volumes when it
-- opens and set them when moved; the save list fills from the saved games.
sound.setSoundVolume(0.3)
sound.setMusicVolume(0.6)
guiPack.load("options")
local pack = guiPack.getIDByName("options")
local soundBar = guiPack.getObjectIDByPath(pack, "sound")
local musicBar = guiPack.getObjectIDByPath(pack, "music")
assertSame({scrollBar.getValue(soundBar), scrollBar.getValue(musicBar)},
    {sound.getSoundVolume() * 100, sound.getMusicVolume() * 100}, 1e-3, "sliders")
assertSame(scrollBar.getValue(soundBar), 30, 1e-3, "sound slider")
scrollBar.setValue(soundBar, 80)
assertSame(sound.getSoundVolume(), 0.8, 1e-5, "sound volume")
guiPack.unload(pack)

-- The save list: only the slots that exist, none for a new profile.
profile.create("Ann")
profile.setCurrent("Ann")
guiPack.load("continue")
local saves = guiPack.getObjectIDByPath(guiPack.getIDByName("continue"), "saves")
assert(listBox.getItemCount(saves) == 0)
