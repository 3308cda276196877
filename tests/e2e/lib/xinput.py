#!/usr/bin/python3
"""Sends real input events (the XTEST extension) to the X window whose title
contains the given text:
  xinput.py TITLE click X Y   left click at a point of its client area
  xinput.py TITLE key NAME    press and release a key (an X keysym name)"""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

from xwindow import find


def press(d, kind, detail):
    xtest.fake_input(d, kind, detail)
    d.sync()
    time.sleep(0.1)


def main():
    title, action = sys.argv[1], sys.argv[2]
    d = display.Display()
    root = d.screen().root
    window = find(root, title)
    if window is None:
        print(f"xinput: no window titled like {title!r}", file=sys.stderr)
        return 1
    if action == "click":
        origin = window.translate_coords(root, 0, 0)
        xtest.fake_input(d, X.MotionNotify, x=-origin.x + int(sys.argv[3]), y=-origin.y + int(sys.argv[4]))
        d.sync()
        time.sleep(0.3)
        press(d, X.ButtonPress, 1)
        press(d, X.ButtonRelease, 1)
    elif action == "key":
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()
        code = d.keysym_to_keycode(XK.string_to_keysym(sys.argv[3]))
        press(d, X.KeyPress, code)
        press(d, X.KeyRelease, code)
    else:
        print(f"xinput: unknown action {action!r}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
