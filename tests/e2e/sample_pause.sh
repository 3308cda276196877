# The sample game's screens over the level, played by real X input. The
# quit question's "No" closes over the main menu's "Continue", which then
# shows its hover look under the pointer that stays where it was. In a new
# game two finds are made; the autosave is then put back to the first, so
# that a load would bring the second object back. In the in-game menu,
# options left with "Back" while the player's settings cannot be written
# (a folder stands where the new file is written first: the tests run as
# root, whom no file mode stops) are told by the menu itself, and the menu
# answers at once: "Main menu" under the still pointer and "Resume" under
# the pointer show their hover look, "Resume" closes the menu, Escape opens
# it again. Return in the in-game menu, in its options (where it is
# "Back") and in its list of saves leaves the level alone: the second find
# stays found. Return in the level loads the autosave, which "Game loaded"
# tells for a moment. Everything found, Return on "Well done" goes to the
# main menu, and Return on the quit question ends the game, quietly on
# standard error.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

PERSONAL="$XDG_DATA_HOME/QuorvaneSample"
# Where the pointer rests while a picture is compared (on the empty ground).
POINTER=("${PICTURE_POINTER[@]}")

# Points of the game's frame (window pixels at 1024x768). The quit
# question's "No" (window rows 397 to 448) lies over the main menu's
# "Continue" (rows 372 to 423): a point of both, in the middle of their
# overlap.
NO_OVER_CONTINUE=(612 410)
# The options' "Back" (window rows 552 to 596) lies over the in-game menu's
# "Main menu" (rows 562 to 614): a point of both, in the middle of their
# overlap, where the pointer that closed the options stays over "Main menu"
# (OPTIONS_BACK lies near the edge of that button).
BACK_OVER_MAIN_MENU=(512 580)
# Points of buttons away from their text and from the pointer over them:
# the main menu's "Continue", the in-game menu's "Resume" and "Main menu".
CONTINUE_FACE=(395 380)
RESUME_FACE=(400 290)
MAIN_MENU_FACE=(400 600)

# True when the window point shows a button's hover look: its blue is
# about 125 then, about 70 in its normal look (over the main menu as over
# the in-game menu's veil).
looks_hovered() {
    local blue
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/face.png"
    blue="$(convert "$E2E_DIR/face.png" -format "%[fx:int(255*p{$1,$2}.b)]" info:)"
    [ "$blue" -gt 100 ]
}

# Waits, the pointer left where it is, until the button at the window
# point shows its hover look.
wait_hovered() {
    local step="$1"
    shift
    if ! wait_until --step "$step" looks_hovered "$@"; then
        cp "$E2E_DIR/face.png" "$E2E_BUILD/$E2E_NAME-$step.png"
        e2e_fail "step $step: the button under the pointer never looked hovered (kept in $E2E_BUILD/$E2E_NAME-$step.png)"
    fi
    echo "step $step: ok"
}

start_game 1
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu

# --- The quit question closes under a still pointer.
key Escape
E2E_REFS="$CHOICES_REFS" wait_picture quit_question
click_at "${NO_OVER_CONTINUE[@]}"
wait_hovered continue_hovered "${CONTINUE_FACE[@]}"
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu

# --- A new game with two finds; the autosave goes back to the first.
click_at "${MENU_NEW[@]}"
wait_name_screen
type_and_return "Eve"
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
PROFILE="$PERSONAL/Profiles/prof_1"
AUTOSAVE="$PROFILE/autosave.sav"
click_at "${BOAT[@]}"
started=$SECONDS
until [ -s "$AUTOSAVE" ]; do
    [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "finding the boat kept no autosave"
    wait_frames 5
done
cp "$AUTOSAVE" "$E2E_DIR/autosave-boat.sav"
click_at "${CRATE[@]}"
started=$SECONDS
while cmp -s "$AUTOSAVE" "$E2E_DIR/autosave-boat.sav"; do
    [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "finding the crate kept no autosave"
    wait_frames 5
done
wait_picture two_found "${LEVEL_MASKS[@]}"
cp "$E2E_DIR/autosave-boat.sav" "$AUTOSAVE"

# --- Settings that cannot be written, left from the in-game menu's options.
mkdir "$PROFILE/settings.xml.tmp~"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_OPTIONS[@]}"
for _ in 1 2 3 4; do click_at "${OPTIONS_SOUND_LOWER[@]}"; done
click_at "${BACK_OVER_MAIN_MENU[@]}"
wait_hovered main_menu_hovered "${MAIN_MENU_FACE[@]}"
# The menu shows the notice itself, for as long as it stands paused.
wait_picture paused_settings_failed "${LEVEL_MASKS[@]}"
point_at "${PAUSE_RESUME[@]}"
wait_hovered resume_hovered "${RESUME_FACE[@]}"
click_at "${PAUSE_RESUME[@]}"
wait_picture two_found "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
rmdir "$PROFILE/settings.xml.tmp~"

# --- Return over the level: the in-game menu, its options and its list of
# saves keep it from the level, which would load the autosave.
key Return
wait_frames 10
wait_picture paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_OPTIONS[@]}"
wait_picture options_paused "${LEVEL_MASKS[@]}"
key Return
wait_picture paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_LOAD[@]}"
wait_picture load_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
key Return
wait_frames 10
wait_picture load_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
key Escape
wait_picture two_found "${LEVEL_MASKS[@]}"

# --- Return in the level loads the autosave: the crate is back, and "Game
# loaded" shows a moment. The game is held on each frame from the key on,
# until the test has seen the notice.
hold_frames
key Return
if [ -f "$E2E_REFS/game_loaded.png" ] || [ "${E2E_UPDATE_REFERENCES:-}" != 1 ]; then
    wait_picture_held game_loaded "${LEVEL_MASKS[@]}"
else
    # (The load draws its loader screen's frames first.)
    step_frames 15
    mkdir -p "$E2E_REFS"
    e2e_capture_client "$E2E_TITLE" "$E2E_REFS/game_loaded.png"
    echo "wrote reference $E2E_REFS/game_loaded.png"
fi
release_frames
wait_picture one_found "${LEVEL_MASKS[@]}"

# --- Everything found: Return on "Well done" goes to the main menu, and
# Return on the quit question ends the game.
click_objects LANTERN ANCHOR CRATE BELL
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture well_done "$MASK_BELL_SPARKLE"
key Return
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
key Escape
E2E_REFS="$CHOICES_REFS" wait_picture quit_question
key Return
wait_exit
echo "sample pause: ok"
