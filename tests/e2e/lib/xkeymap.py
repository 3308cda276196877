#!/usr/bin/python3
"""Binds each keysym given (by name, e.g. U4E2D for the character U+4E2D)
to a keycode of the X server that has none, for as long as the server runs:
  xkeymap.py KEYSYM...
A key typed then needs no remapping at the moment it is pressed (as
xdotool does for a character the keyboard lacks, racing the client that
reads the key against the mapping put back after it)."""
import re
import sys

from Xlib import XK, display


def keysym_of(name):
    """The keysym of a name; "U" and hex digits name a Unicode character."""
    if re.fullmatch(r"U[0-9A-Fa-f]{4,6}", name):
        return 0x01000000 + int(name[1:], 16)
    return XK.string_to_keysym(name)


def main():
    d = display.Display()
    first = d.display.info.min_keycode
    count = d.display.info.max_keycode - first + 1
    mapping = d.get_keyboard_mapping(first, count)
    free = [first + i for i, syms in enumerate(mapping) if not any(syms)]
    for name in sys.argv[1:]:
        keysym = keysym_of(name)
        if keysym == 0:
            print(f"xkeymap: no keysym {name!r}", file=sys.stderr)
            return 1
        if d.keysym_to_keycode(keysym):
            continue
        if not free:
            print("xkeymap: no free keycode", file=sys.stderr)
            return 1
        keycode = free.pop(0)
        d.change_keyboard_mapping(keycode, [(keysym,) * len(mapping[0])])
        d.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
