#!/usr/bin/env bash
# Sprite drawing beside LOVE 11 (Debian's love) on one X server: the same
# 64 x 64 alpha-blended sprites at the same places in a 1024 x 768 window,
# without vertical sync, drawn by love_sprites/ and by renderer_bench
# (Sprites/N and QuadBatch/N), in turn, several rounds. Prints milliseconds
# per frame and the ratios (ours / LOVE; at most 1 means the engine is as
# fast or faster).
#   bash tests/bench/compare_renderer.sh [build folder] [rounds]
# Runs under its own Xvfb unless DISPLAY is set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${2:-3}"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$BUILD" "$ROUNDS"
fi
if ! command -v love >/dev/null; then
    apt-get install -y -q love >/dev/null
fi
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_VSYNC=1 ENGINE_MESSAGEBOX=stderr

love_ms() {
    love "$ROOT/tests/bench/love_sprites" "$1" 3 2>/dev/null | sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p'
}

# real_time (column 3, milliseconds) of a benchmark's line in the CSV output
bench_ms() {
    awk -F, -v prefix="\"$1/$2/" 'index($1, prefix) == 1 { print $3 }'
}

printf '%-6s %8s %10s %10s %10s %8s %8s\n' round sprites love_ms sprites_ms batch_ms ratio_s ratio_b
for round in $(seq 1 "$ROUNDS"); do
    for count in 1000 10000; do
        love="$(love_ms "$count")"
        csv="$("$BUILD/renderer_bench" --benchmark_filter="/$count/" --benchmark_format=csv 2>/dev/null)"
        sprites="$(bench_ms Sprites "$count" <<<"$csv")"
        batch="$(bench_ms QuadBatch "$count" <<<"$csv")"
        awk -v r="$round" -v c="$count" -v l="$love" -v s="$sprites" -v b="$batch" \
            'BEGIN { printf "%-6s %8s %10.2f %10.2f %10.2f %8.2f %8.2f\n", r, c, l, s, b, s / l, b / l }'
    done
done
echo "(milliseconds per frame; ratio = ours / LOVE)"
