# Shared helpers of the end-to-end tests (sourced, not run).
# Usage in a test: source "$(dirname "$0")/common.bash" "$@"
set -euo pipefail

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
# (up to 30 s); then sets E2E_EXIT to its exit status and clears E2E_PID.
e2e_close_and_wait() {
    local title="$1"
    for _ in $(seq 1 15); do
        /usr/bin/python3 "$E2E_SRC/tests/e2e/xclose.py" "$title" >/dev/null 2>&1 || true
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

e2e_cleanup() {
    if [ -n "${E2E_PID:-}" ]; then
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_DIR"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits until a window titled like the argument is mapped (up to the
# seconds given second, default 20).
e2e_wait_window() {
    local title="$1" seconds="${2:-20}"
    for _ in $(seq 1 $((seconds * 10))); do
        if xwininfo -root -tree 2>/dev/null | grep -q "$title"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts a helper program in the background and waits until it prints
# READY (it has presented a frame). Its output lands in $E2E_DIR/out.txt
# and err.txt.
e2e_start_until_ready() {
    "$@" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt" &
    E2E_PID=$!
    for _ in $(seq 1 300); do
        grep -q READY "$E2E_DIR/out.txt" 2>/dev/null && break
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended early: $(cat "$E2E_DIR/err.txt")"
        sleep 0.1
    done
    grep -q READY "$E2E_DIR/out.txt" || e2e_fail "no frame was presented: $(cat "$E2E_DIR/err.txt")"
    sleep 0.5
}

# Saves the client area of the window with the given title as a PNG without
# alpha; it must be 1024x768, or the size given third (e.g. 1280x1024).
e2e_capture_client() {
    local title="$1" out="$2" size="${3:-1024x768}" info x y w h
    info="$(xwininfo -name "$title")" || e2e_fail "no window titled $title"
    x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
    y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
    w="$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')"
    h="$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')"
    [ "${w}x${h}" = "$size" ] || e2e_fail "client area is ${w}x${h}, not $size"
    import -window root "$E2E_DIR/root.png"
    convert "$E2E_DIR/root.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$out"
}

# Runs the calling script again on an X server of its own, so that no other
# test's window covers its window: e2e_own_display "$0" "$@".
e2e_own_display() {
    local script="$1"
    shift
    if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
        E2E_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$script" "$@"
    fi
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
