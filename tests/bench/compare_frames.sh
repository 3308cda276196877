#!/usr/bin/env bash
# Compares the frames of two builds byte for byte (tests/bench/frame_hash.cpp
# hashes every presented frame): the GL device tests' frames, in order, for
# the tests both builds have; the renderer benchmark's sprite scenes; and the
# sample game's first menu, harbour level and in-game menu
# (sample_game_frames.py).
#   bash tests/bench/compare_frames.sh old-build new-build
# Runs under its own Xvfb unless DISPLAY is set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OLD="$(cd "$1" && pwd)"
NEW="$(cd "$2" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$OLD" "$NEW"
fi
LIB="$NEW/libframe_hash.so"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_MESSAGEBOX=stderr ENGINE_NO_VSYNC=1 ALSOFT_DRIVERS=null

# The device tests both builds have.
common="$(comm -12 <("$OLD/d3d9_gl_test" --gtest_list_tests | sort) <("$NEW/d3d9_gl_test" --gtest_list_tests | sort) |
    awk '/^  /{print $1}' | sort -u | sed 's/^/*./' | paste -sd: -)"
for side in OLD NEW; do
    dir="$WORK/$side"
    mkdir -p "$dir/run" && chmod 700 "$dir/run"
    XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir" ENGINE_PLATFORM=real LD_PRELOAD="$LIB" \
        FRAME_HASH_FILE="$dir/gl_test" "${!side}/d3d9_gl_test" --gtest_filter="$common" >/dev/null 2>&1 || true
    for count in 1000 10000; do
        LD_PRELOAD="$LIB" FRAME_HASH_FILE="$dir/sprites_$count" "${!side}/renderer_bench" \
            --benchmark_filter="/$count/" --benchmark_min_time=0.2 >/dev/null 2>&1 || true
    done
done
gl_old="$(awk '{print $2, $3, $4}' "$WORK/OLD/gl_test" | md5sum)"
gl_new="$(awk '{print $2, $3, $4}' "$WORK/NEW/gl_test" | md5sum)"
echo "GL device tests: $(wc -l <"$WORK/OLD/gl_test") frames old, $(wc -l <"$WORK/NEW/gl_test") new;" \
    "$([ "$gl_old" = "$gl_new" ] && echo "every frame the same" || echo "FRAMES DIFFER")"
for count in 1000 10000; do
    o="$(awk '{print $4}' "$WORK/OLD/sprites_$count" | sort -u)"
    n="$(awk '{print $4}' "$WORK/NEW/sprites_$count" | sort -u)"
    echo "renderer benchmark, $count sprites: $(wc -l <"$WORK/OLD/sprites_$count") frames old" \
        "($(echo "$o" | wc -l) distinct), $(wc -l <"$WORK/NEW/sprites_$count") new ($(echo "$n" | wc -l) distinct);" \
        "$([ "$o" = "$n" ] && echo "the same frames" || echo "FRAMES DIFFER")"
done
cd "$ROOT/tests/bench"
/usr/bin/python3 sample_game_frames.py "$OLD" "$NEW" --library "$LIB"
