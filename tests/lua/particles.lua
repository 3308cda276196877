-- The particle system library.
local ps, empty, layer, crate = id("layer/sparkle"), id("layer/empty"), id("layer"), id("layer/sprite")

checkCases({
    {"getParticleSystem", particleSystem.getParticleSystem, {ps}, results = {"sparkle"}},
    {"getEmitter", particleSystem.getEmitter, {ps}, results = {"sparkle"}},
    {"getInterrupt without emitter", particleSystem.getInterrupt, {empty}, results = {false}},
    {"on a sprite", particleSystem.start, {crate}, err = "particleSystem.start failed: Particle system not found"},
    {"no object", particleSystem.getTint, {-1}, err = "particleSystem.getTint failed: Particle system not found"},
    {"setTint count", particleSystem.setTint, {ps, 1, 2}, err = "particleSystem.setTint: Invalid number of arguments (4 expected, 3 given)"},
    {"isPlaying count", particleSystem.isPlaying, {ps, 1}, err = "particleSystem.isPlaying: Invalid number of arguments (1 expected, 2 given)"},
})

-- Each setter with its getter.
local values = {
    {"RandomStartDelay", 0.5}, {"EmitterScale", 2}, {"MoveParticlesTogether", true},
    {"RotateParticlesTogether", true}, {"Interval1", 0.25}, {"Interval2", 0.75}, {"Random", true},
    {"LoopMode", 2}, {"ColorMode", 1}, {"TintStrength", 0.5}, {"SpacePath", ""},
}
for _, v in ipairs(values) do
    particleSystem["set" .. v[1]](ps, v[2])
    assertSame(particleSystem["get" .. v[1]](ps), v[2], 1e-6, v[1])
end
particleSystem.setRandom(ps, 1)
assert(particleSystem.getRandom(ps) == false, "a number is no boolean")
particleSystem.setTint(ps, 300, -5, 128)
assertSame({particleSystem.getTint(ps)}, {255, 0, 128}, nil, "tint")

-- Space: an ancestor only; anything else clears it.
particleSystem.setSpace(ps, layer)
assert(particleSystem.getSpacePath(ps) == "fixture/layer")
particleSystem.setSpace(ps, crate)
assert(particleSystem.getSpacePath(ps) == "")
particleSystem.setSpace(ps, -1)
assert(particleSystem.getSpacePath(ps) == "")

-- Start at once without delay, later with one.
particleSystem.setRandomStartDelay(ps, 0)
particleSystem.start(ps)
assert(particleSystem.isPlaying(ps))
particleSystem.setInterrupt(ps, true)
assert(particleSystem.getInterrupt(ps) == true)
particleSystem.stop(ps)
assert(not particleSystem.isPlaying(ps))
particleSystem.setProgress(ps, 0)
assert(particleSystem.getProgress(ps) == 0)
particleSystem.setInterrupt(empty, true)
assert(particleSystem.getInterrupt(empty) == false)

-- Another effect and emitter by name.
particleSystem.setParticleSystem(empty, "sparkle")
particleSystem.setEmitter(empty, "sparkle")
assert(particleSystem.getEmitter(empty) == "sparkle")
