-- Facts docs/authoring.md states outside its examples: what takes a click
-- (§7), angle units (§9), what runs while the game is paused (§5), text
-- from scripts (§13), the case of names (§2), and the reference's word on
-- guipack failures, sprite looks and sound data that does not load.
local NONE = 4294967295
log = {}
local function taken()
    local text = table.concat(log, ",")
    log = {}
    return text
end

-- What takes a click: alpha 0 without texture is not hit and the click
-- goes behind it; alpha 1 is; a textured sprite only where its texture is
-- not transparent; a text control with box_boundary over its rectangle.
test.writeAsset("Locations/clicks/location.xml", [[
<PACK><LOCATION name="clicks" position="512;384" size="1024;768">
  <LAYER name="things">
    <SPRITE name="floor" size="1024;768" default_color="255;40;40;40" on_click="log[#log+1]='floor'"/>
    <SPRITE name="ticker" position="500;370" size="1;1" on_update="log[#log+1]='update'" lua_handlers_enabled="0"/>
    <SPRITE name="clear" position="-300;0" size="100;100" default_color="0;0;0;0" on_click="log[#log+1]='clear'"/>
    <SPRITE name="faint" position="-100;0" size="100;100" default_color="1;0;0;0" on_click="log[#log+1]='faint'"/>
    <SPRITE name="anchor" position="100;0" size="80;80" default_texture="anchor" on_click="log[#log+1]='anchor'"/>
    <LABEL name="boxed" position="300;0" size="100;100" default_color="0;0;0;0" box_boundary="1"
           on_click="log[#log+1]='boxed'"/>
  </LAYER>
</LOCATION></PACK>]])
assert(test.loadLocation("clicks"))
-- Location points are counted from the window's centre, y up.
local function click(x, y) test.click(512 + x, 384 - y) end
click(-300, 0)
assert(taken() == "floor", "alpha 0 without texture: the click goes behind")
click(-100, 0)
assert(taken() == "faint", "alpha 1 takes the click")
click(100, 0)
assert(taken() == "anchor", "a texture's opaque middle")
click(100 - 39, 39)
assert(taken() == "floor", "a texture's transparent corner")
click(300, 0)
assert(taken() == "boxed", "box_boundary: the whole rectangle")
local clear = object.getIDByPath("clicks/things/clear")
assert(object.containsPoint(clear, -300, 0) == false and object.containsPoint(clear, -300, 0) == false)

-- Angle keys are radians; the script functions count in degrees.
test.writeAsset("Locations/turning/location.xml", [[
<PACK><LOCATION name="turning" position="512;384" size="1024;768"><LAYER name="l">
  <SPRITE name="dial" size="10;10">
    <ANIMATIONS>
      <FLOAT_PROPERTY name="quarter" property="angle" duration="1">
        <KEYS><FLOAT_KEY time="0" value="0"/><FLOAT_KEY time="1" value="1.5708"/></KEYS>
      </FLOAT_PROPERTY>
    </ANIMATIONS>
  </SPRITE>
</LAYER></LOCATION></PACK>]])
assert(test.loadLocation("turning"))
local dial = object.getIDByPath("turning/l/dial")
animation.play(object.getAnimationByName(dial, "quarter"))
test.advance(0)
test.advance(2)
assertSame(object.getAngle(dial), 90, 1e-3, "a key of 1.5708 is 90 degrees")
object.setAngle(dial, 180)
assertSame(object.getAngle(dial), 180, 1e-3)

-- While paused: no on_update, queued and scheduled commands wait, clicks
-- and keys are handled, saves are carried out, sounds play on.
assert(test.loadLocation("clicks"))
local floor = object.getIDByPath("clicks/things/floor")
local ticker = object.getIDByPath("clicks/things/ticker")
object.setLuaHandlersEnabled(ticker, true)
test.advance(0.1)
assert(taken():find("update"), "on_update runs while the game runs")
profile.create("Pia")
profile.setCurrent("Pia")
local chime = sound.playSound("chime")
local chimeLength = sound.getDuration(chime)
game.setPaused(true)
utility.appendCommand("log[#log+1]='queued'")
utility.scheduleCommand(0.1, "log[#log+1]='scheduled'")
test.advance(chimeLength + 0.5)
test.advance(0)
click(-100, 0)
assert(taken() == "faint", "only the click: no on_update, no command")
assert(not (sound.isValid(chime) and sound.isPlaying(chime)), "the sound played on to its end")
game.saveState("paused")
advanceSaving(0)
assert(game.isSaveExists("paused"), "a save is carried out while paused")
game.setPaused(false)
test.advance(0.2)
local after = taken()
assert(after:find("queued") and after:find("scheduled") and after:find("update"), after)
object.setLuaHandlersEnabled(ticker, false)

