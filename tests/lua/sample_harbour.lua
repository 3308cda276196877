-- The sample game's harbour script: the item panel lists the five objects to
-- find; a found object fades out under a sparkle with a chime and leaves the
-- panel; music plays; the hint waits for idle time; the last find opens the
-- "Well done" window, whose button leads to the main menu. The hint says
-- where the first object the panel still lists lies.
assert(test.loadLocation("harbour"))
local function find(name)
    return object.getIDByPath("harbour/objects/" .. name)
end
local crate = find("crate")
local boat = find("boat")
local sparkle = find("sparkle")
local hint = object.getIDByPath("harbour/hud/hint")
local panel = harbour.panel

assert(sound.isPlaying(sound.getPlayingMusic()), "music")
assert(sound.isPlaying(sound.getIDFromLocation(find("waves"))), "the waves")
assert(not object.getVisible(hint))
assert(layoutWindow.getItemsCount(panel) == 5, "five objects listed")

-- The boat's copy rocks and waves its flag in the first cell and stays
-- there; clicking a copy finds nothing.
test.advance(0)
test.advance(0.7)
assert(layoutWindow.location.isAnimationPlaying(panel, boat), "the copy is animated")
assertSame({layoutWindow.location.getPosition(panel, boat)}, {10, -10}, 1e-3, "boat copy in its cell")
assert(not layoutWindow.location.isLuaHandlersEnabled(panel, boat))

harbour.found(crate)
assert(particleSystem.isPlaying(sparkle))
assertSame({object.getWorldPosition(sparkle)}, {object.getWorldPosition(crate)}, 1e-3, "sparkle at the crate")
assert(sound.getPlayingSound(4) ~= -1, "chime")
assert(layoutWindow.getItemsCount(panel) == 4, "the crate left the panel")
test.advance(0)
test.advance(0.5)
assert(sprite.getAlpha(crate) < 255 and object.getVisible(crate))
test.advance(0.5)
test.advance(0)
assert(not object.getVisible(crate), "faded out and hidden")
harbour.found(crate)
assert(layoutWindow.getItemsCount(panel) == 4, "a second find of the same object counts once")
-- The copies after the crate's moved up a cell; the boat's stays first.
assertSame({layoutWindow.location.getPosition(panel, find("lantern"))}, {10, -100}, 1e-3, "lantern copy moved up")
assertSame({layoutWindow.location.getPosition(panel, boat)}, {10, -10}, 1e-3, "boat copy still first")

-- The hint shows after idle time, not before.
test.advance(harbour.HINT_IDLE / 2)
assert(not object.getVisible(hint))
test.advance(harbour.HINT_IDLE / 2 + 1)
test.advance(0)
assert(object.getVisible(hint), "hint after idle time")
assert(text.getTextID(hint) == "hint_idle_boat", text.getTextID(hint))

-- A find hides the hint, and the wait for it starts again: left alone
-- once more, the player gets the hint again (and only after the idle time).
test.click(262, 474)
assert(harbour.collected[boat] and not object.getVisible(hint), "the boat found, the hint hidden")
test.advance(harbour.HINT_IDLE / 2)
test.advance(0)
assert(not object.getVisible(hint), "not before the idle time")
test.advance(harbour.HINT_IDLE / 2 + 1)
test.advance(0)
assert(object.getVisible(hint), "the hint comes back after a find")
assert(text.getTextID(hint) == "hint_idle_lantern", "the hint names the next place: " .. text.getTextID(hint))

-- The rest are found by clicks on the screen where they stand, each apart
-- from the others.
local places = {lantern = {662, 446}, anchor = {112, 650}, bell = {852, 534}}
for name, place in pairs(places) do
    test.click(place[1], place[2])
    assert(harbour.collected[find(name)], "a click at the " .. name .. " finds it")
    assert(not object.getVisible(hint), "a find hides the hint")
end
assert(layoutWindow.getItemsCount(panel) == 0)
test.advance(0)
test.advance(1)
test.advance(0)
assert(not screens.isOpen("welldone"), "the last find plays before the window opens")
test.advance(harbour.WELL_DONE_DELAY + 0.1)
test.advance(0)
assert(screens.isOpen("welldone"), "well done")
assert(game.isPaused(), "the game waits under the window")
assert(test.topPack() == "welldone")

wellDone.toMenu()
assert(not screens.isOpen("welldone"))
assert(screens.isOpen("menu"), "back at the main menu")
assert(not game.isPaused())
assert(music.current == "menu", "the menu music follows the level's")

-- A new game starts the harbour afresh, up to its "Well done". Whatever
-- was found before, the hint names the place of the first object left,
-- down to the anchor on the ground alone.
level.load("harbour")
test.advance(0)
hint = object.getIDByPath("harbour/hud/hint")
assert(harbour.left == 5 and layoutWindow.getItemsCount(harbour.panel) == 5, "five to find again")
local hints = {
    {finds = {"lantern"}, hint = "hint_idle_boat"},
    {finds = {"boat"}, hint = "hint_idle_crate"},
    {finds = {"crate", "bell"}, hint = "hint_idle_anchor"},
}
for _, step in ipairs(hints) do
    for _, name in ipairs(step.finds) do
        harbour.found(find(name))
    end
    test.advance(harbour.HINT_IDLE + 1)
    test.advance(0)
    assert(object.getVisible(hint), "a hint once " .. step.finds[1] .. " is found")
    assert(text.getTextID(hint) == step.hint, step.hint .. " expected, got " .. text.getTextID(hint))
end
harbour.found(find("anchor"))
test.advance(1)
test.advance(harbour.WELL_DONE_DELAY + 0.1)
test.advance(0)
assert(screens.isOpen("welldone"), "well done again")

-- A "Well done" asked for by the last find belongs to that game: a new
-- game started from the main menu before its time (scheduled commands
-- outlive the level) does not open it.
wellDone.toMenu()
level.load("harbour")
test.advance(0)
for _, name in ipairs(harbour.TO_FIND) do
    harbour.found(find(name))
end
test.advance(0)
test.advance(1)
test.advance(0)
assert(harbour.finished and not screens.isOpen("welldone"), "the last find asked for the window")
level.unload()
guiPack.load("menu")
screens.close("menu")
level.load("harbour")
test.advance(0)
test.advance(harbour.WELL_DONE_DELAY + 0.1)
test.advance(0)
assert(harbour.left == 5 and not screens.isOpen("welldone"), "no window over the new game")
