#!/usr/bin/python3
"""Turns the X server's key repeat off, for as long as the server runs. A
key sent by xdotool is pressed and released a moment later; on a loaded
machine the release may come after the server's repeat delay, and the
server would type the key again (an "EEve" for "Eve", a second Return)."""
import sys

from Xlib import X, display


def main():
    d = display.Display()
    d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
    d.sync()
    if d.get_keyboard_control().global_auto_repeat != X.AutoRepeatModeOff:
        print("xnorepeat: the key repeat stays on", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
