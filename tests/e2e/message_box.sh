# A message box shows on an X display with the real backend: the sample
# game with a language its strings lack says so in a window titled "Panic"
# that shows the message; a click on its OK button closes it, and the game
# goes on and ends normally. Every other test sets ENGINE_MESSAGEBOX=stderr;
# this run alone shows the box, and each wait is bounded, so a box that
# does not show or does not close fails the test instead of holding it.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
sed -e 's/language="en"/language="fr"/' -e 's/logo_duration="[^"]*"/logo_duration="0"/' \
    "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
MESSAGE="Language 'fr' not found in locale table"

counter="$E2E_BUILD/libswap_counter.so"
[ -f "$counter" ] || e2e_fail "missing frame counter: $counter"
E2E_RUN=box
(
    unset ENGINE_MESSAGEBOX
    SWAP_COUNT_FILE="$E2E_DIR/frames-box" LD_PRELOAD="$counter" exec "$E2E_DIR/game/quorvane"
) 2>"$E2E_DIR/game-box.err" &
E2E_PID=$!

e2e_wait_window '"Panic"' 120 || e2e_fail "no window titled Panic: $(cat "$E2E_DIR/game-box.err")"
# The box is drawn once it is mapped: wait until its picture is the
# reference's (the message, the OK button).
ref="$E2E_REFS/panic.png"
shot="$E2E_DIR/panic.png"
started=$SECONDS
while :; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended with the box open"
    info="$(xwininfo -name Panic)" || e2e_fail "the box went away by itself"
    x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
    y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
    w="$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')"
    h="$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')"
    [ -n "$x" ] && [ -n "$y" ] && [ -n "$w" ] && [ -n "$h" ] || e2e_fail "xwininfo gives no place for the box: $info"
    import -window root "$E2E_DIR/root.png" || e2e_fail "could not take a picture of the screen"
    convert "$E2E_DIR/root.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$shot" \
        || e2e_fail "could not cut the box (${w}x${h}+${x}+${y}) out of the screen's picture"
    if [ ! -f "$ref" ] && [ "${E2E_UPDATE_REFERENCES:-}" = 1 ]; then
        sleep 2
        import -window root "$E2E_DIR/root.png" || e2e_fail "could not take a picture of the screen"
        mkdir -p "$E2E_REFS"
        convert "$E2E_DIR/root.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$ref" \
            || e2e_fail "could not write the reference $ref"
        echo "wrote reference $ref"
    fi
    [ -f "$ref" ] || e2e_fail "no reference picture $ref"
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$shot" "$ref" null: 2>&1 || true)"
    diff="${diff%% *}"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 20 ] && break
    if [ $((SECONDS - started)) -ge "$E2E_STEP_SECONDS" ]; then
        cp "$shot" "$E2E_BUILD/$E2E_NAME-panic.png"
        e2e_fail "the box differs from its reference in $diff pixels (kept in $E2E_BUILD/$E2E_NAME-panic.png)"
    fi
    sleep 0.3
done
echo "box shows the message: ok"

# The OK button sits at the bottom, in the middle.
frames_before="$(game_frames)"
read_box
click_box_ok
wait_box_closed "a click on OK"

# The game goes on: it presents frames again, and closed, it ends well.
wait_frames 3
[ "$(game_frames)" -gt "$frames_before" ] || e2e_fail "the game presents no frames after the box"
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT: $(cat "$E2E_DIR/game-box.err")"
# Before the box, standard error names the language at config.xml's
# CONFIG and the languages the table has. The credits have no column for
# the language either, which is told on standard error at their header row. (grep stops at the first row itself:
# a head that cut it short could kill it by a broken pipe, which pipefail
# would turn into the end of the test.)
credits="$E2E_SRC/samples/Assets/Locale/credits.xml"
header_line="$(grep -m 1 -n '<Row>' "$credits" | cut -d: -f1)" || e2e_fail "could not read $credits"
[ -n "$header_line" ] || e2e_fail "$credits has no row"
config_line="$(grep -n '<CONFIG' "$E2E_DIR/game/config.xml" | cut -d: -f1)"
[ -n "$config_line" ] || e2e_fail "the sample's config.xml has no CONFIG"
expected="config.xml:$config_line: language \"fr\" of <CONFIG> names no column of Locale/localeTable.xml, whose header row names \"en\", \"de\" (the first language's texts shown)
Panic: $MESSAGE
Locale/credits.xml:$header_line: header row names no column for language \"fr\" of config.xml (the first language's texts shown)"
[ "$(cat "$E2E_DIR/game-box.err")" = "$expected" ] \
    || e2e_fail "the game said '$(cat "$E2E_DIR/game-box.err")', not '$expected'"
echo "message box: ok"
