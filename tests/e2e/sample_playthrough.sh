# Plays the sample game through with real X input: the menu, the saves
# list before there are saves, a new game with a name typed straight away,
# the harbour level, hovering over an object, finding three objects,
# saving to the first of three slots from the in-game menu, quitting through the menus, starting again,
# continuing the saved game from the saves list, finding the last two (the
# last one's sparkle seen on screen), the "Well done" window, the idle hint
# and the credits; then a third start with a new player whose
# autosave, written with the pointer over a find, is continued and must
# show the arrow cursor on the empty ground. Each
# step waits until the window shows its reference picture (a few levels of
# tolerance per channel; what moves by itself is masked), and the player's
# files are checked along the way. At the end of each run the test checks
# that nothing was reported as an error, the exit status, and that OpenAL
# Soft's wave output holds both the music and the chime: the chime rings in
# a band the music leaves free, so it is told apart from the music.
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
REFS="$E2E_REFS"
PERSONAL="$XDG_DATA_HOME/QuorvaneSample"

# The game mixes into a wave file instead of a sound device.
export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"

# Where the pointer rests while a picture is compared (on the empty ground).
POINTER=("${PICTURE_POINTER[@]}")

# Keeps the game's own cursor at one place for the pictures.
park_pointer() {
    point_at "${POINTER[@]}"
}

# Waits until the window shows the named reference picture (see
# wait_picture), the pointer resting at POINTER.
wait_screen() {
    wait_picture "$@"
}

# The RMS of each tenth of a second of the wave file, one a line, after the
# sox filter given after the file (e.g. "sinc 1940-2010").
levels() {
    local wave="$1"
    shift
    sox "$wave" -t dat -c 1 -r 8000 - "$@" 2>/dev/null \
        | awk '!/^;/ { sum += $2 * $2; if (++n == 800) { printf "%.5f\n", sqrt(sum / n); sum = 0; n = 0 } }'
}

# Fails unless the run's wave output holds the music and the chime, the
# chime found by its own signature in the whole file: its upper note (B6)
# rings near 1976 Hz, a band taken out of the music (whose drone lies below
# 150 Hz). From the start of the file up to the first chime that band is
# quiet, and the music plays in the last seconds before it. (On a busy
# machine the wave writer falls behind the clock and catches up, so the
# clock cannot say where in the file a find lies; the file itself can.)
check_sound() {
    local run="$1" wave="$E2E_DIR/sound-$1.wav" report
    [ -s "$wave" ] || e2e_fail "run $run wrote no wave output"
    paste <(levels "$wave" sinc -150) <(levels "$wave" sinc 1940-2010) >"$E2E_DIR/levels-$run.txt"
    # Prints the first chime's time, the loudest music in the 3 s before
    # it, the loudest of the chime's band before it and the chime's level.
    report="$(awk '{ music[NR] = $1; band[NR] = $2 }
        END {
            for (i = 1; i <= NR; ++i) if (band[i] > 0.008) { chime = i; break }
            if (!chime) { printf "none"; exit }
            for (i = chime - 30; i <= chime - 2; ++i) if (i >= 1 && music[i] > m) m = music[i]
            for (i = 1; i <= chime - 2; ++i) if (band[i] > b) b = band[i]
            for (i = chime; i <= chime + 5 && i <= NR; ++i) if (band[i] > c) c = band[i]
            printf "%.1f %.5f %.5f %.5f", (chime - 1) / 10, m, b, c
        }' "$E2E_DIR/levels-$run.txt")"
    [ "$report" != none ] || e2e_fail "run $run: no chime heard after a find"
    local at music before chime
    read -r at music before chime <<<"$report"
    echo "run $run sound: the chime at ${at} s of the wave output; before it music $music, chime band $before; chime $chime"
    awk -v t="$at" 'BEGIN { exit !(t >= 3) }' || e2e_fail "run $run: the chime rang at ${at} s, before any music"
    awk -v m="$music" 'BEGIN { exit !(m > 0.01) }' || e2e_fail "run $run: no music heard before the chime ($music)"
    awk -v b="$before" 'BEGIN { exit !(b < 0.004) }' || e2e_fail "run $run: the chime's band is not quiet under the music ($before)"
}

# The number of profile folders.
profile_count() {
    ls -d "$PERSONAL"/Profiles/prof_* | wc -l
}

