-- The GUI examples of docs/authoring.md §8, taken from the guide as a
-- reader copies them, behave as the guide says: the top pack takes the
-- pointer and the keys (a modal dialog), check boxes, labels, list boxes
-- and scrollable windows, and opening a pack.
useGuideFile("Assets/GUI/settings/gui.xml")
useGuideFile("Assets/GUI/settings/Scripts/settings.lua")
useGuideFile("Assets/GUI/journal/gui.xml")

-- A location under the packs that notes its clicks and keys.
log = {}
test.writeAsset("Locations/below/location.xml", [[
<PACK><LOCATION name="below" position="512;384" size="1024;768"
    on_enter="log[#log+1]='location enter'" on_escape="log[#log+1]='location escape'">
  <LAYER name="things">
    <SPRITE name="floor" size="1024;768" default_color="255;40;40;40" on_click="log[#log+1]='location click'"/>
  </LAYER>
</LOCATION></PACK>]])
assert(test.loadLocation("below"))
local function taken()
    local text = table.concat(log, ",")
    log = {}
    return text
end

-- GUI points are counted from the window's lower-left corner, y up.
local function move(x, y) test.mouse("move", x, 768 - y) end
local function press(x, y) test.mouse("down", x, 768 - y) end
local function release(x, y) test.mouse("up", x, 768 - y) end
local function click(x, y)
    move(x, y)
    press(x, y)
    release(x, y)
end
local function hovered(x, y)
    move(x, y)
    return test.hoveredGui()
end
local NONE = 4294967295
local EMPTY = {800, 100}      -- a point where no control of either pack lies
local FIRST_PAGE = {250, 430} -- the journal's label "first", 20 below the content's corner

-- The journal alone: its desktop is transparent, so the location gets the
-- clicks where it holds no control, and Escape (the desktop has no
-- on_escape).
guiPack.load("journal")
assert(hovered(unpack(FIRST_PAGE)) == "content/first", "the content starts at the window's upper-left corner")
click(unpack(EMPTY))
test.key(27)
assert(taken() == "location click,location escape")

