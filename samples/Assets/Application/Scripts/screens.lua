-- screens.lua: helpers that the sample game's screens share: screens (GUI
-- packs) by name, and the music.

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

-- The unsigned 32-bit number (little-endian) at that place of the bytes;
-- nil when the bytes end before it does.
local function u32At(bytes, at)
    local a, b, c, d = string.byte(bytes, at, at + 3)
    if d == nil then
        return nil
    end
    return a + b * 256 + c * 65536 + d * 16777216
end

-- The files of the players, which the scripts read themselves with Lua's
-- io: the time a save holds and the list of players. They lie in the
-- engine's personal folder, which no library function names. So the
-- scripts take a folder only once the engine has shown that it is its
-- own, by what the engine itself wrote in this run: at the start (and
-- when the first player is made) the game asks the engine for a save of
-- its own, the check (saveFiles.CHECK), while the script state holds this
-- run's mark (saveFiles.runMark). The engine writes it into the current
-- player's folder, and the Profiles folder in which the scripts find a
-- check holding that mark is the engine's: every player's folder lies in
-- it. A folder copied from another one, or one the scripts wrote to, holds
-- no check of this run. Nothing that decides whether a save is continued
-- rests on the folder (saveVersion.refusal asks the engine); where no
-- folder is found, the saves only show no time, and a stored save is
-- told by the count of saves stored (saveRequest.wasStored).
saveFiles = saveFiles or {}
-- The engine's personal folder name when config.xml names none.
saveFiles.DEFAULT_NAME = "Kelm"
-- A name absent with its exact spelling is looked for in every spelling of
-- its letters; a name of more letters than this is not looked for (nil).
-- It bounds each part of a path on its own (saveFiles.find).
saveFiles.MOST_LETTERS = 16
-- The most names taken from config.xml (saveFiles.configuredNames).
saveFiles.MOST_NAMES = 12
-- The check's save name, and what stands before this run's mark in it.
saveFiles.CHECK = "folder-check"
saveFiles.CHECK_MARK = "Quorvane folder check "
-- The bytes a folder must take before the check is asked for there: a save
-- that the engine cannot write shows a box, so where no folder the scripts
-- find can take a file of about a save's size, none is asked for.
saveFiles.PROBE_BYTES = 262144

-- The program's folder, where config.xml lies, with a slash at the end;
-- nil when it cannot be found. The working folder may be any other, so
-- the program is found among the files the game has mapped
-- (/proc/self/maps): the first whose folder holds a config.xml.
function saveFiles.programFolder()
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

local ENTITIES = {amp = "&", lt = "<", gt = ">", quot = "\"", apos = "'"}

