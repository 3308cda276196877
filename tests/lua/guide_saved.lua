-- Across a saved game (docs/authoring.md §13, §14, §8): the guide's
-- looping music loops on after a load and a sound played once still ends;
-- reading a save runs a GUI pack's on_loadstate handlers, not its on_init
-- or on_load.
local advance = advanceSaving
profile.create("Ada")
profile.setCurrent("Ada")

assert(loadstring(test.guideFile("Assets/Application/Scripts/music.lua")))()
music.play("theme")
local length = sound.getDuration(music.current)
assert(sound.getLoop(music.current) == true)
chime = sound.playSound("chime")
chimeLength = sound.getDuration(chime)

opened = {}
test.writeAsset("GUI/pause/gui.xml", [[<PACK><GUI><DESKTOP name="pause" pivot="-512;-384" size="1024;768"
    default_color="0;0;0;0" on_init="opened[#opened+1]='init'" on_load="opened[#opened+1]='load'">
    <BUTTON name="resume" size="10;10" on_loadstate="opened[#opened+1]='loadstate'"/></DESKTOP></GUI></PACK>]])
guiPack.load("pause")

-- Without the loop the same piece ends.
local once = sound.playMusic("theme", 1)
advance(length + 0.5)
advance(0)
assert(not (sound.isValid(once) and sound.isPlaying(once)), "music plays once unless told to loop")
assert(sound.isPlaying(music.current), "the looping piece goes on")
music.play("theme")
chime = sound.playSound("chime")

game.saveState("slot")
advance(0)
assert(game.isSaveExists("slot"))
game.loadState("slot")

function continueTest()
    assert(table.concat(opened, ",") == "init,load,loadstate", table.concat(opened, ","))
    assert(sound.getLoop(music.current) == true, "the loop flag is saved with the sound")
    assert(sound.getLoop(chime) == false)
    test.advance(math.max(length, chimeLength) + 0.5)
    test.advance(0)
    assert(sound.isPlaying(music.current), "the music loops on after the load")
    assert(not (sound.isValid(chime) and sound.isPlaying(chime)), "the chime still plays once")
end
