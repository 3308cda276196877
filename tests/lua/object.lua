-- The object library: identity, transforms, flags, handlers, the tree,
-- hit tests and space conversions.
local sprite, group, inner = id("layer/sprite"), id("layer/group"), id("layer/group/inner")
local layer, location, polygon, dot = id("layer"), id(""), id("layer/polygon"), id("layer/dot")
local pi = 3.1415927410125732

checkCases({
    {"getType", object.getType, {sprite}, results = {gotSprite}},
    {"getType polygon", object.getType, {polygon}, results = {gotPolygon}},
    {"getClass", object.getClass, {sprite}, results = {gocSprite + gocGameObject}},
    {"checkClass", object.checkClass, {sprite, gocSprite}, results = {true}},
    {"checkClass other", object.checkClass, {sprite, gocPolygon}, results = {false}},
    {"checkClass -1", object.checkClass, {sprite, -1}, err = "object.checkClass failed: invalid object class"},
    {"checkClass text", object.checkClass, {sprite, "x"}, err = "object.checkClass failed: invalid object class"},
    {"checkClass no object", object.checkClass, {-1, -1}, err = "object.checkClass failed: object not found"},
    {"getName", object.getName, {inner}, results = {"inner"}},
    {"getPath", object.getPath, {inner}, results = {"fixture/layer/group/inner"}},
    {"getIDByPath", object.getIDByPath, {"fixture/layer/group/inner"}, results = {inner}},
    {"getIDByPath empty", object.getIDByPath, {""}, results = {4294967295}},
    {"getIDByPath count", object.getIDByPath, {}, err = "object.getIDByPath: Invalid number of arguments (1 expected, 0 given)"},
    {"isIDValid", object.isIDValid, {inner}, results = {true}},
    {"isIDValid none", object.isIDValid, {"nope"}, results = {false}},
    {"getWorldPosition", object.getWorldPosition, {inner}, results = {-190, 10}},
    {"localToWorld", object.localToWorld, {group, 1, 1}, results = {-198, 2}},
    {"worldToLocal", object.worldToLocal, {group, -198, 2}, results = {1, 1}},
    {"getParentID", object.getParentID, {inner}, results = {group}},
    {"getParentID top", object.getParentID, {location}, err = "object.getParentID failed: parent not found"},
    {"getChildID", object.getChildID, {layer, "group/inner"}, results = {inner}},
    {"getChildID none", object.getChildID, {layer, "group/nobody"}, err = "object.getChildID failed: child not found"},
    {"getChildID no object", object.getChildID, {-1, "x"}, err = "object.getChildID failed: object not found"},
    {"link self", object.link, {inner, inner}, results = {false}},
    {"link into own child", object.link, {group, inner}, results = {false}},
    {"link current parent", object.link, {inner, group}, results = {false}},
    {"link no parent", object.link, {inner, -1}, err = "object.link failed: parent not found"},
    {"link no object", object.link, {-1, inner}, err = "object.link failed: object not found"},
    {"getCursor none", object.getCursor, {sprite}, results = {nil}},
    {"isUnderCursor", object.isUnderCursor, {sprite}, results = {false}},
    {"isUnderCursor none", object.isUnderCursor, {-1}, err = "object.isUnderCursor failed: object not found"},
    {"unlink none", object.unlink, {-1}, err = "object.unlink failed: object not found"},
    {"containsObject", object.containsObject, {polygon, dot}, results = {true}},
    {"containsObject reverse", object.containsObject, {dot, polygon}, results = {false}},
    {"intersectsObject", object.intersectsObject, {dot, polygon}, results = {true}},
    {"containsObject other", object.containsObject, {polygon, -1}, err = "object.containsObject failed: other object not found"},
    {"intersectsObject none", object.intersectsObject, {-1, polygon}, err = "object.intersectsObject failed: object not found"},
    {"containsPoint", object.containsPoint, {polygon, 0, 0}, results = {true}},
    {"containsPoint outside", object.containsPoint, {polygon, 70, 0}, results = {false}},
    {"getAnimationByName none", object.getAnimationByName, {sprite, "tmp"}, results = {4294967295}},
    {"playGlobalAnimation none", object.playGlobalAnimation, {sprite, "nope"}, err = "object.playGlobalAnimation failed: animation not found"},
    {"move count", object.move, {sprite, 0, 0, 1, 1}, err = "object.move: Invalid number of arguments (6 expected, 5 given)"},
})

