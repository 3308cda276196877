-- The sample game's harbour across a saved game: the finds, the panel and
-- the music come back with it, and what the scheduled commands were to do
-- (a save keeps none) happens on loading: the found objects are put away
-- and the hint waits again.

-- Frames that may save keep the test's own table aside.
local advance = advanceSaving
local function find(name)
    return object.getIDByPath("harbour/objects/" .. name)
end

profile.create("Ada")
profile.setCurrent("Ada")
level.load("harbour")
advance(0)
harbour.found(find("boat"))
advance(1)
advance(0)
assert(not object.getVisible(find("boat")))
assert(game.isSaveExists("autosave"), "a find is kept in the autosave")

-- Saved between a find and putting the object away; continueTest, saved
-- with the state, checks the state once the save has loaded.
function continueTest()
    assert(harbour.collected[find("boat")] and harbour.collected[find("crate")], "the finds")
    assert(not object.getVisible(find("crate")), "put away on loading")
    assert(object.getVisible(find("lantern")))
    assert(layoutWindow.getItemsCount(harbour.panel) == 3, "the panel lists the three left")
    assert(sound.isPlaying(sound.getPlayingMusic()), "music")
    local hint = object.getIDByPath("harbour/hud/hint")
    test.advance(harbour.HINT_IDLE + 1)
    test.advance(0)
    assert(object.getVisible(hint), "the hint waits again")
end
harbour.found(find("crate"))
game.saveState("slot1")
advance(0)
assert(game.isSaveExists("slot1"))
game.loadState("slot1")
test = nil