-- The UTF-8 bytes of a character code; nil beyond Unicode.
local function utf8Char(code)
    if code < 0x80 then
        return string.char(code)
    elseif code < 0x800 then
        return string.char(0xC0 + math.floor(code / 0x40), 0x80 + code % 0x40)
    elseif code < 0x10000 then
        return string.char(0xE0 + math.floor(code / 0x1000), 0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
    elseif code < 0x110000 then
        return string.char(0xF0 + math.floor(code / 0x40000), 0x80 + math.floor(code / 0x1000) % 0x40,
            0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
    end
    return nil
end

-- An attribute's text with its entities and character references replaced,
-- a character by its UTF-8 bytes (utf8) or, below 256, by its one byte;
-- anything else after a "&" stays as written.
local function replaceReferences(raw, utf8)
    return (string.gsub(raw, "&(#?%w+);", function(entity)
        local code = tonumber(string.match(entity, "^#[xX](%x+)$") or "", 16)
            or tonumber(string.match(entity, "^#(%d+)$") or "")
        if code == nil then
            return ENTITIES[entity]
        elseif utf8 then
            return utf8Char(code)
        elseif code < 256 then
            return string.char(code)
        end
        return nil
    end))
end

-- The parts of a personal folder name, as the engine takes them: "/" and
-- "\" separate them, and empty parts and "." parts are left out
-- ("Studio/Game", "Studio\Game" and "./Studio//Game/" are the folder Game in
-- the folder Studio). nil for a name the engine refuses: an empty one, one
-- that begins with "/" or "\", holds a ":" or a ".." part, or has no part
-- but those left out; and one holding a zero byte, which no path holds.
local function nameParts(name)
    if name == "" or string.find(name, "^[/\\]") or string.find(name, "[:%z]") then
        return nil
    end
    local parts = {}
    for part in string.gmatch(name, "[^/\\]+") do
        if part == ".." then
            return nil
        elseif part ~= "." then
            table.insert(parts, part)
        end
    end
    if #parts == 0 then
        return nil
    end
    return parts
end

-- The names that config.xml's text may give the personal folder, in the
-- order they are tried (saveFiles.profilesFolder): the value of every
-- personal_folder_name attribute in the text, wherever it stands, as XML
-- reads it (references as UTF-8, then as single bytes, line breaks as
-- "\n") and as written; then DEFAULT_NAME. Only names the engine takes
-- (nameParts); at most MOST_NAMES, each once.
-- They are only guesses: the engine confirms the one it uses, so a name
-- in a comment, of a CONFIG the engine does not read or read otherwise
-- than XML reads it, is tried and not taken.
function saveFiles.configuredNames(text)
    local names, seen = {}, {}
    local function add(name)
        if #names < saveFiles.MOST_NAMES and name and nameParts(name) and not seen[name] then
            seen[name] = true
            table.insert(names, name)
        end
    end
    for _, raw in string.gmatch(text, "personal_folder_name%s*=%s*([\"'])(.-)%1") do
        local lines = string.gsub(string.gsub(raw, "\r\n", "\n"), "\r", "\n")
        add(replaceReferences(lines, true))
        add(replaceReferences(lines, false))
        add(raw)
    end
    add(saveFiles.DEFAULT_NAME)
    return names
end

-- The names from config.xml beside the program (saveFiles.configuredNames);
-- DEFAULT_NAME alone when it cannot be read.
function saveFiles.personalFolderNames()
    local folder = saveFiles.programFolder()
    local text = folder and saveFiles.readBytes(folder .. "config.xml")
    if text == nil then
        return {saveFiles.DEFAULT_NAME}
    end
    return saveFiles.configuredNames(text)
end

-- The whole bytes of the file at that path; nil when it cannot be opened
-- or read (a folder of that name, say).
function saveFiles.readBytes(path)
    local file = io.open(path, "rb")
    if file == nil then
        return nil
    end
    local bytes = file:read("*a")
    file:close()
    return bytes
end

-- Whether the folder or file at that path is there.
function saveFiles.exists(path)
    local file = io.open(path, "rb")
    if file == nil then
        return false
    end
    file:close()
    return true
end

-- The name under which the engine finds the entry of that name in the
-- folder (a path with a slash at the end): the name itself when it is
-- there; else the first spelling of its letters A to Z that is there, in
-- the order of their bytes (the engine keeps the first in that order);
-- else nil. A name of more than MOST_LETTERS letters is looked for only
-- with its exact spelling.
function saveFiles.spelling(folder, name)
    if saveFiles.exists(folder .. name) then
        return name
    end
    local letters = {}
    local bytes = {}
    for at = 1, #name do
        bytes[at] = string.sub(name, at, at)
        if string.find(bytes[at], "[A-Za-z]") then
            table.insert(letters, at)
        end
    end
    if #letters > saveFiles.MOST_LETTERS then
        return nil
    end
    -- Spelling number n has its j-th letter lower case where bit j of n
    -- (counted from the last letter) is 1: upper case comes first.
    for spelling = 0, 2 ^ #letters - 1 do
        local rest = spelling
        for j = #letters, 1, -1 do
            local at = letters[j]
            local case = rest % 2 == 0 and string.upper or string.lower
            bytes[at] = case(bytes[at])
            rest = (rest - rest % 2) / 2
        end
        local candidate = table.concat(bytes)
        if saveFiles.exists(folder .. candidate) then
            return candidate
        end
    end
    return nil
end

-- The path under which the engine finds the folder of those parts (a list
-- of names, as nameParts gives them) below that folder (a path with a
-- slash at the end), with a slash at the end: each part found as the
-- engine finds it (saveFiles.spelling, so a part of more than MOST_LETTERS
-- letters only with its exact spelling); nil when a part is not there.
function saveFiles.find(folder, parts)
    local path = folder
    for _, part in ipairs(parts) do
        local spelled = saveFiles.spelling(path, part)
        if spelled == nil then
            return nil
        end
        path = path .. spelled .. "/"
    end
    return path
end

-- The data folder, in which the personal folder lies, with a slash at the
-- end: $XDG_DATA_HOME (an absolute path), else ~/.local/share; nil when
-- neither is known.
function saveFiles.dataFolder()
    local data = os.getenv("XDG_DATA_HOME")
    if data == nil or string.sub(data, 1, 1) ~= "/" then
        local home = os.getenv("HOME")
        if home == nil or string.sub(home, 1, 1) ~= "/" then
            return nil
        end
        data = home .. "/.local/share"
    end
    return string.gsub(data, "/+$", "") .. "/"
end

-- This run's mark: the boot, the process and the time it started, which no
-- other run of the game shares; a loaded game, whatever run saved it, reads
-- the same mark again. nil when the system does not tell them.
function saveFiles.runMark()
    local boot = string.match(saveFiles.readBytes("/proc/sys/kernel/random/boot_id") or "", "^[%x%-]+")
    -- The fields after the program's name, which may hold spaces and
    -- parentheses itself: the state is the 3rd field, the start time the
    -- 22nd.
    local stat = saveFiles.readBytes("/proc/self/stat") or ""
    local pid = string.match(stat, "^(%d+) ")
    local fields = {}
    for field in string.gmatch(string.match(stat, ".*%)(.*)$") or "", "%S+") do
        table.insert(fields, field)
    end
    local started = fields[20]
    if boot == nil or pid == nil or started == nil or not string.find(started, "^%d+$") then
        return nil
    end
    return saveFiles.CHECK_MARK .. boot .. " " .. pid .. " " .. started .. ";"
end

-- The Profiles folders that config.xml's names may give (each name tried
-- in turn, saveFiles.configuredNames, its parts found as the engine finds
-- them, saveFiles.find), each with a slash at the end, each once.
function saveFiles.candidateFolders()
    local data = saveFiles.dataFolder()
    local folders, seen = {}, {}
    if data == nil then
        return folders
    end
    for _, name in ipairs(saveFiles.personalFolderNames()) do
        local parts = nameParts(name)
        table.insert(parts, "Profiles")
        local folder = saveFiles.find(data, parts)
        if folder and not seen[folder] then
            seen[folder] = true
            table.insert(folders, folder)
        end
    end
    return folders
end

-- Whether the engine's check of this run lies in the Profiles folder at
-- that path: in the folder of one of the listed players, holding the mark.
-- The check is looked for only by its exact name: the check that was there
-- before went first (saveFiles.confirmCurrent), so the engine wrote it
-- anew, by that name.
function saveFiles.holdsCheck(folder, mark)
    for index = 0, profile.getCount() - 1 do
        local own = saveFiles.spelling(folder, profile.getDirectoryName(index))
        local bytes = own and saveFiles.readBytes(folder .. own .. "/" .. saveFiles.CHECK .. ".sav")
        if bytes and string.find(bytes, mark, 1, true) then
            return true
        end
    end
    return false
end

-- The folder of the players (Profiles/ in the engine's personal folder),
-- with a slash at the end: the first of the candidate folders that holds
-- the engine's check of this run (saveFiles.holdsCheck); nil while none
-- does. A folder found holds for the run; none found is looked for again
-- once a check is stored (saveFiles.checkStored) and in a loaded game
-- (saveFiles.forget).
function saveFiles.profilesFolder()
    if saveFiles.confirmedProfiles ~= nil then
        return saveFiles.confirmedProfiles
    end
    local mark = saveFiles.runMark()
    if saveFiles.searched or mark == nil then
        return nil
    end
    saveFiles.searched = true
    for _, folder in ipairs(saveFiles.candidateFolders()) do
        if saveFiles.holdsCheck(folder, mark) then
            saveFiles.confirmedProfiles = folder
            return folder
        end
    end
    return nil
end

-- Forgets what profilesFolder found: a loaded game holds the answer of the
-- run that saved it, whose config.xml may have named another folder.
function saveFiles.forget()
    saveFiles.confirmedProfiles = nil
    saveFiles.searched = nil
    saveFiles.checkAwaited = nil
end

-- The folder name (prof_<number>) of the named player; nil for no player.
function saveFiles.folderName(player)
    for index = 0, profile.getCount() - 1 do
        if profile.getDisplayName(index) == player then
            return profile.getDirectoryName(index)
        end
    end
    return nil
end

-- The folder of the named player (by default the current one) in the
-- confirmed Profiles folder, with a slash at the end; nil without one, or
-- while no folder is confirmed.
function saveFiles.folder(player)
    player = player or profile.getCurrent()
    local name = player and saveFiles.folderName(player)
    local profiles = name and saveFiles.profilesFolder()
    local spelled = profiles and saveFiles.spelling(profiles, name)
    return spelled and profiles .. spelled .. "/"
end

-- Whether a folder the scripts find for the current player takes a file
-- of PROBE_BYTES: the file is written beside the check and goes at once.
-- One found there is this file, left by a game that ended while writing
-- it: it is written anew and goes as well.
local function canTakeCheck()
    local own = saveFiles.folderName(profile.getCurrent())
    for _, folder in ipairs(saveFiles.candidateFolders()) do
        local spelled = own and saveFiles.spelling(folder, own)
        local probe = spelled and folder .. spelled .. "/" .. saveFiles.CHECK .. ".probe"
        local file = probe and io.open(probe, "wb")
        if file then
            local written = file:write(string.rep("\0", saveFiles.PROBE_BYTES))
            local closed = file:close()
            os.remove(probe)
            if written and closed then
                return true
            end
        end
    end
    return false
end

-- Asks the engine for this run's check in the current player's folder,
-- unless a folder is confirmed already (the check of one player confirms
-- the folder of all). The check that was there goes first, through the
-- engine, so that a check there after the save was written in this run;
-- where the engine cannot take it away, or no folder the scripts find can
-- take a save (canTakeCheck), none is asked for: the save would fail with
-- a box. Nothing is said when none is asked for; the folder then stays
-- unknown.
function saveFiles.confirmCurrent()
    local player = profile.getCurrent()
    local mark = saveFiles.runMark()
    if player == nil or mark == nil or saveFiles.profilesFolder() ~= nil or saveFiles.checkAwaited == player then
        return
    end
    if not canTakeCheck() then
        return
    end
    pcall(game.deleteSave, saveFiles.CHECK)
    if game.isSaveExists(saveFiles.CHECK) then
        return
    end
    saveFiles.checkMark = mark
    if pcall(game.saveState, saveFiles.CHECK) then
        saveFiles.checkAwaited = player
    end
end

-- Takes the application's on_save_state when it follows the check (the
-- engine runs it after each save stored, without saying which): the check
-- was asked for after its file was taken away, so its file is there only
-- once it is stored, and the saves of the frame are stored in the order
-- asked. The folder is then looked for anew, and what earlier versions
-- left in it goes. True when it was the check's. (When another player was
-- made current before the frame ended, the check went into their folder,
-- where a check of an earlier run may lie: which save was stored is not
-- known then, and the folder is only looked for anew.)
function saveFiles.checkStored()
    local player = saveFiles.checkAwaited
    if player ~= nil and profile.getCurrent() ~= player then
        saveFiles.checkAwaited = nil
        saveFiles.searched = nil
        return false
    end
    if player == nil or not game.isSaveExists(saveFiles.CHECK) then
        return false
    end
    saveFiles.checkAwaited = nil
    saveFiles.searched = nil
    saveFiles.removeLeftovers()
    return true
