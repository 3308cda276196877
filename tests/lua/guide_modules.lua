-- Lua modules and saved code (docs/authoring.md §13 "Lua modules", §14 "A
-- save keeps its code"): the guide's modules.lua lets require find
-- Penlight, a load brings back the start's package.path and
-- package.loaded, a module kept in a variable stays; a loaded save runs the
-- functions it was saved with, and a GUI pack's scripts put fixed ones in
-- place; the guide's saveversion.lua finds the player's saves and reads
-- their version, and loads only a save of its own version.
local advance = advanceSaving
-- Mo is the second player: the saves' folder is found by index.
profile.create("Al")
profile.create("Mo")
profile.setCurrent("Mo")
startPath = package.path

assert(not pcall(require, "pl.class"), "the system's folder is not on package.path")
assert(loadstring(test.guideFile("Assets/Application/Scripts/modules.lua")))()
class = require("pl.class")
Lantern = class()
function Lantern:_init(oil) self.oil = oil end
lantern = Lantern(3)

-- The version of the game the save is made with.
function price() return 1 end
test.writeAsset("GUI/fixes/gui.xml", [[<PACK><GUI><DESKTOP name="fixes" pivot="-512;-384" size="1024;768"/></GUI>
<SCRIPTS><SCRIPT name="fixes.lua"/></SCRIPTS></PACK>]])
test.writeAsset("GUI/fixes/Scripts/fixes.lua", "-- fixes.lua\nfunction price() return 2 end\n")

assert(loadstring(test.guideFile("Assets/Application/Scripts/saveversion.lua")))()
-- config.xml (personal_folder_name="LibTest") lies beside the simulated
-- program, not among the files the test maps.
local programFolder = test.programFolder
saveVersion.programFolder = function() return programFolder end
assert(saveVersion.personalFolder() == "LibTest")
assert(saveVersion.of("modules") == nil, "no save yet")
-- A save of an older version, and one made before the saves held one.
saveVersion.stamp = saveVersion.MARK .. 1 .. ";"
game.saveState("older")
advance(0)
saveVersion.stamp = nil
game.saveState("unmarked")
advance(0)
saveVersion.stamp = saveVersion.MARK .. saveVersion.CURRENT .. ";"
assert(saveVersion.of("older") == 1 and saveVersion.of("unmarked") == 1)
assert(saveVersion.load("older") == false)
advance(0)
assert(saveVersion.stamp == "TinyGame save version 2;", "the older save was not loaded")

game.saveState("modules")
advance(0)
assert(game.isSaveExists("modules"))
assert(saveVersion.of("modules") == saveVersion.CURRENT)
-- A save the game has and the script cannot read (it finds no folder) is
-- not loaded either.
saveVersion.programFolder = function() return nil end
assert(saveVersion.load("modules") == false, "a save the script cannot read was loaded")
saveVersion.programFolder = function() return programFolder end
-- The fixed game: its script defines price anew.
function price() return 2 end
assert(saveVersion.load("modules") == true)

function continueTest()
    assert(price() == 1, "the save runs the function it was saved with")
    guiPack.load("fixes")
    guiPack.unload(guiPack.getIDByName("fixes"))
    assert(price() == 2, "the fixes pack's script replaced it")

    assert(package.path == startPath, "package.path is the start's again")
    assert(package.loaded["pl.class"] == nil, "package.loaded is the start's")
    assert(lantern:is_a(Lantern) and lantern.oil == 3, "the kept module's objects stay")
    modules.addFolders()
    assert(package.path ~= startPath)
    local again = require("pl.class")
    assert(again ~= class, "require runs the module again: a new table")
    modules.addFolders()
    local _, count = string.gsub(package.path, "/usr/share/lua/5.1/%?%.lua", "")
    assert(count == 1, "addFolders adds each folder once")
end
