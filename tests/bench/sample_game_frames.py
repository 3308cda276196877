"""Compares the frames two builds of the sample game draw, byte for byte:
the first menu, the harbour level and the in-game menu over the paused
level. Each build runs with the frame_hash library preloaded (a hash of
every presented frame) and its game clock moving one 60 Hz frame per
presented frame, so that a frame shows the same moment in both builds
however fast the machine draws it; the level's animations still start when
the input arrives, so a frame of one build has its twin in the other only
where their clocks line up. Prints, for each screen, the distinct frames of
each build and how many of the second build's are also frames of the first.

    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 tests/bench/sample_game_frames.py \\
        old-build new-build [--library build/libframe_hash.so] [--dump folder]
"""
import argparse
import os
import tempfile
import time

import sample_game_cpu as game


def hashes(path, first, last):
    out = []
    try:
        with open(path) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 4 and first <= int(fields[0]) < last:
                    out.append(fields[3])
    except OSError:
        pass
    return out


def run(build, source, library, dump, clock):
    folder = tempfile.mkdtemp()
    log = os.path.join(folder, "frames")
    env = {"LD_PRELOAD": f"{os.path.join(build, 'libswap_counter.so')}:{library}", "FRAME_HASH_FILE": log,
           "FRAME_CLOCK": clock, "ENGINE_NO_VSYNC": "1"}
    if dump:
        os.makedirs(dump, exist_ok=True)
        env["FRAME_DUMP_DIR"] = dump

    def hold(pid, swaps, seconds):
        first = game.game.frames(swaps)
        time.sleep(seconds)
        last = game.game.frames(swaps)
        return hashes(log, first, last)

    screens = game.one_run(build, source, 3.0, env, hold)
    return screens


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--library", default=None)
    parser.add_argument("--dump", default=None)
    parser.add_argument("--still", action="store_true",
                        help="a clock that all but stands still: every frame of a screen the same")
    args = parser.parse_args()
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    old, new = os.path.abspath(args.old), os.path.abspath(args.new)
    library = os.path.abspath(args.library or os.path.join(new, "libframe_hash.so"))
    clock = "2" if args.still else "1"
    first = run(old, source, library, args.dump and os.path.join(args.dump, "old"), clock)
    second = run(new, source, library, args.dump and os.path.join(args.dump, "new"), clock)
    print(f"{'screen':<8} {'frames old':>10} {'distinct old':>12} {'frames new':>10} {'distinct new':>12} "
          f"{'new frames also in old':>22}")
    for name, a, b in zip(("menu", "level", "paused"), first, second):
        known = set(a)
        found = sum(1 for h in b if h in known)
        print(f"{name:<8} {len(a):>10} {len(set(a)):>12} {len(b):>10} {len(set(b)):>12} {found:>15} of {len(b):<5}")


if __name__ == "__main__":
    main()