# The newest profile's folder (the one made last).
profile_folder() {
    ls -d "$PERSONAL"/Profiles/prof_* | sort -V | tail -n1
}

# The number of pixels in the rectangle "x0,y0 x1,y1" of the window's
# picture that are bright in all three channels, as the sparkle's white and
# pale stars and glints are under the dark veil of the "Well done" window:
# there the sea, the ground and the quay stay below 40 in at least one
# channel.
sparkle_pixels() {
    local image="$1" x0 y0 x1 y1
    IFS=', ' read -r x0 y0 x1 y1 <<<"$2"
    convert "$image" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage -depth 8 txt:- \
        | awk -F'[(),]' '!/^#/ { if ($3 + 0 >= 60 && $4 + 0 >= 60 && $5 + 0 >= 60) n++ } END { print n + 0 }'
}

# The last find's sparkle, standing still under the "Well done" window (the
# game is paused there, the sparkle still playing): it must show around
# where the bell was.
check_sparkle() {
    local shot="$E2E_DIR/sparkle.png" count=0 started=$SECONDS
    while [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended while its sparkle was awaited"
        e2e_capture_client "$TITLE" "$shot"
        count="$(sparkle_pixels "$shot" "$MASK_BELL_SPARKLE")"
        if [ "$count" -ge 40 ]; then
            echo "sparkle: $count bright pixels around the last find"
            return 0
        fi
        sleep 0.3
    done
    cp "$shot" "$E2E_BUILD/sample_playthrough-sparkle.png"
    e2e_fail "no sparkle around the last find ($count bright pixels; kept in $E2E_BUILD/sample_playthrough-sparkle.png)"
}

# Fails unless the cursor at the resting point is the arrow: the window
# around it must match the level's reference picture, which shows the
# arrow there (the hand differs in most of its pixels).
check_arrow_cursor() {
    local shot="$E2E_DIR/cursor.png" area="34x22+$((POINTER[0] - 10))+$((POINTER[1] - 4))" diff=""
    park_pointer
    convert "$REFS/level.png" -crop "$area" +repage "$E2E_DIR/arrow.png"
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ]; do
        e2e_capture_client "$TITLE" "$shot"
        convert "$shot" -crop "$area" +repage "$E2E_DIR/cursor-area.png"
        diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$E2E_DIR/cursor-area.png" "$E2E_DIR/arrow.png" null: 2>&1 || true)"
        diff="${diff%% *}"
        if [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 8 ]; then
            echo "cursor: the arrow"
            return 0
        fi
        sleep 0.3
    done
    cp "$shot" "$E2E_BUILD/sample_playthrough-cursor.png"
    e2e_fail "the cursor on the empty ground is not the arrow ($diff pixels differ; kept in $E2E_BUILD/sample_playthrough-cursor.png)"
}


# First run: a new game, three objects found, saved, quit through the menus.
start_game 1
wait_screen menu
# Before any save, "Continue" says there is none.
click_at "${MENU_CONTINUE[@]}"
wait_screen saves_none
key Escape
wait_screen menu
click_at "${MENU_NEW[@]}"
wait_screen name
# The name field has the keys from the start: no click on it first.
type_text "Ada"
click_at "${NAME_START[@]}"
wait_screen level "${LEVEL_MASKS[@]}"
# The profile list holds the typed name (in UTF-16), and the new profile
# its settings.
iconv -f UTF-16LE -t UTF-8 "$PERSONAL/Profiles/profiles.bin" 2>/dev/null | grep -aq "Ada" \
    || e2e_fail "the profile list does not name the player typed in"
PROFILE="$(profile_folder)"
[ -f "$PROFILE/settings.xml" ] || e2e_fail "the new profile has no settings"

# Over an object still to find: the hand cursor and the object's hint.
POINTER=("${BELL[@]}")
wait_screen hover "${LEVEL_MASKS[@]}"
POINTER=("${PICTURE_POINTER[@]}")

click_at "${BOAT[@]}"
click_at "${LANTERN[@]}"
click_at "${ANCHOR[@]}"
wait_screen three_found "$MASK_HINT"
[ -s "$PROFILE/autosave.sav" ] || e2e_fail "finding objects wrote no autosave"

