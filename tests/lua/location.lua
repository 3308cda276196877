-- The location library on the fixture location and a second one loaded here.
local fixture = location.getIDByName("fixture")
assert(fixture ~= 4294967295)
assert(location.getCurrentID() == fixture)

-- Two overlapping sprites: the front one's click handler may keep the
-- click from the back one, which is in the click queue.
test.writeAsset("Locations/yard/location.xml",
    '<PACK><LOCATION name="yard" size="1024;768"><LAYER name="l">' ..
    '<SPRITE name="back" size="100;100" click_always="1" on_click="clicks = clicks .. \'back \'"/>' ..
    '<SPRITE name="front" size="50;50" on_click="clicks = clicks .. \'front \'; if dropBack then ' ..
    'location.deleteFromClickQueue(object.getIDByPath(\'yard/l/back\')) end"/>' ..
    '</LAYER></LOCATION></PACK>')
test.writeAsset("Locations/broken/location.xml", '<PACK><LOCATION name="broken" on_init="error(\'boom\')"/></PACK>')

checkCases({
    {"getIDByName empty", location.getIDByName, {""}, results = {4294967295}},
    {"getIDByName unknown", location.getIDByName, {"nowhere"}, results = {4294967295}},
    {"getObjectIDByPath", location.getObjectIDByPath, {fixture, "layer/sprite"}, results = {object.getIDByPath("fixture/layer/sprite")}},
    {"getObjectIDByPath nothing", location.getObjectIDByPath, {fixture, "layer/none"}, results = {4294967295}},
    {"getObjectIDByPath empty", location.getObjectIDByPath, {fixture, ""}, results = {4294967295}},
    {"getObjectIDByPath no pack", location.getObjectIDByPath, {77, "layer"}, err = "location.getObjectIDByPath failed: location pack not found"},
    {"setVisible no pack", location.setVisible, {-1, true}, err = "location.setVisible failed: Location pack not found"},
    {"unload no pack", location.unload, {4294967295}, err = "location.unload failed: Location pack not found"},
    {"setCurrent no pack", location.setCurrent, {"x"}, err = "location.setCurrent failed: Location pack not found"},
    {"load missing", location.load, {"missing"}, err = "location.load failed: Error loading Location pack 'missing'"},
    {"deleteFromClickQueue none", location.deleteFromClickQueue, {-1}, err = "location.deleteFromClickQueue failed: object not found"},
    {"getCurrentID count", location.getCurrentID, {1}, err = "location.getCurrentID: Invalid number of arguments (0 expected, 1 given)"},
    {"setHintBackColor count", location.setHintBackColor, {fixture, 0, 0}, err = "location.setHintBackColor: Invalid number of arguments (4 or 5 expected, 3 given)"},
    {"setHintTextColor count", location.setHintTextColor, {fixture, 0, 0, 0, 0}, err = "location.setHintTextColor: Invalid number of arguments (4 expected, 5 given)"},
    {"getVisible", location.getVisible, {fixture}, results = {true}},
})

-- Visibility, hint colours and the hint font.
location.setVisible(fixture, 1)
assert(location.getVisible(fixture) == false, "1 is no boolean")
location.setVisible(fixture, true)
location.setHintTextColor(fixture, 300, -4, 12.9)
assertSame({location.getHintTextColor(fixture)}, {255, 0, 12}, nil, "hint text colour")
location.setHintBackColor(fixture, 255, 255, 255)
assertSame({location.getHintBackColor(fixture)}, {255, 255, 255, 255}, nil, "opaque hint back")
location.setHintBackColor(fixture, 1, 2, 3, 0)
assertSame({location.getHintBackColor(fixture)}, {1, 2, 3, 0}, nil, "transparent hint back")
location.setHintFont(fixture, "main")
assert(location.getHintFont(fixture) == "main")
location.setHintFont(fixture, "no such font")
assert(location.getHintFont(fixture) == nil)
location.setHintFont(fixture, {})
assert(location.getHintFont(fixture) == nil)

-- A location whose handler fails is loaded all the same, and reported.
expectError("location.load failed: Error loading Location pack 'broken'", location.load, "broken")
assert(location.getIDByName("broken") ~= 4294967295)
test.takeMessageBoxes()
test.advance(0)

-- Loading, making current and the click queue.
location.load("yard")
local yard = location.getIDByName("yard")
assert(yard ~= 4294967295 and location.getCurrentID() == fixture)
location.setCurrent(yard)
assert(location.getCurrentID() == yard)

local x, y = camera.worldToScreen(0, 0)
clicks = ""
test.click(x, y)
assert(clicks == "front back ", "queue reached: " .. clicks)
clicks = ""
dropBack = true
test.click(x, y)
assert(clicks == "front ", "dropped from the queue inside the click: " .. clicks)
dropBack = false
clicks = ""
test.pointAt(x, y)
location.clearClickQueue()
test.click(x, y)
assert(clicks == "front back ", "the next picking fills the queue again: " .. clicks)

-- Unloading keeps the pack until the frame ends; then its ID names nothing.
location.unload(yard)
assert(location.getIDByName("yard") == 4294967295)
test.advance(0)
expectError("location.getVisible failed: Location pack not found", location.getVisible, yard)
