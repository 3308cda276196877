-- The credits screen: its window "list" is filled with one label per line
-- of Locale/credits.xml, each in the text style the line names. Each call
-- goes through library functions only when they are there.
credits = credits or {}

local function call(library, name, ...)
    if library ~= nil and library[name] ~= nil then
        return library[name](...)
    end
end

function credits.fill()
    local pack = call(guiPack, "getIDByName", "credits")
    local list = pack ~= nil and call(guiPack, "getObjectIDByPath", pack, "list") or nil
    if list ~= nil and list ~= 4294967295 then
        call(utility, "fillGUIControlByCredits", list)
    end
end

-- Escape or Back closes the screen, showing the menu below again.
function credits.close()
    local pack = call(guiPack, "getIDByName", "credits")
    if pack ~= nil then
        call(guiPack, "unload", pack)
    end
end
