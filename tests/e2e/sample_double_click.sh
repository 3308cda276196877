# Double-clicks, with real X input, every button of the sample game that
# changes the screen, as players do by habit: only the first click acts.
# The second press lands where the new screen may have a button of its own
# ("Main menu" of the in-game menu over the main menu's "Quit", "No" of the
# question over "Continue", "Back" of the saves list over "Credits" or the
# in-game menu's "Main menu", "Start" over the answers to a taken name);
# each step waits for the screen the first click opens and then checks,
# once the game has drawn frames after the second press, that it still
# shows just that. Three clicks on a row of the Save list that reach the
# game in one frame save once and show no box. On the way, "Continue as
# this player" continues the player's game from the autosave (the crate
# found stays found), and "Start over" begins a new one.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

# Where the pointer rests while a picture is compared (on the empty ground).
POINTER=("${PICTURE_POINTER[@]}")
# The credits scroll by themselves.
MASK_CREDITS="200,230 824,535"

# The credits' "Back" (a point of the game's frame, at 1024x768).
CREDITS_BACK=(512 578)

# Double-clicks the left button at a point of the game's frame as a
# player's hand does: the pointer rests there, then two clicks 80 ms apart.
double_click_at() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    wait_click_taken
    sleep 0.6
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    wait_frames 2
    xdotool click --repeat 2 --delay 80 1
    note_click
}

# Waits for the picture, lets the game draw a few frames more (the second
# press has long arrived by then) and checks that the window still shows it.
only_picture() {
    wait_picture "$@"
    wait_frames 10
    E2E_STEP_SECONDS=20 wait_picture "$@"
}

# A double click on the point given first must open the screen of the
# picture given second (masks after it).
double_click_opens() {
    double_click_at "$1" "$2"
    shift 2
    only_picture "$@"
}

# A new game named "Zed": the name typed, then "Start" double-clicked.
new_game_zed() {
    double_click_opens "${MENU_NEW[@]}" name
    type_text "Zed"
    wait_picture name_zed
    double_click_at "${NAME_START[@]}"
}

start_game 1
wait_picture menu

# The main menu's screens, and back from each.
double_click_opens "${MENU_OPTIONS[@]}" options
double_click_opens "${OPTIONS_BACK[@]}" menu
double_click_opens "${MENU_CREDITS[@]}" credits "$MASK_CREDITS"
double_click_opens "${CREDITS_BACK[@]}" menu
double_click_opens "${MENU_CONTINUE[@]}" saves_none
double_click_opens "${SAVES_BACK[@]}" menu
key Escape
wait_picture quit_question
double_click_opens "${QUIT_NO[@]}" menu

# A new player: the level; the crate found (the autosave holds it).
new_game_zed
only_picture level "${LEVEL_MASKS[@]}"
click_at "${CRATE[@]}"
wait_picture crate_found "${LEVEL_MASKS[@]}"

# The in-game menu's screens (Escape, one key press, opens the menu: its
# picture is waited for once).
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_OPTIONS[@]}" options_paused "${LEVEL_MASKS[@]}"
double_click_opens "${OPTIONS_BACK[@]}" paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_SAVE[@]}" save_slots "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
double_click_opens "${SAVES_BACK[@]}" paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_SAVE[@]}" save_slots "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
# Saving to the first slot goes back to the level ("Game saved" shows a
# moment).
double_click_opens "${SAVES_FIRST[@]}" crate_found "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_LOAD[@]}" saves_load "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
double_click_opens "${SAVES_FIRST[@]}" crate_found "${LEVEL_MASKS[@]}"
# Three clicks 1 ms apart on the second slot, all taken in one frame (the
# game is held while they come, as a slow frame holds them): the first
# saves and goes back to the level; the others come after the list has
# gone and reach nothing of it, so no script fails and no box shows.
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_SAVE[@]}" save_slots "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
read -r x y <<<"$(frame_point "${SAVES_SECOND[@]}")"
wait_click_taken
held=$(($(game_frames) + 1))
set_gate "$held"
wait_frame_count "$held"
xdotool mousemove --window "$WINDOW" "$x" "$y" click --repeat 3 --delay 1 1
sleep 0.3
release_frames
note_click
only_picture crate_found "${LEVEL_MASKS[@]}"
[ ! -s "$E2E_DIR/game-$E2E_RUN.err" ] || e2e_fail "three clicks on a save row: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
compgen -G "$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_*/slot2.sav" >/dev/null || e2e_fail "slot 2 was not saved"
echo "three clicks on a save row: ok"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_RESUME[@]}" crate_found "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_MAIN_MENU[@]}" menu

# "Zed" again: "Start" asks (the answers lie elsewhere); "Continue as this
# player" brings back the game with the crate found.
new_game_zed
only_picture name_taken
double_click_opens "${NAME_CONTINUE_AS[@]}" crate_found "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused "${LEVEL_MASKS[@]}"
double_click_opens "${PAUSE_MAIN_MENU[@]}" menu
# "Start over": the crate is back.
new_game_zed
only_picture name_taken
double_click_opens "${NAME_START_OVER[@]}" level "${LEVEL_MASKS[@]}"

# Everything found: "Well done" leads to the main menu.
click_objects BOAT LANTERN ANCHOR CRATE BELL
wait_picture well_done "$MASK_BELL_SPARKLE"
double_click_opens "${WELL_DONE_MENU[@]}" menu

# "Quit" ends the game, once.
double_click_at "${MENU_QUIT[@]}"
wait_exit
echo "sample double click: ok"
