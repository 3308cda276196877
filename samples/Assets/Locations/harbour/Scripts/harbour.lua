-- The harbour's hidden objects. A found object fades out where a sparkle
-- plays and a chime sounds; music plays under the location, and a hint
-- shows once the player has been idle for a while.
harbour = harbour or {}

local HINT_IDLE = 20

local function path(name)
    return object.getIDByPath("harbour/" .. name)
end

-- The item panel at the top right shows copies of the objects still to find.
local TO_FIND = {"objects/boat", "objects/crate", "objects/crate/lantern"}

local function panelLibraries()
    return guiPack ~= nil and guiPack.load ~= nil and layoutWindow ~= nil and layoutWindow.location ~= nil
        and layoutWindow.location.addItem ~= nil
end

function harbour.openPanel()
    if not panelLibraries() then
        return
    end
    guiPack.load("harbour_panel")
    harbour.panel = guiPack.getObjectIDByPath(guiPack.getIDByName("harbour_panel"), "items")
    for _, name in ipairs(TO_FIND) do
        layoutWindow.location.addItem(harbour.panel, path(name))
    end
end

function harbour.start()
    harbour.collected = {}
    harbour.openPanel()
    harbour.music = sound.playMusic("theme", 2)
    sound.setLoop(harbour.music, true)
    harbour.waitForHint()
end

function harbour.waitForHint()
    utility.scheduleCommand(HINT_IDLE, "harbour.showHint()")
end

-- Runs when the hint is due; waits again while the player is busy.
function harbour.showHint()
    if utility.getIdleTime() < HINT_IDLE then
        harbour.waitForHint()
        return
    end
    local hint = path("hud/hint")
    object.setVisible(hint, true)
    sprite.animateColor(hint, 255, 255, 255, 0, 255, 255, 255, 255, 1)
end

function harbour.found(id)
    if harbour.collected[id] then
        return
    end
    harbour.collected[id] = true
    if harbour.panel ~= nil then
        layoutWindow.location.deleteItem(harbour.panel, id)
    end
    object.setVisible(path("hud/hint"), false)

    local sparkle = path("objects/sparkle")
    object.setWorldPosition(sparkle, object.getWorldPosition(id))
    particleSystem.start(sparkle)
    sound.playSound("chime")

    local fade = object.playGlobalAnimation(id, "found")
    object.scale(id, 1, 1, 1.3, 1.3, animation.getDuration(fade))
    utility.scheduleCommand(animation.getDuration(fade), "harbour.put(" .. id .. ")")
end

-- A found object is put away, and the game keeps the find in its autosave
-- (when a player's profile is there to hold it).
function harbour.put(id)
    object.setVisible(id, false)
    if game ~= nil and game.saveState ~= nil and profile ~= nil and profile.getCurrent() ~= nil then
        game.saveState("autosave")
    end
end

-- Enter goes back to the last autosave.
function harbour.quickLoad()
    if game ~= nil and game.isSaveExists ~= nil and profile.getCurrent() ~= nil and game.isSaveExists("autosave") then
        game.loadState("autosave")
    end
end

-- Escape opens the in-game menu.
function harbour.menu()
    if guiPack.getIDByName("ingame") == 4294967295 then
        game.setPaused(true)
        guiPack.load("ingame")
    end
end
