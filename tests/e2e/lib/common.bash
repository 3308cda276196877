# Shared helpers of the end-to-end tests (sourced, not run).
# Usage in a test: source "$(dirname "$0")/lib/common.bash" "$@"
set -euo pipefail

# A command that fails where the test does not look at its status ends the
# test (set -e); this line says where, so that no failure goes unexplained:
# the status, the file, the first line of the command and its whole text
# (the lines it continues on with a "\" joined to it) and the function it
# is in. bash gives a command continued over lines at its last line: the
# first is found by going back over the lines that end in a "\" (an odd
# number of them, outside a comment). It quotes the line, not the command:
# bash names only the last command of a pipeline, and inside a trap the
# command that ran when the trap began. (set -E carries the trap into
# functions, command substitutions and subshells.) bash counts the lines of
# a trap's own text from 1: a trap calls a function, whose lines are the
# file's.
e2e_failed_command() {
    local status="$1" line="$2" file="${BASH_SOURCE[1]:-}" in="${FUNCNAME[1]:-}" text=""
    [[ $- == *e* ]] || return 0
    case "$in" in main | source) in="" ;; esac
    if [ -r "$file" ]; then
        # The first line's number, a tab, the text.
        text="$(awk -v n="$line" '
            function continues(s) { return s !~ /^[ \t]*#/ && match(s, /\\+$/) && RLENGTH % 2 == 1 }
            { lines[NR] = $0 }
            NR >= n && !continues($0) { exit }
            END {
                if (NR < n) exit
                first = n
                while (first > 1 && continues(lines[first - 1]))
                    first--
                printf "%d\t", first
                for (i = first; i <= NR; i++) {
                    s = lines[i]
                    sub(/^[ \t]+/, "", s)
                    if (continues(s))
                        sub(/[ \t]*\\$/, "", s)
                    printf "%s%s", (i > first ? " " : ""), s
                }
            }' "$file" 2>/dev/null)" || text=""
        if [[ "$text" == *$'\t'* ]]; then
            line="${text%%$'\t'*}"
            text="${text#*$'\t'}"
        fi
    fi
    echo "FAIL: status $status at ${file##*/} line $line${in:+ (in $in)}${text:+: $text}" >&2
}
set -E
trap 'e2e_failed_command "$?" "$LINENO"' ERR

E2E_EXE="$(realpath "$1")"
E2E_SRC="$(cd "$2" && pwd)"
E2E_BUILD="$(cd "$3" && pwd)"

# A private game folder: the program, a config.xml and an assets folder,
# with personal data and the instance lock in temporary folders.
e2e_make_game() {
    local assets="${1:-$E2E_SRC/samples/Assets}"
    local config="${2:-$E2E_SRC/samples/config.xml}"
    E2E_DIR="$(mktemp -d)"
    mkdir -p "$E2E_DIR/game" "$E2E_DIR/data" "$E2E_DIR/run"
    chmod 700 "$E2E_DIR/run"
    cp "$E2E_EXE" "$E2E_DIR/game/quorvane"
    cp "$config" "$E2E_DIR/game/config.xml"
    ln -s "$assets" "$E2E_DIR/game/Assets"
    export XDG_DATA_HOME="$E2E_DIR/data"
    export XDG_RUNTIME_DIR="$E2E_DIR/run"
    export ENGINE_MESSAGEBOX=stderr
    export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
    export LIBGL_ALWAYS_SOFTWARE=1
    trap 'e2e_cleanup' EXIT
}

# Replaces the game folder's config.xml with the sample's, its logos taking
# no time (closing the window is ignored while logos show); call it after
# e2e_make_game.
e2e_config_without_logos() {
    sed 's/logo_duration="[^"]*"/logo_duration="0"/' "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
}

# Asks the window with the given title to close, again every 2 s (a request
# that arrives while start-up logos show is ignored), until $E2E_PID ends
# (up to 120 s); then sets E2E_EXIT to its exit status and clears E2E_PID.
e2e_close_and_wait() {
    local title="$1"
    for _ in $(seq 1 60); do
        /usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xclose.py" "$title" >/dev/null 2>&1 || true
        for _ in $(seq 1 20); do
            kill -0 "$E2E_PID" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the program did not close when asked"
    set +e
    wait "$E2E_PID"
    E2E_EXIT=$?
    set -e
    E2E_PID=""
}

