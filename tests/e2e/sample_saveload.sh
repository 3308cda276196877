# Saves and loads that fail, played by real X input in the sample game: a
# save to a slot whose file cannot be written (its place holds a folder)
# must say so on screen; a damaged save
# (a cut copy of the autosave) loaded from the in-game menu must leave the
# game paused under its menus, which still answer, with its music playing,
# and say so; loaded from the main menu, the menu stays with its music, and
# so does the name screen when the player continues as a taken name whose
# autosave is damaged. A temporary file that an earlier version's noting
# of the save times left behind goes at the next start.
# The music is checked in OpenAL Soft's wave output after each failed load,
# the pause by the item panel's lantern, which stands still only while the
# game is paused.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"

# Where the notice shows (a crop of the window: WxH+X+Y).
NOTICE_AREA="360x44+332+96"
POINTER=("${PICTURE_POINTER[@]}")

# The wave output's bytes per second (from its header) and its length in
# seconds so far.
wave_rate() {
    od -An -t u4 -j 28 -N 4 "$WAVE" | tr -d ' '
}
wave_seconds() {
    awk -v size="$(stat -c %s "$WAVE")" -v rate="$(wave_rate)" 'BEGIN { printf "%.2f", (size - 44) / rate }'
}
# Waits until the wave output holds the given seconds.
wait_wave() {
    local started=$SECONDS
    while awk -v now="$(wave_seconds)" -v want="$1" 'BEGIN { exit !(now < want) }'; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "the wave output stopped growing"
        sleep 0.2
    done
}
# Fails unless music sounds in the seconds 2 to 4 after the given one of
# the (finished) wave output: a piece stopped then has faded out by 1 s.
expect_music_after() {
    local at="$1" what="$2" level
    level="$(sox "$WAVE" -n trim "$(awk -v t="$at" 'BEGIN { print t + 2 }')" 2 stat 2>&1 \
        | awk '/RMS +amplitude/ { print $3 }')"
    echo "music $what: RMS $level"
    awk -v l="$level" 'BEGIN { exit !(l > 0.003) }' || e2e_fail "no music after $what (RMS $level)"
}
# Fails unless the item panel's lantern stands still over many frames.
expect_paused() {
    local area="92x92+14+204" first="$E2E_DIR/lantern-first.png" shot="$E2E_DIR/lantern.png" diff
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
    convert "$E2E_DIR/whole.png" -crop "$area" +repage "$first"
    for _ in $(seq 1 8); do
        wait_frames 5
        e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
        convert "$E2E_DIR/whole.png" -crop "$area" +repage "$shot"
        diff="$(compare -metric AE "$shot" "$first" null: 2>&1 || true)"
        [ "${diff%% *}" = 0 ] || e2e_fail "the game runs under its menu: the lantern changed in $diff pixels"
    done
}

# Fails unless run $1 ended with 0, its standard error holding only the
# failures' own messages.
check_run() {
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "run $1 exited with $E2E_EXIT: $(cat "$E2E_DIR/game-$1.err")"
    if grep -v -E "^Panic: ((Error saving state to file|Error loading state) \(.*\.sav\)|Deserialization error)$" \
        "$E2E_DIR/game-$1.err"; then
        e2e_fail "run $1 reported more than the failures"
    fi
}

start_game 1
WAVE="$E2E_DIR/sound-1.wav"
wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_text "Sam"
click_at "${NAME_START[@]}"
PROFILE="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_1"
AUTOSAVE="$PROFILE/autosave.sav"
started=$SECONDS
while [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ]; do
    click_at "${BOAT[@]}"
    wait_frames 10
    [ -s "$AUTOSAVE" ] && break
done
[ -s "$AUTOSAVE" ] || e2e_fail "finding the boat kept no autosave: $(cat "$E2E_DIR/game-$E2E_RUN.err")"

# A save whose file cannot be stored: the player is told.
mkdir "$PROFILE/slot2.sav"
key Escape
wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
click_at "${PAUSE_SAVE[@]}"
wait_picture save_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
# The notice lasts a few seconds: the game is held on each frame from the
# click on, until the test has seen the notice.
wait_click_taken
hold_frames
click_at "${SAVES_SECOND[@]}" # slot 2
xdotool mousemove --window "$WINDOW" "${POINTER[@]}"
wait_picture_held save_failed "${LEVEL_MASKS[@]}"
release_frames
grep -qx "Panic: Error saving state to file ($PROFILE/slot2.sav)" "$E2E_DIR/game-1.err" \
    || e2e_fail "the failed save was not reported with its file"
rmdir "$PROFILE/slot2.sav"

# A damaged save loaded from the in-game menu: the game stays paused under
# its menus, with its music, and says the save could not be loaded. (The
# idle hint may show under the menus: the game was held a while above.)
head -c "$(($(stat -c %s "$AUTOSAVE") * 2 / 3))" "$AUTOSAVE" >"$PROFILE/slot3.sav"
wait_picture level "${LEVEL_MASKS[@]}"
key Escape
wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
click_at "${PAUSE_LOAD[@]}"
wait_picture load_list "$MASK_SAVE_TIMES" "$MASK_HINT"
click_at "${SAVES_SECOND[@]}" # the damaged slot 3, after the autosave
failed_at="$(wave_seconds)"
wait_picture load_failed_paused "$MASK_SAVE_TIMES" "$MASK_HINT"
expect_paused
wait_wave "$(awk -v t="$failed_at" 'BEGIN { print t + 5 }')"
# The screens still answer: "Back" goes to the in-game menu, still paused.
click_at "${SAVES_BACK[@]}"
wait_picture paused "$MASK_HINT"
expect_paused

