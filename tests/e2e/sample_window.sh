# The sample game opens its 1024x768 window titled from config.xml, shows
# its logo (a request to close meanwhile is ignored), goes on after it, and
# closes cleanly when asked to.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
# A logo long enough to be seen and closed on under load.
sed 's/logo_duration="[^"]*"/logo_duration="12"/' "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"

TITLE="Quorvane: The Lantern Keeper"
"$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
E2E_PID=$!
e2e_wait_window "$TITLE" 60 || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
started=$SECONDS

id="$(xwininfo -root -tree | grep "\"$TITLE\"" | head -n1 | awk '{print $1}')"
geometry="$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
[ "$geometry" = "1024x768" ] || e2e_fail "window is $geometry, not 1024x768"

# The number of pixels of the window now that are not black. Nothing but
# the logo is drawn before it ends, apart from the game's mouse cursor of at
# most 32 x 32 pixels.
lit_pixels() {
    import -window "$id" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -colorspace gray -threshold 0 -format "%[fx:round(mean*w*h)]" info:
}
CURSOR_PIXELS=1024
seen=""
for _ in $(seq 1 200); do
    [ "$(lit_pixels)" -gt "$CURSOR_PIXELS" ] && seen=1 && break
    [ $((SECONDS - started)) -lt 10 ] || break
    sleep 0.05
done
[ -n "$seen" ] || e2e_fail "the logo did not show within 10 s of the window"
seen_at=$SECONDS
/usr/bin/python3 "$E2E_SRC/tests/e2e/xclose.py" "$TITLE" || e2e_fail "could not ask the window to close"

# Past the logo's end the game still runs.
left=$((13 - (SECONDS - seen_at)))
[ "$left" -le 0 ] || sleep "$left"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "closing during the logo ended the game: $(cat "$E2E_DIR/game.err")"

# The personal folder named by config.xml exists under the user's data folder.
[ -d "$XDG_DATA_HOME/QuorvaneSample" ] || e2e_fail "no personal folder"

e2e_close_and_wait "$TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game.err")"
echo "sample window: ok"
