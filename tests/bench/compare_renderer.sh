#!/usr/bin/env bash
# Sprite drawing beside LOVE 11 (Debian's love) on one X server: the same
# 64 x 64 alpha-blended sprites at the same places in a 1024 x 768 window,
# without vertical sync, drawn by love_sprites/ and by renderer_bench
# (Sprites/N and QuadBatch/N), in turn, several rounds. Prints milliseconds
# per frame and the ratios (ours / LOVE; at most 1 means the engine is as
# fast or faster), then the same for the CPU time per frame of each whole
# process (its rasteriser threads included): on a machine busy with other
# work the CPU time varies less than the clock.
#   bash tests/bench/compare_renderer.sh [build folder] [rounds]
# Runs under its own Xvfb unless DISPLAY is set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${2:-3}"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$BUILD" "$ROUNDS"
fi
if ! command -v love >/dev/null; then
    apt-get install -y -q love >/dev/null
fi
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_VSYNC=1 ENGINE_MESSAGEBOX=stderr

# "milliseconds CPU-milliseconds" per frame of the LOVE scene
love_ms() {
    love "$ROOT/tests/bench/love_sprites" "$1" 3 2>/dev/null |
        sed -n 's/.*ms_per_frame=\([0-9.]*\) cpu_ms_per_frame=\([0-9.]*\).*/\1 \2/p'
}

# "real_time cpu_time" (columns 3 and 4, milliseconds) of a benchmark's line
# in the CSV output
bench_ms() {
    awk -F, -v prefix="\"$1/$2/" 'index($1, prefix) == 1 { print $3, $4 }'
}

printf '%-6s %8s %10s %10s %10s %8s %8s   %9s %9s %9s %8s %8s\n' round sprites love_ms sprites_ms batch_ms \
    ratio_s ratio_b love_cpu sprites_cpu batch_cpu cratio_s cratio_b
for round in $(seq 1 "$ROUNDS"); do
    for count in 1000 10000; do
        love="$(love_ms "$count")"
        csv="$("$BUILD/renderer_bench" --benchmark_filter="/$count/" --benchmark_format=csv 2>/dev/null)"
        sprites="$(bench_ms Sprites "$count" <<<"$csv")"
        batch="$(bench_ms QuadBatch "$count" <<<"$csv")"
        echo "$round $count $love $sprites $batch" | awk '{
            printf "%-6s %8s %10.2f %10.2f %10.2f %8.2f %8.2f   %9.1f %9.1f %9.1f %8.2f %8.2f\n",
                $1, $2, $3, $5, $7, $5 / $3, $7 / $3, $4, $6, $8, $6 / $4, $8 / $4 }'
    done
done
echo "(milliseconds per frame; ratio = ours / LOVE; cpu: CPU milliseconds per frame of the whole process)"
