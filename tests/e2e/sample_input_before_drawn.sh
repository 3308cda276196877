# Input given before the screen it would act on was drawn reaches nothing
# of that screen, by real X input on the sample game. Each pair of inputs
# is given while the game is held at a frame: both before the game takes
# either (one frame takes both), or the second once the game has taken the
# first and drawn its new screen, but before that frame has counted as
# shown (the game held in its present, as a slow present holds it). Either
# way the second input is aimed at the screen before: it must not act on
# the new one. The cases: the pause menu, Escape, then a click on the
# crate; the pause menu, Escape, then Return (which in the level loads the
# autosave); the level, Escape and Return; the Load list's "Back" twice
# (the second would land on "Main menu"); "Continue as this player", then
# a click on the anchor; "Start over", then a click on the crate. And the
# other way round: the Load list's "Back", then a click at the same spot
# 0.3 s later, once the in-game menu showed, acts on that menu's "Main
# menu", though the system takes the two clicks for a double click.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
# The pictures of the double click test show the same screens.
E2E_REFS="$E2E_SRC/tests/e2e/reference/sample_double_click"
# Where the pointer rests while a picture is compared (on the empty ground).
POINTER=("${PICTURE_POINTER[@]}")
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

# xdotool arguments that move the pointer to a point of the game's frame
# and click there.
click_there() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    echo "mousemove --window $WINDOW $x $y click 1"
}

# Gives two inputs (xdotool arguments each) to the held game: "same", both
# before it takes either; "later", the second once the game has taken the
# first and presented a frame with it, held in that present.
held_pair() {
    local when="$1" first="$2" second="$3" held
    wait_click_taken
    held=$(($(game_frames) + 1))
    set_gate "$held"
    wait_frame_count "$held"
    # shellcheck disable=SC2086
    xdotool $first
    if [ "$when" = later ]; then
        sleep 0.3
        set_gate $((held + 1))
        wait_frame_count $((held + 1))
    fi
    # shellcheck disable=SC2086
    xdotool $second
    sleep 0.3
    release_frames
    note_click
}

# Where the Load list's "Back" lies over the in-game menu's "Main menu".
BACK_OVER_MAIN_MENU=(512 575)

# Waits for the picture, lets the game draw a few frames more and checks
# that the window still shows it.
only_picture() {
    wait_picture "$@"
    wait_frames 10
    E2E_STEP_SECONDS=20 wait_picture "$@"
}

# The in-game menu over the level (the crate found).
pause() {
    wait_click_taken
    key Escape
    wait_picture paused "${LEVEL_MASKS[@]}"
}

# A new game named "Zed" from the main menu: "Start" asks about the taken name.
name_taken() {
    click_at "${MENU_NEW[@]}"
    wait_picture name
    type_text "Zed"
    wait_picture name_zed
    click_at "${NAME_START[@]}"
    wait_picture name_taken
}

profile_autosave() {
    compgen -G "$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_*/autosave.sav" >/dev/null
}

start_game 1
wait_picture menu
click_at "${MENU_NEW[@]}"
wait_picture name
type_text "Zed"
wait_picture name_zed
click_at "${NAME_START[@]}"
wait_picture level "${LEVEL_MASKS[@]}"

# The pause menu, Escape, then a click on the crate: the menu closes and
# the crate stays.
for when in same later; do
    wait_click_taken
    key Escape
    wait_frames 4
    point_at "${CRATE[@]}"
    held_pair "$when" "key Escape" "click 1"
    only_picture level "${LEVEL_MASKS[@]}"
    echo "the pause menu, Escape, then a click ($when): ok"
done

# The crate found, kept in the autosave.
click_at "${CRATE[@]}"
wait_picture crate_found "${LEVEL_MASKS[@]}"
wait_until profile_autosave || e2e_fail "finding the crate kept no autosave"

for when in same later; do
    # The pause menu, Escape, then Return: the menu closes, nothing loads.
    pause
    held_pair "$when" "key Escape" "key Return"
    only_picture crate_found "${LEVEL_MASKS[@]}"
    echo "the pause menu, Escape, then Return ($when): ok"
    # The level, Escape and Return: the pause menu opens, nothing loads.
    held_pair "$when" "key Escape" "key Return"
    only_picture paused "${LEVEL_MASKS[@]}"
    echo "the level, Escape and Return ($when): ok"
    # The Load list's "Back" twice: the in-game menu, not the main menu.
    # (This game's list holds other saves than the pictures': the list is
    # in once the game has taken the click and drawn frames after it.)
    click_at "${PAUSE_LOAD[@]}"
    wait_click_taken
    wait_frames 4
    point_at "${SAVES_BACK[@]}"
    held_pair "$when" "click 1" "click 1"
    only_picture paused "${LEVEL_MASKS[@]}"
    echo "the Load list's Back twice ($when): ok"
    key Escape
    wait_picture crate_found "${LEVEL_MASKS[@]}"
done

# The Load list's "Back", then a click at the same spot 0.3 s after the
# first, once the game has drawn the in-game menu: the second press of a
# double click for the system, but not one given by habit, and it reaches
# the in-game menu's "Main menu", which lies there.
pause
click_at "${PAUSE_LOAD[@]}"
wait_click_taken
wait_frames 4
point_at "${BACK_OVER_MAIN_MENU[@]}"
xdotool click 1
first=$(date +%s%N)
# The game takes the click in the next frame or the one after; input given
# once two more frames were presented comes after the frame that showed the
# in-game menu.
wait_frames 4
waited=$((($(date +%s%N) - first) / 1000000))
[ "$waited" -ge 300 ] || sleep "0.$(printf '%03d' $((300 - waited)))"
xdotool click 1
second=$((($(date +%s%N) - first) / 1000000))
note_click
wait_picture menu
echo "the Load list's Back, then a click at the same spot ${second} ms later: ok"
for when in same later; do
    # "Continue as this player", then a click on the anchor: the game of
    # the autosave, the anchor not found.
    name_taken
    point_at "${NAME_CONTINUE_AS[@]}"
    held_pair "$when" "click 1" "$(click_there "${ANCHOR[@]}")"
    only_picture crate_found "${LEVEL_MASKS[@]}"
    echo "\"Continue as this player\", then a click ($when): ok"
    pause
    click_at "${PAUSE_MAIN_MENU[@]}"
    wait_picture menu
done
for when in same later; do
    # "Start over", then a click on the crate: the fresh game's crate stays.
    name_taken
    point_at "${NAME_START_OVER[@]}"
    held_pair "$when" "click 1" "$(click_there "${CRATE[@]}")"
    only_picture level "${LEVEL_MASKS[@]}"
    echo "\"Start over\", then a click ($when): ok"
    wait_click_taken
    key Escape
    wait_frames 4
    click_at "${PAUSE_MAIN_MENU[@]}"
    wait_picture menu
done
[ ! -s "$E2E_DIR/game-$E2E_RUN.err" ] || e2e_fail "$(cat "$E2E_DIR/game-$E2E_RUN.err")"
echo "sample input before drawn: ok"
