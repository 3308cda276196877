# Turns full screen on and off again in the sample game's options with real
# X input: the window must come back to its windowed size, wholly on the
# screen, showing the options as before; then a click on Back must land on
# Back and bring the main menu. The game must exit with 0 without reporting
# anything. The pictures are the sample options test's references.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

export E2E_REFS="$E2E_SRC/tests/e2e/reference/sample_options"
WINDOWED=1024x768
FULL="$E2E_FULL_SCREEN" # the X screen of e2e_own_display
SCREEN_W="${FULL%x*}"
SCREEN_H="${FULL#*x}"

start_game 1
wait_size "$WINDOWED"
wait_picture menu_en
click_at "${MENU_OPTIONS[@]}"
wait_picture options_default

toggle_until_size "$FULL"
toggle_until_size "$WINDOWED"
info="$(xwininfo -name "$E2E_TITLE")"
x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 1024)) -le "$SCREEN_W" ] && [ $((y + 768)) -le "$SCREEN_H" ] \
    || e2e_fail "the windowed game is not wholly on the screen: at $x,$y"
wait_picture options_default

# The pointer and the picture agree: Back is hit where it is drawn.
click_at "${OPTIONS_BACK[@]}"
wait_picture menu_en

e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-1.err")"
[ ! -s "$E2E_DIR/game-1.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-1.err")"
echo "full screen round trip: ok"
