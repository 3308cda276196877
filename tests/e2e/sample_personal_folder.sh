# The sample game's personal folder is named by config.xml alone: with
# another personal_folder_name there, and nothing else changed, "Continue as
# this player" finds the player's autosave and loads it, as it does with
# the sample's own name (the control run). Each run by real X input, from a
# first start of its own: the first start's player "Player" starts over,
# finds the boat (the autosave), goes to the main menu, starts a new game
# as "Player" again and continues as this player; the level shows the boat found. No box shows, standard
# error stays quiet, and the autosave lies in the configured folder.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game

EARLIER_REFS="$E2E_SRC/tests/e2e/reference/sample_earlier_saves"
SAVELOAD_REFS="$E2E_SRC/tests/e2e/reference/sample_saveload"
POINTER=("${PICTURE_POINTER[@]}")
unset ENGINE_MESSAGEBOX

# Plays the run $2 with the personal folder named $1 in config.xml.
continue_as_with_folder() {
    local name="$1" run="$2"
    echo "personal_folder_name $name"
    e2e_config_without_logos
    sed -i "s/personal_folder_name=\"[^\"]*\"/personal_folder_name=\"$name\"/" "$E2E_DIR/game/config.xml"
    grep -q "personal_folder_name=\"$name\"" "$E2E_DIR/game/config.xml" || e2e_fail "config.xml names no $name"
    rm -rf "${XDG_DATA_HOME:?}"/*
    local autosave="$XDG_DATA_HOME/$name/Profiles/prof_0/autosave.sav"

    start_game "$run"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    click_at "${MENU_NEW[@]}"
    wait_name_screen
    type_and_return "Player"
    E2E_REFS="$EARLIER_REFS" wait_picture name_taken
    click_at "${NAME_START_OVER[@]}"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
    # Starting over writes the autosave at once; the find writes it anew.
    local started=$SECONDS before
    until [ -f "$autosave" ]; do
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "starting over kept no autosave in $autosave"
        wait_frames 5
    done
    before="$(md5sum <"$autosave")"
    click_at "${BOAT[@]}"
    started=$SECONDS
    until [ "$(md5sum <"$autosave")" != "$before" ]; do
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "finding the boat kept no autosave in $autosave"
        wait_frames 5
    done
    E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"
    key Escape
    E2E_REFS="$SAVELOAD_REFS" wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
    click_at "${PAUSE_MAIN_MENU[@]}"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    click_at "${MENU_NEW[@]}"
    wait_name_screen
    type_and_return "Player"
    E2E_REFS="$EARLIER_REFS" wait_picture name_taken
    click_at "${NAME_CONTINUE_AS[@]}"
    # A new game in place of the autosave would show the boat unfound.
    E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"

    e2e_close_and_wait "$E2E_TITLE"
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
    [ ! -s "$E2E_DIR/game-$run.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$run.err")"
    [ -f "$autosave" ] || e2e_fail "no autosave in $autosave"
}

continue_as_with_folder QuorvaneSample 1
continue_as_with_folder AnotherGameFolder 2
echo "sample personal folder: ok"
