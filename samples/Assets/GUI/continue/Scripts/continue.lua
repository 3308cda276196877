-- The saved games of the current player, listed by name with the date and
-- time each was made; a click on one loads it. Without any, the screen says
-- so. The main menu's "Continue" and the in-game menu's "Load" open this
-- screen.
continueScreen = continueScreen or {}

-- The saves the game makes, each with the text ID of its name in the list.
local SAVES = {
    {name = "autosave", text = "saves_autosave"},
    {name = "slot1", text = "saves_slot1"},
}

local function list()
    return screens.control("continue", "saves")
end

function continueScreen.fill()
    local saves = list()
    listBox.clearItems(saves)
    continueScreen.shown = {}
    local times = saveTimes.read()
    for _, save in ipairs(SAVES) do
        if game.isSaveExists(save.name) then
            local text = utility.getStringByID(save.text)
            if times[save.name] then
                text = text .. "    " .. times[save.name]
            end
            listBox.addItem(saves, text)
            table.insert(continueScreen.shown, save.name)
        end
    end
    gui.setVisible(screens.control("continue", "none"), #continueScreen.shown == 0)
end

-- The loaded game brings its own screens and music, and runs unpaused.
function continueScreen.pick()
    local saves = list()
    for index = 0, listBox.getItemCount(saves) - 1 do
        if listBox.isItemSelected(saves, index) then
            music.stop()
            game.setPaused(false)
            game.loadState(continueScreen.shown[index + 1])
            return
        end
    end
end

function continueScreen.close()
    screens.close("continue")
end
