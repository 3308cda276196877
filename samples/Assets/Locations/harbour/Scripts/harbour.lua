-- harbour.lua: the harbour's hidden objects. The item panel at the left
-- lists copies of the objects still to find (at the left, so that their
-- hints, which show to the right of the pointer, stay on screen). A found
-- object fades out where a sparkle plays and a chime sounds, and leaves the
-- panel; the game keeps each find in its autosave at once. Music and the
-- waves play under the location, a hint shows once the player has been
-- idle for a while, and finding the last object closes the panel and opens
-- the "Well done" window.
harbour = harbour or {}

-- Seconds without any input before the hint shows.
harbour.HINT_IDLE = 20
-- Seconds between putting the last object away and the "Well done" window.
harbour.WELL_DONE_DELAY = 1
-- Seconds the sparkle of a find plays.
harbour.SPARKLE = 3
-- The objects to find (below the layer "objects"), in the panel's order.
harbour.TO_FIND = {"boat", "crate", "lantern", "anchor", "bell"}

local function path(name)
    return object.getIDByPath("harbour/" .. name)
end

-- Whether the harbour is still loaded. A scheduled command outlives the
-- level: one that comes due after the player went back to the main menu
-- finds nothing to do.
local function isLoaded()
    return path("hud/hint") ~= screens.NO_ID
end

-- Fills the panel with a copy of each object to find. A copy keeps its
-- object's hint text, but a click on it finds nothing.
function harbour.openPanel()
    guiPack.load("harbour_panel")
    harbour.panel = screens.control("harbour_panel", "items")
    for _, name in ipairs(harbour.TO_FIND) do
        local id = path("objects/" .. name)
        layoutWindow.location.addItem(harbour.panel, id)
        layoutWindow.location.setLuaHandlersEnabled(harbour.panel, id, false)
    end
end

-- A new game. When the player chose to start over on the name screen, the
-- new game replaces their autosave at once: the old one is not continued
-- by mistake. A game started any other way leaves the autosave alone.
function harbour.start()
    harbour.collected = {}
    harbour.left = #harbour.TO_FIND
    harbour.finished = false
    harbour.openPanel()
    music.play("theme")
    -- The waves, a sound of the scene, wash in under the music.
    sound.play(sound.getIDFromLocation(path("objects/waves")), 1, 2)
    harbour.waitForHint()
    if newGame ~= nil and newGame.replaceAutosave then
        newGame.replaceAutosave = nil
        saveRequest.save("autosave", false)
    end
end

-- Starts the wait for the hint afresh. One wait runs at a time: each
-- start makes the waits started before it end at their next look.
function harbour.waitForHint()
    harbour.hintRun = (harbour.hintRun or 0) + 1
    harbour.lookForHint(harbour.hintRun, harbour.HINT_IDLE)
end

function harbour.lookForHint(run, seconds)
    utility.scheduleCommand(seconds, "harbour.showHint(" .. run .. ")")
end

-- The first object the panel still lists (its name); nil when all are found.
function harbour.firstLeft()
    for _, name in ipairs(harbour.TO_FIND) do
        if not harbour.collected[path("objects/" .. name)] then
            return name
        end
    end
    return nil
end

-- Runs when the hint may be due: once the player has been idle long
-- enough; while the player is busy it looks again when that can be. Once
-- it shows, the wait ends; a find hides it and starts the wait again. The
-- hint says where the first object the panel still lists lies
-- (hint_idle_<object> of the strings).
function harbour.showHint(run)
    if run ~= harbour.hintRun or harbour.left == 0 or not isLoaded() then
        return
    end
    local idle = utility.getIdleTime()
    if idle < harbour.HINT_IDLE then
        harbour.lookForHint(run, harbour.HINT_IDLE - idle)
        return
    end
    -- The hint's dark band fades in under its text.
    local hint = path("hud/hint")
    text.setTextID(hint, "hint_idle_" .. harbour.firstLeft())
    object.setVisible(hint, true)
    sprite.animateColor(hint, 0, 0, 0, 0, 0, 0, 0, 150, 1)
end

