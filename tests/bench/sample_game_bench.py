"""Times the sample game as a player sees it, on the real program and the
machine's software renderer: start to the first menu frame (without logos),
loading the harbour level from the name screen's Start, saving from the
in-game menu (click to the save file on disk), loading that save from the
Continue screen (click to the level's first frame), and the level's frame
time with everything running (the rocking boat, the flickering lantern, a
sparkle, the music). Watches one pixel of the window through X, so each
figure but the frame time includes a few milliseconds of polling and the
input's way through the X server; the timed presses are sent through the
XTEST extension, so no helper program's start-up counts. The game runs unpaced (ENGINE_NO_VSYNC=1);
the frames are counted by the swap_counter library of the build.

    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 tests/bench/sample_game_bench.py build [runs]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

TITLE = "Quorvane: The Lantern Keeper"
MENU_COLOUR = (14, 22, 34)
FRAME_SECONDS = 3.0
ROOT = [None]


def find_window(dpy, title):
    pending = [dpy.screen().root]
    while pending:
        window = pending.pop()
        try:
            if window.get_wm_name() == title:
                return window
            pending.extend(window.query_tree().children)
        except Exception:
            pass
    return None


def pixel(window, x, y):
    # Read from the root window: the game's GL window gives no image of its own.
    root = ROOT[0]
    origin = window.translate_coords(root, 0, 0)
    image = root.get_image(x - origin.x, y - origin.y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    b, g, r = image.data[0], image.data[1], image.data[2]
    return (r, g, b)


def near(a, b, tolerance=4):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def wait_for(condition, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return time.monotonic()
        time.sleep(0.002)
    raise RuntimeError("timed out")


def press_button(dpy):
    """Presses and releases the left button where the pointer is; the time of the press."""
    at = time.monotonic()
    xtest.fake_input(dpy, X.ButtonPress, 1)
    dpy.sync()
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()
    return at


def press_key(dpy, name):
    """Presses and releases a key (to the window under the pointer); the time of the press."""
    code = dpy.keysym_to_keycode(XK.string_to_keysym(name))
    at = time.monotonic()
    xtest.fake_input(dpy, X.KeyPress, code)
    dpy.sync()
    xtest.fake_input(dpy, X.KeyRelease, code)
    dpy.sync()
    return at


def click(window_id, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", str(window_id), str(x), str(y)], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "click", "1"], check=True)


def frames(path):
    try:
        with open(path) as f:
            return int(f.read(20) or 0)
    except (OSError, ValueError):
        return 0


def one_run(build, source):
    root = tempfile.mkdtemp()
    try:
        game = os.path.join(root, "game")
        os.makedirs(game)
        os.makedirs(os.path.join(root, "run"), mode=0o700)
        shutil.copy(os.path.join(build, "quorvane"), game)
        with open(os.path.join(source, "samples", "config.xml")) as f:
            config = f.read()

        config = re.sub(r'logo_duration="[^"]*"', 'logo_duration="0"', config)
        with open(os.path.join(game, "config.xml"), "w") as f:
            f.write(config)
        os.symlink(os.path.join(source, "samples", "Assets"), os.path.join(game, "Assets"))
        swaps = os.path.join(root, "swaps")
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, "data"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
                   ENGINE_MESSAGEBOX="stderr", ALSOFT_DRIVERS="null", LIBGL_ALWAYS_SOFTWARE="1", ENGINE_NO_VSYNC="1",
                   SWAP_COUNT_FILE=swaps, LD_PRELOAD=os.path.join(build, "libswap_counter.so"))
        dpy = display.Display()
        ROOT[0] = dpy.screen().root
        started = time.monotonic()
        process = subprocess.Popen([os.path.join(game, "quorvane")], env=env, stderr=subprocess.DEVNULL)
        try:
            holder = {}

            def menu_shown():
                if holder.get("w") is None:
                    holder["w"] = find_window(dpy, TITLE)
                    return False
                try:
                    return near(pixel(holder["w"], 20, 20), MENU_COLOUR)
                except Exception:
                    return False

            menu_at = wait_for(menu_shown)
            window = holder["w"]
            click(window.id, 512, 328)
            wait_for(lambda: pixel(window, 20, 20)[2] < 20)
            click(window.id, 512, 368)
            subprocess.run(["xdotool", "type", "Bench"], check=True)
            subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "512", "448"], check=True)
            time.sleep(0.3)
            pressed = press_button(dpy)
            level_at = wait_for(lambda: pixel(window, 512, 20)[2] > 150)
            time.sleep(1.0)
            escaped = press_key(dpy, "Escape")
            paused_at = wait_for(lambda: pixel(window, 512, 20)[2] < 150)
            subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "512", "378"], check=True)
            time.sleep(0.3)
            profiles = os.path.join(root, "data", "QuorvaneSample", "Profiles")

            def saved():
                for folder in os.listdir(profiles):
                    if os.path.exists(os.path.join(profiles, folder, "slot1.sav")):
                        return True
                return False

            save_pressed = press_button(dpy)
            saved_at = wait_for(saved)

            # Everything running: a find starts the sparkle (the crate), the
            # boat and the lantern animate, the music plays.
            time.sleep(0.5)
            click(window.id, 662, 542)
            time.sleep(0.5)
            first, counted_from = frames(swaps), time.monotonic()
            time.sleep(FRAME_SECONDS)
            last, counted_to = frames(swaps), time.monotonic()
            frame_time = (counted_to - counted_from) / max(last - first, 1)

            # Back to the menu, then the save loads from the Continue screen.
            subprocess.run(["xdotool", "key", "--window", str(window.id), "Escape"], check=True)
            wait_for(lambda: pixel(window, 512, 20)[2] < 150)
            click(window.id, 512, 588)
            wait_for(lambda: near(pixel(window, 20, 20), MENU_COLOUR))
            click(window.id, 512, 398)
            time.sleep(0.5)
            subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "480", "323"], check=True)
            time.sleep(0.3)
            load_pressed = press_button(dpy)
            loaded_at = wait_for(lambda: pixel(window, 512, 20)[2] > 150)
            return (menu_at - started, level_at - pressed, saved_at - save_pressed, loaded_at - load_pressed,
                    frame_time, paused_at - escaped)
        finally:
            process.kill()
            process.wait()
            dpy.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    results = [one_run(build, source) for _ in range(runs)]
    names = ["start to first menu frame", "level load (click to first level frame)", "save (click to file)",
             "load (click on the save to the level's first frame)", "level frame time, everything running",
             "input to frame (Escape to the in-game menu's frame; part of each figure above)"]
    for index, name in enumerate(names):
        values = [r[index] * 1000 for r in results]
        print(f"{name}: median {statistics.median(values):.0f} ms, min {min(values):.0f} ms, max {max(values):.0f} ms")


if __name__ == "__main__":
    main()
