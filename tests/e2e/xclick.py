#!/usr/bin/python3
"""Clicks the left mouse button at a point of the client area of the X
window whose title contains the given text, with real input events (the
XTEST extension): xclick.py TITLE X Y."""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest


def find(window, title):
    name = window.get_wm_name()
    if isinstance(name, bytes):
        name = name.decode("latin-1")
    if name and title in name:
        return window
    for child in window.query_tree().children:
        found = find(child, title)
        if found:
            return found
    return None


def main():
    title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    d = display.Display()
    root = d.screen().root
    window = find(root, title)
    if window is None:
        print(f"xclick: no window titled like {title!r}", file=sys.stderr)
        return 1
    origin = window.translate_coords(root, 0, 0)
    xtest.fake_input(d, X.MotionNotify, x=-origin.x + x, y=-origin.y + y)
    d.sync()
    time.sleep(0.3)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    time.sleep(0.1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
