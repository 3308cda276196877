#!/usr/bin/env bash
# The whole fast OpenGL device against its plain one (the precise setup
# forced, no shortcut taken) at length:
# seeded random scenes (tests/unit/render_precision_test.cpp) drawn through
# the renderer both ways in one process, every frame compared pixel by
# pixel, in parallel parts of the seed range. Prints each part's summary and
# the totals; fails when a channel of a frame differs by more than two
# levels.
#   bash tests/bench/render_precision.sh [build folder] [scenes] [parts]
# Runs under its own Xvfb unless DISPLAY is set. RENDER_PRECISION_DUMP=folder
# keeps the first frames that differ too much (fast and precise side by side).
#
# Figures measured with it (600 scenes, 1,800 frames, Mesa 22.3's
# llvmpipe): when the two were first compared one frame differed, in 83
# pixels by one level; now none does. When the fast setup was chosen, each
# of its parts was tried on every draw alone: linear varyings differed by up
# to 254 levels (magnified and turned textures shifted by texels), the
# window for every primitive that is not a pixel rectangle by up to 238
# (single pixels on the edges of primitives crossing the target's edges),
# point sampling where texels meet pixels by nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
SCENES="${2:-600}"
PARTS="${3:-3}"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$BUILD" "$SCENES" "$PARTS"
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_MESSAGEBOX=stderr ENGINE_PLATFORM=real

per=$(((SCENES + PARTS - 1) / PARTS))
pids=()
for part in $(seq 0 $((PARTS - 1))); do
    mkdir -p "$WORK/$part" && chmod 700 "$WORK/$part"
    XDG_RUNTIME_DIR="$WORK/$part" XDG_DATA_HOME="$WORK/$part" RENDER_PRECISION_SEED=$((1 + part * per)) \
        RENDER_PRECISION_SCENES="$per" "$BUILD/render_precision_test" >"$WORK/$part.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
grep -h "^render precision:" "$WORK"/*.log
grep -h "differ, by up to" "$WORK"/*.log | head -40 || true
awk '/^render precision:/ {
        scenes += $3; frames += $5; differ += $7; sub(/\(/, "", $10); pixels += $10
        if ($15 + 0 > worst) worst = $15 + 0; over += $19 }
    END { printf "total: %d scenes, %d frames; %d frames differ (%d pixels), by at most %d levels; %d frames over 2 levels\n",
        scenes, frames, differ, pixels, worst, over }' "$WORK"/*.log
passed="$(grep -l "^\[  PASSED  \] 1 test" "$WORK"/*.log | wc -l)"
if [ "$passed" -ne "$PARTS" ] || [ "$status" -ne 0 ]; then
    echo "render precision: FAILED"
    exit 1
fi
echo "render precision: ok"
