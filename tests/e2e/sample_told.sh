# What the sample game tells the player, played by real X input. Options
# left with "Back" while the player's settings cannot be written (a folder
# stands where the new file is written first: the tests run as root, whom
# no file mode stops) say so at the top of the screen, and the settings
# file kept before stays whole; quitting stays quiet on standard error.
# "Start" without a name asks for one, and the question goes as soon as
# the player types. A player that cannot be made (a file stands where the
# new player's folder would go; the game's own box about it is read and
# closed) is told below the field, which keeps the keys with its caret
# blinking. In a new game the idle hint shows, a find hides it, and left
# alone once more the player gets it again.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

PERSONAL="$XDG_DATA_HOME/QuorvaneSample"
POINTER=("${PICTURE_POINTER[@]}")

# The name field, and its caret's place after the name "Eve".
NAME_FIELD="400x44+312+286"
# The idle hint's band (a crop of the window: WxH+X+Y).
HINT_AREA="724x50+150+690"

# True when the crop of the window matches the same crop of a reference
# picture (a few stray pixels aside).
crop_shows() {
    local area="$1" ref="$2" diff
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
    convert "$E2E_DIR/whole.png" -crop "$area" +repage "$E2E_DIR/crop.png"
    convert "$ref" -crop "$area" +repage "$E2E_DIR/crop-ref.png"
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$E2E_DIR/crop.png" "$E2E_DIR/crop-ref.png" null: 2>&1 || true)"
    diff="${diff%% *}"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 20 ]
}

# Waits, without moving the pointer (that would be input, and the idle
# time would start again), until the crop shows as in the reference.
wait_crop() {
    local step="$1" area="$2" ref="$3"
    if ! wait_until --step "$step" crop_shows "$area" "$ref"; then
        cp "$E2E_DIR/whole.png" "$E2E_BUILD/$E2E_NAME-$step.png"
        e2e_fail "step $step: not shown within $E2E_STEP_SECONDS s (kept in $E2E_BUILD/$E2E_NAME-$step.png)"
    fi
    echo "step $step: ok"
}

# Fails unless the name field changes by itself while nothing else happens:
# its caret blinks (shows and goes).
expect_caret_blinks() {
    local first="$E2E_DIR/field-first.png" shot="$E2E_DIR/field.png" diff started=$SECONDS
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
    convert "$E2E_DIR/whole.png" -crop "$NAME_FIELD" +repage "$first"
    while :; do
        wait_frames 2
        e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
        convert "$E2E_DIR/whole.png" -crop "$NAME_FIELD" +repage "$shot"
        diff="$(compare -metric AE "$shot" "$first" null: 2>&1 || true)"
        [ "${diff%% *}" != 0 ] && break
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "no caret blinks in the name field"
    done
    echo "step caret: ok"
}

# --- Settings that cannot be written. (The game's boxes are real ones in
# this run.)
unset ENGINE_MESSAGEBOX
start_game 1
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
PROFILE="$PERSONAL/Profiles/prof_0"
[ -s "$PROFILE/settings.xml" ] || e2e_fail "the first player has no settings.xml"
cp "$PROFILE/settings.xml" "$E2E_DIR/settings-kept.xml"
mkdir "$PROFILE/settings.xml.tmp~"
click_at "${MENU_OPTIONS[@]}"
for _ in 1 2 3 4; do click_at "${OPTIONS_SOUND_LOWER[@]}"; done
# The notice lasts a few seconds: the game is held on each frame from the
# click on "Back", until the test has seen it.
wait_click_taken
hold_frames
click_at "${OPTIONS_BACK[@]}"
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
if [ -f "$E2E_REFS/settings_failed.png" ] || [ "${E2E_UPDATE_REFERENCES:-}" != 1 ]; then
    wait_picture_held settings_failed
else
    step_frames 10
    mkdir -p "$E2E_REFS"
    e2e_capture_client "$E2E_TITLE" "$E2E_REFS/settings_failed.png"
    echo "wrote reference $E2E_REFS/settings_failed.png"
fi
release_frames
cmp -s "$PROFILE/settings.xml" "$E2E_DIR/settings-kept.xml" \
    || e2e_fail "the settings file kept before changed: $(cat "$PROFILE/settings.xml")"
# The notice goes after its time; then the menu takes clicks again.
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu

# --- The name screen.
click_at "${MENU_NEW[@]}"
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture name
click_at "${NAME_START[@]}"
E2E_REFS="$CHOICES_REFS" wait_picture name_empty
type_text "Eve"
wait_picture name_typed
# A player that cannot be made: the game's own box says why, and once it
# is closed the screen says that the player was not made.
touch "$PERSONAL/Profiles/prof_1"
key Return
wait_box
click_box_ok
wait_box_closed "a click on OK"
wait_picture name_not_made
expect_caret_blinks
# The field takes the keys: a letter typed, and the message goes. The
# name is erased and typed again in one connection, so the letters come
# after the last BackSpace.
key BackSpace BackSpace BackSpace type --delay 60 --args 1 "Eve"
wait_picture name_typed
rm "$PERSONAL/Profiles/prof_1"
key Escape
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
rmdir "$PROFILE/settings.xml.tmp~"
click_at "${MENU_QUIT[@]}"
e2e_wait_end
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
# The box's text is on standard error too, and nothing more.
grep -qx "Panic: Error creating profile directory" "$E2E_DIR/game-1.err" \
    || e2e_fail "the folder that could not be made was not reported: $(cat "$E2E_DIR/game-1.err")"
if grep -vx "Panic: Error creating profile directory" "$E2E_DIR/game-1.err"; then
    e2e_fail "the game reported more than the folder"
fi
export ENGINE_MESSAGEBOX=stderr

# --- The idle hint after a find.
start_game 2
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_and_return "Ida"
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
# The pointer rests on the empty ground; the hint shows once the player
# has been idle for a while, and points at the boat, the first object the
# panel lists; after the boat is found, at the crate.
wait_crop hint "$HINT_AREA" "$E2E_SRC/tests/e2e/reference/sample_told/idle_hint_boat.png"
click_at "${BOAT[@]}"
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
wait_crop hint_gone "$HINT_AREA" "$PLAYTHROUGH_REFS/level.png"
wait_crop hint_again "$HINT_AREA" "$PLAYTHROUGH_REFS/idle_hint.png"
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
[ ! -s "$E2E_DIR/game-2.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-2.err")"
echo "sample told: ok"
