-- Who gets a key (docs/authoring.md §13): Enter and Escape go to the top
-- visible GUI pack's desktop handler, then to the focused INPUT, then to
-- the current location's handler; packs below the top one are never asked.
log = {}
local function note(what) return "log[#log+1]='" .. what .. "'" end
test.writeAsset("Locations/keys/location.xml", '<PACK><LOCATION name="keys" position="512;384" size="1024;768" ' ..
    'on_enter="' .. note("location enter") .. '" on_escape="' .. note("location escape") .. '"/></PACK>')
assert(test.loadLocation("keys"))
local function pack(name, attributes, body)
    test.writeAsset("GUI/" .. name .. "/gui.xml", '<PACK><GUI><DESKTOP name="' .. name ..
        '" pivot="-512;-384" size="1024;768" default_color="0;0;0;0" ' .. attributes .. '>' .. (body or "") ..
        '</DESKTOP></GUI></PACK>')
end
pack("lower", 'on_escape="' .. note("lower escape") .. '"',
    '<INPUT name="name" position="512;700" size="300;40" font="main" maxlength="16" default_color="255;255;255;255"/>')
pack("upper", "")
pack("failing", 'on_escape="error(\'no menu\')"')

local ENTER, ESCAPE, A = 13, 27, 65
-- The handlers each key in turn reached, as "handler,handler".
local function keys(...)
    log = {}
    for _, key in ipairs({...}) do
        test.key(key)
    end
    return table.concat(log, ",")
end

assert(keys(ESCAPE, ENTER) == "location escape,location enter", "no pack")
guiPack.load("lower")
assert(keys(ESCAPE, ENTER) == "lower escape,location enter", "the desktop's handler first; without one the location")
guiPack.load("upper")
local upper = guiPack.getIDByName("upper")
assert(keys(ESCAPE) == "location escape", "the pack below the top one is not asked")
guiPack.setVisible(upper, false)
test.advance(0)
assert(keys(ESCAPE) == "lower escape", "a hidden pack does not count")
guiPack.unload(upper)

-- A handler that fails still takes the key.
guiPack.load("failing")
assert(keys(ESCAPE) == "")
local boxes = test.takeMessageBoxes()
assert(#boxes == 1 and boxes[1]:find("no menu", 1, true))
guiPack.unload(guiPack.getIDByName("failing"))
test.advance(0)

-- A clicked INPUT takes every key the top desktop leaves, Enter and Escape
-- included, and the typed characters; it keeps the focus when the player
-- clicks elsewhere, until gui.resetFocus.
local field = gui.getIDByPath("lower/name")
test.mouse("move", 512, 68)
test.mouse("down", 512, 68)
test.mouse("up", 512, 68)
assert(keys(ESCAPE, ENTER, A) == "lower escape", "Enter goes to the input, not to the location")
assert(textControl.getText(field) == "a")
test.mouse("move", 100, 400)
test.mouse("down", 100, 400)
test.mouse("up", 100, 400)
assert(keys(ENTER, A) == "" and textControl.getText(field) == "aa", "the focus stays")
gui.resetFocus()
assert(keys(ENTER, A) == "location enter" and textControl.getText(field) == "aa")
