# A second copy of the program refuses to start while the first runs. (On an
# X server of its own, so that no other test's window is taken for the
# first copy's.)
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

"$E2E_DIR/game/quorvane" 2>"$E2E_DIR/first.err" &
E2E_PID=$!
e2e_wait_window "Quorvane" 120 || e2e_fail "the first copy opened no window"

set +e
timeout 300 "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/second.err"
code=$?
set -e
[ "$code" -eq 0 ] || e2e_fail "second copy exited with $code"
grep -q "Quorvane: Another copy of game already running" "$E2E_DIR/second.err" \
    || e2e_fail "second copy did not say so: $(cat "$E2E_DIR/second.err")"
kill -0 "$E2E_PID" || e2e_fail "the first copy did not survive"

# Closing the window ends the first copy cleanly.
e2e_close_and_wait "Quorvane"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "first copy exited with $E2E_EXIT: $(cat "$E2E_DIR/first.err")"
echo "single instance: ok"
