# A game update that renames the players' data folder, played by real X
# input. The player "Sam" starts a game with the shipped config.xml and
# finds the boat (the autosave). Before the next start the player copies
# the folder QuorvaneSample to QuorvaneHarbour, the name the update's
# config.xml gives; the update keeps its old CONFIG line in a comment
# above the new one, so that the old folder's name comes first in the
# file; and the old folder cannot be written (as one owned by another user
# after a start with sudo, or on a read-only disk). The folder the scripts
# read the saves from must be the engine's own, the copy, though the copy
# holds everything the old folder held:
# continuing as Sam, a save to slot 1 from the in-game menu says "Game
# saved"; finding the crate writes the autosave in the copy, and no frame
# from the click on shows "Could not save"; the in-game menu's list of
# saves shows slot 1 with the date it was made (the autosave's date, both
# made in this run), not "not readable", and picking it loads it ("Game
# loaded", the crate back). No box shows, standard error stays quiet, and
# the old folder is left as it was.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos
unset ENGINE_MESSAGEBOX

EARLIER_REFS="$E2E_SRC/tests/e2e/reference/sample_earlier_saves"
SAVELOAD_REFS="$E2E_SRC/tests/e2e/reference/sample_saveload"
PAUSE_REFS="$E2E_SRC/tests/e2e/reference/sample_pause"
# Where the pointer rests while a picture is compared (on the empty ground).
POINTER=("${PICTURE_POINTER[@]}")

OLD="$XDG_DATA_HOME/QuorvaneSample"
NEW="$XDG_DATA_HOME/QuorvaneHarbour"
# The second player: the first start made "Player" (prof_0).
PLAYER="Profiles/prof_1"

# Where the notice shows (a crop of the window: WxH+X+Y).
NOTICE_AREA="360x44+332+96"
# The second row of the list of saves (its name and its time), which the
# list of one save shows empty.
MASK_SECOND_ROW="288,308 714,340"
# The date of the time beside the first and the second row of the list of
# saves (the time is set flush right; the date is its first ten digits).
FIRST_DATE="96x22+552+282"
SECOND_DATE="96x22+552+312"

# The number of pixels in which two pictures differ.
pixels_differ() {
    local diff
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$1" "$2" null: 2>&1 || true)"
    echo "${diff%% *}"
}
# Whether two pictures of a small area are the same but for a few pixels.
same_area() {
    local diff
    diff="$(pixels_differ "$1" "$2")"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 20 ]
}

# The files and folders in the old folder, each file with its checksum.
old_listing() {
    (cd "$OLD" && find . -type d -printf 'folder %p\n' && find . -type f -exec md5sum {} +) | LC_ALL=C sort
}

# Fails unless run $1 ended with 0, no box left and nothing on standard
# error.
check_run() {
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "run $1 exited with $E2E_EXIT"
    [ ! -s "$E2E_DIR/game-$1.err" ] || e2e_fail "run $1 reported: $(cat "$E2E_DIR/game-$1.err")"
    box_gone || e2e_fail "run $1 left a box"
}

# --- Run 1, the shipped config.xml: Sam's game, the boat found.
start_game 1
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
E2E_REFS="$PLAYTHROUGH_REFS" new_game Sam
click_at "${BOAT[@]}"
AUTOSAVE="$OLD/$PLAYER/autosave.sav"
wait_until --step boat_autosave test -s "$AUTOSAVE" || e2e_fail "finding the boat kept no autosave in $AUTOSAVE"
E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"
e2e_close_and_wait "$E2E_TITLE"
check_run 1

# --- The player copies the folder; the update names the copy.
cp -a "$OLD" "$NEW"
cat >"$E2E_DIR/game/config.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<QUORVANE>
    <!-- The folder the game used before:
    <CONFIG title="$E2E_TITLE" personal_folder_name="QuorvaneSample"
            logo_duration="0" logo_fade_duration="0.5" language="en"
            start_GUI="menu"/> -->
    <CONFIG title="$E2E_TITLE" personal_folder_name="QuorvaneHarbour"
            logo_duration="0" logo_fade_duration="0.5" language="en"
            start_GUI="menu"/>
    <SETTINGS fullscreen="0" xres="1024" yres="768" sound_volume="1.0" music_volume="0.5"/>
</QUORVANE>
XML
OLD_BEFORE="$(old_listing)"
AUTOSAVE="$NEW/$PLAYER/autosave.sav"
# Sam's folder in the old one cannot be written: no file can be made or
# taken away there.
e2e_unwritable_folder "$OLD/$PLAYER"

# --- Run 2: continuing as Sam finds the boat found.
start_game 2
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_and_return "Sam"
E2E_REFS="$SAVELOAD_REFS" wait_picture name_taken
click_at "${NAME_CONTINUE_AS[@]}"
E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"

