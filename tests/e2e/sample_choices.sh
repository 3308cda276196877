# Drives the sample game's questions and kept settings with real X input.
# Escape on the main menu asks before quitting: Escape again, or "No",
# goes back to the menu. A new game named "X中" makes the player "X?" (the
# game's code page has no "中"); a second new game named "X日", the same
# "X?", says that the name is taken: "Choose another name" empties the
# field, which then takes no more than 20 of 25 letters typed (the player
# made has the 20); once more "X日" and "Continue as this player" goes on as
# "X?" without a new profile. "Start" with an empty name asks for one.
# Every object found, Escape twice on "Well done" reaches the question, not
# the end; starting over as "X?" then replaces that game at once. A volume lowered in the options
# stays when the window is closed without "Back": the player's
# settings.xml holds it, and the next start's options show it. Each
# picture is waited for until the window shows its reference.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

TITLE="$E2E_TITLE"
PERSONAL="$XDG_DATA_HOME/QuorvaneSample"

# Where the pointer rests while a picture is compared (on the empty ground,
# as in the playthrough's pictures).
POINTER=("${PICTURE_POINTER[@]}")

playthrough_picture() {
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture "$@"
}

# The display names of the profile list (UTF-16), one a line.
profile_names() {
    iconv -f UTF-16LE -t UTF-8 "$PERSONAL/Profiles/profiles.bin" 2>/dev/null | tr -c '[:print:]' '\n' | grep -v '^$' || true
}

profile_count() {
    ls -d "$PERSONAL"/Profiles/prof_* | wc -l
}

# Waits until the level has come in, then leaves it for the main menu
# through the in-game menu (over the level as a new game starts it).
level_to_menu() {
    playthrough_picture level "${LEVEL_MASKS[@]}"
    key Escape
    wait_picture paused_new "${LEVEL_MASKS[@]}"
    click_at "${PAUSE_MAIN_MENU[@]}"
    playthrough_picture menu
}

# A new game named "X日", which the game keeps as "X?" (the field shows it
# so before Enter): the name screen says that it is taken.
ask_taken() {
    click_at "${MENU_NEW[@]}"
    wait_picture name
    type_name X U65E5
    wait_picture name_unmapped
    key Return
    wait_picture name_taken
}

# Types the keys given (keysym names) into the game, each once the game has
# drawn a frame after the last: "中" and "日" (U4E2D, U65E5) are bound to
# keys of their own before the game starts.
type_name() {
    local name
    for name in "$@"; do
        key "$name"
        wait_frames 2
    done
}

# The value of an attribute of the settings file given first.
setting() {
    sed -n "s/.*$2=\"\\([^\"]*\\)\".*/\\1/p" "$1"
}

/usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xkeymap.py" U4E2D U65E5 || e2e_fail "could not bind keys to 中 and 日"
start_game 1
playthrough_picture menu
# Escape asks; Escape again goes back; so does "No".
key Escape
wait_picture quit_question
key Escape
playthrough_picture menu
key Escape
wait_picture quit_question
click_at "${QUIT_NO[@]}"
playthrough_picture menu

# "Start" with nothing typed, or only spaces, keeps the name screen and
# asks for a name: no question about a name the player did not type (the
# first start's player "Player" is there already), no new player.
PROFILES="$(profile_count)"
click_at "${MENU_NEW[@]}"
wait_picture name
click_at "${NAME_START[@]}"
wait_picture name_empty
type_and_return "   "
wait_picture name_empty
[ "$(profile_count)" -eq "$PROFILES" ] || e2e_fail "starting without a name made a profile"
key Escape
playthrough_picture menu

# A first player "X中", kept as "X?".
click_at "${MENU_NEW[@]}"
wait_picture name
type_name X U4E2D
wait_picture name_unmapped
key Return
level_to_menu
profile_names | grep -qx 'X?' || e2e_fail "no player X? in the profile list: $(profile_names | tr '\n' ' ')"
PROFILES="$(profile_count)"

# "X日" is the same player: the screen asks. Another name then; the field
# keeps the first 20 of 25 letters.
ask_taken
[ "$(profile_count)" -eq "$PROFILES" ] || e2e_fail "asking about a taken name made a profile"
click_at "${NAME_OTHER[@]}"
wait_picture name
type_text "ABCDEFGHIJKLMNOPQRSTUVWXY"
wait_picture name_cut
click_at "${NAME_START[@]}"
level_to_menu
profile_names | grep -qx 'ABCDEFGHIJKLMNOPQRST' \
    || e2e_fail "the player is not named by the 20 letters shown: $(profile_names | tr '\n' ' ')"
PROFILES="$(profile_count)"

# "X日" again, and on as that player: no new profile.
ask_taken
click_at "${NAME_CONTINUE_AS[@]}"
playthrough_picture level "${LEVEL_MASKS[@]}"
[ "$(profile_count)" -eq "$PROFILES" ] || e2e_fail "going on as a player made a profile"

# Everything found: Escape on "Well done" goes to the main menu, and
# Escape there reaches the question. (An Escape given before the menu
# showed would reach nothing of it.)
click_objects BOAT LANTERN ANCHOR CRATE BELL
playthrough_picture well_done "$MASK_BELL_SPARKLE"
key Escape
playthrough_picture menu
key Escape
wait_picture quit_question
key Escape
playthrough_picture menu

# Starting over as "X?" replaces the finished game at once: left before any
# find, the autosave that "Continue" lists is the new game's.
ask_taken
click_at "${NAME_START_OVER[@]}"
level_to_menu
click_at "${MENU_CONTINUE[@]}"
playthrough_picture saves_autosave "$MASK_SAVE_TIMES"
click_at "${SAVES_FIRST[@]}"
playthrough_picture level "${LEVEL_MASKS[@]}"
key Escape
wait_picture paused_new "${LEVEL_MASKS[@]}"
click_at "${PAUSE_MAIN_MENU[@]}"
playthrough_picture menu

# The sound lowered from 100 % to 80 %, and the window closed without Back.
click_at "${MENU_OPTIONS[@]}"
for _ in 1 2 3 4; do click_at "${OPTIONS_SOUND_LOWER[@]}"; done
wait_picture options_lowered
e2e_close_and_wait "$TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-1.err")"
[ ! -s "$E2E_DIR/game-1.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-1.err")"
# The current player's settings (the one whose options these were) hold
# it; the others keep full sound.
lowered=0
for settings in "$PERSONAL"/Profiles/prof_*/settings.xml; do
    awk -v v="$(setting "$settings" sound_volume)" 'BEGIN { exit !(v > 0.799 && v < 0.801) }' && lowered=$((lowered + 1))
done
[ "$lowered" -eq 1 ] || e2e_fail "$lowered players' settings keep the lowered sound: $(cat "$PERSONAL"/Profiles/prof_*/settings.xml)"

# The next start's options show it.
start_game 2
playthrough_picture menu
click_at "${MENU_OPTIONS[@]}"
wait_picture options_lowered
key Escape
playthrough_picture menu
e2e_close_and_wait "$TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-2.err")"
echo "sample choices: ok"
