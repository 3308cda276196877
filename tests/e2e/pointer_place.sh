# The drawn pointer is where the mouse is when the game's window changes
# under a mouse that stands still, by real X input in the sample game:
# - a box closed by a click on its OK (real boxes): the main menu that
#   follows a script that fails at start, and the level after a save that
#   fails, draw the pointer where the click left the mouse, before the mouse
#   moves again;
# - full screen turned off in the options: the windowed game draws the
#   pointer where the mouse now is in its window, not where it was in the
#   full-screen picture.
# What the game draws around the mouse is compared with what it draws there
# once the mouse has moved away and back.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

WINDOWED=1024x768
FULL="$E2E_FULL_SCREEN"
REGION=48 # the square compared, its top-left corner 8 pixels up and left of the mouse

# The mouse's place in the game's window, as "x y".
mouse_in_window() {
    local info wx wy mx my
    info="$(xwininfo -name "$E2E_TITLE")"
    wx="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
    wy="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
    eval "$(xdotool getmouselocation --shell)"
    mx="$X"
    my="$Y"
    echo "$((mx - wx)) $((my - wy))"
}

# Cuts the square around the window point x y out of a screenshot.
cut_region() {
    local shot="$1" x="$2" y="$3" out="$4"
    convert "$shot" -crop "${REGION}x${REGION}+$((x - 8))+$((y - 8))" +repage "$out"
}

# Differing pixels of two pictures of the same size.
pixels_apart() {
    local diff
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$1" "$2" null: 2>&1 || true)"
    echo "${diff%% *}"
}

# Waits until the window shows the reference picture $3 but for the square
# around the window point x y (where the pointer may be drawn) and the
# rectangles given after the picture (the reference's own pointer, what
# moves by itself), without moving the mouse; the game has then presented
# further frames.
wait_picture_still() {
    local x="$1" y="$2" ref="$3" expected="$E2E_DIR/expected.png" size diff=""
    shift 3
    local masks=("$((x - 8)),$((y - 8)) $((x + REGION)),$((y + REGION))" "$@")
    size="$(window_size)"
    cp "$ref" "$expected"
    mask_image "$expected" "${masks[@]}"
    if ! wait_until --step "$(basename "$ref" .png)" window_shows "$expected" "$size" "${masks[@]}"; then
        cp "$E2E_DIR/shot.png" "$E2E_BUILD/$E2E_NAME-$E2E_RUN.png"
        e2e_fail "the window does not show $(basename "$ref") (a pointer drawn away from the mouse counts): $diff pixels differ (kept in $E2E_BUILD/$E2E_NAME-$E2E_RUN.png)"
    fi
    wait_frames 5
}

# Waits for a box titled Panic, clicks its OK with the mouse and waits until
# it is gone; sets px and py to the mouse's place in the game's window,
# which must be over the window.
click_ok_of_box() {
    wait_box
    click_box_ok
    wait_box_closed "a click on OK"
    read -r px py <<<"$(mouse_in_window)"
    [ "$px" -ge 8 ] && [ "$py" -ge 8 ] && [ $((px + REGION)) -le 1024 ] && [ $((py + REGION)) -le 768 ] \
        || e2e_fail "the box's OK is not over the game's window: $px,$py"
}

# The pointer the game draws while the mouse stands still at the window
# point x y is the one it draws there after the mouse moved away and back,
# and something is drawn there that is not drawn with the mouse away.
check_pointer_at() {
    local x="$1" y="$2" what="$3" size apart
    size="$(window_size)"
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/still.png" "$size"
    xdotool mousemove --window "$WINDOW" 1 1
    wait_frames 3
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/away.png" "$size"
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    wait_frames 3
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/moved.png" "$size"
    cut_region "$E2E_DIR/still.png" "$x" "$y" "$E2E_DIR/still-region.png"
    cut_region "$E2E_DIR/away.png" "$x" "$y" "$E2E_DIR/away-region.png"
    cut_region "$E2E_DIR/moved.png" "$x" "$y" "$E2E_DIR/moved-region.png"
    apart="$(pixels_apart "$E2E_DIR/moved-region.png" "$E2E_DIR/away-region.png")"
    [ "$apart" -gt 20 ] || e2e_fail "$what: no pointer is drawn at $x,$y even after the mouse moved ($apart pixels)"
    apart="$(pixels_apart "$E2E_DIR/still-region.png" "$E2E_DIR/moved-region.png")"
    if [ "$apart" -gt 5 ]; then
        cp "$E2E_DIR/still.png" "$E2E_BUILD/$E2E_NAME-$E2E_RUN.png"
        e2e_fail "$what: the pointer is not drawn at the mouse's place $x,$y ($apart pixels differ; kept in $E2E_BUILD/$E2E_NAME-$E2E_RUN.png)"
    fi
    echo "$what: the pointer is drawn at $x,$y: ok"
}

# A box at start, closed by a click on its OK; the mouse stays there.
unset ENGINE_MESSAGEBOX
e2e_failing_application
start_game box
click_ok_of_box
wait_picture_still "$px" "$py" "$E2E_SRC/tests/e2e/reference/sample_options/menu_en.png" "0,0 48,48"
check_pointer_at "$px" "$py" "a box at the main menu"

# In the level: a save that fails says so in a box (folders stand where the
# save files go).
export E2E_REFS="$E2E_SRC/tests/e2e/reference/message_box_input"
POINTER=("${PICTURE_POINTER[@]}")
MASK_POINTER="992,742 1023,767"
new_game "Sam"
PROFILE="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_1"
[ -d "$PROFILE" ] || e2e_fail "no profile folder $PROFILE"
rm -f "$PROFILE/slot2.sav"
mkdir "$PROFILE/slot2.sav"
key Escape
wait_picture save_paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_SAVE[@]}"
wait_picture save_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
click_at "${SAVES_SECOND[@]}" # slot 2
click_ok_of_box
wait_picture_still "$px" "$py" "$E2E_REFS/after_box.png" "$MASK_POINTER" "${LEVEL_MASKS[@]}"
check_pointer_at "$px" "$py" "a box in the level"
e2e_close_and_wait "$E2E_TITLE"

# Full screen on and off again, with no player yet; the mouse stays where
# it clicked.
export XDG_DATA_HOME="$E2E_DIR/data-full"
mkdir -p "$XDG_DATA_HOME"
export ENGINE_MESSAGEBOX=stderr
rm -r "$E2E_DIR/game/Assets"
ln -s "$E2E_SRC/samples/Assets" "$E2E_DIR/game/Assets"
export E2E_REFS="$E2E_SRC/tests/e2e/reference/sample_options"
unset POINTER
start_game full
wait_picture menu_en
click_at "${MENU_OPTIONS[@]}"
wait_picture options_default

toggle_until_size "$FULL"
toggle_until_size "$WINDOWED"
read -r px py <<<"$(mouse_in_window)"
[ "$px" -ge 8 ] && [ "$py" -ge 8 ] && [ $((px + REGION)) -le 1024 ] && [ $((py + REGION)) -le 768 ] \
    || e2e_fail "the mouse is not over the windowed game: $px,$py"
wait_picture_still "$px" "$py" "$E2E_REFS/options_default.png"
check_pointer_at "$px" "$py" "after full screen"
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-full.err")"
echo "pointer place: ok"