# A save to slot 1 from the in-game menu: "Game saved". The game is held
# on each frame from the click on, until the test has seen the notice.
key Escape
E2E_REFS="$SAVELOAD_REFS" wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
click_at "${PAUSE_SAVE[@]}"
E2E_REFS="$SAVELOAD_REFS" wait_picture save_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
wait_click_taken
hold_frames
click_at "${SAVES_FIRST[@]}" # slot 1
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
wait_notice_held game_saved 10 "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
[ -s "$NEW/$PLAYER/slot1.sav" ] || e2e_fail "saving to slot 1 wrote no save in $NEW/$PLAYER"
E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"

# Finding the crate writes the autosave in the copy. The game is held and
# stepped a frame at a time from the click on, and each frame's notice
# area is looked at, up to three frames after the autosave changed:
# nothing shows there, least of all "Could not save".
convert "$EARLIER_REFS/boat_found.png" -crop "$NOTICE_AREA" +repage "$E2E_DIR/notice-none.png"
convert "$SAVELOAD_REFS/save_failed.png" -crop "$NOTICE_AREA" +repage "$E2E_DIR/notice-failed.png"
before="$(md5sum <"$AUTOSAVE")"
wait_click_taken
hold_frames
click_at "${CRATE[@]}"
stepped=0
stored_at=""
while [ -z "$stored_at" ] || [ "$stepped" -lt $((stored_at + 3)) ]; do
    [ "$stepped" -lt "$E2E_HELD_FRAMES" ] || e2e_fail "finding the crate kept no autosave in $AUTOSAVE within $stepped frames"
    step_frames 1
    stepped=$((stepped + 1))
    [ -n "$stored_at" ] || [ "$(md5sum <"$AUTOSAVE")" = "$before" ] || stored_at=$stepped
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
    convert "$E2E_DIR/whole.png" -crop "$NOTICE_AREA" +repage "$E2E_DIR/notice.png"
    if ! same_area "$E2E_DIR/notice.png" "$E2E_DIR/notice-none.png"; then
        cp "$E2E_DIR/whole.png" "$E2E_BUILD/$E2E_NAME-crate_found.png"
        when="before the autosave was stored"
        [ -z "$stored_at" ] || when="$((stepped - stored_at)) frames after the frame that stored the autosave"
        [ "$stepped" != "$stored_at" ] || when="in the frame that stored the autosave"
        same_area "$E2E_DIR/notice.png" "$E2E_DIR/notice-failed.png" \
            && e2e_fail "\"Could not save\" shows $when (kept in $E2E_BUILD/$E2E_NAME-crate_found.png)"
        e2e_fail "a notice shows $when (kept in $E2E_BUILD/$E2E_NAME-crate_found.png)"
    fi
done
echo "step crate_autosave (held frame $(game_frames)): ok"
release_frames
E2E_REFS="$PAUSE_REFS" wait_picture two_found "${LEVEL_MASKS[@]}"

# The list of saves: slot 1 shows the date it was made, as the autosave
# does, both saved in this run.
key Escape
E2E_REFS="$PAUSE_REFS" wait_picture paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_LOAD[@]}"
E2E_REFS="$PAUSE_REFS" wait_picture load_list "$MASK_SAVE_TIMES" "$MASK_SECOND_ROW" "${LEVEL_MASKS[@]}"
e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
convert "$E2E_DIR/whole.png" -crop "$FIRST_DATE" +repage "$E2E_DIR/first-date.png"
convert "$E2E_DIR/whole.png" -crop "$SECOND_DATE" +repage "$E2E_DIR/second-date.png"
if ! same_area "$E2E_DIR/first-date.png" "$E2E_DIR/second-date.png"; then
    cp "$E2E_DIR/whole.png" "$E2E_BUILD/$E2E_NAME-load_list.png"
    e2e_fail "step load_list: slot 1 does not show the date of this run beside it (kept in $E2E_BUILD/$E2E_NAME-load_list.png)"
fi
echo "step slot_date: ok"

# Picking slot 1 loads it: "Game loaded", and the crate is back.
wait_click_taken
hold_frames
click_at "${SAVES_SECOND[@]}" # slot 1, after the autosave
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
E2E_REFS="$PAUSE_REFS" wait_notice_held game_loaded 15 "${LEVEL_MASKS[@]}"
E2E_REFS="$PAUSE_REFS" wait_picture one_found "${LEVEL_MASKS[@]}"

e2e_close_and_wait "$E2E_TITLE"
check_run 2
e2e_writable_again

# The old folder is as the player left it: nothing in it is new, changed
# or gone.
OLD_AFTER="$(old_listing)"
written="$(LC_ALL=C comm -13 <(echo "$OLD_BEFORE") <(echo "$OLD_AFTER"))"
[ -z "$written" ] || e2e_fail "run 2 wrote into the old folder: $written"
removed="$(LC_ALL=C comm -23 <(echo "$OLD_BEFORE") <(echo "$OLD_AFTER"))"
[ -z "$removed" ] || e2e_fail "run 2 took from the old folder: $removed"
echo "sample copied folder: ok"
