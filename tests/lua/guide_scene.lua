-- Facts docs/authoring.md states about the scene: world coordinates and
-- the camera (§7), polyline points (§7), what a faded sprite takes (§7,
-- "What takes a click"), what runs in a location that is not current and
-- what the on_update handlers of the first frame there read (§9) and an
-- object's cursor removed under the pointer (§10).
log = {}
local function taken()
    local text = table.concat(log, ",")
    log = {}
    return text
end

test.writeAsset("Locations/world/location.xml", [[
<PACK><LOCATION name="world" position="512;384" size="1024;768">
  <LAYER name="l">
    <SPRITE name="floor" size="1024;768" default_color="255;40;40;40" on_click="log[#log+1]='floor'"/>
    <SPRITE name="box" position="100;50" size="40;40" default_color="255;200;0;0"
            on_update="boxSaw = object.getAngle(object.getIDByPath('world/l/box'))"/>
    <SPRITE name="ball" position="-200;100" size="96;96" default_color="255;200;160;0"/>
    <SPRITE name="anchor" position="-200;0" size="80;80" default_texture="anchor" on_click="log[#log+1]='anchor'"/>
    <SPRITE name="door" position="200;-100" size="60;60" default_color="255;0;0;200" cursor="hand"/>
    <SPRITE name="flag" position="0;200" size="10;10"
            on_update="flagSaw = object.getAngle(object.getIDByPath('world/l/box'))">
      <ANIMATIONS>
        <FLOAT_PROPERTY name="quarter" property="angle" duration="10">
          <KEYS><FLOAT_KEY time="0" value="0"/><FLOAT_KEY time="10" value="1.5708"/></KEYS>
        </FLOAT_PROPERTY>
      </ANIMATIONS>
    </SPRITE>
    <POLYLINE name="line" pivot="5;7" color="255;1;2;3">
      <INTERNAL><POINT position="50;-40"/><POINT position="0;0"/></INTERNAL>
    </POLYLINE>
  </LAYER>
</LOCATION></PACK>]])
assert(test.loadLocation("world"))
local function path(name) return object.getIDByPath("world/l/" .. name) end
local box = path("box")

-- A location at 512;384 puts its point (x, y) at world (512 + x, 384 + y);
-- every function that speaks of world points uses these, getPosition the
-- location's.
local ball = path("ball")
assertSame({object.getPosition(ball)}, {-200, 100}, 1e-4, "position in the location")
assertSame({object.getWorldPosition(ball)}, {312, 484}, 1e-4, "world position")
assertSame({object.localToWorld(ball, 0, 0)}, {312, 484}, 1e-4, "localToWorld")
assertSame({object.worldToLocal(ball, 312, 484)}, {0, 0}, 1e-4, "worldToLocal")
assert(object.containsPoint(ball, 312, 484) and object.containsPoint(ball, 312 + 47, 484 - 47), "the ball at world points")
assert(not object.containsPoint(ball, -200, 100), "location points are not world points")
object.setWorldPosition(ball, 412, 384)
assertSame({object.getPosition(ball)}, {-100, 0}, 1e-4, "setWorldPosition")
object.setPosition(ball, -200, 100)

-- Another LOCATION position moves the whole location in the world.
test.writeAsset("Locations/corner/location.xml", [[
<PACK><LOCATION name="corner" position="0;0" size="1024;768"><LAYER name="l">
  <SPRITE name="ball" position="-200;100" size="96;96" default_color="255;200;160;0"/>
</LAYER></LOCATION></PACK>]])
assert(test.loadLocation("corner"))
assertSame({object.getWorldPosition(object.getIDByPath("corner/l/ball"))}, {-200, 100}, 1e-4, "location at 0;0")
location.unload(location.getIDByName("corner"))
location.setCurrent(location.getIDByName("world"))
test.advance(0)

-- The camera looks at world (512, 383): window pixel (x, y) shows world
-- (x, 767 - y), and the location's 0;0 is one pixel above the window's middle.
assertSame({camera.getPosition()}, {512, 383}, 1e-4, "camera position")
assertSame({camera.screenToWorld(0, 0)}, {0, 767}, 1e-4, "top-left pixel")
assertSame({camera.screenToWorld(1023, 767)}, {1023, 0}, 1e-4, "bottom-right pixel")
assertSame({camera.worldToScreen(512, 384)}, {512, 383}, 1e-4, "location origin on screen")
assertSame({camera.worldToScreen(312, 484)}, {312, 283}, 1e-4, "the ball on screen")
camera.setPosition(512, 384)
assertSame({camera.worldToScreen(512, 384)}, {512, 384}, 1e-4, "the camera moved to the middle")
camera.setPosition(512, 383)

