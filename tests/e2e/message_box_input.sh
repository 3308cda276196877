# Message boxes and the player's input, by real X input in the sample game
# with real boxes (every other test but message_box.sh sets
# ENGINE_MESSAGEBOX=stderr):
# - a save that fails says so in a box; a click on the bell of the level
#   while that box is open does nothing, neither while it shows nor once it
#   is closed: no find, no autosave and no second box follow;
# - the box's OK is the default button: Return closes it, and so does
#   Escape, and the game goes on;
# - a script that fails shows the player a box titled Panic with the error
#   (docs/authoring.md, section 15);
# - after a box the game answers the player again: the bell clicked then is
#   found, and its autosave, which fails too, says so in a box.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos
unset ENGINE_MESSAGEBOX

POINTER=("${PICTURE_POINTER[@]}")
SAVE_FAILED="Panic: Error saving state to file (.*\.sav)"

save_failures() {
    grep -c -x "$SAVE_FAILED" "$E2E_DIR/game-$E2E_RUN.err" || true
}

start_game 1
wait_picture menu
new_game "Sam"

# Every save of the player fails: folders stand where the save files go.
PROFILE="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_1"
[ -d "$PROFILE" ] || e2e_fail "no profile folder $PROFILE"
rm -f "$PROFILE/autosave.sav" "$PROFILE/slot2.sav"
mkdir "$PROFILE/autosave.sav" "$PROFILE/slot2.sav"

key Escape
wait_picture save_paused "${LEVEL_MASKS[@]}"
click_at "${PAUSE_SAVE[@]}"
wait_picture save_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
click_at "${SAVES_SECOND[@]}" # slot 2
wait_box
[ "$(save_failures)" -eq 1 ] || e2e_fail "the failed save said: $(cat "$E2E_DIR/game-1.err")"

# The player clicks the bell of the frozen level, then OK.
read -r bell_x bell_y <<<"$(frame_point "${BELL[@]}")"
xdotool mousemove --window "$WINDOW" "$bell_x" "$bell_y" click 1
sleep 0.3
click_box_ok
wait_box_closed "a click on OK"
# The game has had many frames to act on the click: it did not. (Had it
# acted, a second box would stop the game's frames: it is looked for while
# they are counted.)
no_second_box() {
    ! xwininfo -name Panic >/dev/null 2>&1 || e2e_fail "a second box followed the first: $(cat "$E2E_DIR/game-1.err")"
}
wait_frame_count $(($(game_frames) + 30)) no_second_box
no_second_box
[ "$(save_failures)" -eq 1 ] || e2e_fail "the click on the frozen level acted: $(cat "$E2E_DIR/game-1.err")"
wait_picture after_box "${LEVEL_MASKS[@]}"
echo "a click made while the box showed did nothing: ok"

# The game answers again: the bell is found now, its autosave fails and
# says so, and Return closes that box.
click_at "${BELL[@]}"
wait_box
[ "$(save_failures)" -eq 2 ] || e2e_fail "the autosave of the find said: $(cat "$E2E_DIR/game-1.err")"
key Return
wait_box_closed "Return"
wait_frames 3
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT: $(cat "$E2E_DIR/game-1.err")"

# A script that fails: the player sees a box titled Panic with the error;
# Escape closes it, and the game goes on to its menu.
e2e_failing_application
start_game escape
wait_box
frames_before="$(game_frames)"
key Escape
wait_box_closed "Escape"
wait_frames 3
[ "$(game_frames)" -gt "$frames_before" ] || e2e_fail "the game presents no frames after the box"
wait_picture menu
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT: $(cat "$E2E_DIR/game-escape.err")"
expected="Panic: [string \"error('the harbour is closed')\"]:1: the harbour is closed"
[ "$(cat "$E2E_DIR/game-escape.err")" = "$expected" ] \
    || e2e_fail "the game said '$(cat "$E2E_DIR/game-escape.err")', not '$expected'"
echo "message box input: ok"