# Waits until $E2E_PID ends by itself (up to the seconds given, default 120)
# and sets E2E_EXIT to its exit status and clears E2E_PID; fails when it does
# not end.
e2e_wait_end() {
    local seconds="${1:-120}" started=$SECONDS
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ $((SECONDS - started)) -lt "$seconds" ] || e2e_fail "the program did not end within $seconds s"
        sleep 0.1
    done
    set +e
    wait "$E2E_PID"
    E2E_EXIT=$?
    set -e
    E2E_PID=""
}

e2e_cleanup() {
    local status=$?
    # A failed test shows what the game said.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        local err
        for err in "$E2E_DIR"/*.err; do
            [ -s "$err" ] && { echo "--- $(basename "$err"):"; tail -n 40 "$err"; } >&2
        done
        if [ -n "${E2E_PID:-}" ] && ! kill -0 "$E2E_PID" 2>/dev/null; then
            echo "--- the game had ended" >&2
        fi
    fi
    e2e_writable_again || true
    if [ -n "${E2E_PID:-}" ]; then
        # A game held on a frame (hold_frames) runs again, so that it can end.
        rm -f "$E2E_DIR"/gate-*
        # The first SIGTERM asks the game to close; a game held by a message
        # box (or hung) does not, and is killed after a while.
        kill "$E2E_PID" 2>/dev/null || true
        local _
        for _ in $(seq 1 100); do
            kill -0 "$E2E_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_DIR"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Makes the folder given one that the game cannot write into, for every
# game started after it (start_game), by the first way that holds here:
#   chattr +i (root, on a file system that keeps the flag);
#   chmod a-w (a user whom file modes stop);
#   a read-only bind mount of the folder in a mount namespace of the game's
#   own (unshare -m; unshare -rm in a user namespace of its own where the
#   user may not mount), which ends with the game: E2E_LAUNCHER starts it.
# Each way counts only once a file cannot be stored in the folder the way
# the game stores one (e2e_refuses_files). Where no way holds, the test is
# skipped (77) and says why. e2e_writable_again undoes it; e2e_cleanup
# does too.
E2E_UNWRITABLE=""
E2E_UNWRITABLE_WAY=""
e2e_unwritable_folder() {
    local dir="$1" probe="$1/.e2e-probe" tried=""
    [ -d "$dir" ] || e2e_fail "no folder $dir to make unwritable"
    [ -z "$E2E_UNWRITABLE" ] || e2e_fail "$E2E_UNWRITABLE is unwritable already"
    E2E_UNWRITABLE="$dir"
    E2E_UNWRITABLE_LAUNCHER=(${E2E_LAUNCHER[@]+"${E2E_LAUNCHER[@]}"})
    E2E_UNWRITABLE_MODE="$(stat -c %a "$dir")"

    if chattr +i "$dir" 2>/dev/null; then
        E2E_UNWRITABLE_WAY=chattr
        e2e_refuses_files "$probe" && return 0
        e2e_writable_again
        E2E_UNWRITABLE="$dir"
        tried+=" chattr +i is kept but does not stop this user;"
    else
        tried+=" chattr +i is refused;"
    fi

    chmod a-w "$dir"
    E2E_UNWRITABLE_WAY=chmod
    e2e_refuses_files "$probe" && return 0
    e2e_writable_again
    E2E_UNWRITABLE="$dir"
    tried+=" file modes do not stop this user;"

    # The mount is made in the namespace by the shell that then becomes the
    # game; any launcher given before runs the game in it.
    local unshare
    for unshare in "unshare -m" "unshare -rm"; do
        # shellcheck disable=SC2016 # expanded by the shell in the namespace
        E2E_LAUNCHER=($unshare --propagation private sh -c \
            'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && exec "$@"' \
            e2e-read-only "$dir" ${E2E_UNWRITABLE_LAUNCHER[@]+"${E2E_UNWRITABLE_LAUNCHER[@]}"})
        E2E_UNWRITABLE_WAY=mount
        if "${E2E_LAUNCHER[@]}" true 2>/dev/null; then
            e2e_refuses_files "$probe" && return 0
            tried+=" a read-only mount by $unshare does not stop this user;"
        else
            tried+=" $unshare cannot mount the folder read-only;"
        fi
        e2e_writable_again
        E2E_UNWRITABLE="$dir"
    done
    E2E_UNWRITABLE=""
    echo "SKIPPED: no way to make a folder unwritable here:${tried%;}." >&2
    exit 77
}

# Whether the game cannot store the file given, tried as the game stores a
# file: written under a temporary name (the name and ".tmp~"), then renamed
# to its own within the folder. Neither file is left behind where it can
# be removed.
e2e_refuses_files() {
    local probe="$1"
    # shellcheck disable=SC2016 # expanded by the shell that writes
    if ${E2E_LAUNCHER[@]+"${E2E_LAUNCHER[@]}"} sh -c 'printf probe >"$1.tmp~" && mv -f "$1.tmp~" "$1"' \
        e2e-probe "$probe" 2>/dev/null || [ -e "$probe" ]; then
        rm -f "$probe" "$probe.tmp~" 2>/dev/null || true
        return 1
    fi
    rm -f "$probe.tmp~" 2>/dev/null || true
    return 0
}

# Lets the game write into the folder of e2e_unwritable_folder again.
e2e_writable_again() {
    [ -n "${E2E_UNWRITABLE:-}" ] || return 0
    case "$E2E_UNWRITABLE_WAY" in
    chattr) chattr -i "$E2E_UNWRITABLE" ;;
    chmod) chmod "$E2E_UNWRITABLE_MODE" "$E2E_UNWRITABLE" ;;
    mount) E2E_LAUNCHER=(${E2E_UNWRITABLE_LAUNCHER[@]+"${E2E_UNWRITABLE_LAUNCHER[@]}"}) ;;
    esac
    E2E_UNWRITABLE=""
    E2E_UNWRITABLE_WAY=""
}

# Waits until a window titled like the argument is mapped (up to the
# seconds given second, default 120).
e2e_wait_window() {
    local title="$1" seconds="${2:-120}" started=$SECONDS
    while [ $((SECONDS - started)) -lt "$seconds" ]; do
        if xwininfo -root -tree 2>/dev/null | grep -q "$title"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts a helper program in the background and waits until it prints
# READY (it has presented a frame), up to 120 s. Its output lands in $E2E_DIR/out.txt
# and err.txt. The window may show the frame a little later: compare
# screenshots with e2e_wait_client.
e2e_start_until_ready() {
    "$@" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt" &
    E2E_PID=$!
    for _ in $(seq 1 1200); do
        grep -q READY "$E2E_DIR/out.txt" 2>/dev/null && break
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended early: $(cat "$E2E_DIR/err.txt")"
        sleep 0.1
    done
    grep -q READY "$E2E_DIR/out.txt" || e2e_fail "no frame was presented: $(cat "$E2E_DIR/err.txt")"
}

# Saves the client area of the window with the given title to the file
# given second (as e2e_capture_client) until the command given after them,
# run with the file's path added, succeeds; up to E2E_STEP_SECONDS. False
# when it never does (the last screenshot stays in the file).
e2e_wait_client() {
    local title="$1" shot="$2" started=$SECONDS
    shift 2
    while :; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended: $(cat "$E2E_DIR"/*.txt 2>/dev/null)"
        e2e_capture_client "$title" "$shot"
        "$@" "$shot" && return 0
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || return 1
        sleep 0.3
    done
}

# Sets E2E_CLIENT_AREA to the client area of the window with the given
# title on the screen, as a crop geometry (e.g. 1024x768+128+128); it must
# be 1024x768, or the size given second (e.g. 1280x1024).
e2e_client_area() {
    local title="$1" size="${2:-1024x768}" info x y w h
    info="$(xwininfo -name "$title")" || e2e_fail "no window titled $title"
    x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
    y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
    w="$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')"
    h="$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')"
    [ "${w}x${h}" = "$size" ] || e2e_fail "client area is ${w}x${h}, not $size"
    E2E_CLIENT_AREA="${w}x${h}+${x}+${y}"
}

# Saves the client area of the window with the given title as a PNG without
# alpha; it must be 1024x768, or the size given third (e.g. 1280x1024). The
# screen is read, cut and written by one convert (x:root reads the screen
# as import does).
e2e_capture_client() {
    e2e_client_area "$1" "${3:-1024x768}"
    convert x:root -crop "$E2E_CLIENT_AREA" +repage -alpha off "$2"
}

# Runs the calling script again on an X server of its own, so that no other
# test's window covers its window: e2e_own_display "$0" "$@". The server
# does not reset when its last client leaves (-noreset): a reset drops a
# client that is connecting at that moment, such as a game starting while
# a test's xwininfo ends. Its keys do not repeat (xnorepeat.py).
e2e_own_display() {
    local script="$1"
    shift
    if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
        E2E_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$script" "$@"
    fi
    /usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xnorepeat.py" || e2e_fail "could not turn the key repeat off"
}

# Runs a unit-test program of the build on the real platform (SDL window,
# OpenGL device on Mesa's software renderer). Fails when it fails or when
# none of its tests ran (they skip themselves without a display).
e2e_run_gl_tests() {
    local program="$E2E_BUILD/$1" dir output status=0
    [ -x "$program" ] || e2e_fail "missing test program: $program"
    dir="$(mktemp -d)"
    output="$(XDG_DATA_HOME="$dir" XDG_RUNTIME_DIR="$dir" ENGINE_MESSAGEBOX=stderr \
        LIBGL_ALWAYS_SOFTWARE=1 ENGINE_PLATFORM=real "$program" 2>&1)" || status=$?
    rm -rf "$dir"
    echo "$output"
    [ "$status" -eq 0 ] || return 1
    if ! echo "$output" | grep -Eq "^\[  PASSED  \] [1-9][0-9]* test"; then
        e2e_fail "$1 ran none of its tests"
    fi
}

# --- Driving the game: one way to start it, click it and wait for a picture.
#
# E2E_TITLE is the game window's title. start_game starts the game folder's
# program; click_at clicks a point of the game's 1024x768 frame; wait_picture
# waits until the window shows a reference picture of E2E_REFS. The game's
# presented frames are counted (the build's swap_counter, preloaded), so that
# a click waits for the game to have seen the pointer, however slowly the
# machine runs.
E2E_TITLE="${E2E_TITLE:-Quorvane: The Lantern Keeper}"
E2E_NAME="$(basename "$0" .sh)"
E2E_REFS="${E2E_REFS:-$E2E_SRC/tests/e2e/reference/$E2E_NAME}"
E2E_FUZZ="${E2E_FUZZ:-2%}"             # about five levels of 255 per channel
E2E_STRAY_PIXELS="${E2E_STRAY_PIXELS:-300}" # antialiased edges a level further off
E2E_STEP_SECONDS="${E2E_STEP_SECONDS:-180}" # the longest wait for a picture
E2E_FULL_SCREEN="${E2E_FULL_SCREEN:-1280x1024}" # the X screen of e2e_own_display

# Starts the game as run $1 (further arguments go to the program) and waits
# for its window and its first frame; sets E2E_RUN, E2E_PID and WINDOW (the
# X window id). Its stderr lands in $E2E_DIR/game-$1.err; with
# ALSOFT_DRIVERS=wave the sound goes to $E2E_DIR/sound-$1.wav.
start_game() {
    E2E_RUN="$1"
    shift
    local counter="$E2E_BUILD/libswap_counter.so"
    [ -f "$counter" ] || e2e_fail "missing frame counter: $counter"
    if [ "${ALSOFT_DRIVERS:-}" = wave ]; then
        export ALSOFT_CONF="${ALSOFT_CONF:-$E2E_DIR/alsoft.conf}"
        printf '[wave]\nfile=%s\n' "$E2E_DIR/sound-$E2E_RUN.wav" >"$ALSOFT_CONF"
    fi
    rm -f "$E2E_DIR/frames-$E2E_RUN" "$E2E_DIR/gate-$E2E_RUN"
    # Each run has a runtime folder of its own, where the game keeps the
    # lock that allows one copy: a game killed just before holds it until
    # its last thread has gone, after its main thread is seen ended.
    export XDG_RUNTIME_DIR="$E2E_DIR/run-$E2E_RUN"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # With HOLD_FROM_START=1 the game stands still on its very first frame,
    # as hold_frames holds it, until the test steps it on or lets it go.
    [ "${HOLD_FROM_START:-}" != 1 ] || set_gate 1
    # E2E_LAUNCHER (an array, e.g. strace and its options) runs the game.
    SWAP_COUNT_FILE="$E2E_DIR/frames-$E2E_RUN" SWAP_GATE_FILE="$E2E_DIR/gate-$E2E_RUN" LD_PRELOAD="$counter" \
        ${E2E_LAUNCHER[@]+"${E2E_LAUNCHER[@]}"} "$E2E_DIR/game/quorvane" "$@" 2>"$E2E_DIR/game-$E2E_RUN.err" &
    E2E_PID=$!
    e2e_wait_window "$E2E_TITLE" 120 || e2e_fail "no window titled '$E2E_TITLE': $(cat "$E2E_DIR/game-$E2E_RUN.err")"
    # The window is the game's for good once a frame is presented in it (a
    # window may be made again for the OpenGL context before that). The
    # first frame may well have come before the window was seen, and a game
    # may stand still after it (in a message box, or held by the test), so
    # this waits for a frame in all, never for one more than seen now.
    wait_frame_count 1
    E2E_CLICK_TAKEN=0
    WINDOW=""
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt 60 ]; do
        WINDOW="$(xdotool search --name "^$E2E_TITLE\$" 2>/dev/null | head -n1)" || true
        [ -n "$WINDOW" ] && break
        sleep 0.1
    done
    [ -n "$WINDOW" ] || e2e_fail "xdotool does not find the window"
}

# The frames the running game has presented so far.
game_frames() {
    local count
    count="$(head -c 20 "$E2E_DIR/frames-$E2E_RUN" 2>/dev/null || true)"
    echo $((10#${count:-0}))
}

# Waits until the game has presented the given number of frames in all
# since it started, up to E2E_STEP_SECONDS. A command given after the
# number runs at each look, before the game is looked at: it may fail the
# test (something that must not happen while the frames come), and when it
# is false the wait ends at once, false too (e.g. the game may end).
wait_frame_count() {
    local want="$1" started=$SECONDS
    shift
    while [ "$(game_frames)" -lt "$want" ]; do
        if [ "$#" -gt 0 ]; then
            "$@" || return 1
        fi
        if ! kill -0 "$E2E_PID" 2>/dev/null; then
            # The command may have been true a moment before the game ended.
            [ "$#" -eq 0 ] || "$@" || return 1
            e2e_fail "the game ended: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
        fi
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] \
            || e2e_fail "the game presented $(game_frames) frames in all, not $want, within $E2E_STEP_SECONDS s"
        sleep 0.02
    done
}

# Waits until the game has presented the given number of further frames
# (default 2), up to E2E_STEP_SECONDS. Only for a game that runs on: after
# an action that may leave it standing (a message box, a held frame, its
# end) the frames wanted may never come; count from a number taken before
# the action instead (wait_frame_count).
wait_frames() {
    wait_frame_count $(($(game_frames) + ${1:-2}))
}

# Holding the game on a frame: a picture that lasts only a moment (a notice
# that goes after a few seconds) stays on screen while the test looks, on
# however slow a machine. hold_frames makes the game stand still once it
# has presented its next frame; step_frames lets it present the given
# number of further frames (default 1) and waits for them; release_frames
# lets it run freely again. Time the game stands still enters its clock
# whole once it runs again, as any stall does. A click on the held game
# (click_at) waits for the click before it to be taken: hold the game only
# once that one is (wait_click_taken), or that wait fails.
set_gate() {
    echo "$1" >"$E2E_DIR/gate-$E2E_RUN.new"
    mv "$E2E_DIR/gate-$E2E_RUN.new" "$E2E_DIR/gate-$E2E_RUN"
}
hold_frames() {
    set_gate "$(game_frames)"
}
step_frames() {
    local want=$(($(game_frames) + ${1:-1}))
    set_gate "$want"
    wait_frame_count "$want"
}
release_frames() {
    rm -f "$E2E_DIR/gate-$E2E_RUN"
}

# The window's size, e.g. 1024x768.
window_size() {
    xwininfo -name "$E2E_TITLE" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Runs the command given until it succeeds, every 0.3 s, up to
# E2E_STEP_SECONDS (--seconds N: up to N); false when the time runs out.
# The game must run meanwhile: its end fails the test (at the step named
# by --step NAME, when given).
wait_until() {
    local seconds="$E2E_STEP_SECONDS" step="" started=$SECONDS
    while :; do
        case "$1" in
        --seconds) seconds="$2" ;;
        --step) step="$2" ;;
        *) break ;;
        esac
        shift 2
    done
    until "$@"; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended${step:+ at step $step}: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
        [ $((SECONDS - started)) -lt "$seconds" ] || return 1
        sleep 0.3
    done
}

# Whether the window has the given size now (e.g. 1024x768).
window_has_size() {
    [ "$(window_size)" = "$1" ]
}

# Waits until the window has the given size (full screen or windowed), up
# to E2E_STEP_SECONDS.
wait_size() {
    wait_until window_has_size "$1" || e2e_fail "the window is $(window_size), not $1"
}

# The window pixel of a point of the game's 1024x768 frame, as "x y" (full
# screen stretches that frame over the whole screen).
frame_point() {
    local x="$1" y="$2"
    if [ "$(window_size)" = "$E2E_FULL_SCREEN" ]; then
        x=$((x * ${E2E_FULL_SCREEN%x*} / 1024))
        y=$((y * ${E2E_FULL_SCREEN#*x} / 768))
    fi
    echo "$x $y"
}

# Moves the pointer to a point of the game's frame and waits until the game
# has drawn frames with it there.
point_at() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    wait_frames 3
}

# Clicks the left button at a point of the game's frame: the pointer moves
# there and presses at once, as a quick hand does; the game takes the press
# where it went down. The click comes once the game has taken the last one
# (two frames presented since it) and 0.6 s more have passed: the screen
# that click opened is in, and the two are never one double click, which
# the game counts by the time it reads the presses, however late that is
# (the second press of a double click, within 0.25 s of a first that
# changed the screen, is dropped).
click_at() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    wait_click_taken
    sleep 0.6
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
    note_click
}

# After a click: the frame count by which the game has taken it. Before
# the next click: waits until then (the game may stand still after a
# click, in a message box or held, and a test goes on by other means).
note_click() {
    E2E_CLICK_TAKEN=$(($(game_frames) + 2))
}
wait_click_taken() {
    wait_frame_count "${E2E_CLICK_TAKEN:-0}"
}

# Presses and releases keys in the window that has the keyboard (the
# game's, or a box's), both by the XTEST extension. Never by xdotool's
# --window: given that, xdotool picks XTEST or a sent event for each press
# and each release apart, by where the keyboard is at that moment: a key
# whose press opens a box (or ends the game) had its press made and its
# release only sent, so the server held the key down, and with key repeat
# off it then dropped that key's next press (a Return lost in the next
# game, one run in ten on a busy machine). Further xdotool commands may
# follow the keys (e.g. type): they go in the same connection, after them.
key() {
    xdotool key "$@"
}

# Types the text given first into the field that has the keys (by XTEST, as
# key). Further xdotool commands may follow the text: they go in the same
# connection to the X server, which carries out its requests in order, so
# they come after the last letter.
type_text() {
    xdotool type --delay 60 --args 1 "$@"
}

# Types into the field that has the keys, then presses Return, in one
# connection: the Return comes after the last letter.
type_and_return() {
    type_text "$1" key Return
}

# Sets MASK_ARGS to the ImageMagick options that draw the given rectangles
# ("x0,y0 x1,y1") black.
mask_args() {
    local rect
    MASK_ARGS=(-fill black)
    for rect in "$@"; do
        MASK_ARGS+=(-draw "rectangle $rect")
    done
}

# Draws the given rectangles ("x0,y0 x1,y1") black into the image.
mask_image() {
    local image="$1"
    shift
    [ "$#" -gt 0 ] || return 0
    mask_args "$@"
    mogrify "${MASK_ARGS[@]}" "$image"
}

# One look at the window for wait_picture and wait_picture_held: true when
# it shows $expected (already masked) but for stray pixels, with the
# rectangles given after the size masked; $diff holds the count. The
# window's picture is taken, masked, kept in $E2E_DIR/shot.png and compared
# by one convert: a look costs one start of ImageMagick, which a busy
# machine makes slow.
window_shows() {
    local expected="$1" size="$2" shot="$E2E_DIR/shot.png"
    shift 2
    e2e_client_area "$E2E_TITLE" "$size"
    mask_args "$@"
    diff="$(convert x:root -crop "$E2E_CLIENT_AREA" +repage -alpha off "${MASK_ARGS[@]}" -write "$shot" \
        "$expected" -fuzz "$E2E_FUZZ" -metric AE -compare -format "%[distortion]" info: 2>&1 || true)"
    diff="${diff%% *}"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le "$E2E_STRAY_PIXELS" ]
}

# As window_shows, with the pointer put at the point of the game's frame
# given first before each look: a window that has just gone full screen can
# still be moving when the pointer is first put, which leaves it elsewhere.
# A move to where the pointer already is makes no event, so the game sees
# one move at most.
window_shows_pointer_at() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    shift 2
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    window_shows "$@"
}

# Where the pointer rests while a picture is compared: POINTER=(x y) in the
# game's frame, by default its top-left corner.
# Waits until the window shows the reference picture $E2E_REFS/$1.png, the
# rectangles given after the name masked in both (what moves by itself).
# With E2E_UPDATE_REFERENCES=1 a missing reference is taken from the window
# after SETTLE_SECONDS (default 4).
wait_picture() {
    local name="$1"
    shift
    local ref="$E2E_REFS/$name.png" shot="$E2E_DIR/shot.png" expected="$E2E_DIR/expected.png" size diff=""
    local -a rest=(1 1)
    [ -z "${POINTER[*]:-}" ] || rest=("${POINTER[@]}")
    point_at "${rest[@]}"
    size="$(window_size)"
    if [ ! -f "$ref" ]; then
        [ "${E2E_UPDATE_REFERENCES:-}" = 1 ] || e2e_fail "no reference picture $ref"
        sleep "${SETTLE_SECONDS:-4}"
        mkdir -p "$E2E_REFS"
        e2e_capture_client "$E2E_TITLE" "$ref" "$size"
        echo "wrote reference $ref"
    fi
    cp "$ref" "$expected"
    mask_image "$expected" "$@"
    if wait_until --step "$name" window_shows_pointer_at "${rest[@]}" "$expected" "$size" "$@"; then
        echo "step $name: ok"
        return 0
    fi
    cp "$shot" "$E2E_BUILD/$E2E_NAME-$name.png"
    e2e_fail "step $name: the window differs from its reference in $diff pixels (kept in $E2E_BUILD/$E2E_NAME-$name.png)"
}

# As wait_picture, while the game is held on a frame (hold_frames): the
# window is compared frame by frame, the game stepping on by one frame
# after each picture that differs, until it shows the reference. The
# pointer stays where it is. A held game moves only when stepped, so the
# wait is limited by the frames it steps, E2E_HELD_FRAMES, not by time:
# each look and each step take what the machine needs (a step waits for
# its frame as step_frames does). A load takes a frame for each step of
# its loader screen's bar.
E2E_HELD_FRAMES="${E2E_HELD_FRAMES:-40}"
wait_picture_held() {
    local name="$1"
    shift
    local ref="$E2E_REFS/$name.png" shot="$E2E_DIR/shot.png" expected="$E2E_DIR/expected.png" size diff=""
    [ -f "$ref" ] || e2e_fail "no reference picture $ref"
    size="$(window_size)"
    cp "$ref" "$expected"
    mask_image "$expected" "$@"
    local stepped=0
    while :; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended at step $name: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
        if window_shows "$expected" "$size" "$@"; then
            echo "step $name (held frame $(game_frames)): ok"
            return 0
        fi
        [ "$stepped" -lt "$E2E_HELD_FRAMES" ] || break
        step_frames 1
        stepped=$((stepped + 1))
    done
    cp "$shot" "$E2E_BUILD/$E2E_NAME-$name.png"
    e2e_fail "step $name: the window differs from its reference in $diff pixels after $stepped held frames (kept in $E2E_BUILD/$E2E_NAME-$name.png)"
}

# Gives the game folder a copy of the sample's assets whose application
# script fails as it loads ("the harbour is closed"): the game shows a
# Panic box at start and then goes on to its menu.
e2e_failing_application() {
    rm "$E2E_DIR/game/Assets"
    cp -r "$E2E_SRC/samples/Assets" "$E2E_DIR/game/Assets"
    sed -i 's/on_load=""/on_load="error('"'"'the harbour is closed'"'"')"/' "$E2E_DIR/game/Assets/Application/Application.xml"
    grep -q "the harbour is closed" "$E2E_DIR/game/Assets/Application/Application.xml" || e2e_fail "no failing script"
}

# A message box of the game, titled $1 (default Panic), as it shows now:
# sets BOX (its window id), BOX_W and BOX_H, or fails when none shows.
read_box() {
    local info
    info="$(xwininfo -name "${1:-Panic}" 2>/dev/null)" || e2e_fail "no box titled ${1:-Panic} shows"
    BOX="$(echo "$info" | sed -n 's/.*Window id: *\(0x[0-9a-f]*\).*/\1/p')"
    BOX_W="$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')"
    BOX_H="$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')"
}

