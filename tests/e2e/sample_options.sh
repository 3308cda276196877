# Drives the sample game's options with real X input: in a new game's
# in-game menu, lowers both volumes and turns full screen on, loads the
# autosave from the in-game menu and checks that the options still show the
# changed values; quits through the menu and checks the player's
# settings.xml; starts again (full screen now), checks the options and turns
# full screen off. Then starts the game in German with its start-up logo and
# checks the logo and the German menu. The second and third runs end by
# SIGTERM and SIGINT, which close the game as the window's close does; a
# fourth run shows that a second request while closing ends it. Each
# picture is waited for until the window shows its reference (a few levels of tolerance per channel); the
# menu's music must reach OpenAL Soft's wave output, and the game must exit
# with 0 without reporting anything.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

E2E_TITLE="Quorvane: The Lantern Keeper"
TITLE="$E2E_TITLE"
WINDOWED=1024x768
FULL="$E2E_FULL_SCREEN"
# The sample save and load test's in-game menu over the level with the
# boat found.
SAVELOAD_REFS="$E2E_SRC/tests/e2e/reference/sample_saveload"

export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"

# The level's masks with the boat found in the full-screen window, which
# stretches the game's frame over the screen.
FULL_MASKS=()
for rect in "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"; do
    IFS=', ' read -r x0 y0 x1 y1 <<<"$rect"
    FULL_MASKS+=("$((x0 * ${FULL%x*} / 1024)),$((y0 * ${FULL#*x} / 768)) $(((x1 * ${FULL%x*} + 1023) / 1024)),$(((y1 * ${FULL#*x} + 767) / 768))")
done

# Quits through the main menu and checks the game ended well and quietly.
quit_from_menu() {
    click_at "${MENU_QUIT[@]}"
    wait_exit
}

check_exit() {
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
    [ ! -s "$E2E_DIR/game-$E2E_RUN.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
}

# The value of a settings attribute, empty when the file lacks it.
setting() {
    sed -n "s/.*$1=\"\\([^\"]*\\)\".*/\\1/p" "$SETTINGS"
}

# Fails unless the settings attribute holds a number between the bounds.
expect_setting() {
    awk -v v="$(setting "$1")" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v + 0 > lo && v + 0 < hi) }' \
        || e2e_fail "settings.xml keeps no $1 between $2 and $3: $(cat "$SETTINGS")"
}

# Points of the game's frame (window pixels at 1024x768).
NAME_INPUT=(512 308)
OPTIONS_MUSIC_LOWER=(502 428)

# First run: the main menu's options as they start. A new game keeps its
# first find in the autosave; then the in-game menu's options lower the
# sound from 100 % to 80 % and the music from 0.5 (of 0.55) three steps of
# 5 %, and turn full screen on. Loading the autosave, made before, keeps
# them: the main menu's options show them afterwards.
start_game 1
wait_picture menu_en
click_at "${MENU_OPTIONS[@]}"
wait_picture options_default
key Escape
wait_picture menu_en
click_at "${MENU_NEW[@]}"
POINTER=("${PICTURE_POINTER[@]}") # where the playthrough's pictures have it
E2E_REFS="$PLAYTHROUGH_REFS" wait_picture name
POINTER=()
click_at "${NAME_INPUT[@]}"
type_text "Eve"
click_at "${NAME_START[@]}"
SETTINGS="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_1/settings.xml"
AUTOSAVE="$(dirname "$SETTINGS")/autosave.sav"
# (Clicked again until the level has come in and taken the find.)
started=$SECONDS
while [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ]; do
    click_at "${BOAT[@]}"
    wait_frames 10
    [ -s "$AUTOSAVE" ] && break
