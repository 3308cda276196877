-- Facts docs/authoring.md states about a running game: an error in an
-- on_update shows a box every frame (§15), and volumes read back in single
-- precision (§13, "Music and sounds").

-- An on_update that fails fails again each frame: one box a frame.
test.writeAsset("Locations/failing/location.xml", [[
<PACK><LOCATION name="failing" position="512;384" size="1024;768"><LAYER name="l">
  <SPRITE name="clock" size="10;10" on_update="clock.tick()"/>
</LAYER></LOCATION></PACK>]])
assert(test.loadLocation("failing"))
test.takeMessageBoxes()
test.advance(0.1)
test.advance(0.1)
test.advance(0.1)
local boxes = test.takeMessageBoxes()
assert(#boxes == 3, #boxes .. " boxes for three frames")
for _, text in ipairs(boxes) do
    assert(text == boxes[1] and text:find("attempt to index global 'clock'", 1, true), text)
end
object.setLuaHandlersEnabled(object.getIDByPath("failing/l/clock"), false)
test.advance(0.1)
assert(#test.takeMessageBoxes() == 0, "no box once the handler is off")

-- Volumes are kept in single precision: 0.4 reads back as 0.40000000596...
local single = 0.4000000059604645
sound.setSoundVolume(0.4)
assert(sound.getSoundVolume() == single and sound.getSoundVolume() ~= 0.4, string.format("%.17g", sound.getSoundVolume()))
sound.setMusicVolume(0.4)
assert(sound.getMusicVolume() == single)
sound.setSystemVolume(0.4)
assert(sound.getSystemVolume() == single)
local chime = sound.playSound("chime")
sound.setVolume(chime, 0.4)
assert(sound.getVolume(chime) == single)
assert(math.abs(sound.getSoundVolume() - 0.4) < 1e-6, "compare with a tolerance")
assert(string.format("%d%%", sound.getSoundVolume() * 100 + 0.5) == "40%", "or round it")
sound.stop(chime)