-- The modal dialog on top: the journal below gets no hover, the location
-- no click (the desktop's alpha is above 0), Escape closes the dialog and
-- goes no further.
guiPack.load("settings")
assert(hovered(unpack(FIRST_PAGE)) == "settings", "the dialog's desktop, not the journal below")
click(unpack(EMPTY))
assert(taken() == "")
test.key(27)
test.advance(0)
assert(guiPack.getIDByName("settings") == NONE, "Escape closed the dialog")
assert(taken() == "")
assert(hovered(unpack(FIRST_PAGE)) == "content/first")

-- A top pack takes the pointer and the keys from the packs below even
-- where it is transparent and where it does not reach; the location still
-- gets what it leaves.
test.writeAsset("GUI/corner/gui.xml", [[<PACK><GUI><DESKTOP name="corner" pivot="-512;-384" size="50;50"
    default_color="0;0;0;0"/></GUI></PACK>]])
test.writeAsset("GUI/escaping/gui.xml", [[<PACK><GUI><DESKTOP name="escaping" pivot="-512;-384" size="1024;768"
    default_color="0;0;0;0" on_escape="log[#log+1]='escaping escape'"/></GUI></PACK>]])
guiPack.load("escaping")
guiPack.bringToFront(guiPack.getIDByName("journal"))
test.key(27)
assert(taken() == "location escape", "the pack below with on_escape is not asked")
guiPack.load("corner")
assert(hovered(unpack(FIRST_PAGE)) == nil, "the journal below is not hovered")
click(unpack(EMPTY))
assert(taken() == "location click")
guiPack.unload(guiPack.getIDByName("corner"))
guiPack.unload(guiPack.getIDByName("escaping"))
test.advance(0)

-- Check boxes: a click runs on_click and leaves `checked` alone; the
-- guide's script toggles it.
guiPack.load("settings")
local box = gui.getIDByPath("settings/subtitles")
local BOX = {512, 480}
click(unpack(BOX))
assert(checkBox.getChecked(box) == true and settings.subtitles == true)
click(unpack(BOX))
assert(checkBox.getChecked(box) == false and settings.subtitles == false)
settings.toggle = function() end
click(unpack(BOX))
assert(checkBox.getChecked(box) == false, "without the script a click leaves checked as it was")

-- The checked look is the pressed look: it shows at the next enter, and a
-- leave takes it away while the box stays checked.
local DEFAULT, PRESSED = {255, 60, 60, 80}, {255, 90, 140, 90}
move(unpack(EMPTY))
checkBox.setChecked(box, true)
assertSame({test.shownColor(box)}, DEFAULT, nil, "not shown at once")
move(unpack(BOX))
assertSame({test.shownColor(box)}, PRESSED, nil, "shown at the enter")
move(unpack(EMPTY))
assertSame({test.shownColor(box)}, DEFAULT, nil, "gone at the leave")
assert(checkBox.getChecked(box) == true)
move(unpack(BOX))
press(unpack(BOX))
release(unpack(BOX))
assert(not same({test.shownColor(box)}, PRESSED), "a press and release clear it")

-- Labels: without default_color the rectangle is opaque white; the
-- guide's title gives 0;0;0;0.
local plain = test.guiObject("LABEL")
assertSame({gui.getColor(plain)}, {255, 255, 255}, nil, "plain label")
assert(gui.getAlpha(plain) == 255)
assert(gui.getAlpha(gui.getIDByPath("settings/title")) == 0)

-- List boxes: on_selection_changed runs twice for one click on a line and
-- for one selectItem; the bar and the content have no IDs.
local list = gui.getIDByPath("settings/resolution")
for _, line in ipairs({"1024x768", "1280x960", "1600x1200"}) do
    listBox.addItem(list, line)
end
settings.picks = 0
click(450, 385)
assert(settings.picks == 2 and settings.resolution == "1024x768", settings.picks)
listBox.selectItem(list, 2)
assert(settings.picks == 4 and settings.resolution == "1600x1200")
for _, part in ipairs({"settings/resolution/scroll", "settings/resolution/content"}) do
    assert(gui.getIDByPath(part) == NONE, part)
end
settings.close()
test.advance(0)

-- Scrollable windows: the parts and the XML's content have no IDs, and the
-- scrollBar functions cannot reach the bars.
local pages = gui.getIDByPath("journal/pages")
for _, part in ipairs({"journal/pages/vscroll", "journal/pages/hscroll", "journal/pages/content",
        "journal/pages/content/first", "content/first"}) do
    assert(gui.getIDByPath(part) == NONE, part)
end
expectError("scrollBar.getValue failed: Scrollbar not found", scrollBar.getValue, gui.getIDByPath("journal/pages/vscroll"))

-- Scrolling down by 100 moves the content up by 100.
scrollableWindow.setScrollPosition(pages, 0, 100)
assert(hovered(unpack(FIRST_PAGE)) ~= "content/first")
assert(hovered(FIRST_PAGE[1], FIRST_PAGE[2] + 100) == nil, "above the window")
scrollableWindow.setScrollPosition(pages, 0, 0)

-- The vertical bar's buttons step by its small_change: btnright at the
-- bottom end of the bar, btnleft at the top.
click(392, 371)
assertSame({scrollableWindow.getScrollPosition(pages)}, {0, 25}, nil, "btnright")
click(392, 445)
assertSame({scrollableWindow.getScrollPosition(pages)}, {0, 0}, nil, "btnleft")

-- setShowScroll's first boolean picks the bar (true the vertical one), the
-- second shows or hides it: hidden, the vertical bar's button takes no
-- click.
local onBar = hovered(392, 371)
assert(onBar == "btnright", tostring(onBar))
scrollableWindow.setShowScroll(pages, false, false)
assert(hovered(392, 371) == onBar, "hiding the horizontal bar leaves the vertical one")
scrollableWindow.setShowScroll(pages, true, false)
assert(scrollableWindow.getShowScroll(pages, true) == false and scrollableWindow.getShowScroll(pages, false) == false)
assert(hovered(392, 371) ~= onBar, "true hides the vertical bar")
click(392, 371)
assertSame({scrollableWindow.getScrollPosition(pages)}, {0, 0}, nil, "the hidden bar does not scroll")
scrollableWindow.setShowScroll(pages, true, true)
scrollableWindow.setShowScroll(pages, false, true)
assert(hovered(392, 371) == onBar)
-- A hidden window hides its bars too.
gui.setVisible(pages, false)
assert(hovered(392, 371) == nil, "the hidden window's bar is not hit")
gui.setVisible(pages, true)

-- A control linked in by script keeps its ID; placed after the link, its
-- position counts from the content's upper-left corner.
test.writeAsset("GUI/notes/gui.xml", [[<PACK><GUI><DESKTOP name="notes" pivot="-512;-384" size="1024;768"
    default_color="0;0;0;0"><LABEL name="note" position="90;-60" size="160;30" default_color="255;1;2;3"/>
    </DESKTOP></GUI></PACK>]])
guiPack.load("notes")
local note = gui.getIDByPath("notes/note")
guiPack.bringToFront(guiPack.getIDByName("journal"))
assert(gui.link(note, pages) == true)
assert(gui.isIDValid(note))
gui.setPosition(note, 90, -60)
assert(hovered(FIRST_PAGE[1], FIRST_PAGE[2] - 40) == "content/note")

-- Opening a pack runs on_init, then on_load, once; showing it again runs
-- neither. A failing on_init is reported and leaves the pack open.
opened = {}
test.writeAsset("GUI/opening/gui.xml", [[<PACK><GUI><DESKTOP name="opening" pivot="-512;-384" size="1024;768"
    on_init="opened[#opened+1]='init'" on_load="opened[#opened+1]='load'"/></GUI></PACK>]])
guiPack.load("opening")
local opening = guiPack.getIDByName("opening")
guiPack.setVisible(opening, false)
test.advance(0)
guiPack.setVisible(opening, true)
test.advance(0)
assert(table.concat(opened, ",") == "init,load")
test.writeAsset("GUI/failing/gui.xml", [[<PACK><GUI><DESKTOP name="failing" pivot="-512;-384" size="1024;768"
    on_init="error('no settings file')" on_load="opened[#opened+1]='failing load'"/></GUI></PACK>]])
expectError("guipack.load failed: Error loading GUI pack 'failing'", guiPack.load, "failing")
assert(guiPack.getIDByName("failing") ~= NONE, "the pack stays open")
assert(opened[#opened] == "failing load")
local boxes = test.takeMessageBoxes()
assert(#boxes == 1 and boxes[1]:find("no settings file", 1, true), boxes[1])
