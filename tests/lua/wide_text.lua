-- Script text and the engine's wide texts: every library that keeps a wide
-- text (control texts, hint texts, list box lines, profile names) converts
-- it from and to the ANSI code page (Windows-1252) the same way.
test.writeAsset("GUI/texts/gui.xml",
    '<PACK><GUI><DESKTOP name="texts" pivot="-512;-384" size="1024;768">' ..
    '<LABEL name="shown" size="50;10" text="\226\130\172 \230\151\165 \195\169" hint_text="\230\151\165!"/>' ..
    '<LABEL name="caption" size="50;10"/>' ..
    '<LISTBOX name="list" size="100;100">' ..
    '<INTERNAL><SCROLLBAR name="scroll"><INTERNAL/></SCROLLBAR><WINDOW name="content"/></INTERNAL></LISTBOX>' ..
    '</DESKTOP></GUI></PACK>')
guiPack.load("texts")
local pack = guiPack.getIDByName("texts")
local shown = guiPack.getObjectIDByPath(pack, "shown")
local caption = guiPack.getObjectIDByPath(pack, "caption")
local list = guiPack.getObjectIDByPath(pack, "list")
local label = id("layer/label")

gui.setHintText(caption, "Open")
assert(gui.getHintText(caption) == "Open")
object.setHintText(label, "A crate")
assert(object.getHintText(label) == "A crate")

-- Each caller: write the script text, read it back.
local roundTrips = {
    {"textControl", function(t) textControl.setText(caption, t) return textControl.getText(caption) end},
    {"text", function(t) text.setText(label, t) return text.getText(label) end},
    {"gui hint", function(t) gui.setHintText(caption, t) return gui.getHintText(caption) end},
    {"object hint", function(t) object.setHintText(label, t) return object.getHintText(label) end},
    {"listBox", function(t) listBox.setItem(list, 0, t) return listBox.getItem(list, 0) end},
    {"profile", function(t)
        profile.clear()
        profile.create(t)
        return profile.getDisplayName(0)
    end},
}
listBox.addItem(list, "")

-- Every byte is a character of the code page, so script text comes back as
-- it went in (after a letter: a profile needs a name): the euro sign and the five unassigned bytes of 0x80..0x9F,
-- Latin-1, and UTF-8 bytes (each byte one character); text after a zero
-- byte is not read.
local texts = {
    {"ascii", "Harbour 7", "Harbour 7"},
    {"euro and unassigned", "\128\129\141\143\144\157", "\128\129\141\143\144\157"},
    {"latin-1", "Zo\233 \255", "Zo\233 \255"},
    {"utf-8 bytes", "W\195\164rter", "W\195\164rter"},
    {"zero byte", "ab\0cd", "ab"},
    {"empty", "", ""},
}
for _, caller in ipairs(roundTrips) do
    for _, case in ipairs(texts) do
        local got = caller[2]("P" .. case[2])
        assert(got == "P" .. case[3], string.format("%s, %s: got %q", caller[1], case[1], got))
    end
end

-- Wide texts from XML (UTF-8 there) come to scripts in the code page, with
-- "_" for each character it cannot hold.
assert(textControl.getText(shown) == "\128 _ \233", textControl.getText(shown))
assert(gui.getHintText(shown) == "_!", gui.getHintText(shown))
