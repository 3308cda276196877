-- What the sample game tells the player below the name field and at the top
-- of the screen: settings that cannot be written, a name not typed, a
-- player that cannot be made; and the time shown for a save.
-- (The notes of save times go to the test's personal folder.)
-- config.xml lies beside the simulated program, not among the files mapped
-- (a load takes `test` away, so the function keeps the folder itself).
local programFolder = test.programFolder
saveFiles.programFolder = function() return programFolder end
profile.create("Ann")
profile.setCurrent("Ann")
-- The engine's check of the start, by which the scripts find the folder.
saveFiles.forget()
saveFiles.confirmCurrent()
advanceSaving(0)
local folder = "Profiles/" .. profile.getDirectoryName(0) .. "/"
sound.setSoundVolume(0.5)
assert(screens.saveSettings(), "written")
local kept = test.readPersonalFile(folder .. "settings.xml")

-- Options left with "Back" while the settings cannot be written: the
-- player is told, and the settings file kept before stays whole. Once they
-- can be written, Back tells nothing.
assert(test.makePersonalFolder(folder .. "settings.xml.tmp~"))
guiPack.load("options")
scrollBar.setValue(screens.control("options", "sound"), 20)
options.close()
assert(not screens.isOpen("options") and screens.isOpen("notice"), "told that the settings were not kept")
assert(textControl.getTextID(screens.control("notice", "text")) == "settings_failed", tostring(textControl.getTextID(screens.control("notice", "text"))))
assert(test.readPersonalFile(folder .. "settings.xml") == kept, "the settings file stays whole")
screens.close("notice")
assert(test.removePersonalFolder(folder .. "settings.xml.tmp~"))
guiPack.load("options")
scrollBar.setValue(screens.control("options", "sound"), 30)
options.close()
assert(not screens.isOpen("options") and not screens.isOpen("notice"), "Back told something")
assert(test.readPersonalFile(folder .. "settings.xml") ~= kept, "the settings were not written")

-- "Start" without a name asks for one; the question goes as soon as the
-- player types (here an "a").
guiPack.load("newgame")
local taken = screens.control("newgame", "taken")
local field = screens.control("newgame", "name")
newGame.start()
assert(gui.getVisible(taken) and textControl.getTextID(taken) == "newgame_no_name")
test.advance(0.1)
test.advance(0.1)
assert(gui.getVisible(taken), "still asked while nothing is typed")
test.key(65)
assert(textControl.getText(field) == "a", textControl.getText(field))
test.advance(0.1)
assert(not gui.getVisible(taken), "the question went when the player typed")

-- A player that cannot be made (a file stands where each new player's
-- folder would go): the screen stays and says so, the field keeps the
-- keys, and no settings or level follow.
local profiles = string.match(saveFiles.folder(), "^(.*/Profiles/)")
local blockers = {}
for index = 0, 20 do
    local path = profiles .. "prof_" .. index
    local probe = io.open(path .. "/settings.xml", "r")
    if probe then
        probe:close()
    elseif io.open(path, "r") == nil then
        local file = assert(io.open(path, "w"))
        file:close()
        table.insert(blockers, path)
    end
end
local count = profile.getCount()
newGame.start()
local boxes = test.takeMessageBoxes()
assert(#boxes >= 1, "the engine's own box about the folder")
assert(screens.isOpen("newgame") and profile.getCount() == count, "no player made")
assert(gui.getVisible(taken) and textControl.getTextID(taken) == "newgame_not_made")
test.key(66)
assert(textControl.getText(field) == "ab", "the field keeps the keys")
test.advance(0.1)
assert(not gui.getVisible(taken), "typing again ends the message")
for _, path in ipairs(blockers) do
    os.remove(path)
end
screens.close("newgame")

-- A player whose list of players cannot be written (a folder stands where
-- the list's temporary file goes) is not made either: the screen says so
-- and no game starts; the player before stays current, and the folder
-- made for the new player goes again.
local function profileFolders()
    local present = {}
    for index = 0, 20 do
        if test.personalFileExists("Profiles/prof_" .. index) then
            table.insert(present, index)
        end
    end
    return table.concat(present, " ")
end
local before, folders = profile.getCurrent(), profileFolders()
count = profile.getCount()
guiPack.load("newgame")
taken = screens.control("newgame", "taken")
textControl.setText(screens.control("newgame", "name"), "Cy")
assert(test.makePersonalFolder("Profiles/profiles.bin.tmp~"))
newGame.start()
assert(test.removePersonalFolder("Profiles/profiles.bin.tmp~"))
assert(screens.isOpen("newgame") and gui.getVisible(taken) and textControl.getTextID(taken) == "newgame_not_made",
    "told that the player could not be made")
assert(not profile.exists("Cy") and profile.getCount() == count, "no player made")
assert(profile.getCurrent() == before, tostring(profile.getCurrent()))
assert(profileFolders() == folders, "the new player's folder is left: " .. profileFolders() .. " / " .. folders)
screens.close("newgame")

-- The time shown for a save is the one the save holds. (The sample saves
-- in its level, whose loader screen names the save version; here the
-- fixture location stands alone.)
level.setLoaderScreen(saveVersion.LOADER_SCREEN .. saveVersion.CURRENT)
local stampBefore = os.date("%Y-%m-%d %H:%M")
saveRequest.save("slot2", false)
advanceSaving(0)
local stampAfter = os.date("%Y-%m-%d %H:%M")
assert(game.isSaveExists("slot2"))
screens.openSaves("load")
local shown = textControl.getText(screens.control("continue", "time1"))
assert(shown == stampBefore or shown == stampAfter, "the save's own time: " .. shown)
continueScreen.close()

-- A new player whose settings cannot be written is told over the level:
-- the settings are kept once the main menu and the name screen have gone,
-- so that the notice is not the menu's, going with it.
-- A folder left empty by a player whose making was cut short (the game
-- ended after the folder was made, before the list named the player) goes
-- when the next player is made, who takes its number. The list names each
-- new player before their folder holds anything (their settings come as
-- they become current), so that no cut leaves a folder with data that no
-- player names.
local leftover = 0
while test.personalFileExists("Profiles/prof_" .. leftover) do
    leftover = leftover + 1
end
assert(test.makePersonalFolder("Profiles/prof_" .. leftover))
local setCurrent, listedFirst = profile.setCurrent, nil
profile.setCurrent = function(name)
    if name == "Cleo" then
        listedFirst = string.find(test.readPersonalFile("Profiles/profiles.bin"), "C\0l\0e\0o\0", 1, true) ~= nil
    end
    setCurrent(name)
end
guiPack.load("menu")
guiPack.load("newgame")
textControl.setText(screens.control("newgame", "name"), "Cleo")
local saveSettings = system.saveSettings
system.saveSettings = function()
    error("the settings cannot be written")
end
newGame.start()
system.saveSettings = saveSettings
profile.setCurrent = setCurrent
assert(listedFirst, "the list named the new player before they became current")
assert(saveFiles.folderName("Cleo") == "prof_" .. leftover, "the left folder's number: " .. saveFiles.folderName("Cleo"))
test.advance(0.1)
assert(profile.getCurrent() == "Cleo" and level.getCurrentName() == "harbour", "the game started")
assert(not screens.isOpen("menu") and not screens.isOpen("newgame"))
assert(screens.isOpen("notice") and textControl.getTextID(screens.control("notice", "text")) == "settings_failed",
    "told over the level")

-- A player who exists and starts over while the list of players cannot be
-- written plays: the list keeps the player before as the current one, and
-- a notice over the level says so, also once the new game has replaced the
-- autosave.
level.unload()
screens.clearNotice()
guiPack.load("menu")
guiPack.load("newgame")
textControl.setText(screens.control("newgame", "name"), "Ann")
newGame.start()
assert(test.makePersonalFolder("Profiles/profiles.bin.tmp~"))
newGame.startOver()
assert(test.removePersonalFolder("Profiles/profiles.bin.tmp~"))
advanceSaving(0.1)
advanceSaving(0.1)
assert(profile.getCurrent() == "Ann" and level.getCurrentName() == "harbour", "the game started")
assert(game.isSaveExists("autosave"), "the autosave replaced")
assert(screens.isOpen("notice") and textControl.getTextID(screens.control("notice", "text")) == "player_not_kept",
    "told over the level")
assert(players.choiceLost(), "the list names another player")
