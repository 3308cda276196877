-- The control, checkBox, textControl, scrollBar, progressBar, listBox and
-- scrollableWindow libraries on the controls of a small GUI pack.
changes = 0
selections = 0
test.writeAsset("GUI/widgets/gui.xml",
    '<PACK><GUI><DESKTOP name="widgets" pivot="-512;-384" size="1024;768">' ..
    '<BUTTON name="ok" size="20;10"/><LABEL name="caption" size="50;10"/><CHECKBOX name="tick" size="10;10"/>' ..
    '<SCROLLBAR name="bar" size="100;10" on_value_changed="changes = changes + 1"><INTERNAL/></SCROLLBAR>' ..
    '<PROGRESSBAR name="progress" size="100;10"/>' ..
    '<LISTBOX name="list" size="100;100" on_selection_changed="selections = selections + 1">' ..
    '<INTERNAL><SCROLLBAR name="scroll"><INTERNAL/></SCROLLBAR><WINDOW name="content"/></INTERNAL></LISTBOX>' ..
    '<SCROLLABLEWINDOW name="scroller" size="300;200"><INTERNAL><SCROLLBAR name="hscroll"><INTERNAL/></SCROLLBAR><SCROLLBAR name="vscroll"><INTERNAL/></SCROLLBAR>' ..
    '<WINDOW name="content"/></INTERNAL>' ..
    '</SCROLLABLEWINDOW><LAYOUTWINDOW name="layout" size="300;200"><INTERNAL><SCROLLBAR name="hscroll"><INTERNAL/></SCROLLBAR><SCROLLBAR name="vscroll"><INTERNAL/></SCROLLBAR>' ..
    '<WINDOW name="content"/></INTERNAL>' ..
    '</LAYOUTWINDOW>' ..
    '</DESKTOP></GUI></PACK>')
guiPack.load("widgets")
local pack = guiPack.getIDByName("widgets")
local function find(path) return guiPack.getObjectIDByPath(pack, path) end
local ok, caption, tick, bar = find("ok"), find("caption"), find("tick"), find("bar")
local progress, list, scroller, layout = find("progress"), find("list"), find("scroller"), find("layout")

-- Lookups: the class bit of each library; a wrong class counts as none.
checkCases({
    {"control none", control.setEnabled, {4294967295, true}, err = "control.setEnabled failed: control not found"},
    {"control count", control.getEnabled, {ok, 1}, err = "control.getEnabled: Invalid number of arguments (1 expected, 2 given)"},
    {"checkBox on a button", checkBox.getChecked, {ok}, err = "checkBox.getChecked failed: Checkbox not found"},
    {"checkBox on a label", checkBox.setChecked, {caption, true}, err = "checkBox.setChecked failed: Checkbox not found"},
    {"textControl on a bar", textControl.getText, {bar}, err = "textControl.getText failed: text control not found"},
    {"textControl count", textControl.setAligment, {caption, 1, 1}, err = "textControl.setAligment: Invalid number of arguments (2 expected, 3 given)"},
    {"scrollBar on a window", scrollBar.getMin, {scroller}, err = "scrollBar.getMin failed: Scrollbar not found"},
    {"scrollBar count", scrollBar.setValue, {bar}, err = "scrollBar.setValue: Invalid number of arguments (2 expected, 1 given)"},
    {"progressBar on a button", progressBar.getMax, {ok}, err = "progressBar.getMax failed: Progressbar not found"},
    {"progressBar on a list", progressBar.setProgressAlpha, {list, 1}, err = "progressBar.setProgressAlpha failed: Progressbar not found"},
    {"setProgressTexRect count", progressBar.setProgressTexRect, {progress, 0, 0, 1}, err = "progressBar.setProgressTexRect: Invalid number of arguments (5 expected, 4 given)"},
    {"listBox on a progress bar", listBox.getItemCount, {progress}, err = "listBox.getItemCount failed: Listbox not found"},
    {"listBox on a layout window", listBox.addItem, {layout, "a"}, err = "listBox.addItem failed: Listbox not found"},
    {"setItem count", listBox.setItem, {list, 1}, err = "listBox.setItem: Invalid number of arguments (3 expected, 2 given)"},
    {"scrollable on a bar", scrollableWindow.scroll, {bar, 0, 0, 0, 0, 1}, err = "scrollableWindow.scroll failed: Scrollable window not found"},
    {"scroll count", scrollableWindow.scroll, {scroller, 0, 0, 0, 0}, err = "scrollableWindow.scroll: Invalid number of arguments (6 expected, 5 given)"},
    {"layout window is scrollable", scrollableWindow.getScrollSize, {layout}, results = {0, 0}},
})

