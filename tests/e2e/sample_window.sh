# The sample game opens its 1024x768 window titled from config.xml, shows
# its logo (a request to close meanwhile is ignored), goes on to its menu
# after it, and closes cleanly when asked to.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
# A logo long enough to be seen and closed on under load.
LOGO_SECONDS=40
sed "s/logo_duration=\"[^\"]*\"/logo_duration=\"$LOGO_SECONDS\"/" "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"

start_game 1
started=$SECONDS

geometry="$(window_size)"
[ "$geometry" = "1024x768" ] || e2e_fail "window is $geometry, not 1024x768"

# The number of pixels of the window now that are not black. Nothing but
# the logo is drawn before it ends, apart from the game's mouse cursor of at
# most 32 x 32 pixels.
lit_pixels() {
    import -window "$(printf "0x%x" "$WINDOW")" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -colorspace gray -threshold 0 -format "%[fx:round(mean*w*h)]" info:
}
CURSOR_PIXELS=1024
seen=""
while [ $((SECONDS - started)) -lt $((LOGO_SECONDS - 10)) ]; do
    [ "$(lit_pixels)" -gt "$CURSOR_PIXELS" ] && seen=1 && break
    sleep 0.05
done
[ -n "$seen" ] || e2e_fail "the logo did not show within $((LOGO_SECONDS - 10)) s of the window"
/usr/bin/python3 "$E2E_SRC/tests/e2e/xclose.py" "$E2E_TITLE" || e2e_fail "could not ask the window to close"

# Past the logo the game still runs and shows its menu (the sample
# playthrough's picture of it, the pointer where that picture has it).
POINTER=(1000 750)
E2E_REFS="$E2E_SRC/tests/e2e/reference/sample_playthrough" E2E_STEP_SECONDS=$((LOGO_SECONDS + 180)) wait_picture menu
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "closing during the logo ended the game: $(cat "$E2E_DIR/game-1.err")"

# The personal folder named by config.xml exists under the user's data folder.
[ -d "$XDG_DATA_HOME/QuorvaneSample" ] || e2e_fail "no personal folder"

e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-1.err")"
echo "sample window: ok"