-- A POLYLINE's XML points are measured from its centre, the script's from
-- its pivot: 50;-40 with pivot 5;7 reads 45;-47, and addVertex takes that.
local line = path("line")
assertSame({polyline.getVertex(line, 0)}, {45, -47}, 1e-4, "XML point read back")
assertSame({polyline.getVertex(line, 1)}, {-5, -7}, 1e-4, "XML 0;0 read back")
polyline.addVertex(line, 45, -47)
assertSame({polyline.getVertex(line, 2)}, {45, -47}, 1e-4, "added point read back")
-- The gui library takes a GUI polyline's points as the XML writes them.
test.writeAsset("GUI/lines/gui.xml", [[
<PACK><GUI><DESKTOP name="lines" pivot="-512;-384" size="1024;768" default_color="0;0;0;0">
  <POLYLINE name="line" position="100;100" pivot="5;7" color="255;1;2;3">
    <INTERNAL><POINT position="50;-40"/></INTERNAL>
  </POLYLINE>
</DESKTOP></GUI></PACK>]])
guiPack.load("lines")
local guiLine = gui.getIDByPath("lines/line")
assertSame({gui.getVertex(guiLine, 0)}, {50, -40}, 1e-4, "a GUI polyline's point")
gui.addVertex(guiLine, 50, -40)
assertSame({gui.getVertex(guiLine, 1)}, {50, -40}, 1e-4, "a GUI polyline's added point")
guiPack.unload(guiPack.getIDByName("lines"))

-- A textured sprite faded to alpha 0 still takes clicks, until it is hidden.
local anchor = path("anchor")
local function clickAnchor()
    local x, y = camera.worldToScreen(object.getWorldPosition(anchor))
    test.click(x, y)
end
clickAnchor()
assert(taken() == "anchor", "the anchor takes the click")
sprite.setAlpha(anchor, 0)
clickAnchor()
assert(taken() == "anchor", "faded to alpha 0 by setAlpha, still hit")
sprite.setAlpha(anchor, 255)
sprite.animateColor(anchor, 255, 255, 255, 255, 255, 255, 255, 0, 0.5)
test.advance(0)
test.advance(1)
assert(sprite.getAlpha(anchor) == 0, "faded out by animateColor")
clickAnchor()
assert(taken() == "anchor", "faded out by animateColor, still hit")
-- The sample game's fade of a found object, a COLOR_PROPERTY animation.
sprite.setAlpha(anchor, 255)
local fade = object.playGlobalAnimation(anchor, "found")
test.advance(0)
test.advance(animation.getDuration(fade) + 0.1)
assert(sprite.getAlpha(anchor) == 0, "faded out by the sample's animation")
clickAnchor()
assert(taken() == "anchor", "faded out by an animation, still hit")
assert(object.containsPoint(anchor, object.getWorldPosition(anchor)), "containsPoint says the same")
object.setVisible(anchor, false)
clickAnchor()
assert(taken() == "floor", "hidden, the click goes behind it")

-- object.setCursor(id, "") while the pointer is on the object leaves its
-- cursor shown until the pointer leaves.
local door = path("door")
local dx, dy = camera.worldToScreen(object.getWorldPosition(door))
test.mouse("move", dx, dy)
assert(cursor.getName() == "hand", "the door's cursor over it")
object.setCursor(door, "")
assert(object.getCursor(door) == nil)
test.advance(0)
test.advance(0)
assert(cursor.getName() == "hand", "still shown while the pointer stays")
test.mouse("move", dx + 100, dy)
assert(cursor.getName() == nil, "gone once the pointer leaves")
test.mouse("move", dx, dy)
assert(cursor.getName() == nil, "not shown again")
-- cursor.reset() takes it away at once.
object.setCursor(door, "hand")
test.mouse("move", dx + 100, dy)
test.mouse("move", dx, dy)
assert(cursor.getName() == "hand", "the door's cursor again")
object.setCursor(door, "")
cursor.reset()
assert(cursor.getName() == nil, "reset: gone at once")
test.advance(0)
assert(cursor.getName() == nil, "and stays gone")

