-- The layoutWindow library and its gui and location fields on a layout
-- window holding copies of GUI controls and of scene objects.
test.writeAsset("GUI/layouts/gui.xml",
    '<PACK><GUI><DESKTOP name="layouts" pivot="-512;-384" size="1024;768">' ..
    '<LAYOUTWINDOW name="grid" size="300;200"><INTERNAL><SCROLLBAR name="hscroll"><INTERNAL/></SCROLLBAR><SCROLLBAR name="vscroll"><INTERNAL/></SCROLLBAR>' ..
    '<WINDOW name="content"/></INTERNAL>' ..
    '</LAYOUTWINDOW><BUTTON name="source" position="40;30" size="20;10"/>' ..
    '<LABEL name="note" size="50;10"/></DESKTOP></GUI></PACK>')
guiPack.load("layouts")
local pack = guiPack.getIDByName("layouts")
local function find(path) return guiPack.getObjectIDByPath(pack, path) end
local w, source, note = find("grid"), find("source"), find("note")
local sparks = test.guiObject("PARTICLE_SYSTEM")
local crate, label = id("layer/sprite"), id("layer/label")
local lg, ll = layoutWindow.gui, layoutWindow.location

-- Layout parameters.
checkCases({
    {"not a window", layoutWindow.getRowSize, {source}, err = "layoutWindow.getRowSize failed: layoutWindow not found"},
    {"count", layoutWindow.setItemSize, {w, 1}, err = "layoutWindow.setItemSize: Invalid number of arguments (3 expected, 2 given)"},
    {"setRowSize 0", layoutWindow.setRowSize, {w, 0}, results = {0}},
    {"stored as 1", layoutWindow.getRowSize, {w}, results = {1}},
    {"setRowSize -3", layoutWindow.setRowSize, {w, -3}, results = {-3}},
    {"no items", layoutWindow.getItemsCount, {w}, results = {0}},
})
layoutWindow.setRowSize(w, 2)
layoutWindow.setVerticalLayout(w, true)
assert(layoutWindow.getVerticalLayout(w) == true)
layoutWindow.setVerticalLayout(w, false)
layoutWindow.setItemSize(w, 50, 40)
layoutWindow.setItemOffset(w, 5, 6)
layoutWindow.setContentOffset(w, 7, 8)
assertSame({layoutWindow.getItemSize(w)}, {50, 40}, nil, "item size")
assertSame({layoutWindow.getItemOffset(w)}, {5, 6}, nil, "item offset")
assertSame({layoutWindow.getContentOffset(w)}, {7, 8}, nil, "content offset")

-- Items: the four item functions fail under their sub-library's name.
checkCases({
    {"addItem none", layoutWindow.addItem, {w, -1}, err = "layoutWindow.gui.addItem failed: item not found"},
    {"addItem no window", layoutWindow.addItem, {source, source}, err = "layoutWindow.gui.addItem failed: layoutWindow not found"},
    {"addItemLocation none", layoutWindow.addItemLocation, {w, -1}, err = "layoutWindow.location.addItem failed: item not found"},
    {"deleteItem none", layoutWindow.deleteItem, {w, -1}, err = "layoutWindow.gui.deleteItem failed: item not found"},
    {"getItemIndex no window", lg.getItemIndex, {-1, source}, err = "layoutWindow.gui.getItemIndex failed: Layout window not found"},
    {"child none", ll.addChildFromGUI, {w, crate, -1}, err = "layoutWindow.location.addChildFromGUI failed: Child not found"},
    {"child no window", lg.addChildFromLocation, {-1, source, crate}, err = "layoutWindow.gui.addChildFromLocation failed: Layout window not found"},
    {"clearChilds count", lg.clearChilds, {w}, err = "layoutWindow.gui.clearChilds: Invalid number of arguments (2 expected, 1 given)"},
})
layoutWindow.addItem(w, source)
layoutWindow.addItem(w, source)
layoutWindow.addItem(w, sparks)
layoutWindow.addItemLocation(w, crate)
checkCases({
    {"count", layoutWindow.getItemsCount, {w}, results = {3}},
    {"gui index", lg.getItemIndex, {w, source}, results = {0}},
    {"location index", ll.getItemIndex, {w, crate}, results = {2}},
    {"not a source", lg.getItemIndex, {w, note}, results = {-1}},
})
-- Each side knows its own sources only (the two registries may share numbers).
if crate ~= source and crate ~= sparks then assert(lg.getItemIndex(w, crate) == -1) end
if source ~= crate then assert(ll.getItemIndex(w, source) == -1) end

