-- Helpers that the sample game's screens share: screens (GUI packs) by
-- name, and the music.

-- Screens (GUI packs) by name. The libraries give 4294967295 for "none".
screens = screens or {}
screens.NO_ID = 4294967295

function screens.isOpen(name)
    return guiPack.getIDByName(name) ~= screens.NO_ID
end

function screens.close(name)
    local id = guiPack.getIDByName(name)
    if id ~= screens.NO_ID then
        guiPack.unload(id)
    end
end

-- The ID of a control of an open screen, by its path below the desktop.
function screens.control(name, path)
    return guiPack.getObjectIDByPath(guiPack.getIDByName(name), path)
end

-- Opens the list of saves (GUI/continue) to "load" one or to "save" to one
-- of the slots.
function screens.openSaves(mode)
    screens.savesMode = mode
    screens.close("continue")
    guiPack.load("continue")
end

-- Keeps the current player's settings in their settings.xml. When the
-- file cannot be written (the settings file kept before stays as it was),
-- the player is told at the top of the screen, as for a save that fails.
-- True when they are kept.
function screens.saveSettings()
    if pcall(system.saveSettings) then
        return true
    end
    screens.notice("settings_failed", screens.SETTINGS_NOTICE_SECONDS)
    return false
end
screens.SETTINGS_NOTICE_SECONDS = 4

-- Ends the game, keeping the current player's settings as the options'
-- "Back" does: the main menu's "Quit" and closing the window (the
-- application's on_exit) both come here. The game ends even when they
-- cannot be written: a notice would not be seen, and the player was told
-- already when leaving the options.
function screens.quit()
    if profile.getCurrent() ~= nil then
        pcall(system.saveSettings)
    end
    system.exit()
end

-- Music: one piece at a time, looping. music.play fades in a piece from
-- sounds.xml (unless it plays already) and fades out whatever music played
-- before, also a piece a level started itself; music.stop fades it out.
music = music or {}
music.FADE = 1

function music.play(id)
    if music.current == id and sound.isValid(music.sound) and sound.isPlaying(music.sound) then
        return
    end
    music.stop()
    local other = sound.getPlayingMusic()
    if other ~= -1 then
        sound.stop(other, music.FADE)
    end
    music.sound = sound.playMusic(id, music.FADE)
    sound.setLoop(music.sound, true)
    music.current = id
end

function music.stop()
    if music.sound ~= nil and sound.isValid(music.sound) then
        sound.stop(music.sound, music.FADE)
    end
    music.sound = nil
    music.current = nil
end