-- Animations, move, rotate and the animate functions run on the game
-- clock, but only the current location's objects take their values: in
-- another location the object stands still, and the first frame it is
-- current again puts it where the time passed says (here 3 of 10 seconds).
local start = {object.getPosition(box)}
object.move(box, start[1], start[2], start[1] + 100, start[2], 10)
object.rotate(box, 0, 90, 10)
object.scale(box, 1, 1, 2, 2, 10)
object.move(ball, -200, 100, -100, 100, 1)
sprite.animateColor(box, 200, 0, 0, 255, 0, 200, 0, 255, 10)
local flag = path("flag")
local quarter = object.getAnimationByName(flag, "quarter")
animation.play(quarter)
test.writeAsset("Locations/other/location.xml",
    '<PACK><LOCATION name="other" position="512;384" size="1024;768"><LAYER name="l"/></LOCATION></PACK>')
assert(test.loadLocation("other"))
test.advance(1)
test.advance(1)
test.advance(1)
assertSame({object.getPosition(box)}, start, 1e-3, "no move in a location that is not current")
assertSame(object.getAngle(box), 0, 1e-3, "no turn")
assertSame({object.getScale(box)}, {1, 1}, 1e-3, "no scaling")
assertSame({object.getPosition(ball)}, {-200, 100}, 1e-3, "no short move either")
assertSame({sprite.getColor(box)}, {200, 0, 0}, nil, "no colour change")
assertSame(object.getAngle(flag), 0, 1e-3, "no animation")
boxSaw, flagSaw = nil, nil
location.setCurrent(location.getIDByName("world"))
test.advance(0)
-- In that first frame an object's on_update runs before its own animations
-- catch up: the box's reads the box as it stood; the flag's, later in the
-- file, reads it caught up. From the next frame on both read it so.
assertSame(boxSaw, 0, 1e-3, "the box's on_update in the first frame")
assertSame(flagSaw, 27, 1, "a later object's on_update in the first frame")
assertSame({object.getPosition(box)}, {start[1] + 30, start[2]}, 1, "the move where its time says")
assertSame({object.getPosition(ball)}, {-100, 100}, 1e-3, "a short move is over")
assertSame(object.getAngle(box), 27, 1, "the turn")
assertSame({object.getScale(box)}, {1.3, 1.3}, 0.01, "the scaling")
assertSame({sprite.getColor(box)}, {140, 60, 0}, 2, "the colour")
assertSame(object.getAngle(flag), 27, 1, "the animation")
test.advance(0)
assertSame(boxSaw, 27, 1, "the box's on_update in the next frame")
test.advance(10)
assertSame({object.getPosition(box)}, {start[1] + 100, start[2]}, 1e-3, "the move's end")
assertSame(object.getAngle(flag), 90, 1e-3, "the animation's end")

-- Made current by a handler or a command during a frame, the location is
-- drawn at that frame's end as it stood: its objects have not run in that
-- frame. The next frame is the first one there.
assert(test.loadLocation("other"))
object.rotate(box, 0, 90, 10)
test.advance(5)
boxSaw, flagSaw = nil, nil
utility.appendCommand("location.setCurrent(location.getIDByName('world'))")
test.advance(0)
local current = location.getCurrentID()
assert(current == location.getIDByName("world"), "current after the command's frame")
assert(boxSaw == nil and flagSaw == nil, "no on_update of the location in the command's frame")
assertSame(object.getAngle(box), 0, 1e-3, "the box as it stood at the command's frame's end")
test.advance(0)
assertSame(boxSaw, 0, 1e-3, "the box's on_update in the first frame there")
assertSame(object.getAngle(box), 45, 1, "the box caught up after the first frame there")

-- The level's on_update runs before every object of the frame: in the
-- first frame there it reads them all as they stood.
test.writeAsset("Levels/frame/level.xml",
    '<LEVEL name="frame" start_location="other" ' ..
    'on_update="levelSaw = object.getAngle(object.getIDByPath(\'world/l/box\'))">' ..
    '<LOCATIONS><LOCATION name="world"/><LOCATION name="other"/></LOCATIONS></LEVEL>')
level.load("frame")
box = path("box")
object.rotate(box, 0, 90, 10)
test.advance(5)
levelSaw = nil
location.setCurrent(location.getIDByName("world"))
test.advance(0)
assertSame(levelSaw, 0, 1e-3, "the level's on_update in the first frame there")
assertSame(object.getAngle(box), 45, 1, "the box caught up in that frame")
test.advance(0)
assertSame(levelSaw, 45, 1, "the level's on_update in the next frame")