-- The copies are reached by their sources' IDs and change alone.
lg.setPosition(w, source, 1, 2)
assertSame({lg.getPosition(w, source)}, {1, 2}, nil, "copy position")
assertSame({gui.getPosition(source)}, {40, 30}, nil, "source position")
lg.setText(w, source, "copy")
assert(lg.getText(w, source) == "copy" and textControl.getText(source) == "")
lg.setAlpha(w, source, 10)
assert(lg.getAlpha(w, source) == 10 and gui.getAlpha(source) == 255)
lg.setLoopMode(w, sparks, 1)
assert(lg.getLoopMode(w, sparks) == 1 and gui.getLoopMode(sparks) ~= 1)
ll.setVisible(w, crate, false)
assert(ll.getVisible(w, crate) == false and object.getVisible(crate) == true)
checkCases({
    {"text on particles", lg.getText, {w, sparks}, err = "layoutWindow.gui.getText failed: text control not found"},
    {"particles on a button", lg.getLoopMode, {w, source}, err = "layoutWindow.gui.getLoopMode failed: Particle system not found"},
    {"not held", lg.getName, {w, note}, err = "layoutWindow.gui.getName failed: object not found"},
    {"location not held", ll.getName, {w, 12345}, err = "layoutWindow.location.getName failed: Item not found"},
    {"location move not held", ll.move, {w, 12345, 0, 0, 1, 1, 1}, err = "layoutWindow.location.move failed: Item not found"},
    {"location hint not held", ll.getHintText, {w, 12345}, err = "layoutWindow.location.getHintText failed: object not found"},
    {"sprite count", lg.getTexture, {w}, err = "layoutWindow.gui.getTexture: Invalid number of arguments (2 or 3 expected, 1 given)"},
})

-- Children: a GUI control below the copy of a scene object.
ll.addChildFromGUI(w, crate, note)
assert(lg.getName(w, note) == "note")
ll.deleteChildGUI(w, crate, note)
expectError("layoutWindow.gui.getName failed: object not found", lg.getName, w, note)
ll.addChildFromLocation(w, crate, label)
assert(ll.getName(w, label) == "label")
ll.clearChilds(w, crate)
expectError("layoutWindow.location.getName failed: Item not found", ll.getName, w, label)
test.takeMessageBoxes()

-- A shared operation without a window tells so in a box, then fails.
expectError("layoutWindow.gui.getName failed: object not found", lg.getName, -1, source)
expectError("layoutWindow.location.getSize failed: Item not found", ll.getSize, -1, crate)
local boxes = test.takeMessageBoxes()
assertSame(boxes, {"Layout window not found", "Layout window not found"}, nil, "boxes")

-- scrollToItem: the cell's place clamped to the scroll range.
local rangeX, rangeY = scrollableWindow.getScrollSize(w)
local function clamp(v, hi) return math.max(0, math.min(v, hi)) end
for _, c in ipairs({{0, 0}, {1, 1}, {9, 9}, {0, -1}}) do
    layoutWindow.scrollToItem(w, c[1], c[2], 0.5)
    test.advance(1)
    local wantX = clamp(c[1] * 55 + 7, rangeX)
    local wantY = c[2] < 0 and 0 or clamp(c[2] * 46 + 8, rangeY)
    assertSame({scrollableWindow.getScrollPosition(w)}, {wantX, wantY}, 1e-3, "cell " .. c[1] .. "," .. c[2])
end

layoutWindow.deleteItemLocation(w, crate)
layoutWindow.deleteItem(w, source)
assert(layoutWindow.getItemsCount(w) == 1)
layoutWindow.clearItems(w)
assert(layoutWindow.getItemsCount(w) == 0)

-- A copy outlives its source: once the source's pack is closed its ID names
-- no control, deleteItem fails and the copy stays in the window.
test.writeAsset("GUI/sources/gui.xml",
    '<PACK><GUI><DESKTOP name="sources" pivot="-512;-384" size="1024;768">' ..
    '<LABEL name="gone" size="50;10" text="kept"/></DESKTOP></GUI></PACK>')
guiPack.load("sources")
local sources = guiPack.getIDByName("sources")
local gone = guiPack.getObjectIDByPath(sources, "gone")
layoutWindow.addItem(w, gone)
guiPack.unload(sources)
test.advance(0)
assert(gui.isIDValid(gone) == false)
expectError("layoutWindow.gui.deleteItem failed: item not found", layoutWindow.deleteItem, w, gone)
assert(layoutWindow.getItemsCount(w) == 1 and lg.getText(w, gone) == "kept")
