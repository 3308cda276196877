# The sample game opens its 1024x768 window titled from config.xml, shows
# its logo (a request to close meanwhile is ignored), then its harbour
# level, and closes cleanly when asked to.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game

TITLE="Quorvane: The Lantern Keeper"
"$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
E2E_PID=$!
e2e_wait_window "$TITLE" || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"

id="$(xwininfo -root -tree | grep "\"$TITLE\"" | head -n1 | awk '{print $1}')"
geometry="$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
[ "$geometry" = "1024x768" ] || e2e_fail "window is $geometry, not 1024x768"

# The number of pixels of the window now that are not black.
lit_pixels() {
    import -window "$id" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -colorspace gray -threshold 0 -format "%[fx:round(mean*w*h)]" info:
}
# The game's cursor covers at most 32 x 32 pixels.
CURSOR_PIXELS=1024

seen=""
for _ in $(seq 1 100); do
    [ "$(lit_pixels)" -gt "$CURSOR_PIXELS" ] && seen=1 && break
    sleep 0.05
done
[ -n "$seen" ] || e2e_fail "the logo never showed"
/usr/bin/python3 "$E2E_SRC/tests/e2e/xclose.py" "$TITLE" || e2e_fail "could not ask the window to close"

# After the logo the harbour shows, its lantern a warm yellow above the crate.
lantern_red() {
    import -window "$id" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -crop 40x60+642+416 +repage -resize 1x1\! -format "%[fx:int(255*r)]" info:
}
level=""
for _ in $(seq 1 100); do
    [ "$(lantern_red)" -gt 200 ] && level=1 && break
    sleep 0.1
done
[ -n "$level" ] || e2e_fail "the harbour did not show after the logo"
sleep 0.5
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "closing during the logo ended the game: $(cat "$E2E_DIR/game.err")"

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
