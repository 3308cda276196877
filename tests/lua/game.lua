-- The game library: save requests carried out at the frame's save step,
-- the saves of the current profile, the sweep and the pause state.
checkCases({
    {"saveState count", game.saveState, {}, err = "game.saveState: Invalid number of arguments (1 expected, 0 given)"},
    {"isPaused count", game.isPaused, {1}, err = "game.isPaused: Invalid number of arguments (0 expected, 1 given)"},
})

-- Without a current profile the save manager refuses and says so.
assert(profile.getCurrent() == nil)
assert(game.isSaveExists("slot") == false)
expectError("game.getLoaderScreen failed: Save does not exists", game.getLoaderScreen, "slot")
local boxes = test.takeMessageBoxes()
assert(#boxes == 2 and boxes[1] == "Profile does not exist", tostring(boxes[1]))

profile.create("Ann")
profile.setCurrent("Ann")

-- The test's own table of C functions is no part of a saved game: it is
-- kept aside while the state is written.
local t = test
local function frame()
    test = nil
    t.advance(0)
    test = t
end

-- A request is carried out at the next save step, not in the call.
marker = "saved"
game.saveState("slot")
assert(game.isSaveExists("slot") == false)
frame()
assert(game.isSaveExists("slot") == true)
assert(game.getLoaderScreen("slot") == "", "saved without a loader screen")

-- Two saves asked for in one frame: both are written, in the order asked.
game.saveState("first")
game.saveState("second")
frame()
assert(game.isSaveExists("first") and game.isSaveExists("second"), "both saves of a frame are written")
game.deleteSave("first")
game.deleteSave("second")

-- At most 16 requests wait for one frame: the next is refused at the call,
-- and those waiting are carried out.
for i = 1, 16 do
    game.saveState("many" .. i)
end
local tooMany = select(2, pcall(game.saveState, "beyond"))
assert(string.find(tooMany, "game.saveState failed: Error saving state: asked for while 16 saves and loads wait for the end of the frame, the most that can wait (refused; those waiting are carried out)", 1, true), tooMany)
frame()
assert(game.isSaveExists("many1") and game.isSaveExists("many16") and not game.isSaveExists("beyond"))
for i = 1, 16 do
    game.deleteSave("many" .. i)
end

game.deleteSave("slot")
assert(game.isSaveExists("slot") == false)
expectError("game.getLoaderScreen failed: Save does not exists", game.getLoaderScreen, "slot")

-- Names that are no plain file name never reach a file.
game.saveState("../escape")
frame()
assert(game.isSaveExists("../escape") == false)
assert(not t.personalFileExists("Profiles/escape.sav"))
t.takeMessageBoxes()

-- A save or load under way is not changed by its handlers: a request made
-- from one fails at the call, and the one under way goes on as asked.
test.writeAsset("GUI/saving/gui.xml", [[<PACK><GUI><DESKTOP name="saving" size="10;10"
    on_savestate="insideSave()" on_loadstate="insideLoad()"/></GUI></PACK>]])
function insideSave()
    saveRefused = select(2, pcall(game.saveState, "backup"))
end
function insideLoad()
    loadRefused = select(2, pcall(game.loadState, "backup"))
end
guiPack.load("saving")
game.saveState("slot")
frame()
assert(game.isSaveExists("slot") and not game.isSaveExists("backup"))
assert(string.find(saveRefused, "game.saveState failed: Error saving state: asked for while the save of 'slot' is carried out, and no other save or load is taken until it ends (refused; the save of 'slot' goes on)", 1, true), saveRefused)
game.deleteSave("slot")

-- Pause: the user pause, and the effective pause with the window inactive.
game.setPaused(true)
assert(game.isPaused() and game.isActualPaused())
game.setPaused(1)
assert(not game.isPaused(), "1 is no boolean: the default false")
test.setActive(false)
assert(not game.isActive())
game.setPaused(true)
game.setPaused(false)
assert(not game.isPaused() and game.isActualPaused(), "inactive keeps the game paused")
test.setActive(true)
assert(game.isActive() and not game.isActualPaused())

game.unloadUnusedResources()
game.unloadUnusedResources()
test.advance(0)

-- The round trip: the state is saved, changed, and loaded at the save step
-- after this file has ended; continueTest then checks it in the loaded state.
local sprite = id("layer/sprite")
object.setPosition(sprite, 1, 2)
marker = "changed"
function continueTest()
    assert(marker == "changed", "script globals restored: " .. tostring(marker))
    assertSame({object.getPosition(id("layer/sprite"))}, {1, 2}, 1e-4, "position restored")
    assert(game.isSaveExists("two") and game.isSaveExists("before"), "the save asked for before the load is written")
    assert(string.find(loadRefused, "game.loadState failed: Error loading state: asked for while the load of 'two' is carried out, and no other save or load is taken until it ends (refused; the load of 'two' goes on)", 1, true), loadRefused)
end
game.saveState("two")
frame()
continueTest = nil
object.setPosition(sprite, 30, 40)
marker = "after"
-- A save followed by a load before the save step: both happen, in that order.
game.saveState("before")
game.loadState("two")
-- Loading first keeps the running state aside, so the test's table leaves
-- it too; the runner brings it back after the load.
test = nil
