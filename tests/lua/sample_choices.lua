-- The sample game's choices: the question before quitting, a new game
-- with a name some player has, the three save slots, and the "Game saved"
-- notice under the in-game menu.
-- (The notes of save times go to the test's personal folder.)
-- config.xml lies beside the simulated program, not among the files mapped
-- (a load takes `test` away, so the function keeps the folder itself).
local programFolder = test.programFolder
saveFiles.programFolder = function() return programFolder end
profile.create("Ann")
profile.setCurrent("Ann")
system.saveSettings()
-- The engine's check of the start, by which the scripts find the saves.
saveFiles.forget()
saveFiles.confirmCurrent()
advanceSaving(0)

-- Escape on the main menu asks; Escape on the question goes back.
guiPack.load("menu")
menu.askQuit()
assert(test.topPack() == "quit", "the question is on top")
quitScreen.close()
assert(test.topPack() == "menu" and not screens.isOpen("quit"))
screens.close("menu")

-- A taken name asks, and Enter on it again does not answer: the buttons do.
-- "Choose another name" empties the field; going on as the player makes no
-- profile and makes that player current.
profile.create("Bob")
guiPack.load("newgame")
local startButton = screens.control("newgame", "start")
assert(gui.getVisible(startButton), "Start shows until a name is taken")
local function visible(path)
    return gui.getVisible(screens.control("newgame", path))
end
local field = screens.control("newgame", "name")
textControl.setText(field, "Ann")
newGame.start()
assert(screens.isOpen("newgame") and newGame.taken == "Ann", "asked about a taken name")
assert(visible("taken") and visible("continue_as") and visible("start_over") and visible("other")
    and not visible("start"))
newGame.start()
assert(screens.isOpen("newgame") and profile.getCurrent() == "Ann", "Enter again leaves the choice to the player")
newGame.otherName()
assert(textControl.getText(field) == "" and newGame.taken == nil)
assert(visible("start") and not visible("taken") and not visible("continue_as") and not visible("start_over"))
-- Another taken name, typed while asked about an earlier one, is asked
-- about in its turn.
textControl.setText(field, "Ann")
newGame.start()
textControl.setText(field, "Bob")
newGame.start()
assert(newGame.taken == "Bob" and screens.isOpen("newgame"))
local count = profile.getCount()
newGame.continueAs()
assert(profile.getCount() == count, "no new profile")
assert(profile.getCurrent() == "Bob" and not screens.isOpen("newgame"))
-- "Well done" left for the main menu: an Escape that still reaches the
-- level, on its way out, asks before quitting instead of pausing it.
guiPack.load("welldone")
wellDone.toMenu()
harbour.menu()
assert(screens.isOpen("quit") and not screens.isOpen("ingame"), "Escape after Well done asks")
menu.askQuit()
assert(not screens.isOpen("quit"), "Escape again goes back")
screens.close("menu")
test.advance(0)

-- The in-game menu ends a notice still showing: paused, its time would
-- not run.
screens.notice("game_saved", 2)
assert(screens.isOpen("notice"))
guiPack.load("ingame")
assert(not screens.isOpen("notice"), "the pause menu ends the notice")

-- "Save" lists the three slots, also empty ones; a slot picked is written,
-- holding its time, and "Load" then lists only the slots saved to.
inGame.save()
local list = screens.control("continue", "saves")
assert(listBox.getItemCount(list) == 3, "three slots to save to")
listBox.selectItem(list, 1)
assert(not screens.isOpen("continue") and not screens.isOpen("ingame"), "saving closes the menus")
assert(screens.isOpen("notice"))
advanceSaving(0)
assert(game.isSaveExists("slot2") and not game.isSaveExists("slot1"))
assert(saveTimes.ofSave("slot2") ~= nil, "the save holds its time")
screens.openSaves("load")
assert(listBox.getItemCount(screens.control("continue", "saves")) == 1, "only the slot saved to")
continueScreen.close()
