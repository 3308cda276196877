-- The "Continue" screen: a list of the current profile's saved games; a
-- click on one loads it.
continueScreen = continueScreen or {}

local SLOTS = {"autosave", "slot1", "slot2", "slot3", "slot4"}

local function libraries()
    return guiPack ~= nil and guiPack.getObjectIDByPath ~= nil and listBox ~= nil and listBox.addItem ~= nil
        and game ~= nil and game.isSaveExists ~= nil
end

local function list()
    return guiPack.getObjectIDByPath(guiPack.getIDByName("continue"), "saves")
end

function continueScreen.fill()
    if not libraries() then
        return
    end
    local saves = list()
    listBox.clearItems(saves)
    for _, name in ipairs(SLOTS) do
        if game.isSaveExists(name) then
            listBox.addItem(saves, name)
        end
    end
end

function continueScreen.pick()
    if not libraries() then
        return
    end
    local saves = list()
    for index = 0, listBox.getItemCount(saves) - 1 do
        if listBox.isItemSelected(saves, index) then
            game.loadState(listBox.getItem(saves, index))
            return
        end
    end
end

-- Escape closes the screen, showing the menu below again.
function continueScreen.close()
    if guiPack ~= nil and guiPack.unload ~= nil then
        guiPack.unload(guiPack.getIDByName("continue"))
    end
end
