-- newgame.lua: the "New game" screen: the player types a name, a profile of
-- that name is made and the harbour level loads. A name that a player has
-- already is not taken over silently: the screen says so and lets the
-- player continue as that player (their game from its autosave, or a new
-- game when there is none), start over as that player (a new game, which
-- replaces the autosave at once: the button says so) or type another name.
-- Without a name the screen asks for one. Options belong to a profile: a
-- new one starts with the options as they are.
--
-- Names are compared as the game keeps them: in its code page, where a
-- character it cannot hold is a "?" (the field shows it so while typing),
-- so "X?" is the same player however it was typed.
newGame = newGame or {}

local function control(path)
    return screens.control("newgame", path)
end

-- The typed name, trimmed: "" when nothing (or only spaces) was typed.
local function typedName()
    local name = textControl.getText(control("name")) or ""
    return (string.gsub(name, "^%s*(.-)%s*$", "%1"))
end

-- Shows the question about a taken name, or "Start" again (name nil).
local function showTaken(name)
    newGame.taken = name
    local taken = control("taken")
    if name ~= nil then
        textControl.setText(taken, string.format(utility.getStringByID("newgame_taken"), name))
    end
    gui.setVisible(taken, name ~= nil)
    gui.setVisible(control("continue_as"), name ~= nil)
    gui.setVisible(control("start_over"), name ~= nil)
    gui.setVisible(control("other"), name ~= nil)
    gui.setVisible(control("start"), name == nil)
end

-- The name field takes the keys as soon as the screen opens.
function newGame.open()
    showTaken(nil)
    gui.setFocus(control("name"))
end

-- Says something below the field (a text ID) until the player types: the
-- field keeps the keys, with its caret.
local function tell(textId)
    showTaken(nil)
    local told = control("taken")
    textControl.setTextID(told, textId)
    gui.setVisible(told, true)
    gui.setFocus(control("name"))
    newGame.toldOver = textControl.getText(control("name")) or ""
    newGame.toldRun = (newGame.toldRun or 0) + 1
    utility.scheduleCommand(0, "newGame.watchTyping(" .. newGame.toldRun .. ")")
end

-- While something is told below the field, looks each frame whether the
-- player has typed; then it goes.
function newGame.watchTyping(run)
    if run ~= newGame.toldRun or not screens.isOpen("newgame") or newGame.taken ~= nil then
        return
    end
    local told = control("taken")
    if not gui.getVisible(told) then
        return
    end
    if (textControl.getText(control("name")) or "") ~= newGame.toldOver then
        gui.setVisible(told, false)
        return
    end
    utility.scheduleCommand(0, "newGame.watchTyping(" .. run .. ")")
end

-- Plays a new game as the named player, made now unless it exists. A
-- player that cannot be made is told below the field, which keeps the
-- keys: neither the player's folder nor the list of players may fail to be
-- written (a player missing from the list would be unknown after a
-- restart, their games left in a folder of no one); the player before
-- stays current (players.make). A player who exists plays also when the
-- list cannot keep them as the current one: a notice over the level says
-- that the choice is not kept (players.choose).
local function play(name)
    local created = not profile.exists(name)
    local soundVolume, musicVolume = sound.getSoundVolume(), sound.getMusicVolume()
    if created and not players.make(name) then
        tell("newgame_not_made")
        return
    end
    local kept = players.choose(name)
    if created then
        sound.setSoundVolume(soundVolume)
        sound.setMusicVolume(musicVolume)
    end
    screens.close("newgame")
    screens.close("menu")
    -- Told once the menu has gone: settings that cannot be written are
    -- told over the level, not by the menu on its way out.
    if created then
        screens.saveSettings()
    end
    if not kept then
        screens.notice("player_not_kept", players.NOT_KEPT_SECONDS)
    end
    music.stop()
    level.load("harbour")
end

-- "Start" (or Enter): a new name plays at once; a taken one asks first.
-- While the question shows, Enter on the name asked about does nothing:
-- the player answers with a button. Without a name the screen stays and
-- asks for one, the field keeping the keys.
function newGame.start()
    local name = typedName()
    if name == "" then
        tell("newgame_no_name")
        return
    end
    if name == newGame.taken then
        return
    end
    if profile.exists(name) then
        showTaken(name)
    else
        play(name)
    end
end

-- Continues the player's game from its autosave; only when the player
-- surely has none does a new game start: a new game would write over it at
-- the first find. The engine is asked, with the player made current,
-- whether they have one and of which version (saveVersion.refusal), so
-- the answer never rests on a folder the scripts found. The loaded game
-- brings its own screens and music, and runs unpaused; a load that fails
-- changes nothing but the question, which says so (saveRequest.load). An
-- autosave of another version of the game is refused before anything
-- changes: the question says why, and the player before is made current
-- again (the list of players is not written). When the list cannot keep
-- the new choice, the loaded game says so (saveRequest.loaded).
function newGame.continueAs()
    local name = newGame.taken
    if name == nil then
        return
    end
    local function tellHere(textId)
        textControl.setTextID(control("taken"), textId)
    end
    local before = profile.getCurrent()
    local current = pcall(profile.setCurrent, name) and profile.getCurrent() == name
    if current and not saveFiles.hasSave("autosave") then
        play(name)
        return
    end
    local refusal = "load_unreadable"
    if current then
        refusal = saveVersion.refusal("autosave")
    end
    if refusal ~= nil then
        if profile.getCurrent() ~= before then
            pcall(profile.setCurrent, before)
        end
        tellHere(refusal)
        return
    end
    players.choose(name)
    saveRequest.load("autosave", tellHere)
end

-- A new game as the player, which replaces the player's autosave at once
-- (harbour.start): leaving it before the first find, "Continue" no
-- longer brings back the old game.
function newGame.startOver()
    if newGame.taken ~= nil then
        newGame.replaceAutosave = true
        play(newGame.taken)
    end
end

-- Another name: the field is emptied and has the keys again.
function newGame.otherName()
    textControl.setText(control("name"), "")
    newGame.open()
end

function newGame.close()
    screens.close("newgame")
end