-- Text from scripts is Windows-1252: UTF-8 bytes are one character each,
-- the decimal escapes and the locale table's text show as the XML's UTF-8.
test.writeAsset("GUI/oil/gui.xml", '<PACK><GUI><DESKTOP name="oil" pivot="-512;-384" size="1024;768">' ..
    '<LABEL name="xml" size="50;10" text="\195\150lk\195\164nnchen"/><LABEL name="script" size="50;10"/>' ..
    '</DESKTOP></GUI></PACK>')
guiPack.load("oil")
local fromXml = gui.getIDByPath("oil/xml")
local fromScript = gui.getIDByPath("oil/script")
local utf8 = "\195\150lk\195\164nnchen"
textControl.setText(fromScript, utf8)
assert(textControl.getText(fromScript) ~= textControl.getText(fromXml), "UTF-8 from a script is another text")
textControl.setText(fromScript, "\214lk\228nnchen")
assert(textControl.getText(fromScript) == textControl.getText(fromXml), "the 1252 bytes show as the XML's text")
assert(textControl.getText(fromXml) == "\214lk\228nnchen")

-- Names: folders are found in any case, desktop names are compared as written.
test.writeAsset("GUI/Mixed/gui.xml", '<PACK><GUI><DESKTOP name="Mixed" pivot="-512;-384" size="1024;768"/></GUI></PACK>')
guiPack.load("mIXED")
assert(guiPack.getIDByName("Mixed") ~= NONE and guiPack.getIDByName("mixed") == NONE)
assert(object.getIDByPath("CLICKS/things/floor") == NONE and object.getIDByPath("clicks/things/floor") == floor)

-- guiPack's failures name the library in lower case.
expectError("guipack.unload failed: GUI pack not found", guiPack.unload, NONE)

-- A plain SPRITE has one look: setTexture's state 2 changes it.
local faint = object.getIDByPath("clicks/things/faint")
sprite.setTexture(faint, "anchor", 2)
assert(sprite.getTexture(faint) == "anchor" and sprite.getTexture(faint, 0) == "anchor")

-- A sound listed in sounds.xml whose file does not load: "Sound data not found".
test.writeAsset("Sounds/waves.ogg", "not a sound")
expectError("sound.playSound failed: Sound data not found", sound.playSound, "waves")
test.takeMessageBoxes()

-- Credits (§12): rows 25 high and 10 apart, stacked down from the window's
-- position point as the first row's top-left corner; the window takes that
-- point as its own top-left corner, so a window placed by its centre shows
-- them right of and below that centre.
test.writeAsset("GUI/roll/gui.xml", [[
<PACK><GUI><DESKTOP name="roll" pivot="-512;-384" size="1024;768" default_color="0;0;0;0">
  <WINDOW name="credits" position="512;384" size="400;300"/>
</DESKTOP></GUI></PACK>]])
guiPack.load("roll")
local roll = gui.getIDByPath("roll/credits")
utility.fillGUIControlByCredits(roll)
local firstRow, secondRow = gui.getIDByPath("roll/credits/label_0"), gui.getIDByPath("roll/credits/label_1")
assertSame({gui.getSize(roll)}, {400, 60}, nil, "two rows and the gap between them")
assertSame({gui.getSize(firstRow)}, {400, 25}, nil, "a row is 25 high")
assertSame({gui.getPosition(firstRow)}, {0, 0}, nil, "the first row stands at the window's position point")
assertSame({gui.getPosition(secondRow)}, {0, -35}, nil, "the next row 35 below it")
-- Made opaque, the rows and the window show where they lie.
for _, id in ipairs({roll, firstRow, secondRow}) do gui.setAlpha(id, 255) end
local function covers(id, x, y) return gui.containsPoint(id, x, y) end
assert(covers(firstRow, 513, 383) and covers(firstRow, 911, 360), "the first row: right of and below the point")
assert(not covers(firstRow, 511, 383) and not covers(firstRow, 513, 385) and not covers(firstRow, 513, 358))
assert(covers(secondRow, 513, 348) and not covers(secondRow, 513, 350), "the second row's top 35 below")
assert(covers(roll, 513, 383) and covers(roll, 911, 325), "the window: from the point, right and down")
assert(not covers(roll, 511, 383) and not covers(roll, 513, 385) and not covers(roll, 513, 323))
