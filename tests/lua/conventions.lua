-- The conventions every library shares: ID readers, counts, booleans,
-- colours, degrees and the failure text.
local sprite = id("layer/sprite")

-- IDs given in other forms.
local ids = {
    {"5", 5}, {5.9, 5}, {-0.5, 0}, {4294967296, 0},
}
for _, c in ipairs(ids) do
    assert(object.getPath(c[1]) == object.getPath(c[2]), "ID " .. tostring(c[1]))
end
for _, bad in ipairs({4294967295, -1, {}, "five"}) do
    expectError("object.getType failed: object not found", object.getType, bad)
end
expectError("object.getPath failed: object not found", object.getPath, nil)
assert(object.isIDValid(4294967295) == false)
assert(object.getIDByPath("no/such/path") == 4294967295)

-- Counts: a function of 3 arguments called with 2 or 4 changes nothing.
object.setPosition(sprite, 100, 50)
expectError("object.setPosition: Invalid number of arguments (3 expected, 2 given)", object.setPosition, sprite, 1)
expectError("object.setPosition: Invalid number of arguments (3 expected, 4 given)", object.setPosition, sprite, 1, 2, 3)
assertSame({object.getPosition(sprite)}, {100, 50}, nil, "position after count errors")

-- A wrong count names the function by the library that holds it and the
-- name it holds it under, whatever the script calls it, with the calling
-- line in front.
local hide = object.setVisible
local ok, err = pcall(function() hide(sprite) end)
assert(not ok and err:match("^.-conventions%.lua:%d+: object%.setVisible: Invalid number of arguments %(2 expected, "
    .. "1 given%)$"), err)
expectError("layoutWindow.addItemLocation: Invalid number of arguments (2 expected, 1 given)",
    layoutWindow.addItemLocation, 1)
expectError("layoutWindow.location.setSpace: Invalid number of arguments (3 expected, 2 given)",
    layoutWindow.location.setSpace, 1, 2)

-- A boolean given as 1, "true" or nil takes the default.
for _, v in ipairs({1, "true"}) do
    object.setVisible(sprite, true)
    object.setVisible(sprite, v)
    assert(object.getVisible(sprite) == false, "setVisible " .. tostring(v))
end
object.setVisible(sprite, nil)
assert(object.getVisible(sprite) == false)
object.setVisible(sprite, true)

-- Colour clamps.
sprite_color_cases = {{300, 255}, {-4, 0}, {12.9, 12}}
for _, c in ipairs(sprite_color_cases) do
    polygon.setAlpha(id("layer/polygon"), c[1])
    assert(polygon.getAlpha(id("layer/polygon")) == c[2], "alpha " .. c[1])
end

-- Degrees in and out.
object.setAngle(sprite, 90)
assert(math.abs(object.getAngle(sprite) - 90) < 1e-4)
object.setAngle(sprite, 0)

-- The failure text carries the calling line in front.
local ok, err = pcall(function() object.getType(-1) end)
assert(not ok and err:match("^.-conventions%.lua:%d+: object%.getType failed: object not found$"), err)

-- Numbers beyond every range are defined: a colour of NaN or infinity is
-- 0 (the truncating reader's -2147483648, clamped), an ID of NaN or 1e300
-- names object 0.
local nan, inf = 0 / 0, math.huge
for _, v in ipairs({nan, inf, -inf}) do
    polygon.setAlpha(id("layer/polygon"), v)
    assert(polygon.getAlpha(id("layer/polygon")) == 0, "alpha " .. tostring(v))
end
assert(object.getPath(nan) == object.getPath(0) and object.getPath(1e300) == object.getPath(0))
object.setAngle(sprite, inf)
object.setAngle(sprite, 0)
