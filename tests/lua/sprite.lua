-- The sprite library: texture, rectangle, colour, alpha and their animations.
local crate, dot, shape = id("layer/sprite"), id("layer/dot"), id("layer/polygon")

checkCases({
    {"getTexture", sprite.getTexture, {crate}, results = {"crate"}},
    {"getTexture none", sprite.getTexture, {dot}, results = {}},
    {"getTexture polygon", sprite.getTexture, {shape}, err = "sprite.getTexture failed: sprite not found"},
    {"getAlpha polygon", sprite.getAlpha, {shape}, err = "sprite.getAlpha failed: sprite not found"},
    {"getColor polygon", sprite.getColor, {shape}, err = "sprite.getColor failed: Sprite not found"},
    {"setTexture none", sprite.setTexture, {-1, "crate"}, err = "sprite.setTexture failed: Sprite not found"},
    {"animateColor none", sprite.animateColor, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, err = "sprite.animateColor failed: Sprite not found"},
    {"getColor count", sprite.getColor, {dot, 0, 0}, err = "sprite.getColor: Invalid number of arguments (1 or 2 expected, 3 given)"},
    {"animateTexture count", sprite.animateTexture, {dot, "a", "b"}, err = "sprite.animateTexture: Invalid number of arguments (4 expected, 3 given)"},
})

-- Texture by ID; an unknown ID leaves no texture.
sprite.setTexture(dot, "lantern")
assert(sprite.getTexture(dot) == "lantern")
sprite.setTexture(dot, "no such texture")
assert(sprite.getTexture(dot) == nil)

-- Colour keeps alpha, alpha keeps colour, both clamp; states 0..3, others
-- mean the default, and a scene sprite answers every state alike.
sprite.setAlpha(dot, 128)
sprite.setColor(dot, 255, 0, 0)
assertSame({sprite.getColor(dot)}, {255, 0, 0}, nil, "setColor")
assert(sprite.getAlpha(dot) == 128)
for _, c in ipairs({{300, 255}, {-1, 0}, {12.9, 12}}) do
    sprite.setAlpha(dot, c[1])
    assert(sprite.getAlpha(dot) == c[2], "alpha " .. c[1])
end
sprite.setColor(dot, 1, 2, 3, 7)
assertSame({sprite.getColor(dot, 3)}, {1, 2, 3}, nil, "state 3 of a scene sprite")
assertSame({sprite.getColor(dot, -1)}, {1, 2, 3}, nil, "state -1")
sprite.setTextureRect(dot, 0, 0, 64, 32)
assertSame({sprite.getTextureRect(dot)}, {0, 0, 64, 32}, nil, "texture rectangle")

-- Animations of the default material run on the game clock and are held
-- by the sprite's animation set.
sprite.animateColor(dot, 0, 0, 0, 0, 200, 100, 50, 250, 2)
test.advance(0)
test.advance(1)
assertSame({sprite.getColor(dot)}, {100, 50, 25}, 1, "colour half way")
assert(math.abs(sprite.getAlpha(dot) - 125) <= 1)
sprite.animateTexRect(dot, 0, 0, 10, 10, 10, 10, 30, 30, 2)
test.advance(0)
test.advance(1)
assertSame({sprite.getTextureRect(dot)}, {5, 5, 20, 20}, 1e-3, "rectangle half way")
assert(object.isAnimationPlaying(dot))
-- Two frames of 0.75 seconds each, blended over half a frame on either
-- side of a change: the first texture stays the main one until a quarter
-- into the second frame (1.125 seconds), then the second takes over.
sprite.animateTexture(dot, "crate", "lantern", 1.5)
test.advance(0)
assert(sprite.getTexture(dot) == "crate", "first frame")
test.advance(1)
assert(sprite.getTexture(dot) == "crate", "blending into the second frame")
test.advance(0.2)
assert(sprite.getTexture(dot) == "lantern", "second frame")
test.advance(2)
test.advance(0)
assert(not object.isAnimationPlaying(dot))

-- The rectangle and texture animations belong to the sprite's animation
-- set like the colour animation (under the name every new animation gets).
local fresh = id("layer/group")
assert(object.getAnimationByName(fresh, "") == 4294967295)
sprite.animateTexRect(fresh, 0, 0, 1, 1, 0, 0, 2, 2, 1)
local rect = object.getAnimationByName(fresh, "")
assert(rect ~= 4294967295 and animation.getDuration(rect) == 1)
sprite.animateTexture(fresh, "crate", "lantern", 2)
assert(object.getAnimationByName(fresh, "_0") ~= 4294967295, "frame animation in the set")
