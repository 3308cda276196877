#!/usr/bin/python3
"""Runs a command and writes to the file given first the top-level X
windows mapped while it ran, one a line: its id, and its title when it
still has one as the notice is read. Ends with the command's status. The
server's notices are asked for before the command starts, and a program
that maps a window waits for the server to have mapped it, so every
window it mapped has been noticed by the time it has ended. SIGTERM is
passed on to the command."""
import select
import signal
import subprocess
import sys

from Xlib import X, display


def title(window):
    try:
        name = window.get_wm_name()
    except Exception:  # the window has gone already
        return ""
    if isinstance(name, bytes):
        name = name.decode("latin-1")
    return name or ""


def main():
    report, command = sys.argv[1], sys.argv[2:]
    d = display.Display()
    d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    with open(report, "w", encoding="utf-8") as out:
        child = subprocess.Popen(command)
        signal.signal(signal.SIGTERM, lambda *_: child.terminate())
        # Each window is named while it is there to be asked.
        while True:
            status = child.poll()
            if status is not None:
                d.sync()
            while d.pending_events():
                event = d.next_event()
                if event.type == X.MapNotify:
                    out.write(f"{event.window.id:#x} {title(event.window)}\n")
            if status is not None:
                break
            select.select([d], [], [], 0.1)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