# Whether a box titled $1 (default Panic) shows now.
box_shows() {
    xwininfo -name "${1:-Panic}" 2>/dev/null | grep -q IsViewable
}

# Whether the window with the given id has the keyboard.
has_keyboard() {
    xdotool getwindowfocus 2>/dev/null | grep -qx "$(($1))"
}

# Waits until a box titled $1 (default Panic) shows and has taken the
# keyboard, as it does once it shows (each up to E2E_STEP_SECONDS); sets
# BOX, BOX_W and BOX_H (read_box).
wait_box() {
    local title="${1:-Panic}"
    wait_until box_shows "$title" || e2e_fail "no box titled $title showed"
    read_box "$title"
    wait_until has_keyboard "$BOX" || e2e_fail "the box did not take the keyboard focus"
}

# Clicks the OK button of the box read last (read_box), at its bottom in
# the middle, with the mouse resting on it a moment first.
click_box_ok() {
    xdotool mousemove --window "$BOX" $((BOX_W / 2)) $((BOX_H - 29)) || e2e_fail "could not move the pointer onto the box"
    sleep 0.3
    xdotool click 1 || e2e_fail "could not click the box's OK button"
}

# Whether no box titled Panic is left, shown or not.
box_gone() {
    ! xwininfo -name Panic >/dev/null 2>&1
}

# Waits until the box titled Panic is gone (up to E2E_STEP_SECONDS); the
# message says what closed it.
wait_box_closed() {
    wait_until box_gone || e2e_fail "the box stayed open after $1"
    echo "box closed by $1: ok"
}

# Waits for the game to end by itself (up to E2E_STEP_SECONDS) and checks
# that it exited with 0 and reported nothing on stderr.
wait_exit() {
    local started=$SECONDS
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "the game did not end"
        sleep 0.1
    done
    local status=0
    wait "$E2E_PID" || status=$?
    E2E_PID=""
    [ "$status" -eq 0 ] || e2e_fail "the game exited with $status: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
    [ ! -s "$E2E_DIR/game-$E2E_RUN.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
}