function harbour.found(id)
    if harbour.collected[id] then
        return
    end
    harbour.collected[id] = true
    harbour.left = harbour.left - 1
    layoutWindow.location.deleteItem(harbour.panel, id)
    object.setVisible(path("hud/hint"), false)
    harbour.waitForHint()

    harbour.sparkle(id)
    sound.playSound("chime")

    local fade = object.playGlobalAnimation(id, "found")
    object.scale(id, 1, 1, 1.3, 1.3, animation.getDuration(fade))
    utility.scheduleCommand(animation.getDuration(fade), "harbour.put(" .. id .. ")")
    -- The autosave keeps the find at once: a player who leaves the level
    -- or closes the window while the object still fades keeps it too. A
    -- loaded game puts its found objects away itself (harbour.resume).
    if profile.getCurrent() ~= nil then
        saveRequest.save("autosave", false)
    end
end

-- The sparkle plays over the found object for a while. Each find starts a
-- run of its own, so the end of an earlier one leaves a later one playing.
function harbour.sparkle(id)
    local sparkle = path("objects/sparkle")
    object.setWorldPosition(sparkle, object.getWorldPosition(id))
    particleSystem.start(sparkle)
    harbour.sparkleRun = (harbour.sparkleRun or 0) + 1
    utility.scheduleCommand(harbour.SPARKLE, "harbour.endSparkle(" .. harbour.sparkleRun .. ")")
end

function harbour.endSparkle(run)
    if run == harbour.sparkleRun and isLoaded() then
        particleSystem.stop(path("objects/sparkle"))
    end
end

-- A found object is put away once it has faded. After the last one the
-- "Well done" window follows. A scheduled command outlives the level: one
-- that comes due in a later game, whose objects have the same ids, finds
-- its object not found there and leaves it alone.
function harbour.put(id)
    if not isLoaded() or not object.isIDValid(id) or not harbour.collected[id] then
        return
    end
    object.setVisible(id, false)
    if harbour.left == 0 then
        screens.close("harbour_panel")
    end
    if harbour.left == 0 and not harbour.finished then
        harbour.finished = true
        utility.scheduleCommand(harbour.WELL_DONE_DELAY, "harbour.wellDone()")
    end
end

-- The game stands still under the "Well done" window; its button goes back
-- to the main menu. A notice over the level goes first: its time runs with
-- the game's, which stands still under the window, and nothing of a script
-- runs while the game is paused to end it there. So the window waits, a
-- frame at a time, until the notice has had its time ("Game loaded" when a
-- finished game loads, "Could not save" when the last find's autosave
-- fails).
function harbour.wellDone()
    if not isLoaded() or harbour.left ~= 0 or screens.isOpen("welldone") then
        return
    end
    if screens.isOpen("notice") then
        utility.scheduleCommand(0, "harbour.wellDone()")
        return
    end
    game.setPaused(true)
    guiPack.load("welldone")
end

-- After a saved game has loaded. A save keeps no scheduled commands, so
-- what they were to do happens now: the objects found but not yet put away
-- go, a sparkle stops, and the hint waits again, or a finished game shows
-- its window once "Game loaded" (told after this) has gone. The cursor of
-- the save's moment goes too: the pointer is somewhere else now, and the
-- object under it (if any) sets its own cursor again.
function harbour.resume()
    -- The game that asked for the load may have stood still under a menu;
    -- the loaded one runs (unless its "Well done" window shows).
    game.setPaused(false)
    cursor.reset()
    particleSystem.stop(path("objects/sparkle"))
    for id in pairs(harbour.collected) do
        object.setVisible(id, false)
    end
    if harbour.left == 0 then
        screens.close("harbour_panel")
        utility.scheduleCommand(0, "harbour.wellDone()")
    else
        harbour.waitForHint()
    end
end

-- Enter goes back to the last autosave. Once the main menu is open the
-- level is on its way out (see harbour.menu): an Enter that reaches it
-- meanwhile is the main menu's, which does nothing with it.
function harbour.quickLoad()
    if screens.isOpen("menu") then
        return
    end
    if profile.getCurrent() ~= nil and game.isSaveExists("autosave") then
        saveRequest.load("autosave")
    end
end

-- Escape opens the in-game menu. Once the main menu is open the level is
-- on its way out (it goes at the end of the frame), and a screen opened in
-- this frame takes keys only from the next one: an Escape that reaches the
-- level meanwhile is the main menu's.
function harbour.menu()
    if screens.isOpen("menu") then
        menu.askQuit()
    elseif not screens.isOpen("ingame") then
        game.setPaused(true)
        guiPack.load("ingame")
    end
end