-- A short notice (a text ID of the strings spreadsheet), gone after the
-- given seconds. Over the running level it is a screen of its own at the
-- top (GUI/notice), which the level plays on under. The menus that may be
-- open when something is to be told (NOTICE_HOSTS) show it themselves, in
-- a hidden label "notice" of their own: a screen over them would take
-- their clicks and keys, and its time would stand still with the paused
-- game under them. A notice shown by such a menu goes with it, and after
-- its time whenever the game runs (not while the in-game menu or "Well
-- done" pause it). A screen that closes before telling something closes
-- first, so that the menu under it tells it. A saved game made while a
-- notice shows does not bring it back: the application's on_load_state
-- puts "Game loaded" in its place (saveRequest.loaded).
--
-- The seconds count from the first frame that draws the notice, so that
-- the player sees it for its whole time: the game clock takes in a stall
-- whole (a message box about a failed save stands between asking and the
-- frame's picture), and a time counted from the asking could run out in
-- it. A command scheduled now runs in the next frame, after this one has
-- drawn the notice and the stall has entered the clock; it starts the
-- count.
screens.NOTICE_HOSTS = {"welldone", "ingame", "menu"}

-- The open menu that shows a notice itself; nil when none is open.
function screens.noticeHost()
    for _, name in ipairs(screens.NOTICE_HOSTS) do
        if screens.isOpen(name) then
            return name
        end
    end
    return nil
end

function screens.notice(textId, seconds)
    screens.clearNotice()
    local host = screens.noticeHost()
    local label
    if host ~= nil then
        label = screens.control(host, "notice")
        gui.setVisible(label, true)
    else
        guiPack.load("notice")
        label = screens.control("notice", "text")
    end
    textControl.setTextID(label, textId)
    screens.noticeShown = {textId = textId, seconds = seconds}
    screens.noticeRun = (screens.noticeRun or 0) + 1
    utility.scheduleCommand(0, "screens.timeNotice(" .. screens.noticeRun .. ", " .. seconds .. ")")
end

function screens.timeNotice(run, seconds)
    if run == screens.noticeRun then
        screens.noticeTimed = run
        utility.scheduleCommand(seconds, "screens.endNotice(" .. run .. ")")
    end
end

function screens.endNotice(run)
    if run == screens.noticeRun then
        screens.clearNotice()
    end
end

-- The notice that shows now ({textId, seconds}); nil when none does (also
-- when the menu that showed it has closed).
function screens.shownNotice()
    if screens.isOpen("notice") then
        return screens.noticeShown
    end
    for _, name in ipairs(screens.NOTICE_HOSTS) do
        if screens.isOpen(name) and gui.getVisible(screens.control(name, "notice")) then
            return screens.noticeShown
        end
    end
    return nil
end

-- Takes away whatever notice shows, in a menu or over the level.
function screens.clearNotice()
    for _, name in ipairs(screens.NOTICE_HOSTS) do
        if screens.isOpen(name) then
            gui.setVisible(screens.control(name, "notice"), false)
        end
    end
    screens.close("notice")
    screens.noticeShown = nil
end

-- The on_enter of a screen over the level on which Return does nothing:
-- a screen's key handler that is there takes the key, so that it does not
-- reach the level under it (where Return loads the autosave).
function screens.ignoreKey()
end

-- When each save of the current player was made. The save file itself
-- holds it: the script state goes into the file, and with it the string
-- saveTimes.stamp, "<MARK><time>", set as the save is asked for (in the
-- frame that writes it). The file is written whole or not at all, so the
-- time in it is always its own. Saves made before the game kept the time
-- in them have theirs only in a small file of its own, "savetimes.txt", in
-- the player's folder (Profiles/<folder>/ in the personal folder), where
-- the game still notes the time of every save once it is stored; a kill
-- between the save and its note leaves the note behind, and the time in
-- the save wins.
saveTimes = saveTimes or {}
saveTimes.MARK = "Quorvane save made "
saveTimes.FILE = "savetimes.txt"

-- The program's folder, where config.xml lies, with a slash at the end;
-- nil when it cannot be found. The working folder may be any other, so
-- the program is found among the files the game has mapped
-- (/proc/self/maps): the first whose folder holds a config.xml.
function saveTimes.programFolder()
    local maps = io.open("/proc/self/maps", "r")
    if maps == nil then
        return nil
    end
    local text = maps:read("*a")
    maps:close()
    for line in string.gmatch(text, "[^\n]+") do
        local folder = string.match(line, "^%S+%s+%S+%s+%S+%s+%S+%s+%S+%s+(/.*/)[^/]*$")
        local config = folder and io.open(folder .. "config.xml", "r")
        if config then
            config:close()
            return folder
        end
    end
    return nil
end

-- The name of the personal folder: config.xml's personal_folder_name (the
-- engine's "Kelm" when config.xml names none); nil when config.xml cannot
-- be read. config.xml is its only source: a game made from the sample
-- changes it there alone.
function saveTimes.personalFolderName()
    local folder = saveTimes.programFolder()
    local file = folder and io.open(folder .. "config.xml", "r")
    if file == nil then
        return nil
    end
    local text = file:read("*a")
    file:close()
    local config = string.match(text, "<CONFIG%s[^>]*>") or ""
    local _, name = string.match(config, "%spersonal_folder_name%s*=%s*([\"'])(.-)%1")
    return name or "Kelm"
end

-- The folder of the players (Profiles/ in the personal folder), with a
-- slash at the end; nil when it cannot be found. The personal folder lies
-- in $XDG_DATA_HOME (an absolute path), else in ~/.local/share.
function saveTimes.profilesFolder()
    local data = os.getenv("XDG_DATA_HOME")
    if data == nil or string.sub(data, 1, 1) ~= "/" then
        local home = os.getenv("HOME")
        if home == nil or string.sub(home, 1, 1) ~= "/" then
            return nil
        end
        data = home .. "/.local/share"
    end
    local name = saveTimes.personalFolderName()
    if name == nil then
        return nil
    end
    return data .. "/" .. name .. "/Profiles/"
end

-- The folder name (prof_<number>) of the named player; nil for no player.
function saveTimes.folderName(player)
    for index = 0, profile.getCount() - 1 do
        if profile.getDisplayName(index) == player then
            return profile.getDirectoryName(index)
        end
    end
    return nil
end

-- The folder of the named player (by default the current one), with a
-- slash at the end; nil without one.
function saveTimes.folder(player)
    player = player or profile.getCurrent()
    local profiles = saveTimes.profilesFolder()
    local name = player and saveTimes.folderName(player)
    if profiles == nil or name == nil then
        return nil
    end
    return profiles .. name .. "/"
end

-- The noted times by save name ("2026-03-14 18:05"); empty when there are
-- none or the file cannot be read.
function saveTimes.read()
    local times = {}
    local folder = saveTimes.folder()
    local file = folder and io.open(folder .. saveTimes.FILE, "r")
    if file then
        for line in file:lines() do
            local name, time = string.match(line, "^([%w_]+)\t(.+)$")
            if name then
                times[name] = time
            end
        end
        file:close()
    end
    return times
end

-- The bytes of the save of that name of the named player (by default the
-- current one); nil when there is no such save or it cannot be read.
function saveTimes.bytesOfSave(name, player)
    local folder = saveTimes.folder(player)
    local file = folder and io.open(folder .. name .. ".sav", "rb")
    if file == nil then
        return nil
    end
    local bytes = file:read("*a")
    file:close()
    return bytes
end

-- The time held by the save of that name; nil when there is no such save
-- or it holds none.
function saveTimes.ofSave(name)
    local bytes = saveTimes.bytesOfSave(name)
    return bytes and string.match(bytes, saveTimes.MARK .. "(%d%d%d%d%-%d%d%-%d%d %d%d:%d%d)")
end

-- The time to show for a save: the one it holds, else the one noted.
function saveTimes.of(name, times)
    return saveTimes.ofSave(name) or times[name]
end

-- Writes a file of the player's folder whole or not at all, as the game
-- stores its saves: the text goes into a temporary file beside it, which
-- then takes the file's place in one step (a rename within a folder). A
-- game killed meanwhile leaves the old file as it was; a write that fails
-- leaves it too. True when the file holds the text.
function saveTimes.replaceFile(path, text)
    local temporary = path .. ".tmp"
    local file = io.open(temporary, "wb")
    if file == nil then
        return false
    end
    local written = file:write(text) ~= nil
    local closed = file:close()
    if written and closed and os.rename(temporary, path) then
        return true
    end
    os.remove(temporary)
    return false
end

-- Notes the time of a save just stored, the one the save holds. A file
-- that cannot be written costs only the times of saves made before the
-- game kept them in the saves (the outcome is not looked at for that).
function saveTimes.note(name)
    local folder = saveTimes.folder()
    if folder == nil then
        return
    end
    local times = saveTimes.read()
    times[name] = string.sub(saveTimes.stamp or "", #saveTimes.MARK + 1)
    if times[name] == "" then
        times[name] = os.date("%Y-%m-%d %H:%M")
    end
    local lines = {}
    for saved, time in pairs(times) do
        table.insert(lines, saved .. "\t" .. time .. "\n")
    end
    saveTimes.replaceFile(folder .. saveTimes.FILE, table.concat(lines))
end

-- The version of the sample's saves. A save holds the whole script state,
-- the code of the version that made it included, and a loaded save runs
-- that code under this version's application handlers (Application.xml):
-- a save of another version cannot be continued safely. Each save holds
-- the string saveVersion.stamp, "<MARK><number>;", and the number is read
-- from the file before a load, as the save's time is (saveTimes.ofSave):
-- a save of another version is told and not loaded, so nothing of the
-- running game changes. Saves made before the saves held a number are of
-- version 1. A version whose saves differ from those before it (its
-- scripts or its levels changed) takes the next number; a later version
-- that can continue some earlier saves lists their numbers in CONTINUES.
-- Version 2's saves hold the code of the game before its players and its
-- notices were kept as they are now: this version cannot continue them.
-- tests/data/saves/carried_scripts.txt records what the saves of this
-- version carry, and a test fails when a carried script changes while the
-- number stays.
saveVersion = saveVersion or {}
saveVersion.MARK = "Quorvane sample save version "
saveVersion.CURRENT = 3
saveVersion.CONTINUES = {[3] = true}
saveVersion.stamp = saveVersion.MARK .. saveVersion.CURRENT .. ";"

-- The unsigned 32-bit number (little-endian) at that place of the bytes;
-- nil when the bytes end before it does.
local function u32At(bytes, at)
    local a, b, c, d = string.byte(bytes, at, at + 3)
    if d == nil then
        return nil
    end
    return a + b * 256 + c * 65536 + d * 16777216
end

-- The script state held by a save's bytes, in which the marks of every
-- version stand; nil when the file ends before the state does (a damaged
-- save, left to the load to tell). A save begins with the loader screen's
-- name (its length, then its bytes) and the clock (16 bytes); then comes
-- the script state, its length first.
function saveVersion.scriptState(bytes)
    local nameLength = u32At(bytes, 1)
    if nameLength == nil then
        return nil
    end
    local stateAt = 1 + 4 + nameLength + 16
    local stateLength = u32At(bytes, stateAt)
    if stateLength == nil or #bytes < stateAt + 3 + stateLength then
        return nil
    end
    return string.sub(bytes, stateAt + 4, stateAt + 3 + stateLength)
end

-- The version of the save of that name of the named player (by default
-- the current one): 1 for a whole save that holds no number; nil when
-- there is no such save or it cannot be read, whole.
function saveVersion.ofSave(name, player)
    local bytes = saveTimes.bytesOfSave(name, player)
    local state = bytes and saveVersion.scriptState(bytes)
    if state == nil then
        return nil
    end
    return tonumber(string.match(state, saveVersion.MARK .. "(%d+);")) or 1
end

-- Whether this version can continue the save: a save it cannot read is
-- left to the load, which tells the player when it fails.
function saveVersion.canContinue(name, player)
    local version = saveVersion.ofSave(name, player)
    return version == nil or saveVersion.CONTINUES[version] == true
end

-- Saving and loading. The game is written or read at the end of the frame,
-- after the script that asked has ended, so a script cannot wait for the
-- result; what it does beforehand must suit either outcome.
saveRequest = saveRequest or {}
saveRequest.NOTICE_SECONDS = 4

-- Asks for a save. The save's time is noted only once the file is stored:
-- the application's on_save_state (saveRequest.stored) runs then, and only then.
-- The notice that the game could not be saved shows at once; a save that
-- is stored replaces it in the same frame, before it is ever drawn, with
-- "Game saved" (when `told`) or closes it (the autosave), so it stays only
-- when the save failed; a notice it took the place of then shows again,
-- for its whole time.
function saveRequest.save(name, told)
    -- The saves asked for in this frame wait for their on_save_state, in
    -- the order asked: the engine carries out each of them, one after the
    -- other. What stands in the list from an earlier frame failed, and the
    -- notice of such a save is none to show again: either its notice has
    -- shown (a save stored ends it), or another notice came since.
    -- (The engine runs on_save_state only for a save that is stored, so
    -- when the first of two saves of one frame fails, the second's time is
    -- noted under the first's name; the failure's box tells the player.)
    local waiting = saveRequest.waiting or {}
    if #waiting == 0 or screens.noticeRun ~= saveRequest.failedNotice then
        saveRequest.replacedNotice = screens.shownNotice()
        saveRequest.told = false
        waiting = {}
    elseif screens.noticeTimed == screens.noticeRun then
        saveRequest.replacedNotice = nil
        saveRequest.told = false
        waiting = {}
    end
    table.insert(waiting, name)
    saveRequest.waiting = waiting
    saveRequest.told = saveRequest.told or told
    saveTimes.stamp = saveTimes.MARK .. os.date("%Y-%m-%d %H:%M")
    screens.notice("save_failed", saveRequest.NOTICE_SECONDS)
    saveRequest.failedNotice = screens.noticeRun
    game.saveState(name)
end

-- A save is stored (the application's on_save_state): its time is noted,
-- and once the last save asked for is stored, the notice says so.
function saveRequest.stored()
    local waiting = saveRequest.waiting
    if waiting == nil or #waiting == 0 then
        return
    end
    saveTimes.note(table.remove(waiting, 1))
    if #waiting > 0 then
        return
    end
    if saveRequest.told then
        screens.notice("game_saved", 2)
    elseif screens.noticeRun == saveRequest.failedNotice then
        screens.clearNotice()
        local replaced = saveRequest.replacedNotice
        if replaced ~= nil then
            screens.notice(replaced.textId, replaced.seconds)
        end
    end
    saveRequest.replacedNotice = nil
end

-- Asks for a load. Nothing of the running game changes beforehand: a load
-- that fails leaves it exactly as it was (paused or not, its music, its
-- screens), only telling the player that the save could not be loaded:
-- `tell` (a function of a text ID) does, by default a notice
-- (screens.notice). A save of another version (saveVersion) is not loaded
-- at all: the player is told so ("load_other_version") in the same way. A
-- loaded game brings its own screens and music instead, and its level's
-- on_load_state lets it run; then the application's on_load_state takes
-- away a notice the save held and says "Game loaded" (saveRequest.loaded).
-- A screen that stays open under a failed load and is no menu that shows
-- notices itself tells the player itself.
function saveRequest.load(name, tell)
    tell = tell or function(textId)
        screens.notice(textId, saveRequest.NOTICE_SECONDS)
    end
    if not saveVersion.canContinue(name) then
        tell("load_other_version")
        return
    end
    tell("load_failed")
    game.loadState(name)
end

-- After a load that succeeded (the application's on_load_state, once the
-- level's has run; a finished game's "Well done" waits for this notice): a
-- save asked for when the loaded game was written is no longer waited
-- for, and the player sees that the game was loaded.
saveRequest.LOADED_SECONDS = 2

function saveRequest.loaded()
    saveRequest.waiting = nil
    if players.choiceLost() then
        screens.notice("player_not_kept", players.NOT_KEPT_SECONDS)
    else
        screens.notice("game_loaded", saveRequest.LOADED_SECONDS)
    end
end

-- The players (profiles). Every profile call of the game goes through
-- pcall: a folder or a list of players that cannot be written is an
-- outcome that the game tells the player, never a script error.
players = players or {}
players.NOT_KEPT_SECONDS = 4
players.UNWRITABLE_SECONDS = 6

-- Makes a player of that name and keeps them in the list of players (not
-- current yet: players.choose). The list is written before the player's
-- folder holds anything (their settings come when they become current): a
-- game ended in between leaves an empty folder that no player names, and
-- the next writing of the list removes it. The list is written once more
-- before the player is made, so that a folder left so removes itself first
-- and the new player takes its number. A player whose folder or listing
-- cannot be written is not made, and nothing is left of them. True when
-- made.
function players.make(name)
    pcall(profile.save)
    if not pcall(profile.create, name) then
        return false
    end
    if not pcall(profile.save) then
        pcall(profile.delete, name)
        return false
    end
    return true
end

-- Makes the named player current. True when the list of players keeps the
-- choice for the next start; when it cannot be written, the game goes on
-- as that player, and the caller tells the player that the choice is not
-- kept (player_not_kept).
function players.choose(name)
    pcall(profile.setCurrent, name)
    return pcall(profile.save)
end

-- Whether the list of players kept on disk names another player than the
-- current one as current: the choice of the player, made before a load,
-- could not be written (players.choose). Nothing of the script state
-- outlives a load, so the loaded game reads the list itself. The profile
-- library tells only the list in memory: profile.load would read the one
-- on disk, but in place of the players in memory, and would apply the
-- settings of the player it names. The list is the engine's file
-- "profiles.bin" in Profiles/, every number an unsigned 32-bit one,
-- little-endian:
--   the number of players;
--   for each player, its folder name (the length in bytes, then the
--   bytes: prof_<n>) and its name (the length in UTF-16 units, then the
--   units, UTF-16LE);
--   the current player's name, as a name above (length 0: none).
-- The current name is matched with the listed names, and the folder of the
-- one it matches with the current player's folder (profile.getDirectoryName),
-- so no name is converted. A list that is missing or cut short anywhere
-- says nothing (false).
function players.choiceLost()
    local current = profile.getCurrent()
    local profiles = saveTimes.profilesFolder()
    local file = current and profiles and io.open(profiles .. "profiles.bin", "rb")
    if not file then
        return false
    end
    local bytes = file:read("*a")
    file:close()
    local count = u32At(bytes, 1)
    local at = 5
    local folders = {}
    for _ = 1, count or 0 do
        local folderLength = u32At(bytes, at)
        local nameLength = folderLength and u32At(bytes, at + 4 + folderLength)
        if nameLength == nil then
            return false
        end
        local nameAt = at + 8 + folderLength
        folders[string.sub(bytes, nameAt, nameAt + 2 * nameLength - 1)] = string.sub(bytes, at + 4, at + 3 + folderLength)
        at = nameAt + 2 * nameLength
    end
    local currentLength = u32At(bytes, at)
    if currentLength == nil or #bytes < at + 3 + 2 * currentLength then
        return false
    end
    local listed = folders[string.sub(bytes, at + 4, at + 3 + 2 * currentLength)]
    return listed ~= saveTimes.folderName(current)
end
