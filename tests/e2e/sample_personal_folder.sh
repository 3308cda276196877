# The sample game finds the players' saves in the personal folder the
# engine uses, for each form of config.xml in the table below: "Continue
# as this player" finds the player's autosave and loads it, as it does with
# the sample's own name (the control run). Each run by real X input: the
# first start's player "Player" starts over, finds the boat (the autosave),
# goes to the main menu, starts a new game as "Player" again and continues
# as this player; the level shows the boat found, where a new game in place
# of the autosave would show it unfound. A form marked "played" starts over
# the data the run before it left (the player's game made under the
# shipped name) and only continues, with its autosave unchanged. No box
# shows, standard error stays quiet, and the autosave lies in the engine's
# folder. The forms include what an author writes: a DOCTYPE, a character
# reference, a tab in the name.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game

EARLIER_REFS="$E2E_SRC/tests/e2e/reference/sample_earlier_saves"
SAVELOAD_REFS="$E2E_SRC/tests/e2e/reference/sample_saveload"
POINTER=("${PICTURE_POINTER[@]}")
unset ENGINE_MESSAGEBOX

# Writes config.xml with the given title and personal_folder_name (as
# written in the file) and what stands before the root element (a
# DOCTYPE); the rest is the sample's, its logos taking no time.
write_config() {
    cat >"$E2E_DIR/game/config.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>$3
<QUORVANE>
    <!-- <CONFIG personal_folder_name="CommentedOut"/> -->
    <CONFIG title="$1" personal_folder_name="$2"
            logo_duration="0" logo_fade_duration="0.5" language="en"
            start_GUI="menu"/>
    <SETTINGS fullscreen="0" xres="1024" yres="768" sound_volume="1.0" music_volume="0.5"/>
</QUORVANE>
XML
}

# Plays the run $5 with the title $1, personal_folder_name $2 (as
# written) and the prolog $6 in config.xml, whose saves the engine keeps
# in the folder $3; $4 is "fresh" (no data before) or "played".
continue_as_with_folder() {
    local title="$1" written="$2" folder="$3" data="$4" run="$5" prolog="$6"
    echo "title $title, personal_folder_name $written${prolog:+, $prolog}"
    write_config "$title" "$written" "$prolog"
    E2E_TITLE="$title"
    local autosave="$XDG_DATA_HOME/$folder/Profiles/prof_0/autosave.sav" started before
    if [ "$data" = fresh ]; then
        rm -rf "${XDG_DATA_HOME:?}"/*
    else
        [ -f "$autosave" ] || e2e_fail "no autosave before the run in $autosave"
        before="$(md5sum <"$autosave")"
    fi

    start_game "$run"
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    if [ "$data" = fresh ]; then
        click_at "${MENU_NEW[@]}"
        wait_name_screen
        type_and_return "Player"
        E2E_REFS="$EARLIER_REFS" wait_picture name_taken
        click_at "${NAME_START_OVER[@]}"
        E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
        # Starting over writes the autosave at once; the find writes it anew.
        started=$SECONDS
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
        before="$(md5sum <"$autosave")"
        E2E_REFS="$EARLIER_REFS" wait_picture boat_found "${LEVEL_MASKS[@]}"
        key Escape
        E2E_REFS="$SAVELOAD_REFS" wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
        click_at "${PAUSE_MAIN_MENU[@]}"
        E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    fi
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
    [ "$(md5sum <"$autosave")" = "$before" ] || e2e_fail "the autosave in $autosave changed"
    E2E_TITLE="$SHIPPED_TITLE"
}

SHIPPED_TITLE="Quorvane: The Lantern Keeper"
TAB=$'\t'
# title | personal_folder_name as written | the engine's folder | data
# before | before the root element
FORMS=(
    "$SHIPPED_TITLE|QuorvaneSample|QuorvaneSample|fresh|"
    "$SHIPPED_TITLE|quorvanesample|QuorvaneSample|played|"
    "$SHIPPED_TITLE|AnotherGameFolder|AnotherGameFolder|fresh|"
    "Quorvane: The Lantern > Keeper|Lantern|Lantern|fresh|"
    "$SHIPPED_TITLE|Tom &amp; Jerry|Tom & Jerry|fresh|"
    "$SHIPPED_TITLE|&#xDC;ber Spiel|Über Spiel|fresh|<!DOCTYPE QUORVANE>"
    "$SHIPPED_TITLE|Tab${TAB}Name|Tab${TAB}Name|fresh|"
)
run=1
for form in "${FORMS[@]}"; do
    IFS='|' read -r title written folder data prolog <<<"$form"
    continue_as_with_folder "$title" "$written" "$folder" "$data" "$run" "$prolog"
    run=$((run + 1))
done
echo "sample personal folder: ok"
