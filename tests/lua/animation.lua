-- The animation library on a copy of the global "spin" (angle 0 to 90
-- degrees over one second).
local dot = id("layer/dot")
local a = object.playGlobalAnimation(dot, "spin")

checkCases({
    {"getDuration", animation.getDuration, {a}, results = {1}},
    {"getName", animation.getName, {a}, results = {"spin"}},
    {"getLoop", animation.getLoop, {a}, results = {false}},
    {"no animation", animation.stop, {-1}, err = "animation.stop failed: animation not found"},
    {"no animation play", animation.play, {4294967295}, err = "animation.play failed: animation not found"},
    {"setProgress count", animation.setProgress, {a}, err = "animation.setProgress: Invalid number of arguments (2 expected, 1 given)"},
    {"getName count", animation.getName, {a, 1}, err = "animation.getName: Invalid number of arguments (1 expected, 2 given)"},
})

animation.setLoop(a, 1)
assert(animation.getLoop(a) == false, "1 is no boolean")
animation.setLoop(a, true)
assert(animation.getLoop(a) == true)

test.advance(0)
test.advance(0.25)
assertSame(animation.getProgress(a), 0.25, 1e-4, "progress")
assertSame(object.getAngle(dot), 22.5, 1e-3, "angle")

-- play on a playing animation keeps its clock.
animation.play(a)
test.advance(0)
assertSame(animation.getProgress(a), 0.25, 1e-4, "play while playing")

-- stop keeps the progress; resume goes on from it.
animation.stop(a)
animation.resume(a)
test.advance(0.25)
assertSame(animation.getProgress(a), 0.5, 1e-4, "resume")

-- stop then play starts from 0 and applies it at once.
animation.stop(a)
animation.play(a)
assert(animation.getProgress(a) == 0)
assertSame(object.getAngle(dot), 0, 1e-4, "angle at play")

-- setProgress clamps; while playing the clock overwrites it.
animation.stop(a)
animation.setProgress(a, 5)
assert(animation.getProgress(a) == 1)
animation.setProgress(a, -1)
assert(animation.getProgress(a) == 0)
animation.resume(a)
animation.setProgress(a, 0.9)
test.advance(0.1)
assertSame(animation.getProgress(a), 0.1, 1e-4, "clock wins over setProgress")

-- A stopped script animation is released; its ID then names nothing.
animation.setLoop(a, false)
animation.stop(a)
test.advance(0)
expectError("animation.getName failed: animation not found", animation.getName, a)
