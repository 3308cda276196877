-- The text library on a label placed in the scene.
local label, crate = id("layer/label"), id("layer/sprite")

checkCases({
    {"getFont", text.getFont, {label}, results = {"main"}},
    {"getText", text.getText, {label}, results = {"Hi"}},
    {"on a sprite", text.getText, {crate}, err = "text.getText failed: text control not found"},
    {"no object", text.setWrap, {-1, true}, err = "text.setWrap failed: text control not found"},
    {"setAligment count", text.setAligment, {label, 1, 1}, err = "text.setAligment: Invalid number of arguments (2 expected, 3 given)"},
    {"setTextColor count", text.setTextColor, {label, 1, 2}, err = "text.setTextColor: Invalid number of arguments (4 expected, 3 given)"},
})

-- Fonts by ID; an unknown ID removes the font.
text.setFont(label, "title")
assert(text.getFont(label) == "title")
text.setFont(label, "no such font")
assert(text.getFont(label) == nil)

-- Text and text ID replace each other.
text.setTextID(label, "hint_crate")
assert(text.getTextID(label) == "hint_crate" and text.getText(label) == "")
text.setText(label, "Plain")
assert(text.getText(label) == "Plain" and text.getTextID(label) == "")
text.setTextID(label, "no such id")
assert(text.getTextID(label) == "")

-- Colours clamp and get alpha 255.
text.setTextColor(label, 300, -5, 12.9)
assertSame({text.getTextColor(label)}, {255, 0, 12}, nil, "text colour")
text.setTextColorDisabled(label, 1, 2, 3)
assertSame({text.getTextColorDisabled(label)}, {1, 2, 3}, nil, "disabled colour")

-- Alignment: the column chosen, always the bottom row, which reads -1 like the top row.
assertSame({text.getAligment(label)}, {-1, 0}, nil, "default alignment")
for _, c in ipairs({{-3, -1}, {0, 0}, {5, 1}}) do
    text.setAligment(label, c[1])
    assertSame({text.getAligment(label)}, {c[2], -1}, nil, "alignment " .. c[1])
end

text.setWrap(label, false)
assert(text.getWrap(label) == false)
text.setWrap(label, "yes")
assert(text.getWrap(label) == false)
text.setWrap(label, true)
assert(text.getWrap(label) == true)

-- A style sets font and colour; an unknown one changes nothing.
text.applyStyle(label, "title")
assert(text.getFont(label) == "title")
assertSame({text.getTextColor(label)}, {10, 20, 30}, nil, "style colour")
text.applyStyle(label, "no such style")
assert(text.getFont(label) == "title")
