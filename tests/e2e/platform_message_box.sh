# A real message box of the platform layer and the input around it, with
# real X input (the helper program platform_message_box says what it checks):
# a key pressed before the box opens is the window's once the box is gone,
# and the mouse device loses its acquisition to the box, so that the motion
# made over the window while it showed is not reported; the window events of
# the box's time (a close asked for, the pointer leaving the window) reach
# the window once the box is gone.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
unset ENGINE_MESSAGEBOX ENGINE_PLATFORM
program="$E2E_BUILD/platform_message_box"
[ -x "$program" ] || e2e_fail "missing helper program: $program"
BOX_TITLE="Box input check box"

# Its standard error goes where a game's does (wait_until shows that one
# should the program end while it waits).
E2E_RUN=box
"$program" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/game-$E2E_RUN.err" &
E2E_PID=$!

# Runs the command given after the name of what it waits for: false while
# that has not come, and the program's end before it fails the test with
# what the program printed.
before_end() {
    local what="$1"
    shift
    "$@" && return 0
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended before $what: $(cat "$E2E_DIR/out.txt")"
    return 1
}

# Waits until the program prints the line given (up to E2E_STEP_SECONDS).
wait_line() {
    wait_until before_end "$1" grep -qx "$1" "$E2E_DIR/out.txt" || e2e_fail "the program did not say $1"
}

wait_line KEY
window="$(xdotool search --name '^Box input check window$' | head -n1)"
[ -n "$window" ] || e2e_fail "xdotool does not find the window"
# The pointer in the window, then a key.
xdotool mousemove --window "$window" 200 150
key a

# The box shows and takes the keyboard.
wait_line BOX
wait_until before_end "its box showed" box_shows "$BOX_TITLE" || e2e_fail "no box showed"
wait_box "$BOX_TITLE"
# Motion over the window while the box shows (the box stands beside it), a
# request to close the window, the pointer out of the window; then Return
# closes the box.
xdotool mousemove --window "$window" 40 50
xdotool mousemove --window "$window" 200 150
xdotool mousemove --window "$window" 300 220
/usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xclose.py" "Box input check window" || e2e_fail "could not ask the window to close"
xdotool mousemove 1200 1000
key Return

e2e_wait_end 120
cat "$E2E_DIR/out.txt"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the program ended with $E2E_EXIT: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
grep -qx PASS "$E2E_DIR/out.txt" || e2e_fail "the program did not pass"
echo "platform message box: ok"
