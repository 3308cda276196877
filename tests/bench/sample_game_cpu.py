"""CPU the sample game keeps busy as a player sees it, paced at the display's
rate (60 frames a second: Present keeps the pace on Xvfb), on the machine's
software renderer: on the first menu, in the harbour level, and on the
in-game menu over the paused level. Prints the share of one core the whole
process used (its rasteriser threads included) on each screen, and the
frames it presented there.

Given several builds, it runs them in turn in each round, so that their
figures are taken side by side on a machine whose load changes:

    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 tests/bench/sample_game_cpu.py \\
        build [other-build ...] [--rounds 3] [--seconds 4]
"""
import argparse
import os
import re
import shutil
import subprocess
import tempfile
import time

from Xlib import display

import sample_game_bench as game

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of the process and all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(pid, swaps, seconds):
    """Share of a core and frames per second over the next few seconds."""
    cpu0, frames0, at0 = cpu_seconds(pid), game.frames(swaps), time.monotonic()
    time.sleep(seconds)
    cpu1, frames1, at1 = cpu_seconds(pid), game.frames(swaps), time.monotonic()
    return 100.0 * (cpu1 - cpu0) / (at1 - at0), (frames1 - frames0) / (at1 - at0)


def one_run(build, source, seconds, extra_env=None, on_screen=None):
    """Plays the first menu, the harbour level and the in-game menu, calling
    on_screen(pid, swaps, seconds) on each (by default measure); their three
    results."""
    on_screen = on_screen or measure
    root = tempfile.mkdtemp()
    try:
        folder = os.path.join(root, "game")
        os.makedirs(folder)
        os.makedirs(os.path.join(root, "run"), mode=0o700)
        shutil.copy(os.path.join(build, "quorvane"), folder)
        with open(os.path.join(source, "samples", "config.xml")) as f:
            config = f.read()
        config = re.sub(r'logo_duration="[^"]*"', 'logo_duration="0"', config)
        with open(os.path.join(folder, "config.xml"), "w") as f:
            f.write(config)
        os.symlink(os.path.join(source, "samples", "Assets"), os.path.join(folder, "Assets"))
        swaps = os.path.join(root, "swaps")
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, "data"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
                   ENGINE_MESSAGEBOX="stderr", ALSOFT_DRIVERS="null", LIBGL_ALWAYS_SOFTWARE="1",
                   SWAP_COUNT_FILE=swaps, LD_PRELOAD=os.path.join(build, "libswap_counter.so"))
        env.pop("ENGINE_NO_VSYNC", None)
        env.update(extra_env or {})
        dpy = display.Display()
        game.ROOT[0] = dpy.screen().root
        process = subprocess.Popen([os.path.join(folder, "quorvane")], env=env, stderr=subprocess.DEVNULL)
        try:
            holder = {}

            def menu_shown():
                if holder.get("w") is None:
                    holder["w"] = game.find_window(dpy, game.TITLE)
                    return False
                try:
                    return game.near(game.pixel(holder["w"], 20, 20), game.MENU_COLOUR)
                except Exception:
                    return False

            game.wait_for(menu_shown)
            window = holder["w"]
            # Away from every button, so nothing on the menu is highlighted.
            subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "20", "20"], check=True)
            time.sleep(1.0)
            menu = on_screen(process.pid, swaps, seconds)

            game.click(window.id, 512, 328)
            game.wait_for(lambda: game.pixel(window, 20, 20)[2] < 20)
            game.click(window.id, 512, 368)
            subprocess.run(["xdotool", "type", "Bench"], check=True)
            game.click(window.id, 512, 448)
            game.wait_for(lambda: game.pixel(window, 512, 20)[2] > 150)
            # On the empty ground, away from the objects and the item panel.
            subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "1000", "750"], check=True)
            time.sleep(1.0)
            level = on_screen(process.pid, swaps, seconds)

            subprocess.run(["xdotool", "key", "--window", str(window.id), "Escape"], check=True)
            game.wait_for(lambda: game.pixel(window, 512, 20)[2] < 150)
            time.sleep(1.0)
            paused = on_screen(process.pid, swaps, seconds)
            return menu, level, paused
        finally:
            process.kill()
            process.wait()
            dpy.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=4.0)
    args = parser.parse_args()
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    builds = [os.path.abspath(b) for b in args.builds]
    print(f"{'round':<6} {'build':<16} {'menu %':>7} {'level %':>8} {'paused %':>9}   {'menu fps':>8} "
          f"{'level fps':>9} {'paused fps':>10}   {'menu ms':>7} {'level ms':>8} {'paused ms':>9}")
    for round_number in range(1, args.rounds + 1):
        for build in builds:
            menu, level, paused = one_run(build, source, args.seconds)
            name = os.path.basename(build)
            ms = [10.0 * r[0] / max(r[1], 1e-9) for r in (menu, level, paused)]
            print(f"{round_number:<6} {name:<16} {menu[0]:7.0f} {level[0]:8.0f} {paused[0]:9.0f}   {menu[1]:8.1f} "
                  f"{level[1]:9.1f} {paused[1]:10.1f}   {ms[0]:7.2f} {ms[1]:8.2f} {ms[2]:9.2f}", flush=True)
    print("(% of one core used by the whole process on the first menu, in the harbour level and on the in-game "
          "menu over the paused level; fps: frames presented there; ms: CPU milliseconds per presented frame, "
          "which a busy machine changes less)")


if __name__ == "__main__":
    main()
