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

-- The four bytes of an unsigned 32-bit number, little-endian.
local function u32Bytes(number)
    return string.char(number % 256, math.floor(number / 256) % 256, math.floor(number / 65536) % 256,
        math.floor(number / 16777216) % 256)
end

-- The files of the players, which the scripts read themselves with Lua's
-- io (the libraries tell only whether the current player has a save): the
-- version and the time a save holds, and the list of players. They lie in
-- the engine's personal folder, which no library function names. So the
-- scripts take the folder only once the engine has confirmed it: they put
-- a file into the folder they take for the current player's, and the
-- engine, asked for the current player's save of that name
-- (game.getLoaderScreen), reads that very file only when the folder is the
-- one it uses itself (saveFiles.confirms). Then that folder's Profiles
-- folder is the engine's, and every player's folder lies in it. Where the
-- engine does not confirm a folder, the scripts say that they cannot read
-- the saves, no decision that could lose progress rests on them, and no
-- file stays changed.
saveFiles = saveFiles or {}
-- The engine's personal folder name when config.xml names none.
saveFiles.DEFAULT_NAME = "Kelm"
-- A name absent with its exact spelling is looked for in every spelling of
-- its letters; a name of more letters than this is not looked for (nil).
-- It bounds each part of a path on its own (saveFiles.find).
saveFiles.MOST_LETTERS = 16
-- The most names taken from config.xml (saveFiles.configuredNames).
saveFiles.MOST_NAMES = 12
-- The confirming file's name: the save name MARKER_PREFIX and a digest of
-- the folder's path as the scripts wrote it (saveFiles.markerName).
saveFiles.MARKER_PREFIX = "folder-check-"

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
    local file = folder and io.open(folder .. "config.xml", "rb")
    if file == nil then
        return {saveFiles.DEFAULT_NAME}
    end
    local text = file:read("*a")
    file:close()
    return saveFiles.configuredNames(text)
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

-- The save name of the file that confirms the folder at that path: the
-- path's digest (two sums of its bytes, 64 bits) makes a name that no
-- other folder's confirmation takes.
function saveFiles.markerName(path)
    local a, b = 0, 0
    for at = 1, #path do
        local byte = string.byte(path, at)
        a = (a * 31 + byte) % 4294967291
        b = (b * 131 + byte) % 4294967279
    end
    return saveFiles.MARKER_PREFIX .. string.format("%08x%08x", a, b)
end

-- The token held by the confirming file at that path; nil when there is
-- none, or the file is not whole.
local function heldToken(file)
    local held = io.open(file, "rb")
    if held == nil then
        return nil
    end
    local bytes = held:read("*a") or ""
    held:close()
    if u32At(bytes, 1) == #bytes - 4 and #bytes > 4 then
        return string.sub(bytes, 5)
    end
    return nil
end

