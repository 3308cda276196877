# The sample game waiting for the player keeps the display's pace, also where
# the X server gives no retrace (Xvfb): over 5 s of idling it presents about
# 60 frames a second and uses at most two thirds of the CPU it uses unpaced.
# With ENGINE_NO_VSYNC=1 (benchmarks) it runs unpaced. (What one frame costs on
# Mesa's software renderer depends on what the sample shows; the pace is what
# is checked here.)
#
# The frames are counted by a small library preloaded into the game
# (swap_counter), the CPU time is read from /proc/<pid>/stat.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"

COUNTER="$E2E_BUILD/libswap_counter.so"
[ -f "$COUNTER" ] || e2e_fail "missing frame counter: $COUNTER"
TITLE="Quorvane: The Lantern Keeper"
TICKS_PER_SECOND="$(getconf CLK_TCK)"
IDLE_SECONDS=5

# The frames presented so far.
frames() {
    local count
    count="$(head -c 20 "$E2E_DIR/swaps" 2>/dev/null || true)"
    echo $((10#${count:-0}))
}

# CPU time of the game (all its threads) in clock ticks: user + system.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$E2E_PID/stat"
}

# Starts the game, lets it settle, then measures IDLE_SECONDS of idling and
# sets FPS and CPU_PERCENT (of one core).
measure() {
    e2e_make_game
    e2e_config_without_logos
    rm -f "$E2E_DIR/swaps"
    SWAP_COUNT_FILE="$E2E_DIR/swaps" LD_PRELOAD="$COUNTER" "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
    E2E_PID=$!
    e2e_wait_window "$TITLE" || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
    sleep 2
    local frames0 ticks0 frames1 ticks1
    frames0="$(frames)"
    ticks0="$(cpu_ticks)"
    sleep "$IDLE_SECONDS"
    frames1="$(frames)"
    ticks1="$(cpu_ticks)"
    FPS=$(((frames1 - frames0) / IDLE_SECONDS))
    CPU_PERCENT=$(((ticks1 - ticks0) * 100 / (TICKS_PER_SECOND * IDLE_SECONDS)))
    kill -TERM "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
    e2e_cleanup
    trap - EXIT
}

unset ENGINE_NO_VSYNC
measure
PACED_CPU="$CPU_PERCENT"
echo "paced: $FPS frames a second, $CPU_PERCENT% of a core"
# A machine busy with other work may drop frames, never add any.
[ "$FPS" -ge 30 ] && [ "$FPS" -le 70 ] || e2e_fail "idling presents $FPS frames a second, not about 60"

export ENGINE_NO_VSYNC=1
measure
echo "unpaced: $FPS frames a second, $CPU_PERCENT% of a core"
[ "$FPS" -gt 75 ] || e2e_fail "with ENGINE_NO_VSYNC=1 only $FPS frames a second: still paced"
[ $((PACED_CPU * 3)) -le $((CPU_PERCENT * 2)) ] || e2e_fail "paced idling uses $PACED_CPU% of a core, unpaced $CPU_PERCENT%"
echo "present pace: ok"
