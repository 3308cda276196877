# The sample game opens its black 1024x768 window titled from config.xml
# and closes cleanly when asked to.
source "$(dirname "$0")/common.bash" "$@"
e2e_make_game

TITLE="Quorvane: The Lantern Keeper"
"$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
E2E_PID=$!
e2e_wait_window "$TITLE" || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
sleep 1

id="$(xwininfo -root -tree | grep "\"$TITLE\"" | head -n1 | awk '{print $1}')"
geometry="$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
[ "$geometry" = "1024x768" ] || e2e_fail "window is $geometry, not 1024x768"

import -window "$id" "$E2E_DIR/shot.png"
brightest="$(convert "$E2E_DIR/shot.png" -format "%[fx:maxima]" info:)"
[ "$brightest" = "0" ] || e2e_fail "the window is not black (brightest channel $brightest)"

# The personal folder named by config.xml exists under the user's data folder.
[ -d "$XDG_DATA_HOME/QuorvaneSample" ] || e2e_fail "no personal folder"

/usr/bin/python3 "$E2E_SRC/tests/e2e/xclose.py" "$TITLE" || e2e_fail "could not ask the window to close"
set +e
wait "$E2E_PID"
code=$?
set -e
E2E_PID=""
[ "$code" -eq 0 ] || e2e_fail "the game exited with $code: $(cat "$E2E_DIR/game.err")"
echo "sample window: ok"
