# Plays the sample game through with real X input: the menu, a new game
# with a typed name, the harbour level, finding objects, saving from the
# in-game menu, quitting through the menus, starting again, continuing the
# saved game, finding the rest and reading the credits. Each step waits until the window shows
# its reference picture (a few levels of tolerance per channel; the
# animated objects still in the scene are masked), then checks the player's
# files, that nothing was reported as an error, the exit status and that
# sound was written to OpenAL Soft's wave output.
#
# With E2E_UPDATE_REFERENCES=1 a missing reference picture is written from
# the window once the step has had time to settle.
source "$(dirname "$0")/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

TITLE="Quorvane: The Lantern Keeper"
REFS="$E2E_SRC/tests/e2e/reference/sample_playthrough"
PERSONAL="$XDG_DATA_HOME/QuorvaneSample"
FUZZ="2%"          # about five levels of 255 per channel
STRAY_PIXELS=300   # antialiased edges that may land a level further off
STEP_SECONDS=60

# The game mixes into a wave file instead of a sound device.
export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"

# Rectangles (x0,y0 x1,y1 in window pixels) of what moves by itself.
MASK_BOAT="150,400 375,548"
MASK_LANTERN="618,388 702,500"
MASK_HINT="150,690 874,740"
MASK_PANEL_LANTERN="925,15 1015,105"

start_game() {
    local run="$1"
    printf '[wave]\nfile=%s\n' "$E2E_DIR/sound-$run.wav" >"$ALSOFT_CONF"
    "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game-$run.err" &
    E2E_PID=$!
    e2e_wait_window "$TITLE" 60 || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game-$run.err")"
    WINDOW="$(xdotool search --name "^$TITLE\$" | head -n1)"
    [ -n "$WINDOW" ] || e2e_fail "xdotool does not find the window"
}

# Moves the pointer to the window point, lets the game see it there (it
# takes a press where its last frame saw the pointer), then presses and
# releases the left button.
click_at() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    sleep 0.6
    xdotool click 1
}

# Keeps the game's own cursor at one place for the pictures.
park_pointer() {
    xdotool mousemove --window "$WINDOW" 1000 750
}

# Draws the given rectangles black into the image.
mask_image() {
    local image="$1"
    shift
    local rect args=()
    for rect in "$@"; do
        args+=(-draw "rectangle $rect")
    done
    [ "${#args[@]}" -eq 0 ] || mogrify -fill black "${args[@]}" "$image"
}

# Waits until the window shows the reference picture named by the first
# argument, the rectangles given after it masked in both.
wait_screen() {
    local name="$1"
    shift
    local ref="$REFS/$name.png" shot="$E2E_DIR/shot.png" expected="$E2E_DIR/expected.png" diff=""
    park_pointer
    if [ ! -f "$ref" ]; then
        [ "${E2E_UPDATE_REFERENCES:-}" = 1 ] || e2e_fail "no reference picture $ref"
        sleep 4
        mkdir -p "$REFS"
        e2e_capture_client "$TITLE" "$ref"
        echo "wrote reference $ref"
    fi
    cp "$ref" "$expected"
    mask_image "$expected" "$@"
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt "$STEP_SECONDS" ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended at step $name: $(cat "$E2E_DIR"/game-*.err)"
        e2e_capture_client "$TITLE" "$shot"
        mask_image "$shot" "$@"
        diff="$(compare -metric AE -fuzz "$FUZZ" "$shot" "$expected" null: 2>&1 || true)"
        diff="${diff%% *}"
        if [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le "$STRAY_PIXELS" ]; then
            echo "step $name: ok"
            return 0
        fi
        sleep 0.3
    done
    cp "$shot" "$E2E_BUILD/sample_playthrough-$name.png"
    e2e_fail "step $name: the window differs from its reference in $diff pixels (kept in $E2E_BUILD/sample_playthrough-$name.png)"
}

# Waits for the game to end by itself and checks it ended well and quietly.
wait_exit() {
    local run="$1"
    for _ in $(seq 1 300); do
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the game did not quit from its menu"
    set +e
    wait "$E2E_PID"
    local status=$?
    set -e
    E2E_PID=""
    [ "$status" -eq 0 ] || e2e_fail "the game exited with $status: $(cat "$E2E_DIR/game-$run.err")"
    [ ! -s "$E2E_DIR/game-$run.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-$run.err")"
}

# True when the wave file holds more than silence.
heard() {
    local peak
    peak="$(sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')"
    awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.01) }'
}

# Window points of the menus and the scene.
MENU_NEW=(512 328)
MENU_CONTINUE=(512 398)
MENU_CREDITS=(512 538)
MENU_QUIT=(512 608)
SAVES_SLOT1=(480 323)
NAME_INPUT=(512 368)
NAME_START=(512 448)
PAUSE_SAVE=(512 378)
PAUSE_MAIN_MENU=(512 588)
BOAT=(262 474)
CRATE=(660 560)
LANTERN=(660 446)

# First run: a new game, two objects found, saved, quit through the menus.
start_game 1
wait_screen menu
click_at "${MENU_NEW[@]}"
wait_screen name
click_at "${NAME_INPUT[@]}"
xdotool type --delay 60 "Ada"
click_at "${NAME_START[@]}"
wait_screen level "$MASK_BOAT" "$MASK_LANTERN" "$MASK_HINT" "$MASK_PANEL_LANTERN"
# The profile list holds the typed name (in UTF-16).
iconv -f UTF-16LE -t UTF-8 "$PERSONAL/Profiles/profiles.bin" 2>/dev/null | grep -aq "Ada" \
    || e2e_fail "the profile list does not name the player typed in"

click_at "${BOAT[@]}"
click_at "${LANTERN[@]}"
wait_screen two_found "$MASK_HINT"

xdotool key --window "$WINDOW" Escape
wait_screen paused
ls "$PERSONAL"/Profiles/*/slot1.sav >/dev/null 2>&1 && e2e_fail "a save exists before saving"
click_at "${PAUSE_SAVE[@]}"
wait_screen two_found "$MASK_HINT"
# The save lands in the folder of the profile named as typed, the last made.
SAVE="$(ls -d "$PERSONAL"/Profiles/prof_* | sort -V | tail -n1)/slot1.sav"
[ -s "$SAVE" ] || e2e_fail "saving from the in-game menu wrote no save $SAVE"

xdotool key --window "$WINDOW" Escape
wait_screen paused
click_at "${PAUSE_MAIN_MENU[@]}"
wait_screen menu
click_at "${MENU_QUIT[@]}"
wait_exit 1
grep -q 'music_volume=' "$(dirname "$SAVE")/settings.xml" || e2e_fail "the profile has no settings"
heard "$E2E_DIR/sound-1.wav" || e2e_fail "no sound reached the wave output"

# Second run: continue the saved game; what was found stays found.
start_game 2
wait_screen menu
click_at "${MENU_CONTINUE[@]}"
wait_screen saves
click_at "${SAVES_SLOT1[@]}"
wait_screen two_found "$MASK_HINT"
click_at "${CRATE[@]}"
wait_screen all_found "$MASK_HINT"
xdotool key --window "$WINDOW" Escape
wait_screen paused_all_found
click_at "${PAUSE_MAIN_MENU[@]}"
wait_screen menu
click_at "${MENU_CREDITS[@]}"
wait_screen credits
xdotool key --window "$WINDOW" Escape
wait_screen menu
click_at "${MENU_QUIT[@]}"
wait_exit 2
heard "$E2E_DIR/sound-2.wav" || e2e_fail "no sound reached the wave output after continuing"
echo "sample playthrough: ok"
