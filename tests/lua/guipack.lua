-- The guiPack library on two small GUI packs.
local function pack(name, attributes, body)
    test.writeAsset("GUI/" .. name .. "/gui.xml",
        '<PACK><GUI><DESKTOP name="' .. name .. '" pivot="-512;-384" size="1024;768" ' .. (attributes or "") .. '>' ..
        (body or "") .. '</DESKTOP></GUI></PACK>')
end
pack("menu", "", '<WINDOW name="panel" size="100;100"><BUTTON name="ok" size="10;10"/></WINDOW>')
pack("dialog")
pack("broken", 'on_init="error(\'boom\')"')

checkCases({
    {"getIDByName closed", guiPack.getIDByName, {"menu"}, results = {4294967295}},
    {"load missing", guiPack.load, {"missing"}, err = "guipack.load failed: Error loading GUI pack 'missing'"},
    {"unload none", guiPack.unload, {-1}, err = "guipack.unload failed: GUI pack not found"},
    {"load count", guiPack.load, {}, err = "guiPack.load: Invalid number of arguments (1 expected, 0 given)"},
})

guiPack.load("menu")
guiPack.load("dialog")
local menu = guiPack.getIDByName("menu")
local dialog = guiPack.getIDByName("dialog")
assert(menu ~= 4294967295 and dialog ~= 4294967295)

checkCases({
    {"path nothing", guiPack.getObjectIDByPath, {menu, "panel/none"}, results = {4294967295}},
    {"path empty", guiPack.getObjectIDByPath, {menu, ""}, results = {4294967295}},
    {"path no pack", guiPack.getObjectIDByPath, {99, "x"}, err = "guipack.getObjectIDByPath failed: GUI pack not found"},
    {"getVisible", guiPack.getVisible, {menu}, results = {true}},
    {"setHintBackColor count", guiPack.setHintBackColor, {menu, 0, 0}, err = "guiPack.setHintBackColor: Invalid number of arguments (4 or 5 expected, 3 given)"},
})
assert(guiPack.getObjectIDByPath(menu, "panel/ok") ~= 4294967295)

-- Stack order: the GUI manager's pack list, bottom to top.
local function top() return test.topPack() end
assert(top() == "dialog")
guiPack.bringToFront(menu)
assert(top() == "menu")
guiPack.bringToFront(menu)
assert(top() == "menu", "the top pack stays")
guiPack.sendToBack(menu)
assert(top() == "dialog")
guiPack.sendToBack(menu)
assert(top() == "dialog", "the bottom pack stays")

-- Hint colours and font.
guiPack.setHintBackColor(menu, 0, 0, 0)
assertSame({guiPack.getHintBackColor(menu)}, {0, 0, 0, 255}, nil, "opaque black")
guiPack.setHintBackColor(menu, 0, 0, 0, 128)
assertSame({guiPack.getHintBackColor(menu)}, {0, 0, 0, 128}, nil, "half black")
guiPack.setHintTextColor(menu, 1, 2, 3)
assertSame({guiPack.getHintTextColor(menu)}, {1, 2, 3}, nil, "hint text")
guiPack.setHintFont(menu, "main")
assert(guiPack.getHintFont(menu) == "main")
guiPack.setHintFont(menu, "nothing")
assert(guiPack.getHintFont(menu) == nil)
guiPack.setVisible(menu, false)
assert(guiPack.getVisible(menu) == false)

-- Loading an open pack again replaces it; the old ID names nothing.
guiPack.load("menu")
local again = guiPack.getIDByName("menu")
assert(again ~= 4294967295 and guiPack.getVisible(again) == true)
test.advance(0)
if again ~= menu then
    expectError("guipack.getVisible failed: GUI pack not found", guiPack.getVisible, menu)
end

-- A pack whose handler fails is open all the same.
expectError("guipack.load failed: Error loading GUI pack 'broken'", guiPack.load, "broken")
assert(guiPack.getIDByName("broken") ~= 4294967295)
test.takeMessageBoxes()

guiPack.unload(dialog)
test.advance(0)
assert(guiPack.getIDByName("dialog") == 4294967295)
