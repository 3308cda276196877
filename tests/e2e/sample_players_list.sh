# A new player whose list of players (Profiles/profiles.bin) cannot be
# written, met by real X input: a folder stands where the list's new file
# is written first (the tests run as root, whom no file mode stops).
# "Start" says below the field that the player could not be made, as for a
# folder that cannot be made: no game starts, no folder is left for the
# player, and no box shows. Once the list can be written the same name
# starts the game, and after a restart that player is known: the name is
# taken. Standard error stays quiet.
# A first start whose personal folder cannot be written (an empty Profiles
# folder made unwritable: e2e_unwritable_folder) makes no player and runs no
# script error: the engine's own two messages (the player's folder at start,
# the list at exit: on standard error here) are all it reports; the main
# menu says that no progress can be kept, and "New game" says it again
# instead of opening the name screen.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

PERSONAL="$XDG_DATA_HOME/QuorvaneSample"
TOLD_REFS="$E2E_SRC/tests/e2e/reference/sample_told"
POINTER=("${PICTURE_POINTER[@]}")

# The folders of the players, by name.
player_folders() {
    (cd "$PERSONAL/Profiles" && find . -mindepth 1 -maxdepth 1 -type d -name 'prof_*' | sort | tr '\n' ' ')
}

unset ENGINE_MESSAGEBOX
start_game 1
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
folders="$(player_folders)"
list="$(od -An -tx1 "$PERSONAL/Profiles/profiles.bin")"
mkdir "$PERSONAL/Profiles/profiles.bin.tmp~"
click_at "${MENU_NEW[@]}"
wait_name_screen
type_and_return "Eve"
E2E_REFS="$TOLD_REFS" wait_picture name_not_made
[ "$(player_folders)" = "$folders" ] || e2e_fail "a folder was left for the player: $(player_folders)"
[ "$(od -An -tx1 "$PERSONAL/Profiles/profiles.bin")" = "$list" ] || e2e_fail "the list of players changed"
rmdir "$PERSONAL/Profiles/profiles.bin.tmp~"
key Return
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture level "${LEVEL_MASKS[@]}"
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
[ ! -s "$E2E_DIR/game-1.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-1.err")"

# --- After a restart the player is known.
start_game 2
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_and_return "Eve"
wait_picture name_taken
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
[ ! -s "$E2E_DIR/game-2.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-2.err")"

# --- A first start whose personal folder cannot be written.
rm -rf "$PERSONAL"
mkdir -p "$PERSONAL/Profiles"
e2e_unwritable_folder "$PERSONAL/Profiles"
echo "the Profiles folder cannot be written ($E2E_UNWRITABLE_WAY)"
export ENGINE_MESSAGEBOX=stderr
# The notice lasts a few seconds: the game is held from its first frame,
# and again from the click on "New game", until the test has seen it.
HOLD_FROM_START=1 start_game 3
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
wait_picture_held menu_unwritable
release_frames
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
wait_click_taken
hold_frames
click_at "${MENU_NEW[@]}"
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
wait_picture_held menu_unwritable
release_frames
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
told="$(cat "$E2E_DIR/game-3.err")"
expected="Panic: Error creating profile directory
Panic: Error saving profiles ($PERSONAL/Profiles/profiles.bin)"
[ "$told" = "$expected" ] || e2e_fail "the game reported: $told"
[ -z "$(ls -A "$PERSONAL/Profiles")" ] || e2e_fail "something was written: $(ls -A "$PERSONAL/Profiles")"
e2e_writable_again
echo "sample players list: ok"
