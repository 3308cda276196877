#!/usr/bin/env python3
"""Writes the seed corpora of the spreadsheet, cursor-record,
animation-record and XML-reader fuzz targets into tests/fuzz/corpus/."""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus")
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")

# The XML-reader target's kinds of file, by the input's first byte.
XML_KINDS = ["config", "settings", "application", "level", "location", "gui", "list", "cursors", "animations",
             "styles", "credits", "locale"]


def u8(v): return struct.pack("<B", v)
def u32(v): return struct.pack("<I", v)
def i32(v): return struct.pack("<i", v)
def f32(v): return struct.pack("<f", v)
def text(s): b = s.encode("utf-8"); return u32(len(b)) + b


def properties(values):
    """values: list of (index, encoded value) in ascending index order."""
    return u32(len(values)) + b"".join(u32(i) + v for i, v in values)


def animation(type_id, values, playing=0, active=0, progress_at_start=0.0):
    return (u32(type_id) + i32(-1) + properties(values) + u8(playing) + u8(active)
            + f32(0.0) + f32(progress_at_start))


def frame_sequence(name, frames, smooth=True):
    values = [(0, text(name)), (2, f32(2.0)), (3, u8(1)), (7, text("default"))]
    if smooth:
        values += [(8, u8(1)), (9, f32(0.5))]
    return animation(9, values, active=1) + u32(len(frames)) + b"".join(text(f) for f in frames)


def float_animation(name, prop, duration):
    return animation(4, [(0, text(name)), (2, f32(duration)), (7, text(prop))]) + u32(0)


def composite(entries, inner):
    body = animation(2, [(0, text("boat")), (2, f32(3.0)), (3, u8(1))], active=1)
    body += u32(len(inner)) + b"".join(u32(struct.unpack("<I", a[:4])[0]) + a for a in inner)
    body += u8(1) + u32(len(entries)) + b"".join(text(n) + f32(o) for n, o in entries)
    return body


def workbook(rows):
    cells = "".join("<Row>" + "".join('<Cell><Data ss:Type="String">%s</Data></Cell>' % c for c in row) + "</Row>"
                    for row in rows)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Workbook xmlns:ss="urn:schemas-microsoft-com:office:'
            'spreadsheet"><Worksheet><Table>%s</Table></Worksheet></Workbook>' % cells).encode("utf-8")


def write(folder, name, data):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def xml_readers():
    """The sample game's own files, each behind the byte of its kind, and a
    few that the sample does not show: a level of the fuzz game's location,
    declarations and comments before the root, a file cut short inside a
    character."""
    def sample(name):
        with open(os.path.join(SAMPLE, name), "rb") as f:
            return f.read()

    def seed(name, kind, data):
        write("xml_readers_fuzz", name, u8(XML_KINDS.index(kind)) + data)

    seed("config", "config", sample("config.xml"))
    seed("settings", "settings", b'<SETTINGS fullscreen="0" xres="800" yres="600" music_volume="0.5"/>')
    seed("application", "application", sample("Assets/Application/Application.xml"))
    seed("level", "level", sample("Assets/Levels/harbour/level.xml"))
    seed("level_hall", "level", b'<?xml version="1.0"?><LEVEL name="one" start_location="hall" loader_screen="x">'
         b'<LOCATIONS><LOCATION name="hall"/></LOCATIONS><GUIS><GUI name="none"/></GUIS>'
         b'<SCRIPTS><S name="level.lua"/></SCRIPTS></LEVEL>')
    seed("location", "location", sample("Assets/Locations/harbour/location.xml"))
    for pack in ("menu", "options", "credits", "ingame"):
        seed("gui_" + pack, "gui", sample("Assets/GUI/%s/gui.xml" % pack))
    for listed in ("textures", "fonts", "sounds", "particles"):
        seed("list_" + listed, "list", sample("Assets/%s.xml" % listed))
    seed("list_declared", "list", b'<?xml version="1.0"?>\n<!-- made by hand -->\n<LIST><E ID="a" path="a.png"/></LIST>')
    seed("cursors", "cursors", sample("Assets/Cursors/Cursors.xml"))
    seed("animations", "animations", sample("Assets/Animations/Animations.xml"))
    seed("styles", "styles", sample("Assets/Text/TextStyles.xml"))
    seed("credits", "credits", sample("Assets/Locale/credits.xml"))
    seed("locale", "locale", sample("Assets/Locale/localeTable.xml"))
    seed("cut_short", "config", b'<?xml version="1.0" encoding="UTF-8"?><ROOT name="aaaaaaaaaaaaaaaa">\xf0')


def main():
    write("spreadsheet_fuzz", "locale", workbook([["", "en", "de"], ["hello", "Hello", "Hallo"],
                                                   ["boat", "Boat"], ["k", "K\u00f6nig", "\u20ac"]]))
    write("spreadsheet_fuzz", "credits", workbook([["heading", "The Lantern Keeper"], ["gap"], ["", "x"]]))
    write("spreadsheet_fuzz", "styles", b'<STYLES><STYLE name="a" font="main" color="255;1;2;3"/><S name="a"/></STYLES>')

    write("cursor_record_fuzz", "empty", u32(0) + u8(1) + u8(0) + text("") + text(""))
    write("cursor_record_fuzz", "names", u32(0) + u8(0) + u8(1) + text("arrow") + text("hand"))
    # A cursor object's record is a game object's: reuse the objects' seeds.
    objects = os.path.join(ROOT, "game_object_record_fuzz")
    for name in ("polygon", "animated_tree"):
        with open(os.path.join(objects, name), "rb") as f:
            write("cursor_record_fuzz", name, u32(1) + f.read() + u8(1) + u8(0) + text("") + text(""))

    write("animation_record_fuzz", "frames", u32(9) + frame_sequence("flame", ["", "", ""]))
    write("animation_record_fuzz", "float", u32(4) + float_animation("bob", "position", 1.0))
    inner = [float_animation("bob", "angle", 1.0), float_animation("wave", "angle", 1.0),
             frame_sequence("flag", ["", ""])]
    write("animation_record_fuzz", "composite",
          u32(2) + composite([("bob", 0.0), ("wave", 1.0), ("flag", 0.5)], inner))
    nested = composite([("bob", 0.0)], [float_animation("bob", "angle", 1.0)])
    write("animation_record_fuzz", "nested", u32(2) + composite([("boat", 0.5)], [nested]))

    xml_readers()
    return 0


if __name__ == "__main__":
    sys.exit(main())