-- control and checkBox: booleans only.
control.setEnabled(ok, false)
assert(control.getEnabled(ok) == false)
control.setEnabled(ok, 1)
assert(control.getEnabled(ok) == false, "a number is no boolean")
control.setEnabled(ok, true)
assert(control.getEnabled(caption) == true)
checkBox.setChecked(tick, true)
assert(checkBox.getChecked(tick) == true)
checkBox.setChecked(tick, 1)
assert(checkBox.getChecked(tick) == false)

-- textControl on GUI controls (a button passes, being a text control).
textControl.setText(ok, "Go")
assert(textControl.getText(ok) == "Go")
assert(textControl.getFont(caption) == nil)
textControl.setTextColor(caption, 300, -5, 12.9)
assertSame({textControl.getTextColor(caption)}, {255, 0, 12}, nil, "text colour")
assertSame({textControl.getAligment(caption)}, {-1, 0}, nil, "default alignment")
for _, c in ipairs({{-3, -1}, {0, 0}, {5, 1}}) do
    textControl.setAligment(caption, c[1])
    assertSame({textControl.getAligment(caption)}, {c[2], -1}, nil, "alignment " .. c[1])
end
textControl.setWrap(caption, true)
assert(textControl.getWrap(caption) == true)
textControl.applyStyle(caption, "title")
assert(textControl.getFont(caption) == "title")
textControl.applyStyle(caption, "no such style")
assert(textControl.getFont(caption) == "title")

-- scrollBar: values pass the bar's setters.
scrollBar.setValue(bar, 250)
assert(scrollBar.getValue(bar) == 100 and changes == 1)
for _, name in ipairs({"LargeChange", "SmallChange", "BtnSize"}) do
    scrollBar["set" .. name](bar, 3)
    assert(scrollBar["get" .. name](bar) == 3, name)
end
scrollBar.setMin(bar, 10)
scrollBar.setMax(bar, 5)
assert(scrollBar.getMin(bar) == 5 and scrollBar.getMax(bar) == 5)
scrollBar.setSmallChange(bar, "x")
assert(scrollBar.getSmallChange(bar) == 0)

-- progressBar: range, flags and the progress material.
progressBar.setMax(progress, 50)
progressBar.setProgress(progress, 80)
assert(progressBar.getProgress(progress) == 50)
progressBar.setMin(progress, 60)
assert(progressBar.getMax(progress) == 60)
progressBar.setVertical(progress, true)
progressBar.setStretch(progress, 1)
assert(progressBar.getVertical(progress) == true and progressBar.getStretch(progress) == false)
assert(select("#", progressBar.getProgressTexture(progress)) == 1 and progressBar.getProgressTexture(progress) == nil)
progressBar.setProgressTexture(progress, "crate")
assert(progressBar.getProgressTexture(progress) == "crate")
progressBar.setProgressTexture(progress, "no such texture")
assert(progressBar.getProgressTexture(progress) == nil)
progressBar.setProgressTexRect(progress, 0.25, 0, 1, 0.5)
assertSame({progressBar.getProgressTexRect(progress)}, {0.25, 0, 1, 0.5}, nil, "tex rect")
progressBar.setProgressAlpha(progress, 100)
progressBar.setProgressColor(progress, 300, -1, 128)
assertSame({progressBar.getProgressColor(progress)}, {255, 0, 128}, nil, "progress colour")
assert(progressBar.getProgressAlpha(progress) == 100, "alpha kept")
progressBar.setProgressAlpha(progress, 500)
assert(progressBar.getProgressAlpha(progress) == 255)

