-- The level library: whole levels, their start location and loader screen.
test.writeAsset("Locations/yard/location.xml", '<PACK><LOCATION name="yard"><LAYER name="l"/></LOCATION></PACK>')
test.writeAsset("Levels/two/level.xml",
    '<LEVEL name="second" start_location="fixture"><LOCATIONS><LOCATION name="fixture"/>' ..
    '<LOCATION name="yard"/></LOCATIONS></LEVEL>')
-- A level whose own handler loads another level while it is loading.
test.writeAsset("Levels/jump/level.xml",
    '<LEVEL name="jump" start_location="yard" on_init="level.load(\'two\')"><LOCATIONS>' ..
    '<LOCATION name="yard"/></LOCATIONS></LEVEL>')

checkCases({
    {"no level", level.getCurrentName, {}, results = {""}},
    {"no loader screen", level.getLoaderScreen, {}, results = {""}},
    {"load count", level.load, {}, err = "level.load: Invalid number of arguments (1 or 2 expected, 0 given)"},
    {"load count 3", level.load, {"two", "yard", 1}, err = "level.load: Invalid number of arguments (1 or 2 expected, 3 given)"},
    {"unload count", level.unload, {1}, err = "level.unload: Invalid number of arguments (0 expected, 1 given)"},
    {"getCurrentName count", level.getCurrentName, {1}, err = "level.getCurrentName: Invalid number of arguments (0 expected, 1 given)"},
    {"setLoaderScreen count", level.setLoaderScreen, {}, err = "level.setLoaderScreen: Invalid number of arguments (1 expected, 0 given)"},
    -- A folder that does not exist raises nothing.
    {"absent level", level.load, {"nowhere"}, results = {}},
})

local function currentName()
    local current = location.getCurrentID()
    for _, name in ipairs({"fixture", "yard"}) do
        if location.getIDByName(name) == current then return name end
    end
    return nil
end

level.load("two")
assert(level.getCurrentName() == "second")
assert(currentName() == "fixture", "the level's own start location")

level.load("two", "yard")
assert(currentName() == "yard", "the start location argument wins")
level.load("two", "")
assert(currentName() == "fixture", "an empty start keeps the level's own")

level.setLoaderScreen("no such screen")
assert(level.getLoaderScreen() == "")

-- The handler's load ends the outer one safely; the inner level stands.
level.load("jump")
test.advance(0)
assert(level.getCurrentName() == "second")
assert(currentName() == "fixture")

level.unload()
assert(level.getCurrentName() == "")
assert(location.getIDByName("fixture") == 4294967295)
assert(location.getCurrentID() == 4294967295)