-- Puts a new token into the confirming file at that path and gives it;
-- nil when it cannot be written. The token goes into a temporary file
-- beside it (".tmp" after its name), which then takes the file's place: a
-- write that fails (a full disk) leaves the file held before as it was,
-- and the temporary file goes.
local function writeToken(file)
    saveFiles.tokens = (saveFiles.tokens or 0) + 1
    local token = os.date("%Y%m%d%H%M%S") .. string.format("-%.6f-%d", os.clock(), saveFiles.tokens)
    local temporary = file .. ".tmp"
    local written = io.open(temporary, "wb")
    if written == nil then
        return nil
    end
    local stored = written:write(u32Bytes(#token) .. token)
    if not written:close() or not stored or not os.rename(temporary, file) then
        os.remove(temporary)
        return nil
    end
    return token
end

-- Whether the engine confirms that the folder at that path (a slash at its
-- end) is the current player's. The folder's confirming file
-- (saveFiles.markerName, ".sav") holds a token as a save holds the name of
-- its loader screen (its length, 4 bytes little-endian, then its bytes).
-- The file is written there with a new token; then the engine is asked for
-- the loader screen of the current player's save of that name
-- (game.getLoaderScreen): the folder is the engine's when it gives the
-- very token. A folder copied from another one holds that one's
-- confirming files, also in the engine's folder when the copy is the
-- engine's: a new token is what only the folder the engine reads holds.
-- Only where the file cannot be written (a full disk, a folder without
-- write permission) does the token it holds from an earlier run stand in:
-- confirmed, the file stays for that. Not confirmed, it goes: the folder
-- is not the engine's, and nothing of it stays changed. Only a folder that
-- is there takes the file; none is made.
function saveFiles.confirms(path)
    local marker = saveFiles.markerName(path)
    local file = path .. marker .. ".sav"
    local token = writeToken(file) or heldToken(file)
    if token == nil then
        return false
    end
    local read, seen = pcall(game.getLoaderScreen, marker)
    if read and seen == token then
        return true
    end
    os.remove(file)
    return false
end

-- The folder of the players (Profiles/ in the engine's personal folder),
-- with a slash at the end; nil while the engine has confirmed none, or
-- without a current player. Each name config.xml may give the personal
-- folder (saveFiles.configuredNames) is tried in turn, its parts and those
-- below it found as the engine finds them (saveFiles.find), until the
-- engine confirms the current player's folder in it (saveFiles.confirms).
-- The answer holds for the run (a folder not confirmed, while the same
-- player is current), not in a loaded game (saveFiles.forget).
function saveFiles.profilesFolder()
    if saveFiles.confirmedProfiles ~= nil then
        return saveFiles.confirmedProfiles
    end
    local player = profile.getCurrent()
    local folderName = player and saveFiles.folderName(player)
    local data = saveFiles.dataFolder()
    if folderName == nil or data == nil or saveFiles.unconfirmedFor == folderName then
        return nil
    end
    local tried = {}
    for _, name in ipairs(saveFiles.personalFolderNames()) do
        local parts = nameParts(name)
        table.insert(parts, "Profiles")
        local folder = saveFiles.find(data, parts)
        local own = folder and saveFiles.spelling(folder, folderName)
        local path = own and folder .. own .. "/"
        if path and not tried[path] then
            tried[path] = true
            if saveFiles.confirms(path) then
                saveFiles.confirmedProfiles = folder
                return folder
            end
        end
    end
    saveFiles.unconfirmedFor = folderName
    return nil
end

-- Forgets what profilesFolder found: a loaded game holds the answer of the
-- run that saved it, whose config.xml may have named another folder.
function saveFiles.forget()
    saveFiles.confirmedProfiles = nil
    saveFiles.unconfirmedFor = nil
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

-- Puts the current player's confirming file into their folder once the
-- Profiles folder is confirmed, so that it confirms the folder also in a
-- later run in which it cannot be written. Nothing is said when it cannot
-- be put there.
function saveFiles.confirmCurrent()
    local folder = profile.getCurrent() ~= nil and saveFiles.folder()
    if folder then
        saveFiles.confirms(folder)
    end
end

-- Whether the named player (by default the current one) has the save of
-- that name. The engine answers for the current player. For another one,
-- the file with that exact name in their folder tells true; nil when it
-- is not there (the engine might find it in another spelling of its
-- letters: only the engine can tell, with the player current) or the
-- folder is not known.
function saveFiles.hasSave(name, player)
    if player == nil or player == profile.getCurrent() then
        return profile.getCurrent() ~= nil and game.isSaveExists(name)
    end
    local folder = saveFiles.folder(player)
    if folder == nil or not saveFiles.exists(folder .. name .. ".sav") then
        return nil
    end
    return true
end

-- The bytes of the save of that name of the named player (by default the
-- current one), read in their confirmed folder; nil when there is no such
-- save, it cannot be read, or it is not known to be there
-- (saveFiles.hasSave). So only a save that is there is looked for in other
-- spellings of its name, and only until one is found.
function saveFiles.bytesOfSave(name, player)
    if not saveFiles.hasSave(name, player) then
        return nil
    end
    local folder = saveFiles.folder(player)
    local spelled = folder and saveFiles.spelling(folder, name .. ".sav")
    local file = spelled and io.open(folder .. spelled, "rb")
    if file == nil then
        return nil
    end
    local bytes = file:read("*a")
    file:close()
    return bytes
end

-- Earlier versions of the game noted the times of the saves in
-- "savetimes.txt" in each player's folder, written whole through a
-- temporary file "savetimes.txt.tmp" beside it; a game ended between the
-- two left the temporary file behind. At the start it goes, from the
-- folder of every listed player whose folder is found; nothing else is
-- touched. (Those versions wrote it by that exact name.)
saveFiles.LEFT_TEMPORARY = "savetimes.txt.tmp"

function saveFiles.removeLeftovers()
    for index = 0, profile.getCount() - 1 do
        local folder = saveFiles.folder(profile.getDisplayName(index))
        if folder ~= nil and saveFiles.exists(folder .. saveFiles.LEFT_TEMPORARY) then
            os.remove(folder .. saveFiles.LEFT_TEMPORARY)
        end
    end
end

-- When each save was made. The save file itself holds it: the script
-- state goes into the file, and with it the string saveTimes.stamp,
-- "<MARK><time>", set as the save is asked for (in the frame that writes
-- it). The file is written whole or not at all, so the time in it is
-- always its own.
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
-- a save of another version cannot be continued safely. Each save holds
-- the string saveVersion.stamp, "<MARK><number>;", and the number is read
-- from the file before a load, as the save's time is (saveTimes.ofSave):
-- a save of another version is told and not loaded, so nothing of the
-- running game changes. Saves made before the saves held a number are of
-- version 1. A version whose saves differ from those before it (its
-- scripts or its levels changed) takes the next number; a later version
-- that can continue some earlier saves lists their numbers in CONTINUES.
-- Version 2's saves hold the code of the game before its players and its
-- notices were kept as they are now, version 3's the code that found the
-- players' files by a reading of config.xml of its own and noted the times
-- of the saves in a file, version 4's the code that took the folder its
-- own reading of config.xml found without the engine's confirming it
-- (saveFiles.profilesFolder), version 5's the code that took a confirming
-- file it found in the folder as the engine's word, so that a folder
-- copied with its confirming files confirmed the folder it was copied
-- from, and that found no folder named by more than one part ("Studio/Game",
-- "Sample/") (saveFiles.confirms, saveFiles.find): this version can
-- continue none of them.
-- tests/data/saves/carried_scripts.txt records what the saves of this
-- version carry, and a test fails when a carried script changes while the
-- number stays.
saveVersion = saveVersion or {}
saveVersion.MARK = "Quorvane sample save version "
saveVersion.CURRENT = 6
saveVersion.CONTINUES = {[6] = true}
saveVersion.stamp = saveVersion.MARK .. saveVersion.CURRENT .. ";"

-- The script state held by a save's bytes, in which the marks of every
-- version stand; nil when the file ends before the state does (a damaged
-- save). A save begins with the loader screen's name (its length, then its
-- bytes) and the clock (16 bytes); then comes the script state, its length
-- first.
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
-- there is no such save or it cannot be read, whole. The second result
-- tells a file the scripts read that is not whole ("damaged").
function saveVersion.ofSave(name, player)
    local bytes = saveFiles.bytesOfSave(name, player)
    local state = bytes and saveVersion.scriptState(bytes)
    if state == nil then
        return nil, bytes ~= nil and "damaged" or nil
    end
    return tonumber(string.match(state, saveVersion.MARK .. "(%d+);")) or 1
end

-- Why this version does not continue the save (a text ID), nil when it
-- can: a save of another version ("load_other_version"); a file that is
-- not whole, which no version could load ("load_failed"); a save the
-- scripts cannot read at all ("load_unreadable": its folder not found, or
-- the file not there for them), whose version they cannot tell.
function saveVersion.refusal(name, player)
    local version, damaged = saveVersion.ofSave(name, player)
    if damaged then
        return "load_failed"
    elseif version == nil then
        return "load_unreadable"
    elseif saveVersion.CONTINUES[version] ~= true then
        return "load_other_version"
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
-- the current mark. When the file cannot be read, the count of saves
-- stored in this frame tells only that all of them were.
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
-- whole time.
function saveRequest.stored()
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

-- Makes the named player current, and puts their folder's confirming
-- file there (saveFiles.confirmCurrent). True when the list of players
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
    return listed ~= saveFiles.folderName(current)
end