-- Setters and their getters.
local roundTrips = {
    {object.setPosition, object.getPosition, {3, 4}, {3, 4}},
    {object.setScale, object.getScale, {2, 0.5}, {2, 0.5}},
    {object.setSize, object.getSize, {40, 20}, {40, 20}},
    {object.setAngle, object.getAngle, {180}, {180}},
    {object.setNearThanParent, object.getNearThanParent, {true}, {true}},
    {object.setClickAlways, object.getClickAlways, {true}, {true}},
    {object.setLuaHandlersEnabled, object.isLuaHandlersEnabled, {false}, {false}},
    {object.setLuaHandlersEnabled, object.isLuaHandlersEnabled, {0}, {true}},
    {object.setHintText, object.getHintText, {"A crate"}, {"A crate"}},
    {object.setHintTextID, object.getHintTextID, {"hint_crate"}, {"hint_crate"}},
    {object.setOnClick, object.getOnClick, {5}, {"5"}},
    {object.setOnClick, object.getOnClick, {{}}, {""}},
    {object.setOnMouseDown, object.getOnMouseDown, {"a()"}, {"a()"}},
    {object.setOnMouseUp, object.getOnMouseUp, {"b()"}, {"b()"}},
    {object.setOnMouseEnter, object.getOnMouseEnter, {"c()"}, {"c()"}},
    {object.setOnMouseLeave, object.getOnMouseLeave, {"d()"}, {"d()"}},
    {object.setCursor, object.getCursor, {"no such cursor"}, {nil}},
}
for i, c in ipairs(roundTrips) do
    c[1](dot, unpack(c[3]))
    assertSame({c[2](dot)}, c[4], 1e-4, "round trip " .. i)
end
object.setAngle(dot, 0)
object.setScale(dot, 1, 1)
object.setSize(dot, 2, 2)
object.setPosition(dot, 0, 0)

-- The world position setter and the screen conversions.
object.setWorldPosition(inner, -200, 0)
assertSame({object.getPosition(inner)}, {0, 0}, 1e-4, "setWorldPosition")
object.setPosition(inner, 5, 5)
local sx, sy = object.localToScreen(group, 3, 4)
assertSame({object.screenToLocal(group, sx, sy)}, {3, 4}, 1e-3, "screen round trip")

-- A frame squashed to nothing has no inverse: the child stays where it is
-- and the conversions into it hand the point back as given.
local groupScale = {object.getScale(group)}
for _, scale in ipairs({{0, 0}, {0, 3}, {2, 0}}) do
    object.setScale(group, scale[1], scale[2])
    object.setWorldPosition(inner, 40, 50)
    assertSame({object.getPosition(inner)}, {5, 5}, 0, "setWorldPosition under a squashed parent")
    assertSame({object.worldToLocal(group, 7, 8)}, {7, 8}, 0, "worldToLocal of a squashed object")
    assertSame({object.screenToLocal(group, 9, 10)}, {9, 10}, 0, "screenToLocal of a squashed object")
end
object.setScale(group, unpack(groupScale))

-- The hovered object is the front-most under the cursor: at world 0, 0 the
-- label lies over the dot.
local label = id("layer/label")
local cx, cy = camera.worldToScreen(0, 0)
test.pointAt(cx, cy)
assert(object.isUnderCursor(label) and not object.isUnderCursor(dot))
test.pointAt(0, 0)
assert(not object.isUnderCursor(label))

-- Drawing order: bring to front, send to back, set depth.
local function order() return object.getChilds(layer) end
local first = order()
object.bringToFront(first[1])
assert(order()[#first] == first[1])
object.sendToBack(first[1])
assertSame(order(), first, nil, "sendToBack")
object.setDepth(first[1], first[1])
assert(order()[#first] == first[1], "setDepth before itself goes to the front")
object.setDepth(first[1], first[3])
assert(order()[2] == first[1], "setDepth before a sibling")
assertSame(object.getChilds(inner), {}, nil, "no children")

-- link keeps the world position; unlink moves up to the layer.
assert(object.link(inner, sprite) == true)
assert(object.getParentID(inner) == sprite)
assertSame({object.getWorldPosition(inner)}, {-190, 10}, 1e-3, "world position after link")
object.unlink(inner)
assert(object.getParentID(inner) == layer)
assertSame({object.getWorldPosition(inner)}, {-190, 10}, 1e-3, "world position after unlink")
object.unlink(layer)
assert(object.getParentID(layer) == location, "a layer stays where it is")

-- Script-made animations run on the game clock and stand while paused.
object.move(dot, 0, 0, 100, 50, 2)
local move = object.getAnimationByName(dot, "tmp")
assert(move ~= 4294967295 and animation.getName(move) == "tmp")
assert(object.isAnimationPlaying(dot))
test.advance(0)
assertSame({object.getPosition(dot)}, {0, 0}, 1e-3, "move start")
test.advance(1)
assertSame({object.getPosition(dot)}, {50, 25}, 1e-3, "move half way")
test.pause(true)
test.advance(1)
assertSame({object.getPosition(dot)}, {50, 25}, 1e-3, "move while paused")
test.pause(false)
-- A second move takes over from the first.
object.move(dot, 0, 0, -10, -10, 1)
test.advance(1)
test.advance(1)
assertSame({object.getPosition(dot)}, {-10, -10}, 1e-3, "second move")
assert(not object.isAnimationPlaying(dot))

object.rotate(dot, 0, 90, 1)
object.scale(dot, 1, 1, 3, 3, 1)
object.size(dot, 2, 2, 8, 6, 1)
test.advance(0)
test.advance(2)
assertSame({object.getAngle(dot)}, {90}, 1e-3, "rotate")
assertSame({object.getScale(dot)}, {3, 3}, 1e-4, "scale")
assertSame({object.getSize(dot)}, {8, 6}, 1e-4, "size")

local a = object.playGlobalAnimation(dot, "spin")
local b = object.playGlobalAnimation(dot, "spin")
assert(a ~= b and animation.getDuration(a) == 1)