-- listBox: items by index and text, selection.
checkCases({
    {"empty item", listBox.getItem, {list, 0}, results = {nil}},
    {"item -1", listBox.getItem, {list, -1}, results = {nil}},
})
for _, text in ipairs({"a", "b", "a"}) do listBox.addItem(list, text) end
checkCases({
    {"first a", listBox.getItemIndex, {list, "a"}, results = {0}},
    {"b", listBox.getItemIndex, {list, "b"}, results = {1}},
    {"missing", listBox.getItemIndex, {list, "c"}, results = {-1}},
    {"count", listBox.getItemCount, {list}, results = {3}},
    {"item 1", listBox.getItem, {list, 1}, results = {"b"}},
})
listBox.setItem(list, 1, "x")
listBox.setItem(list, 7, "y")
assert(listBox.getItemIndex(list, "x") == 1)
listBox.addItem(list, {})
assert(listBox.getItem(list, 3) == "")
listBox.deleteItem(list, 3)
listBox.deleteItem(list, -1)
assert(listBox.getItemCount(list) == 3)
selections = 0
listBox.selectItem(list, 0)
assert(listBox.isItemSelected(list, 0) == true and listBox.getSelectedItemCount(list) == 1 and selections > 0)
listBox.setMultiselect(list, true)
listBox.selectItem(list, 2)
assert(listBox.getSelectedItemCount(list) == 2)
listBox.deselectItem(list, 2)
listBox.clearSelection(list)
assert(listBox.getSelectedItemCount(list) == 0 and listBox.isItemSelected(list, 0) == false)
assert(listBox.isItemSelected(list, 99) == false)
listBox.setMultiselect(list, 1)
assert(listBox.getMultiselect(list) == false)
listBox.setItemHeight(list, 12)
assert(listBox.getItemHeight(list) == 12)
listBox.setScrollPosition(list, 1000)
assert(listBox.getScrollPosition(list) == 1000)
listBox.setScrollVisible(list, false)
assert(listBox.getScrollVisible(list) == false)
listBox.clearItems(list)
assert(listBox.getItemCount(list) == 0)

-- scrollableWindow: sizes, bars and the clamped smooth scroll.
scrollableWindow.setContentSize(scroller, 300, 800)
assertSame({scrollableWindow.getContentSize(scroller)}, {300, 800}, nil, "content size")
assertSame({scrollableWindow.getScrollSize(scroller)}, {0, 600}, nil, "scroll size")
scrollableWindow.setScrollPosition(scroller, 0, 700)
assertSame({scrollableWindow.getScrollPosition(scroller)}, {0, 700}, nil, "unclamped position")
scrollableWindow.setShowScroll(scroller, true, false)
assert(scrollableWindow.getShowScroll(scroller, true) == false)
scrollableWindow.setShowScroll(scroller, false, true)
assert(scrollableWindow.getShowScroll(scroller, 1) == true, "a number asks the horizontal bar")
scrollableWindow.setScrollWidth(scroller, 12)
scrollableWindow.setScrollBtnSize(scroller, 14)
assert(scrollableWindow.getScrollWidth(scroller) == 12 and scrollableWindow.getScrollBtnSize(scroller) == 14)
scrollableWindow.scroll(scroller, 0, -100, 50, 1000, 1)
test.advance(0)
assertSame({scrollableWindow.getScrollPosition(scroller)}, {0, -100}, 1e-3, "scroll start")
test.advance(2)
assertSame({scrollableWindow.getScrollPosition(scroller)}, {0, 600}, 1e-3, "scroll end clamped")
