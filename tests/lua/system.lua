-- The system library: display modes, full screen and the settings file.
local count = system.getVideoModeCount()
assert(count > 0)
checkCases({
    {"desc past", system.getVideoModeDesc, {count}, err = "system.getVideoModeDesc failed: Invalid index"},
    {"desc -1", system.getVideoModeDesc, {-1}, err = "system.getVideoModeDesc failed: Invalid index"},
    {"desc count", system.getVideoModeDesc, {}, err = "system.getVideoModeDesc: Invalid number of arguments (1 expected, 0 given)"},
    {"exists no profile", system.isSettingsExists, {}, err = "system.isSettingsExists failed: Profile does not exists"},
    {"save no profile", system.saveSettings, {}, err = "system.saveSettings failed: Profile does not exists"},
    {"load no profile", system.loadSettings, {}, err = "system.loadSettings failed: Profile does not exists"},
    {"exit count", system.exit, {1}, err = "system.exit: Invalid number of arguments (0 expected, 1 given)"},
})
local w, h = system.getVideoModeDesc(0)
assert(type(w) == "number" and type(h) == "number" and select("#", system.getVideoModeDesc(0)) == 2)
assert(select("#", system.getDesktopResolution()) == 3)

local ww, wh, bits = system.getWindowResolution()
assert(ww == 1024 and wh == 768 and bits > 0, string.format("%s %s %s", ww, wh, bits))
system.setWindowResolution(1024, 768)
assert(select(1, system.getWindowResolution()) == 1024)

assert(system.isFullScreenMode() == false)
system.setFullScreenMode(true)
assert(system.isFullScreenMode() == true)
system.setFullScreenMode(1)
assert(system.isFullScreenMode() == false, "1 is no boolean: the default false")

-- The settings of the current profile: written, reset, read back.
profile.create("Ann")
profile.setCurrent("Ann")
local folder = profile.getDirectoryName(0)
assert(system.isSettingsExists(), "written when the profile became current")
sound.setSoundVolume(0.25)
system.setFullScreenMode(true)
system.saveSettings()
system.resetSettings()
assert(system.isFullScreenMode() == false)
assert(math.abs(sound.getSoundVolume() - 0.25) > 1e-3, "the defaults took effect")
system.loadSettings()
assert(system.isFullScreenMode() == true)
assertSame(sound.getSoundVolume(), 0.25, 1e-3, "sound volume back")
assert(test.personalFileExists("Profiles/" .. folder .. "/settings.xml"))

-- Settings that cannot be written (a folder stands where the new file is
-- written first): the call fails, and the file already there stays whole,
-- with the settings kept before. Once the way is free, they are written.
local settingsPath = "Profiles/" .. folder .. "/settings.xml"
local kept = test.readPersonalFile(settingsPath)
assert(kept ~= nil and string.find(kept, 'sound_volume="0.25"', 1, true), kept)
assert(test.makePersonalFolder(settingsPath .. ".tmp~"))
sound.setSoundVolume(0.75)
local ok, message = pcall(system.saveSettings)
assert(not ok, "a failed write is reported")
assert(string.find(message, "system.saveSettings failed: Error saving settings", 1, true), message)
assert(test.readPersonalFile(settingsPath) == kept, "the file kept before stays whole")
system.loadSettings()
assertSame(sound.getSoundVolume(), 0.25, 1e-3, "the kept settings still load")
assert(test.removePersonalFolder(settingsPath .. ".tmp~"))
sound.setSoundVolume(0.75)
system.saveSettings()
local written = test.readPersonalFile(settingsPath)
assert(written ~= nil and string.find(written, 'sound_volume="0.75"', 1, true), written)

-- exit returns to the script; the loop ends at the next message pump.
system.exit()
