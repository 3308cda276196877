-- continue.lua: the saves of the current player, each with the date and
-- time it was made. It lists them to load ("Continue" in the main menu,
-- "Load" in the in-game menu: the autosave and the slots saved to; a click
-- loads one, and without any the screen says so), or the three slots to
-- save to ("Save" in the in-game menu: a click saves there, over what the
-- slot held). screens.openSaves opens it. Escape closes it; Return does
-- nothing here (it would reach the level under the in-game menu, which
-- loads the autosave on Return).
continueScreen = continueScreen or {}

local AUTOSAVE = {name = "autosave", text = "saves_autosave"}
local SLOTS = {"slot1", "slot2", "slot3"}
-- The labels that show the times beside the rows, one a row: the times
-- line up in a column of their own, whatever the width of the names.
local TIME_LABELS = 4

local function list()
    return screens.control("continue", "saves")
end

-- The time shown beside a save: when it was made (or "empty" for a slot
-- not saved to, which only the save list shows). A save that cannot be
-- continued shows why instead when it is of another version
-- (saveVersion.refusal); a damaged one shows what time can be read of it,
-- and is told when picked. Where the scripts have found no folder of the
-- players (saveFiles.profilesFolder), a save shows no time.
local REFUSED = {load_other_version = "saves_other_version", load_unreadable = "saves_unreadable"}

local function timeOf(name)
    if not game.isSaveExists(name) then
        return utility.getStringByID("saves_empty")
    end
    local refused = REFUSED[saveVersion.refusal(name) or ""]
    if refused ~= nil then
        return utility.getStringByID(refused)
    end
    return saveTimes.ofSave(name) or ""
end

function continueScreen.fill()
    local saves = list()
    local saving = screens.savesMode == "save"
    listBox.clearItems(saves)
    continueScreen.shown = {}
    local candidates = {}
    if not saving then
        table.insert(candidates, {name = AUTOSAVE.name, text = utility.getStringByID(AUTOSAVE.text)})
    end
    for index, name in ipairs(SLOTS) do
        table.insert(candidates, {name = name, text = string.format(utility.getStringByID("saves_slot"), index)})
    end
    -- Without a player (main.lua) there are no saves to ask about.
    local player = profile.getCurrent() ~= nil
    for _, save in ipairs(candidates) do
        if saving or (player and game.isSaveExists(save.name)) then
            listBox.addItem(saves, save.text)
            table.insert(continueScreen.shown, save.name)
        end
    end
    for row = 1, TIME_LABELS do
        local label = screens.control("continue", "time" .. row)
        local name = continueScreen.shown[row]
        textControl.setText(label, name and timeOf(name) or "")
        gui.setVisible(label, name ~= nil)
    end
    textControl.setTextID(screens.control("continue", "title"), saving and "saves_save_title" or "saves_title")
    gui.setVisible(screens.control("continue", "none"), #continueScreen.shown == 0)
end

-- Loading: the loaded game brings its own screens and music, and runs
-- unpaused; until it has loaded, nothing changes (saveRequest.load). Saving: the
-- in-game menu writes the slot.
function continueScreen.pick()
    local saves = list()
    for index = 0, listBox.getItemCount(saves) - 1 do
        if listBox.isItemSelected(saves, index) then
            local name = continueScreen.shown[index + 1]
            if screens.savesMode == "save" then
                continueScreen.close()
                inGame.saveTo(name)
            else
                saveRequest.load(name, continueScreen.tellLoadFailed)
            end
            return
        end
    end
end

-- The title says that the save could not be loaded, or that it cannot be
-- continued ("Cannot continue": its row says why); a load that succeeds
-- takes this screen away before it is drawn.
continueScreen.TITLES = {load_other_version = "saves_cannot_continue", load_unreadable = "saves_cannot_continue"}

function continueScreen.tellLoadFailed(textId)
    textControl.setTextID(screens.control("continue", "title"), continueScreen.TITLES[textId] or textId)
end

function continueScreen.close()
    screens.close("continue")
end
