-- The sample game's menus: the options show and set the volumes and full
-- screen and keep them in the profile's settings; the save list fills from
-- the saved games; the credits fill a scrollable window and leave nothing
-- behind when they close.
profile.create("Player")
profile.setCurrent("Player")

-- The sliders show percent; the music slider spans the engine's music range.
sound.setSoundVolume(0.3)
sound.setMusicVolume(0.275)
system.setFullScreenMode(false)
guiPack.load("options")
local soundBar = screens.control("options", "sound")
local musicBar = screens.control("options", "music")
local fullScreen = screens.control("options", "fullscreen")
assertSame({scrollBar.getValue(soundBar), scrollBar.getValue(musicBar)}, {30, 50}, 1e-3, "sliders")
scrollBar.setValue(soundBar, 80)
scrollBar.setValue(musicBar, 100)
assertSame({sound.getSoundVolume(), sound.getMusicVolume()}, {0.8, 0.55}, 1e-5, "volumes")
assert(not checkBox.getChecked(fullScreen) and textControl.getText(fullScreen) == "")
options.toggleFullScreen()
assert(system.isFullScreenMode() and checkBox.getChecked(fullScreen) and textControl.getText(fullScreen) == "X")
options.toggleFullScreen()
assert(not system.isFullScreenMode() and not checkBox.getChecked(fullScreen))

-- Leaving the options writes them to the settings; loading them brings
-- them back.
assert(test.personalFileExists("Profiles/prof_0/settings.xml"))
options.close()
sound.setSoundVolume(1)
system.loadSettings()
assertSame(sound.getSoundVolume(), 0.8, 1e-5, "kept sound volume")
assert(not screens.isOpen("options"))

-- The save list: only the saves that exist, none for a new profile.
profile.create("Ann")
profile.setCurrent("Ann")
guiPack.load("continue")
assert(listBox.getItemCount(screens.control("continue", "saves")) == 0)
continueScreen.close()

-- The credits: one label per line in the scrollable window, which scrolls
-- after a moment at the top (the test's credits are short: their content
-- is made taller).
guiPack.load("credits")
local scroller = screens.control("credits", "scroller")
local width, height = scrollableWindow.getContentSize(scroller)
assertSame({width, height}, {gui.getSize(credits.list)}, 1e-3, "content size")
assert(height > 0 and screens.control("credits", "list") == screens.NO_ID, "the list is inside the scroller")
scrollableWindow.setContentSize(scroller, width, 1000)
assertSame({scrollableWindow.getScrollPosition(scroller)}, {0, 0}, 1e-3, "at the top")
for _ = 1, 10 do
    test.advance(0.3)
end
local _, y = scrollableWindow.getScrollPosition(scroller)
assert(y > 0, "the credits scroll by themselves")

-- Closing the credits lets go of every label: a screen opened next finds
-- each of its controls by its path.
credits.close()
test.advance(0)
guiPack.load("options")
for _, path in ipairs({"title", "fullscreen", "sound", "music", "language", "back"}) do
    assert(screens.control("options", path) ~= screens.NO_ID, path)
end
screens.close("options")

-- The menu's music plays while the menu is open; the level's piece takes
-- over from it, fading it out, and stopping leaves no music.
guiPack.load("menu")
local menuMusic = music.sound
assert(music.current == "menu" and sound.isPlaying(menuMusic), "menu music")
guiPack.load("menu")
assert(music.sound == menuMusic, "opening the menu again keeps its music going")
music.play("theme")
assert(music.current == "theme" and sound.getPlayingMusic() == music.sound)
for _ = 1, 3 do
    test.advance(0.5)
end
assert(not sound.isValid(menuMusic) or not sound.isPlaying(menuMusic), "the menu's music faded out")
local theme = music.sound
music.stop()
for _ = 1, 3 do
    test.advance(0.5)
end
assert(music.sound == nil and (not sound.isValid(theme) or not sound.isPlaying(theme)), "no music")
