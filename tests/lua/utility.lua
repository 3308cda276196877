-- The utility library.
local pi = 3.1415927410125732
local nan = 0 / 0

checkCases({
    {"randIntRange equal", utility.randIntRange, {3, 3}, results = {3}},
    {"randIntRange reversed", utility.randIntRange, {4, 3}, err = "utility.randIntRange failed: Min>Max"},
    {"randIntRange not numbers", utility.randIntRange, {nan, nan}, results = {-2147483648}},
    {"round half", utility.round, {2.5}, results = {3}},
    {"round negative", utility.round, {-2.6}, results = {-2}},
    {"round negative half", utility.round, {-1.5}, results = {-1}},
    {"round digits", utility.round, {1.23456, 2}, results = {1.23}},
    {"round float below", utility.round, {2.675, 2}, results = {2.67}},
    {"round many digits", utility.round, {1.5, 20}, results = {1.5}},
    {"round negative digits", utility.round, {1.5, -3}, results = {2}},
    {"round too large", utility.round, {1e10}, results = {-2147483648}},
    {"round too large with digits", utility.round, {1e9, 3}, results = {-2147483.648}},
    {"round not a number", utility.round, {nan}, results = {-2147483648}},
    {"round count", utility.round, {1, 2, 3}, err = "utility.round: Invalid number of arguments (1 or 2 expected, 3 given)"},
    {"degToRad", utility.degToRad, {180}, results = {pi}},
    {"radToDeg", utility.radToDeg, {pi}, results = {180}},
    {"crossing", utility.intersectsLines, {0, 0, 2, 2, 0, 2, 2, 0}, results = {true}},
    {"end point", utility.intersectsLines, {0, 0, 1, 0, 1, 0, 1, 1}, results = {false}},
    {"zero length", utility.intersectsLines, {0, 0, 0, 0, -1, -1, 1, 1}, results = {false}},
    {"parallel", utility.intersectsLines, {0, 0, 2, 0, 0, 1, 2, 1}, results = {false}},
    {"intersectsLines count", utility.intersectsLines, {0, 0, 2, 2, 0, 2, 2}, err = "utility.intersectsLines: Invalid number of arguments (8 expected, 7 given)"},
    {"getStringByID", utility.getStringByID, {"hint_crate"}, results = {"A wooden crate"}},
    {"getStringByID unknown", utility.getStringByID, {"nope"}, results = {""}},
    {"credits no control", utility.fillGUIControlByCredits, {-1}, err = "utility.fillGUIControlByCredits failed: GUI control not found"},
    {"getChilds", utility.getChilds, {1}, results = {}},
    {"getParent", utility.getParent, {1}, results = {}},
    {"findObject", utility.findObject, {1, "x"}, results = {}},
    {"findObject count", utility.findObject, {1}, err = "utility.findObject: Invalid number of arguments (2 expected, 1 given)"},
    {"getTime count", utility.getTime, {1}, err = "utility.getTime: Invalid number of arguments (0 expected, 1 given)"},
})

-- Wide ranges give at most 32767 values; extreme bounds are defined.
for _, range in ipairs({{0, 100000}, {-2147483648, 2147483647}, {2147483000, 2147483647}}) do
    for i = 1, 200 do
        local v = utility.randIntRange(range[1], range[2])
        assert(v >= range[1] and v <= math.min(range[2], range[1] + 32766) and v == math.floor(v), "randIntRange " .. v)
    end
end
for i = 1, 100 do
    local r = utility.rand()
    assert(r >= 0 and r <= 1)
end

-- The game clock stands while paused; the idle clock runs.
test.advance(0)
local t = utility.getTime()
test.advance(0.5)
assertSame(utility.getTime() - t, 0.5, 1e-6, "game time")
test.pause(true)
test.advance(1)
assertSame(utility.getTime() - t, 0.5, 1e-6, "paused game time")
assert(utility.getIdleTime() >= 1.5)
test.pause(false)

-- Queued and scheduled commands.
utility.appendCommand("queued = (queued or 0) + 1")
utility.appendCommand("skipped = true")
utility.deleteCommand("skipped = true")
test.advance(0)
assert(queued == 1 and skipped == nil)
utility.appendCommand("first = true; utility.clearCommands()")
utility.appendCommand("cleared = true")
test.advance(0)
assert(first == true and cleared == nil)

utility.scheduleCommand(1, "due = true")
utility.scheduleCommand(1, "suppressed = true")
utility.deleteScheduledCommand("suppressed = true")
test.advance(0.5)
assert(due == nil)
test.pause(true)
test.advance(1)
assert(due == nil, "scheduled commands wait while paused")
test.pause(false)
test.advance(0.6)
assert(due == true and suppressed == nil)
utility.scheduleCommand(1, "never = true")
utility.clearScheduledCommands()
test.advance(0)
test.advance(2)
assert(never == nil)

-- Links: only a plain file beside the program, its content to the shell.
test.writeProgramFile("link.txt", "https://example.org/page")
for _, name in ipairs({"../link.txt", "Assets/../link.txt", "missing.txt", "", "/etc/passwd"}) do
    utility.openLink(name)
end
assert(#test.shellFiles() == 0)
utility.openLink("link.txt")
assertSame(test.shellFiles(), {"https://example.org/page"}, nil, "shell files")

-- Credits fill a GUI control.
local window = test.guiObject("WINDOW")
utility.fillGUIControlByCredits(window)