# The idle hint comes back once the player stands still after a find, so
# on a slow machine it may show under the in-game menu.
key Escape
wait_screen paused "$MASK_HINT"
[ -e "$PROFILE/slot1.sav" ] && e2e_fail "a save exists before saving"
click_at "${PAUSE_SAVE[@]}"
wait_screen save_slots "$MASK_SAVE_TIMES" "${LEVEL_MASKS[@]}"
click_at "${SAVES_FIRST[@]}" # slot 1
wait_screen three_found "$MASK_HINT"
[ -s "$PROFILE/slot1.sav" ] || e2e_fail "saving from the in-game menu wrote no save in $PROFILE"

key Escape
wait_screen paused "$MASK_HINT"
click_at "${PAUSE_MAIN_MENU[@]}"
wait_screen menu
click_at "${MENU_QUIT[@]}"
wait_exit 1
grep -q 'music_volume=' "$PROFILE/settings.xml" || e2e_fail "the profile's settings hold no volumes"
PROFILES="$(profile_count)"
check_sound 1

# Second run: continue the saved game; what was found stays found, and the
# panel lists the two objects left.
start_game 2
wait_screen menu
click_at "${MENU_CONTINUE[@]}"
wait_screen saves "$MASK_SAVE_TIMES"
click_at "${SAVES_SECOND[@]}" # slot 1, after the autosave
wait_screen three_found "$MASK_HINT"
# Left alone, the level shows its hint.
SETTLE_SECONDS=24 wait_screen idle_hint
click_at "${CRATE[@]}"
click_at "${BELL[@]}"
wait_screen well_done "$MASK_BELL_SPARKLE"
check_sparkle
# The autosave, older than the save the game went on from, now holds the
# last finds.
[ "$PROFILE/autosave.sav" -nt "$PROFILE/slot1.sav" ] || e2e_fail "the last finds did not reach the autosave"
click_at "${WELL_DONE_MENU[@]}"
wait_screen menu
click_at "${MENU_CREDITS[@]}"
wait_screen credits
key Escape
wait_screen menu
click_at "${MENU_QUIT[@]}"
wait_exit 2
# Continuing made no new player; the player's settings and save stay.
[ "$(profile_count)" -eq "$PROFILES" ] || e2e_fail "continuing made another profile"
iconv -f UTF-16LE -t UTF-8 "$PERSONAL/Profiles/profiles.bin" 2>/dev/null | grep -aq "Ada" \
    || e2e_fail "the profile list lost the player"
grep -q 'music_volume=' "$PROFILE/settings.xml" || e2e_fail "the profile's settings hold no volumes"
[ -s "$PROFILE/slot1.sav" ] || e2e_fail "the save is gone"
check_sound 2

# Third run: a new player finds the bell and keeps the pointer on it until
# the autosave is written (the hand cursor showing); continuing that
# autosave from the main menu shows the arrow where the pointer now rests.
start_game 3
wait_screen menu
click_at "${MENU_NEW[@]}"
wait_screen name
type_text "Bea"
click_at "${NAME_START[@]}"
wait_screen level "${LEVEL_MASKS[@]}"
click_at "${BELL[@]}"
NEW_PROFILE="$(profile_folder)"
[ "$NEW_PROFILE" != "$PROFILE" ] || e2e_fail "the new player got no profile folder of its own"
for _ in $(seq 1 $((E2E_STEP_SECONDS * 10))); do
    [ -s "$NEW_PROFILE/autosave.sav" ] && break
    sleep 0.1
done
[ -s "$NEW_PROFILE/autosave.sav" ] || e2e_fail "finding the bell wrote no autosave"
key Escape
wait_screen paused_bell_found "${LEVEL_MASKS[@]}" "$MASK_BELL_SPARKLE"
click_at "${PAUSE_MAIN_MENU[@]}"
wait_screen menu
click_at "${MENU_CONTINUE[@]}"
wait_screen saves_autosave "$MASK_SAVE_TIMES"
click_at "${SAVES_FIRST[@]}"
wait_screen bell_found "${LEVEL_MASKS[@]}"
check_arrow_cursor
key Escape
wait_screen paused_bell_found "${LEVEL_MASKS[@]}" "$MASK_BELL_SPARKLE"
click_at "${PAUSE_MAIN_MENU[@]}"
wait_screen menu
click_at "${MENU_QUIT[@]}"
wait_exit 3
echo "sample playthrough: ok"
