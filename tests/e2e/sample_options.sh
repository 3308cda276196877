# Drives the sample game's options with real X input: in a new game's
# in-game menu, lowers both volumes and turns full screen on, loads the
# autosave from the in-game menu and checks that the options still show the
# changed values; quits through the menu and checks the player's
# settings.xml; starts again (full screen now), checks the options and turns
# full screen off. Then starts the game in German with its start-up logo and
# checks the logo and the German menu. Each picture is waited for until the
# window shows its reference (a few levels of tolerance per channel); the
# menu's music must reach OpenAL Soft's wave output, and the game must exit
# with 0 without reporting anything.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

TITLE="Quorvane: The Lantern Keeper"
REFS="$E2E_SRC/tests/e2e/reference/sample_options"
WINDOWED=1024x768
FULL=1280x1024     # the X screen of e2e_own_display
FUZZ="2%"
STRAY_PIXELS=300
STEP_SECONDS=30

export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"

start_game() {
    RUN="$1"
    printf '[wave]\nfile=%s\n' "$E2E_DIR/sound-$RUN.wav" >"$ALSOFT_CONF"
    "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game-$RUN.err" &
    E2E_PID=$!
    e2e_wait_window "$TITLE" 60 || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game-$RUN.err")"
    WINDOW="$(xdotool search --name "^$TITLE\$" | head -n1)"
}

window_size() {
    xwininfo -name "$TITLE" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Waits until the window has the given size (full screen or windowed).
wait_size() {
    for _ in $(seq 1 100); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    e2e_fail "the window is $(window_size), not $1"
}

# Clicks a point given in the game's 1024x768 frame; full screen stretches
# that frame over the whole screen.
click_at() {
    local x="$1" y="$2"
    if [ "$(window_size)" = "$FULL" ]; then
        x=$((x * 1280 / 1024))
        y=$((y * 1024 / 768))
    fi
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    sleep 0.6
    xdotool click 1
}

# Waits until the window shows the named reference picture; a missing one
# is written after the seconds given second (default 3) when asked to.
wait_picture() {
    local name="$1" settle="${2:-3}" ref="$REFS/$1.png" shot="$E2E_DIR/shot.png" size diff=""
    size="$(window_size)"
    xdotool mousemove --window "$WINDOW" 1 1
    if [ ! -f "$ref" ]; then
        [ "${E2E_UPDATE_REFERENCES:-}" = 1 ] || e2e_fail "no reference picture $ref"
        sleep "$settle"
        mkdir -p "$REFS"
        e2e_capture_client "$TITLE" "$ref" "$size"
        echo "wrote reference $ref"
    fi
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt "$STEP_SECONDS" ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended at step $name: $(cat "$E2E_DIR/game-$RUN.err")"
        e2e_capture_client "$TITLE" "$shot" "$size"
        diff="$(compare -metric AE -fuzz "$FUZZ" "$shot" "$ref" null: 2>&1 || true)"
        diff="${diff%% *}"
        if [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le "$STRAY_PIXELS" ]; then
            echo "step $name: ok"
            return 0
        fi
        sleep 0.2
    done
    cp "$shot" "$E2E_BUILD/sample_options-$name.png"
    e2e_fail "step $name: the window differs from its reference in $diff pixels (kept in $E2E_BUILD/sample_options-$name.png)"
}

# Quits through the main menu and checks the game ended well and quietly.
quit_from_menu() {
    click_at "${MENU_QUIT[@]}"
    for _ in $(seq 1 300); do
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the game did not quit from its menu"
    E2E_EXIT=0
    wait "$E2E_PID" || E2E_EXIT=$?
    E2E_PID=""
    check_exit
}

check_exit() {
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-$RUN.err")"
    [ ! -s "$E2E_DIR/game-$RUN.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$RUN.err")"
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
MENU_NEW=(512 328)
MENU_OPTIONS=(512 468)
MENU_QUIT=(512 608)
NAME_INPUT=(512 368)
NAME_START=(512 448)
BOAT=(262 474)
PAUSE_LOAD=(512 448)
PAUSE_OPTIONS=(512 518)
PAUSE_MAIN_MENU=(512 588)
SAVES_AUTOSAVE=(480 293)
OPTIONS_FULLSCREEN=(508 298)
OPTIONS_SOUND_LOWER=(502 363)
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
xdotool key --window "$WINDOW" Escape
click_at "${MENU_NEW[@]}"
click_at "${NAME_INPUT[@]}"
xdotool type --delay 60 "Eve"
click_at "${NAME_START[@]}"
SETTINGS="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_1/settings.xml"
AUTOSAVE="$(dirname "$SETTINGS")/autosave.sav"
for _ in $(seq 1 30); do
    click_at "${BOAT[@]}"
    sleep 1
    [ -s "$AUTOSAVE" ] && break
done
[ -s "$AUTOSAVE" ] || e2e_fail "finding the boat kept no autosave: $(cat "$E2E_DIR/game-$RUN.err")"
xdotool key --window "$WINDOW" Escape
click_at "${PAUSE_OPTIONS[@]}"
for _ in 1 2 3 4; do click_at "${OPTIONS_SOUND_LOWER[@]}"; done
for _ in 1 2 3; do click_at "${OPTIONS_MUSIC_LOWER[@]}"; done
click_at "${OPTIONS_FULLSCREEN[@]}"
wait_size "$FULL"
xdotool key --window "$WINDOW" Escape
click_at "${PAUSE_LOAD[@]}"
click_at "${SAVES_AUTOSAVE[@]}"
sleep 2
xdotool key --window "$WINDOW" Escape
click_at "${PAUSE_MAIN_MENU[@]}"
click_at "${MENU_OPTIONS[@]}"
wait_picture options_kept
xdotool key --window "$WINDOW" Escape
quit_from_menu
expect_setting sound_volume 0.799 0.801
expect_setting music_volume 0.416 0.419
[ -z "$(setting fullscreen)" ] || e2e_fail "settings.xml does not keep full screen on: $(cat "$SETTINGS")"

# Second run: the game starts full screen and the options show the kept
# values; full screen goes off again.
start_game 2
wait_size "$FULL"
click_at "${MENU_OPTIONS[@]}"
wait_picture options_kept
# Leaving full screen, the X window of a bare X server keeps the screen's
# size (and the game's pointer no longer lines up with it): the game's
# settings and its next start tell, and the window is closed.
click_at "${OPTIONS_FULLSCREEN[@]}"
sleep 1
xdotool key --window "$WINDOW" Escape
sleep 0.5
e2e_close_and_wait "$TITLE"
check_exit
[ "$(setting fullscreen)" = 0 ] || e2e_fail "settings.xml does not keep full screen off: $(cat "$SETTINGS")"

# Third run: German, with the start-up logo (long enough to be seen).
sed -e 's/language="en"/language="de"/' -e 's/logo_duration="[^"]*"/logo_duration="5"/' \
    "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
start_game 3
wait_size "$WINDOWED"
wait_picture logo 1.5
wait_picture menu_de
quit_from_menu
sox "$E2E_DIR/sound-3.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { exit !($3 > 0.01) }' \
    || e2e_fail "the menu's music did not reach the wave output"
echo "sample options: ok"