done
[ -s "$AUTOSAVE" ] || e2e_fail "finding the boat kept no autosave: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
key Escape
POINTER=("${PICTURE_POINTER[@]}")
E2E_REFS="$SAVELOAD_REFS" wait_picture save_paused "${LEVEL_MASKS[@]}" "$MASK_PANEL_LANTERN_RAISED"
POINTER=()
click_at "${PAUSE_OPTIONS[@]}"
for _ in 1 2 3 4; do click_at "${OPTIONS_SOUND_LOWER[@]}"; done
for _ in 1 2 3; do click_at "${OPTIONS_MUSIC_LOWER[@]}"; done
click_at "${OPTIONS_FULLSCREEN[@]}"
wait_size "$FULL"
key Escape
wait_picture paused_full "${FULL_MASKS[@]}"
click_at "${PAUSE_LOAD[@]}"
click_at "${SAVES_FIRST[@]}" # the autosave
# The autosave loads: its level shows, full screen, once "Game loaded" has
# gone; only then does Escape go to the level.
wait_picture level_full "${FULL_MASKS[@]}"
key Escape
wait_picture paused_full "${FULL_MASKS[@]}"
click_at "${PAUSE_MAIN_MENU[@]}"
click_at "${MENU_OPTIONS[@]}"
wait_picture options_kept
key Escape
wait_picture menu_full
quit_from_menu
expect_setting sound_volume 0.799 0.801
expect_setting music_volume 0.416 0.419
[ -z "$(setting fullscreen)" ] || e2e_fail "settings.xml does not keep full screen on: $(cat "$SETTINGS")"

# Second run: the game starts full screen and the options show the kept
# values; full screen goes off again.
start_game 2
wait_size "$FULL"
wait_picture menu_full
click_at "${MENU_OPTIONS[@]}"
wait_picture options_kept
# Leaving full screen, the X window of a bare X server keeps the screen's
# size (and the game's pointer no longer lines up with it): the game's
# settings and its next start tell, and the window is closed.
click_at "${OPTIONS_FULLSCREEN[@]}"
wait_frames 10
key Escape
wait_frames 10
# A polite termination request (logout, shutdown) closes the game as the
# window's close does: the changed option is kept, and the exit is clean.
kill -TERM "$E2E_PID"
e2e_wait_end
check_exit
[ "$(setting fullscreen)" = 0 ] || e2e_fail "settings.xml does not keep full screen off: $(cat "$SETTINGS")"

# Third run: German, with the start-up logo. The logo goes after its time,
# so the game is held from its very first frame on, one frame at a time,
# until the test has seen the logo: without a fade in, that first frame
# shows it whole, however long the start took. (The time held enters the
# logo's clock: let go, the game soon goes on to its menu.)
sed -e 's/language="en"/language="de"/' -e 's/logo_duration="[^"]*"/logo_duration="40"/' \
    -e 's/logo_fade_duration="[^"]*"/logo_fade_duration="0"/' \
    "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
grep -q 'logo_fade_duration="0"' "$E2E_DIR/game/config.xml" || e2e_fail "the logo still fades in"
HOLD_FROM_START=1 start_game 3
wait_size "$WINDOWED"
xdotool mousemove --window "$WINDOW" 1 1 # where the logo's picture has the pointer
if [ -f "$E2E_REFS/logo.png" ]; then
    wait_picture_held logo
    release_frames
else
    release_frames
    SETTLE_SECONDS=1.5 wait_picture logo
fi
wait_picture menu_de
# Ctrl+C in a terminal: the same close.
kill -INT "$E2E_PID"
e2e_wait_end
check_exit
sox "$E2E_DIR/sound-3.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { exit !($3 > 0.01) }' \
    || e2e_fail "the menu's music did not reach the wave output"

# Fourth run: a second request while the first closes the game ends it at
# once by that signal (both wait while the game is stopped, so either may
# come first).
e2e_config_without_logos
start_game 4
wait_size "$WINDOWED"
kill -STOP "$E2E_PID"
kill -TERM "$E2E_PID"
kill -INT "$E2E_PID"
kill -CONT "$E2E_PID"
e2e_wait_end
[ "$E2E_EXIT" -eq $((128 + 2)) ] || [ "$E2E_EXIT" -eq $((128 + 15)) ] || e2e_fail "a second request did not end the game by its signal (status $E2E_EXIT)"
echo "sample options: ok"
