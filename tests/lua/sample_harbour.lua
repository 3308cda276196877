-- The sample game's harbour script: a found object fades out under a
-- sparkle with a chime, music plays, and the hint waits for idle time.
assert(test.loadLocation("harbour"))
local crate = object.getIDByPath("harbour/objects/crate")
local sparkle = object.getIDByPath("harbour/objects/sparkle")
local hint = object.getIDByPath("harbour/hud/hint")

assert(sound.isPlaying(sound.getPlayingMusic()), "music")
assert(not object.getVisible(hint))

harbour.found(crate)
assert(particleSystem.isPlaying(sparkle))
assertSame({object.getWorldPosition(sparkle)}, {object.getWorldPosition(crate)}, 1e-3, "sparkle at the crate")
assert(sound.getPlayingSound(4) ~= -1, "chime")
test.advance(0)
test.advance(0.5)
assert(sprite.getAlpha(crate) < 255 and object.getVisible(crate))
test.advance(0.5)
test.advance(0)
assert(not object.getVisible(crate), "faded out and hidden")
harbour.found(crate)

-- The hint shows after idle time, not before.
test.advance(10)
assert(not object.getVisible(hint))
test.advance(11)
test.advance(0)
assert(object.getVisible(hint), "hint after idle time")
