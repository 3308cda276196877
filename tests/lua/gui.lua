-- The gui library on a small GUI pack and on objects made for the test.
test.writeAsset("GUI/controls/gui.xml",
    '<PACK><GUI><DESKTOP name="controls" pivot="-512;-384" size="1024;768">' ..
    '<WINDOW name="panel" position="100;50" size="200;200"><WINDOW name="inner" position="10;10" size="100;100">' ..
    '<BUTTON name="ok" position="5;5" size="20;10"/></WINDOW></WINDOW>' ..
    '<LABEL name="caption" size="50;10"/><INPUT name="field" position="300;300" size="50;10"/>' ..
    '</DESKTOP></GUI></PACK>')
guiPack.load("controls")
local pack = guiPack.getIDByName("controls")
local function find(path) return guiPack.getObjectIDByPath(pack, path) end
local desktop = gui.getIDByPath("controls")
local panel, inner, ok = find("panel"), find("panel/inner"), find("panel/inner/ok")
local caption, field = find("caption"), find("field")
local line = test.guiObject("POLYLINE")
local sparks = test.guiObject("PARTICLE_SYSTEM")

checkCases({
    {"getPath", gui.getPath, {ok}, results = {"controls/panel/inner/ok"}},
    {"getName", gui.getName, {ok}, results = {"ok"}},
    {"a button is a sprite", gui.checkClass, {ok, gocSprite}, results = {true}},
    {"a label is no check box", gui.checkClass, {caption, gocCheckBox}, results = {false}},
    {"getParentID", gui.getParentID, {ok}, results = {inner}},
    {"no object", gui.getType, {-1}, err = "gui.getType failed: object not found"},
    {"scale count", gui.scale, {ok, 1, 1, 2}, err = "gui.scale: Invalid number of arguments (6 expected, 4 given)"},
    {"size count", gui.size, {ok, 1, 1, 2}, err = "gui.size: Invalid number of arguments (6 expected, 4 given)"},
    {"unlink none", gui.unlink, {-1}, err = "gui.unlink failed: object not found"},
    {"isUnderCursor none", gui.isUnderCursor, {4294967295}, err = "gui.isUnderCursor failed: object not found"},
    {"deleteFromClickQueue none", gui.deleteFromClickQueue, {-1}, err = "gui.deleteFromClickQueue failed: object not found"},
    {"clearClickQueue count", gui.clearClickQueue, {1}, err = "gui.clearClickQueue: Invalid number of arguments (0 expected, 1 given)"},
    {"setFocus button", gui.setFocus, {ok}, err = "gui.setFocus failed: Input not found"},
    {"setFocus none", gui.setFocus, {-1}, err = "gui.setFocus failed: Input not found"},
    {"polyline on a button", gui.getVertexCount, {ok}, err = "gui.getVertexCount failed: Polyline not found"},
    {"polyline colour on a button", gui.setPolylineAlpha, {ok, 1}, err = "gui.setPolylineAlpha failed: Polyline not found"},
    {"particles on a button", gui.start, {ok}, err = "gui.start failed: Particle system not found"},
    {"texture count", gui.setTexture, {ok}, err = "gui.setTexture: Invalid number of arguments (2 or 3 expected, 1 given)"},
    {"setTint count", gui.setTint, {sparks, 1, 2}, err = "gui.setTint: Invalid number of arguments (4 expected, 3 given)"},
})

-- A GUI ID names the GUI object, not the scene object under the same number.
assert(gui.getPath(ok) ~= object.getPath(ok))

-- Sprite operations reach every control.
gui.setColor(caption, 10, 20, 30)
assertSame({gui.getColor(caption)}, {10, 20, 30}, nil, "label colour")
gui.setAlpha(ok, 300)
assert(gui.getAlpha(ok) == 255)

-- Under a control squashed to nothing a child keeps its place, and the
-- conversions into it hand the point back as given.
local innerScale = {gui.getScale(inner)}
local okPosition = {gui.getPosition(ok)}
gui.setScale(inner, 0, 0)
gui.setWorldPosition(ok, 40, 50)
assertSame({gui.getPosition(ok)}, okPosition, 0, "gui.setWorldPosition under a squashed parent")
assertSame({gui.worldToLocal(inner, 7, 8)}, {7, 8}, 0, "gui.worldToLocal of a squashed control")
assertSame({gui.screenToLocal(inner, 9, 10)}, {9, 10}, 0, "gui.screenToLocal of a squashed control")
gui.setScale(inner, unpack(innerScale))

-- unlink: a deep control becomes a child of its desktop at the same place.
local x, y = gui.getWorldPosition(ok)
gui.unlink(ok)
assert(gui.getParentID(ok) == desktop)
assertSame({gui.getWorldPosition(ok)}, {x, y}, 1e-3, "world position kept")
gui.unlink(ok)
assert(gui.getParentID(ok) == desktop, "a child of the desktop stays one")
gui.unlink(desktop)
expectError("gui.getParentID failed: parent not found", gui.getParentID, desktop)

-- Focus goes to inputs only.
gui.setFocus(field)
gui.resetFocus()

-- Hover: the topmost object under the cursor; the click queue can be
-- emptied and an object dropped from it without error.
test.pointAt(gui.localToScreen(field, 1, 1))
test.advance(0)
assert(gui.isUnderCursor(field) == true)
assert(gui.isUnderCursor(caption) == false)
gui.deleteFromClickQueue(caption)
gui.clearClickQueue()

-- Polyline vertices as stored.
checkCases({
    {"no vertices", gui.getVertexCount, {line}, results = {0}},
    {"vertex past the end", gui.getVertex, {line, 0}, results = {0, 0}},
    {"vertex -1", gui.getVertex, {line, -1}, results = {0, 0}},
})
gui.addVertex(line, 10, 20)
assertSame({gui.getVertex(line, 0)}, {10, 20}, nil, "added vertex")
gui.addVertex(line, 30, 40)
gui.insertVertex(line, 1, 1, 2)
gui.insertVertex(line, 99, 5, 6)
assertSame({gui.getVertex(line, 1)}, {1, 2}, nil, "inserted vertex")
assertSame({gui.getVertex(line, 3)}, {5, 6}, nil, "appended vertex")
gui.setVertex(line, 0, 7, 8)
gui.setVertex(line, 9, 0, 0)
assertSame({gui.getVertex(line, 0)}, {7, 8}, nil, "set vertex")
assert(gui.deleteVertex(line, 4) == false and gui.deleteVertex(line, 3) == true)
assert(gui.getVertexCount(line) == 3)
gui.clearVertices(line)
assert(gui.getVertexCount(line) == 0)

gui.setPolylineAlpha(line, 40)
assert(gui.getPolylineAlpha(line) == 40)
gui.setPolylineColor(line, 10, 300, -1)
assertSame({gui.getPolylineColor(line)}, {10, 255, 0}, nil, "line colour")
assert(gui.getPolylineAlpha(line) == 255, "setPolylineColor sets alpha 255")

-- Particle systems of the GUI registry; the space from the GUI registry.
gui.setLoopMode(sparks, 2)
assert(gui.getLoopMode(sparks) == 2)
gui.setTint(sparks, 1, 2, 3)
assertSame({gui.getTint(sparks)}, {1, 2, 3}, nil, "tint")
gui.setSpace(sparks, -1)
assert(gui.getSpacePath(sparks) == "")

-- Animation operations under the GUI library's name.
gui.move(panel, 0, 0, 10, 20, 1)
assert(gui.isAnimationPlaying(panel) == true)
