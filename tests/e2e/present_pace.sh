# The sample game waiting for the player keeps the display's pace, also where
# the X server gives no retrace (Xvfb): it presents about 60 frames a second
# and uses at most two thirds of the CPU it uses unpaced. With
# ENGINE_NO_VSYNC=1 (benchmarks) it runs unpaced. (What one frame costs on
# Mesa's software renderer depends on what the sample shows; the pace is what
# is checked here.)
#
# The paced and the unpaced game idle side by side, each in a game folder of
# its own, so that both meet the same machine: the test measures rounds of
# 5 s and compares the two within a round. A paced game never presents more
# than about 60 frames a second, however busy the machine is; the rest is
# judged in a round where the unpaced game drew clearly faster than 60 while
# cores stood idle. (With no core idle the unpaced game gets only its share
# of a full machine, and its CPU time says nothing about the pace.) An
# unpaced game that stays near 60 while the machine has cores to spare is
# still paced. When the machine gives the unpaced game no room in any round
# (others use every core), the test says so and is skipped.
#
# The frames are counted by a small library preloaded into the game
# (swap_counter), the CPU time is read from /proc/<pid>/stat.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

COUNTER="$E2E_BUILD/libswap_counter.so"
[ -f "$COUNTER" ] || e2e_fail "missing frame counter: $COUNTER"
TITLE="Quorvane: The Lantern Keeper"
TICKS_PER_SECOND="$(getconf CLK_TCK)"
ROUND_SECONDS=5
ROUNDS=12
ROOM_FPS=100 # the unpaced rate that leaves no doubt about a pace of 60
ROOM_IDLE=20 # tenths of a core idle over a round: room for the unpaced game
SKIPPED=77

# The frames presented so far by the game of the folder.
frames() {
    local count
    count="$(head -c 20 "$1/swaps" 2>/dev/null || true)"
    echo $((10#${count:-0}))
}

# CPU time of a process (all its threads) in clock ticks: user + system.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Milliseconds on the monotonic clock.
now_ms() {
    awk '{ printf "%d", $1 * 1000 }' /proc/uptime
}

# Idle time of the whole machine in clock ticks.
idle_ticks() {
    awk '/^cpu / { print $5 + $6; exit }' /proc/stat
}

# Starts the game of a fresh game folder (ENGINE_NO_VSYNC as the caller
# set it); sets GAME_DIR and GAME_PID.
start() {
    e2e_make_game
    e2e_config_without_logos
    GAME_DIR="$E2E_DIR"
    SWAP_COUNT_FILE="$E2E_DIR/swaps" LD_PRELOAD="$COUNTER" "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
    GAME_PID=$!
}

PACED_DIR="" UNPACED_DIR="" PACED_PID="" UNPACED_PID=""
stop_all() {
    local pid
    for pid in "$PACED_PID" "$UNPACED_PID"; do
        [ -z "$pid" ] || { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    done
    rm -rf "$PACED_DIR" "$UNPACED_DIR"
}

unset ENGINE_NO_VSYNC
start
PACED_DIR="$GAME_DIR" PACED_PID="$GAME_PID"
ENGINE_NO_VSYNC=1 start
UNPACED_DIR="$GAME_DIR" UNPACED_PID="$GAME_PID"
trap stop_all EXIT
E2E_PID="$PACED_PID"
e2e_wait_window "$TITLE" || e2e_fail "no window titled '$TITLE': $(cat "$PACED_DIR/game.err" "$UNPACED_DIR/game.err")"
# Both games have shown their menus before the rounds.
for dir in "$PACED_DIR" "$UNPACED_DIR"; do
    for _ in $(seq 1 1200); do
        [ "$(frames "$dir")" -ge 10 ] && break
        sleep 0.1
    done
    [ "$(frames "$dir")" -ge 10 ] || e2e_fail "a game presented no frames: $(cat "$dir/game.err")"
done

for round in $(seq 1 "$ROUNDS"); do
    for pid in "$PACED_PID" "$UNPACED_PID"; do
        kill -0 "$pid" 2>/dev/null || e2e_fail "a game ended: $(cat "$PACED_DIR/game.err" "$UNPACED_DIR/game.err")"
    done
    paced_frames0="$(frames "$PACED_DIR")" unpaced_frames0="$(frames "$UNPACED_DIR")"
    paced_ticks0="$(cpu_ticks "$PACED_PID")" unpaced_ticks0="$(cpu_ticks "$UNPACED_PID")"
    idle0="$(idle_ticks)"
    started_ms="$(now_ms)"
    sleep "$ROUND_SECONDS"
    # The round lasted as long as it did: a busy machine wakes a sleep late.
    paced_frames1="$(frames "$PACED_DIR")" unpaced_frames1="$(frames "$UNPACED_DIR")"
    paced_ticks1="$(cpu_ticks "$PACED_PID")" unpaced_ticks1="$(cpu_ticks "$UNPACED_PID")"
    idle1="$(idle_ticks)"
    ms=$(($(now_ms) - started_ms))
    paced_fps=$(((paced_frames1 - paced_frames0) * 1000 / ms))
    unpaced_fps=$(((unpaced_frames1 - unpaced_frames0) * 1000 / ms))
    paced_cpu=$(((paced_ticks1 - paced_ticks0) * 100000 / (TICKS_PER_SECOND * ms)))
    unpaced_cpu=$(((unpaced_ticks1 - unpaced_ticks0) * 100000 / (TICKS_PER_SECOND * ms)))
    idle_cores=$(((idle1 - idle0) * 10000 / (TICKS_PER_SECOND * ms)))
    echo "round $round ($ms ms): paced $paced_fps frames a second, $paced_cpu% of a core;" \
        "unpaced $unpaced_fps frames a second, $unpaced_cpu% of a core; $((idle_cores / 10)).$((idle_cores % 10)) cores idle"
    # A machine busy with other work may drop frames, never add any.
    [ "$paced_fps" -le 70 ] || e2e_fail "idling presents $paced_fps frames a second, not about 60"
    if [ "$unpaced_fps" -lt "$ROOM_FPS" ] || [ "$idle_cores" -lt "$ROOM_IDLE" ]; then
        [ "$unpaced_fps" -gt 75 ] || [ "$idle_cores" -lt "$ROOM_IDLE" ] \
            || e2e_fail "with ENGINE_NO_VSYNC=1 only $unpaced_fps frames a second while cores were idle: still paced"
        continue
    fi
    # With cores idle a paced frame wakes in time.
    [ "$paced_fps" -ge 30 ] || e2e_fail "idling presents $paced_fps frames a second, not about 60"
    [ $((paced_cpu * 3)) -le $((unpaced_cpu * 2)) ] \
        || e2e_fail "paced idling uses $paced_cpu% of a core, unpaced $unpaced_cpu%"
    echo "present pace: ok"
    exit 0
done
echo "present pace: in no round did the unpaced game reach $ROOM_FPS frames a second; the machine is too busy to show the pace"
exit "$SKIPPED"