e2e_close_and_wait "$E2E_TITLE"
check_run 1

# The same from the main menu, in a new start: the menu and its music stay.
start_game 2
WAVE="$E2E_DIR/sound-2.wav"
wait_picture menu
click_at "${MENU_CONTINUE[@]}"
wait_picture menu_load_list "$MASK_SAVE_TIMES"
click_at "${SAVES_SECOND[@]}" # the damaged slot 3, after the autosave
menu_failed_at="$(wave_seconds)"
wait_picture load_failed_menu "$MASK_SAVE_TIMES"
wait_wave "$(awk -v t="$menu_failed_at" 'BEGIN { print t + 5 }')"
# Continuing as the player whose autosave is damaged: the name screen stays
# with its question, which says the game could not be loaded.
cp "$PROFILE/slot3.sav" "$AUTOSAVE"
click_at "${SAVES_BACK[@]}"
wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_text "Sam"
click_at "${NAME_START[@]}"
wait_picture name_taken
click_at "${NAME_CONTINUE_AS[@]}"
name_failed_at="$(wave_seconds)"
wait_picture continue_failed
wait_wave "$(awk -v t="$name_failed_at" 'BEGIN { print t + 5 }')"
e2e_close_and_wait "$E2E_TITLE"
check_run 2

# A save that fails while the player leaves the message box about it open
# for 6 s (a real box this time): once the game goes on, the notice "Could
# not save" shows for its own time, not cut short by the box's. The game is
# held from the click on OK and let on by two frames (the box's time enters
# the game clock in the first of them): the notice still shows.
unset ENGINE_MESSAGEBOX
start_game 3
wait_picture menu
click_at "${MENU_NEW[@]}"
wait_name_screen
type_text "Kit"
click_at "${NAME_START[@]}"
PROFILE="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_2"
started=$SECONDS
while [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ]; do
    click_at "${BOAT[@]}"
    wait_frames 10
    [ -s "$PROFILE/autosave.sav" ] && break
done
[ -s "$PROFILE/autosave.sav" ] || e2e_fail "finding the boat kept no autosave in $PROFILE"
mkdir "$PROFILE/slot1.sav"
key Escape
wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
click_at "${PAUSE_SAVE[@]}"
wait_picture save_list "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
click_at "${SAVES_FIRST[@]}" # slot 1
e2e_wait_window '"Panic"' "$E2E_STEP_SECONDS" || e2e_fail "no message box about the failed save"
# The player reads the box for 6 s.
sleep 6
xwininfo -name Panic >/dev/null 2>&1 || e2e_fail "the box went away by itself"
read_box
box_frame="$(game_frames)"
hold_frames
xdotool mousemove --window "$BOX" $((BOX_W / 2)) $((BOX_H - 29))
sleep 0.3
xdotool click 1
started=$SECONDS
while [ "$(game_frames)" -le "$box_frame" ]; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended: $(cat "$E2E_DIR/game-3.err")"
    [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "no frame after the box"
    sleep 0.02
done
expect_notice() {
    local shot="$E2E_DIR/notice.png" diff
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/whole.png"
    convert "$E2E_DIR/whole.png" -crop "$NOTICE_AREA" +repage "$shot"
    convert "$E2E_REFS/save_failed.png" -crop "$NOTICE_AREA" +repage "$E2E_DIR/notice-ref.png"
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$shot" "$E2E_DIR/notice-ref.png" null: 2>&1 || true)"
    diff="${diff%% *}"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 20 ] \
        || { cp "$E2E_DIR/whole.png" "$E2E_BUILD/$E2E_NAME-$1.png"; e2e_fail "step $1: no notice \"Could not save\" ($diff pixels differ; kept in $E2E_BUILD/$E2E_NAME-$1.png)"; }
    echo "step $1 (frame $(game_frames)): ok"
}
step_frames 2
expect_notice notice_after_box
release_frames
e2e_close_and_wait "$E2E_TITLE"
check_run 3
rmdir "$PROFILE/slot1.sav"

# Earlier versions noted the save times in savetimes.txt, written through
# savetimes.txt.tmp beside it: a game of such a version killed between the
# two left the temporary file. The next start removes it and nothing else
# (but the engine's check, written anew at each start).
printf 'autosave\t2001-02-03 04:05\n' >"$PROFILE/savetimes.txt.tmp"
printf 'autosave\t2001-02-03 04:05\n' >"$PROFILE/savetimes.txt"
listing() {
    (cd "$PROFILE" && find . -type f ! -name savetimes.txt.tmp ! -name 'folder-check*' -exec md5sum {} + | sort)
}
before="$(listing)"
start_game 5
wait_picture menu
[ ! -e "$PROFILE/savetimes.txt.tmp" ] || e2e_fail "the earlier version's temporary file is left after a start"
[ "$(listing)" = "$before" ] || e2e_fail "the start changed another file of the player's folder"
e2e_close_and_wait "$E2E_TITLE"
check_run 5
WAVE="$E2E_DIR/sound-1.wav" expect_music_after "$failed_at" "a failed load in the in-game menu"
WAVE="$E2E_DIR/sound-2.wav" expect_music_after "$menu_failed_at" "a failed load in the main menu"
WAVE="$E2E_DIR/sound-2.wav" expect_music_after "$name_failed_at" "a failed continue on the name screen"
echo "sample save and load: ok"
