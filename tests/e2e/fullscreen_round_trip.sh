# Turns full screen on and off again in the sample game's options with real
# X input: the window must come back to its windowed size, wholly on the
# screen, showing the options as before; then a click on Back must land on
# Back and bring the main menu. The game must exit with 0 without reporting
# anything. The pictures are the sample options test's references.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

TITLE="Quorvane: The Lantern Keeper"
REFS="$E2E_SRC/tests/e2e/reference/sample_options"
SCREEN_W=1280
SCREEN_H=1024 # the X screen of e2e_own_display
WINDOWED=1024x768
FULL=${SCREEN_W}x${SCREEN_H}
FUZZ="2%"
STRAY_PIXELS=300
STEP_SECONDS=90

# Points of the game's frame (window pixels at 1024x768).
MENU_OPTIONS=(512 468)
OPTIONS_FULLSCREEN=(508 298)
OPTIONS_BACK=(512 568)

window_info() {
    xwininfo -name "$TITLE"
}

window_size() {
    window_info | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Waits until the window has the given size.
wait_size() {
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt "$STEP_SECONDS" ]; do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    e2e_fail "the window is $(window_size), not $1"
}

# Clicks a point of the game's 1024x768 frame, which full screen stretches
# over the whole screen.
click_at() {
    local x="$1" y="$2"
    if [ "$(window_size)" = "$FULL" ]; then
        x=$((x * SCREEN_W / 1024))
        y=$((y * SCREEN_H / 768))
    fi
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    sleep 0.6
    xdotool click 1
}

# Waits until the window shows the named reference picture.
wait_picture() {
    local name="$1" ref="$REFS/$1.png" shot="$E2E_DIR/shot.png" diff="" started=$SECONDS
    [ -f "$ref" ] || e2e_fail "no reference picture $ref"
    xdotool mousemove --window "$WINDOW" 1 1
    while [ $((SECONDS - started)) -lt "$STEP_SECONDS" ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended at step $name: $(cat "$E2E_DIR/game.err")"
        e2e_capture_client "$TITLE" "$shot" "$WINDOWED"
        diff="$(compare -metric AE -fuzz "$FUZZ" "$shot" "$ref" null: 2>&1 || true)"
        diff="${diff%% *}"
        if [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le "$STRAY_PIXELS" ]; then
            echo "step $name: ok"
            return 0
        fi
        sleep 0.2
    done
    cp "$shot" "$E2E_BUILD/fullscreen_round_trip-$name.png"
    e2e_fail "step $name: the window differs from $ref in $diff pixels (kept in $E2E_BUILD/fullscreen_round_trip-$name.png)"
}

"$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game.err" &
E2E_PID=$!
e2e_wait_window "$TITLE" 60 || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
WINDOW="$(xdotool search --name "^$TITLE\$" | head -n1)"
wait_size "$WINDOWED"
wait_picture menu_en
click_at "${MENU_OPTIONS[@]}"
wait_picture options_default

# Clicks the full-screen box until the window has the given size. A click
# that arrives while the game is still busy with the last switch can be
# lost; a lost click changes nothing, so it is given again after a while.
toggle_until_size() {
    local attempt started
    for attempt in 1 2 3; do
        click_at "${OPTIONS_FULLSCREEN[@]}"
        started=$SECONDS
        while [ $((SECONDS - started)) -lt 20 ]; do
            [ "$(window_size)" = "$1" ] && return 0
            sleep 0.1
        done
    done
    e2e_fail "after the full-screen box was clicked the window is $(window_size), not $1"
}

toggle_until_size "$FULL"
toggle_until_size "$WINDOWED"
info="$(window_info)"
x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 1024)) -le "$SCREEN_W" ] && [ $((y + 768)) -le "$SCREEN_H" ] \
    || e2e_fail "the windowed game is not wholly on the screen: at $x,$y"
wait_picture options_default

# The pointer and the picture agree: Back is hit where it is drawn.
click_at "${OPTIONS_BACK[@]}"
wait_picture menu_en

e2e_close_and_wait "$TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game.err")"
echo "full screen round trip: ok"