end

-- Whether the current player has the save of that name: the engine
-- answers.
function saveFiles.hasSave(name)
    return profile.getCurrent() ~= nil and game.isSaveExists(name)
end

-- The bytes of the current player's save of that name, read in their
-- confirmed folder; nil when there is no such save, it cannot be read, or
-- no folder is confirmed. Only a save that is there is looked for in other
-- spellings of its name, and only until one is found.
function saveFiles.bytesOfSave(name)
    if not saveFiles.hasSave(name) then
        return nil
    end
    local folder = saveFiles.folder()
    local spelled = folder and saveFiles.spelling(folder, name .. ".sav")
    return spelled and saveFiles.readBytes(folder .. spelled) or nil
end

-- Earlier versions of the game left files in each player's folder: the
-- temporary file of the save times they noted ("savetimes.txt.tmp", which
-- a game ended at the wrong moment left behind), and the file by which
-- version 6 confirmed a folder ("folder-check-" and a digest of the
-- folder's path, saveFiles.oldCheckName). Once the folder is confirmed they
-- go from the folder of every listed player; nothing else is touched.
-- (Those versions wrote them by those exact names.)
saveFiles.LEFT_TEMPORARY = "savetimes.txt.tmp"

-- The name under which version 6 confirmed the folder at that path.
function saveFiles.oldCheckName(path)
    local a, b = 0, 0
    for at = 1, #path do
        local byte = string.byte(path, at)
        a = (a * 31 + byte) % 4294967291
        b = (b * 131 + byte) % 4294967279
    end
    return "folder-check-" .. string.format("%08x%08x", a, b) .. ".sav"
end

function saveFiles.removeLeftovers()
    for index = 0, profile.getCount() - 1 do
        local folder = saveFiles.folder(profile.getDisplayName(index))
        if folder ~= nil then
            for _, left in ipairs({saveFiles.LEFT_TEMPORARY, saveFiles.oldCheckName(folder)}) do
                if saveFiles.exists(folder .. left) then
                    os.remove(folder .. left)
                end
            end
        end
    end
end

-- When each save was made. The save file itself holds it: the script
-- state goes into the file, and with it the string saveTimes.stamp,
-- "<MARK><time>", set as the save is asked for (in the frame that writes
-- it). The file is written whole or not at all, so the time in it is
-- always its own. Where no folder is confirmed, no time is known.
saveTimes = saveTimes or {}
saveTimes.MARK = "Quorvane save made "

-- The time held by the save of that name; nil when there is no such save,
-- it cannot be read or it holds none.
function saveTimes.ofSave(name)
    local bytes = saveFiles.bytesOfSave(name)
    return bytes and string.match(bytes, saveTimes.MARK .. "(%d%d%d%d%-%d%d%-%d%d %d%d:%d%d)")
end

-- The version of the sample's saves. A save holds the whole script state,
-- the code of the version that made it included, and a loaded save runs
-- that code under this version's application handlers (Application.xml):
-- a save of another version cannot be continued safely. The engine reads
-- a save's first field itself, the name of the loader screen of the level
-- saved (game.getLoaderScreen), and the level's loader screen is named for
-- the save version (LOADER_SCREEN and the number: levels' loader_screen
-- and the application's LOADER_SCREENS say "loading-v7"), so the version
-- is known without reading any file, in whatever folder the save lies. A
-- save of another version is told and not loaded, so nothing of the
-- running game changes. A version whose saves differ from those before it
-- (its scripts or its levels changed) takes the next number, and its
-- loader screen the next name; a later version that can continue some
-- earlier saves lists their numbers in CONTINUES. The saves of versions 1
-- to 6 name the loader screen "loading" (version 0 here): version 6's hold
-- the code that took a folder that a token the scripts wrote confirmed,
-- and that decided from that folder whether a save continued; no earlier
-- version is continued either. Each save also holds the string
-- saveVersion.stamp, "<MARK><number>;", in its script state.
-- tests/data/saves/carried_scripts.txt records what the saves of this
-- version carry, and a test fails when a carried script changes while the
-- number stays.
saveVersion = saveVersion or {}
saveVersion.MARK = "Quorvane sample save version "
saveVersion.CURRENT = 7
saveVersion.CONTINUES = {[7] = true}
saveVersion.LOADER_SCREEN = "loading-v"
saveVersion.stamp = saveVersion.MARK .. saveVersion.CURRENT .. ";"

-- The script state held by a save's bytes; nil when the file ends before
-- the state does (a damaged save). A save begins with the loader screen's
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

-- The version of the current player's save of that name, as its loader
-- screen names it (0 for the versions before: a loader screen of another
-- name); nil when there is no such save. The second result tells a save
-- whose first field the engine cannot read ("damaged").
function saveVersion.ofSave(name)
    if not saveFiles.hasSave(name) then
        return nil
    end
    local read, screen = pcall(game.getLoaderScreen, name)
    if not read then
        return nil, "damaged"
    end
    local prefix = string.gsub(saveVersion.LOADER_SCREEN, "%p", "%%%0")
    return tonumber(string.match(screen, "^" .. prefix .. "(%d+)$")) or 0
end

-- Why this version does not continue the current player's save of that
-- name (a text ID), nil when it can: a save of another version
-- ("load_other_version"); no such save ("load_unreadable"); a file that is
-- not whole, which no version could load ("load_failed"): its first field
-- unread by the engine, or, where the folder is confirmed, its script
-- state cut short.
function saveVersion.refusal(name)
    local version, damaged = saveVersion.ofSave(name)
    if damaged then
        return "load_failed"
    elseif version == nil then
        return "load_unreadable"
    elseif saveVersion.CONTINUES[version] ~= true then
        return "load_other_version"
    end
    local bytes = saveFiles.bytesOfSave(name)
    if bytes ~= nil and saveVersion.scriptState(bytes) == nil then
        return "load_failed"
    end
    return nil
end

-- Saving and loading. The game is written or read at the end of the frame,
-- after the script that asked has ended, so a script cannot wait for the
-- result; what it does beforehand must suit either outcome.
saveRequest = saveRequest or {}
saveRequest.NOTICE_SECONDS = 4
saveRequest.MARK = "Quorvane save asked "
saveRequest.asked = 0

-- Asks for a save; `told` when "Game saved" is to show once it is stored.
-- The notice that the game could not be saved shows at once; the
-- application's on_save_state (saveRequest.stored) replaces it in the same
-- frame, before it is ever drawn, once the saves asked for are stored.
--
-- The engine carries out every save asked for in a frame, one after the
-- other, and runs on_save_state after each one stored, without saying
-- which. So each request puts a new mark into the script state
-- (saveRequest.mark: the date, the process's clock and a count, which no
-- earlier save holds), and every save of the frame then holds the last
-- one: a save whose file holds the current mark was stored in this frame,
-- and one whose file does not was not (yet). A name asked for twice counts
-- as stored when its file holds the game of this frame. What stands in the
-- list from an earlier frame failed, and the notice of such a save is none
-- to show again: either its notice has shown (a save stored ends it), or
-- another notice came since.
function saveRequest.save(name, told)
    local waiting = saveRequest.waiting or {}
    if #waiting == 0 or screens.noticeRun ~= saveRequest.failedNotice then
        saveRequest.replacedNotice = screens.shownNotice()
        waiting = {}
    elseif screens.noticeTimed == screens.noticeRun then
        saveRequest.replacedNotice = nil
        waiting = {}
    end
    if #waiting == 0 then
        saveRequest.storedCount = 0
    end
    table.insert(waiting, {name = name, told = told == true})
    saveRequest.waiting = waiting
    saveRequest.asked = saveRequest.asked + 1
    saveRequest.mark = saveRequest.MARK .. os.date("%Y%m%d%H%M%S")
        .. string.format(" %.6f #%d", os.clock(), saveRequest.asked)
    saveTimes.stamp = saveTimes.MARK .. os.date("%Y-%m-%d %H:%M")
    screens.notice("save_failed", saveRequest.NOTICE_SECONDS)
    saveRequest.failedNotice = screens.noticeRun
    game.saveState(name)
end

-- Whether the save of that name was stored in this frame: its file holds
-- the current mark. When the file cannot be read (no folder confirmed),
-- the count of saves stored in this frame tells only that all of them
-- were; the engine's check is no save counted (saveFiles.checkStored).
function saveRequest.wasStored(name)
    local bytes = saveFiles.bytesOfSave(name)
    if bytes == nil then
        return saveRequest.storedCount >= #saveRequest.waiting
    end
    return string.find(bytes, saveRequest.mark, 1, true) ~= nil
end

-- A save is stored (the application's on_save_state). The notice tells
-- the saves of the frame as they stand now, those not stored yet taken as
-- failed (a later one stored runs this again): when every save asked for
-- with "Game saved" is stored, that shows; when one of them failed, or
-- none was asked so and one failed, "Could not save" stays (the engine's
-- box names what failed); when all are stored and none was asked so, the
-- notice goes, and a notice it took the place of shows again, for its
-- whole time. The engine's check comes here too, and is taken aside
-- (saveFiles.checkStored).
function saveRequest.stored()
    if saveFiles.checkStored() then
        return
    end
    local waiting = saveRequest.waiting
    if waiting == nil or #waiting == 0 then
        return
    end
    saveRequest.storedCount = (saveRequest.storedCount or 0) + 1
    local told, toldFailed, failed = false, false, false
    for _, save in ipairs(waiting) do
        local stored = saveRequest.wasStored(save.name)
        told = told or save.told
        toldFailed = toldFailed or (save.told and not stored)
        failed = failed or not stored
    end
    if toldFailed or (failed and not told) then
        return
    end
    if told then
        screens.notice("game_saved", 2)
    elseif screens.noticeRun == saveRequest.failedNotice then
        screens.clearNotice()
        local replaced = saveRequest.replacedNotice
        if replaced ~= nil then
            screens.notice(replaced.textId, replaced.seconds)
        end
    end
    if not failed then
        saveRequest.waiting = nil
        saveRequest.replacedNotice = nil
    end
end

-- Asks for a load. Nothing of the running game changes beforehand: a load
-- that fails leaves it exactly as it was (paused or not, its music, its
-- screens), only telling the player that the save could not be loaded:
-- `tell` (a function of a text ID) does, by default a notice
-- (screens.notice). A save of another version, or one whose version the
-- scripts cannot read (saveVersion.refusal), is not loaded at all: the
-- player is told so ("load_other_version", "load_unreadable") in the same
-- way. A loaded game brings its own screens and music instead, and its
-- level's on_load_state lets it run; then the application's on_load_state
-- takes away a notice the save held and says "Game loaded"
-- (saveRequest.loaded). A screen that stays open under a failed load and is
-- no menu that shows notices itself tells the player itself.
function saveRequest.load(name, tell)
    tell = tell or function(textId)
        screens.notice(textId, saveRequest.NOTICE_SECONDS)
    end
    local refusal = saveVersion.refusal(name)
    if refusal ~= nil then
        tell(refusal)
        return
    end
    tell("load_failed")
    game.loadState(name)
end

-- After a load that succeeded (the application's on_load_state, once the
-- level's has run; a finished game's "Well done" waits for this notice): a
-- save asked for when the loaded game was written is no longer waited
-- for, the folder it found is looked for anew (saveFiles.forget), and the
-- player sees that the game was loaded.
saveRequest.LOADED_SECONDS = 2

function saveRequest.loaded()
    saveFiles.forget()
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

-- Makes the named player current, and asks for the engine's check in
-- their folder while no folder is confirmed (saveFiles.confirmCurrent).
-- True when the list of players
-- keeps the choice for the next start; when it cannot be written, the game
-- goes on as that player, and the caller tells the player that the choice
-- is not kept (player_not_kept).
function players.choose(name)
    pcall(profile.setCurrent, name)
    saveFiles.confirmCurrent()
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
    local profiles = saveFiles.profilesFolder()
    local bytes = current and profiles and saveFiles.readBytes(profiles .. "profiles.bin")
    if not bytes then
        return false
    end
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
    return listed ~= saveFiles.folderName(current)
end
