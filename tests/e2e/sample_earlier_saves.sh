# Saves made by earlier versions of the sample game, each an autosave and
# a save to slot 1 made by playing it: before its saves held a version
# number (tests/data/saves/earlier_version), by the last release, whose
# saves say version 2 (tests/data/saves/last_release), and by versions 3
# to 6 (tests/data/saves/version_3 to version_6). Each set is met by
# real X input in this version, from a first start of its own. A save holds the code of its version, which this version's
# handlers cannot run with: each list shows such a save as one of another
# version, and picking it says that it cannot be continued, before
# anything of the running game changes. The main menu's "Continue" and the
# name screen's "Continue as this player" stay on their screens; in the
# level, Return (the autosave) tells it in a notice and the in-game menu's
# "Load" in its title, and the game plays on: a find is kept in this
# version's autosave, which Return then loads ("Game loaded"), and the
# in-game menu's "Main menu" and then "New game" open their screens. No box
# shows, standard error stays quiet, and the earlier saves are kept as
# they were.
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

# A save of this version of the game holds its number.
holds_this_version() {
    grep -aq "Quorvane sample save version 7;" "$1"
}

unset ENGINE_MESSAGEBOX
# Plays the saves of the folder $1 (under tests/data/saves) as run $2.
play_earlier_saves() {
    local FIXTURES="$E2E_SRC/tests/data/saves/$1" RUN="$2" save
    echo "saves of $1"
    rm -rf "$PERSONAL"
    start_game "$RUN"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    # The first start made the player "Player"; its saves are the earlier
    # version's.
    PLAYER="$PERSONAL/Profiles/prof_0"
    cp "$FIXTURES"/*.sav "$PLAYER/"

    # --- The main menu's "Continue".
    click_at "${MENU_CONTINUE[@]}"
    wait_picture menu_list
    click_at "${SAVES_FIRST[@]}"
    wait_picture menu_list_picked
    key Escape
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu

    # --- "Continue as this player".
    click_at "${MENU_NEW[@]}"
    wait_name_screen
    type_and_return "Player"
    wait_picture name_taken
    click_at "${NAME_CONTINUE_AS[@]}"
    wait_picture name_cannot_continue

    # --- Another player, whose autosave is then the earlier version's too.
    click_at "${NAME_OTHER[@]}"
    wait_name_screen
    type_and_return "Ida"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
    IDA="$PERSONAL/Profiles/prof_1"
    cp "$FIXTURES/autosave.sav" "$IDA/autosave.sav"
    hold_frames
    key Return
    wait_notice_held level_cannot_continue 10 "${LEVEL_MASKS[@]}"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
    key Escape
    wait_picture paused "${LEVEL_MASKS[@]}"
    click_at "${PAUSE_LOAD[@]}"
    wait_picture paused_list "${LEVEL_MASKS[@]}"
    click_at "${SAVES_FIRST[@]}"
    wait_picture paused_list_picked "${LEVEL_MASKS[@]}"
    key Escape
    wait_picture paused "${LEVEL_MASKS[@]}"
    key Escape
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"

    # --- The game plays on: the find goes into this version's autosave, which
    # loads.
    click_at "${BOAT[@]}"
    started=$SECONDS
    until holds_this_version "$IDA/autosave.sav"; do
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "finding the boat kept no autosave"
        wait_frames 5
    done
    wait_picture boat_found "${LEVEL_MASKS[@]}"
    hold_frames
    key Return
    # (The load draws its loader screen's frames first.)
    wait_notice_held boat_loaded 15 "${LEVEL_MASKS[@]}"
    wait_picture boat_found "${LEVEL_MASKS[@]}"

    # --- The in-game menu's "Main menu", then "New game".
    key Escape
    E2E_REFS="$E2E_SRC/tests/e2e/reference/sample_saveload" \
        wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
    click_at "${PAUSE_MAIN_MENU[@]}"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    click_at "${MENU_NEW[@]}"
    wait_name_screen

    e2e_close_and_wait "$E2E_TITLE"
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
    [ ! -s "$E2E_DIR/game-$RUN.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$RUN.err")"
    for save in "$FIXTURES"/*.sav; do
        cmp -s "$save" "$PLAYER/$(basename "$save")" || e2e_fail "the earlier save $(basename "$save") changed"
    done
}

play_earlier_saves earlier_version 1
play_earlier_saves last_release 2
play_earlier_saves version_3 3
play_earlier_saves version_4 4
play_earlier_saves version_5 5
play_earlier_saves version_6 6
echo "sample earlier saves: ok"
