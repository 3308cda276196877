#!/usr/bin/env bash
# Sprite drawing beside LOVE 11 (Debian's love) on one X server: the same
# 64 x 64 alpha-blended sprites at the same places in a 1024 x 768 window,
# without vertical sync, drawn by love_sprites/ and by renderer_bench, in
# turn, several rounds. Three scenes: the plain sprites (Sprites/N), the same
# at alpha 128 everywhere (TranslucentSprites/N) and turned by (i mod 7) x
# 0.1 rad about their corners (TurnedSprites/N); the plain ones through the
# particle quad batch too (QuadBatch/N, beside LOVE's plain scene). Prints
# milliseconds per frame and the ratios (ours / LOVE; at most 1 means the
# engine is as fast or faster), then the same for the CPU time per frame of
# each whole process (its rasteriser threads included): on a machine busy
# with other work the CPU time varies less than the clock. With a second
# build folder, its renderer_bench runs in turn too (columns "old").
#   bash tests/bench/compare_renderer.sh [build folder] [rounds] [old build folder]
# Runs under its own Xvfb unless DISPLAY is set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${2:-3}"
OLD=""
if [ -n "${3:-}" ]; then
    OLD="$(cd "$3" && pwd)"
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$BUILD" "$ROUNDS" $OLD
fi
if ! command -v love >/dev/null; then
    apt-get install -y -q love >/dev/null
fi
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_VSYNC=1 ENGINE_MESSAGEBOX=stderr

# "milliseconds CPU-milliseconds" per frame of a LOVE scene
love_ms() {
    love "$ROOT/tests/bench/love_sprites" "$1" 3 "$2" 2>/dev/null |
        sed -n 's/.*ms_per_frame=\([0-9.]*\) cpu_ms_per_frame=\([0-9.]*\).*/\1 \2/p'
}

# "real_time cpu_time" (columns 3 and 4, milliseconds) of a benchmark's line
# in the CSV output
bench_ms() {
    awk -F, -v prefix="\"$1/$2/" 'index($1, prefix) == 1 { print $3, $4 }'
}

# One build's figures for a scene: "milliseconds CPU-milliseconds"
ours_ms() {
    "$1/renderer_bench" --benchmark_filter="^$2/$3/" --benchmark_format=csv 2>/dev/null | bench_ms "$2" "$3"
}

printf '%-6s %-12s %8s %9s %9s %7s   %9s %9s %7s' round scene sprites love_ms ours_ms ratio love_cpu ours_cpu cratio
[ -n "$OLD" ] && printf '   %9s %7s %9s %7s' old_ms ratio old_cpu cratio
printf '\n'
for round in $(seq 1 "$ROUNDS"); do
    for count in 1000 10000; do
        for scene in plain translucent turned batch; do
            case "$scene" in
            plain) bench=Sprites love_scene=plain ;;
            translucent) bench=TranslucentSprites love_scene=translucent ;;
            turned) bench=TurnedSprites love_scene=turned ;;
            batch) bench=QuadBatch love_scene=plain ;;
            esac
            love="$(love_ms "$count" "$love_scene")"
            ours="$(ours_ms "$BUILD" "$bench" "$count")"
            old="- -"
            [ -n "$OLD" ] && old="$(ours_ms "$OLD" "$bench" "$count")"
            echo "$round $scene $count $love $ours $old" | awk -v with_old="$OLD" '{
                printf "%-6s %-12s %8s %9.2f %9.2f %7.2f   %9.1f %9.1f %7.2f",
                    $1, $2, $3, $4, $6, $6 / $4, $5, $7, $7 / $5
                if (with_old != "")
                    printf "   %9.2f %7.2f %9.1f %7.2f", $8, $8 / $4, $9, $9 / $5
                printf "\n" }'
        done
    done
done
echo "(milliseconds per frame; ratio = ours / LOVE; cpu: CPU milliseconds per frame of the whole process;" \
    "batch: the plain sprites through the quad batch beside LOVE's plain scene)"
