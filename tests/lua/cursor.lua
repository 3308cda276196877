-- The cursor library over the sample game's cursors ("arrow", "hand").
checkCases({
    {"setStandard unknown", cursor.setStandard, {"nothing"}, err = "cursor.setStandard failed: standard cursor 'nothing' not found"},
    {"setFromLocation none", cursor.setFromLocation, {-1}, err = "cursor.setFromLocation failed: object not found"},
    {"setFromGUI none", cursor.setFromGUI, {-1}, err = "cursor.setFromGUI failed: object not found"},
    {"animation no cursor", cursor.getAnimationByName, {"x"}, err = "cursor.getAnimationByName failed: cursor not set"},
    {"isVisible count", cursor.isVisible, {1}, err = "cursor.isVisible: Invalid number of arguments (0 expected, 1 given)"},
    {"isStandard count", cursor.isStandard, {true, 1}, err = "cursor.isStandard: Invalid number of arguments (0 or 1 expected, 2 given)"},
    {"getName empty", cursor.getName, {}, results = {nil}},
    {"getIDFromGUI empty", cursor.getIDFromGUI, {}, results = {4294967295}},
    {"isStandard empty", cursor.isStandard, {}, results = {false}},
})

-- The standard slot holds the configured default cursor.
assert(cursor.getName(true) == "arrow")
assert(cursor.isStandard(true))

cursor.setStandard("hand")
assert(cursor.getName() == "hand" and cursor.isStandard())
assert(cursor.getName(true) == "arrow", "the object slot only")
cursor.setStandard("hand", true)
assert(cursor.getName(true) == "hand")
expectError("cursor.getAnimationByName failed: Cursor animation not found", cursor.getAnimationByName, "spin")

-- A scene object as cursor is no standard cursor; its ID comes back.
local dot = id("layer/dot")
cursor.setFromLocation(dot)
assert(cursor.getIDFromLocation() == dot and cursor.getIDFromGUI() == 4294967295)
assert(not cursor.isStandard())
local button = test.guiObject("BUTTON")
cursor.setFromGUI(button)
assert(cursor.getIDFromGUI() == button and not cursor.isStandard())

cursor.reset()
assert(cursor.getName() == nil)
cursor.reset(true)
assert(cursor.getName(true) == nil)

-- Lock and visibility.
assert(not cursor.isLocked())
cursor.lock()
assert(cursor.isLocked())
cursor.setStandard("hand")
assert(cursor.getName() == "hand", "setStandard works while locked")
cursor.unlock()
assert(not cursor.isLocked())
cursor.setVisible(false)
assert(cursor.isVisible() == false)
cursor.setVisible(true)

-- The mouse position relative to the game viewport.
test.pointAt(300, 200)
assertSame({cursor.getPosition()}, {300, 200}, nil, "position")
