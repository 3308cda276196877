#!/usr/bin/python3
"""Asks the X window whose title contains the given text to close, as a
window manager's close button does (WM_DELETE_WINDOW). Returns once the X
server has sent the request on."""
import sys

from Xlib import X, display, protocol

from xwindow import find


def main():
    title = sys.argv[1]
    d = display.Display()
    window = find(d.screen().root, title)
    if window is None:
        print(f"xclose: no window titled like {title!r}", file=sys.stderr)
        return 1
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.sync()  # the server has passed the request on to the window's client
    return 0


if __name__ == "__main__":
    sys.exit(main())
