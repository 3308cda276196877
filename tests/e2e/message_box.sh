# A message box shows on an X display with the real backend: the sample
# game with a language its strings lack says so in a window titled "Panic"
# that shows the message; a click on its OK button closes it, and the game
# goes on and ends normally. A message wider than the screen wraps: the
# whole box lies on the screen, with all of its text. Every other test sets
# ENGINE_MESSAGEBOX=stderr; these runs alone show the box, and each wait is
# bounded, so a box that does not show or does not close fails the test
# instead of holding it.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game

# Sets BOX_X, BOX_Y, BOX_W and BOX_H to the place on the screen of the box
# titled Panic.
read_box_place() {
    local info
    info="$(xwininfo -name Panic)" || e2e_fail "the box went away by itself"
    BOX_X="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')"
    BOX_Y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')"
    BOX_W="$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')"
    BOX_H="$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')"
    [ -n "$BOX_X" ] && [ -n "$BOX_Y" ] && [ -n "$BOX_W" ] && [ -n "$BOX_H" ] \
        || e2e_fail "xwininfo gives no place for the box: $info"
}

# Waits until the box titled Panic, drawn once it is mapped, looks as the
# reference picture given (its text, the OK button).
wait_box_picture() {
    local ref="$E2E_REFS/$1.png" shot="$E2E_DIR/$1.png" diff started=$SECONDS
    while :; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended with the box open"
        read_box_place
        local area="${BOX_W}x${BOX_H}+${BOX_X}+${BOX_Y}"
        import -window root "$E2E_DIR/root.png" || e2e_fail "could not take a picture of the screen"
        convert "$E2E_DIR/root.png" -crop "$area" +repage -alpha off "$shot" \
            || e2e_fail "could not cut the box ($area) out of the screen's picture"
        if [ ! -f "$ref" ] && [ "${E2E_UPDATE_REFERENCES:-}" = 1 ]; then
            sleep 2
            import -window root "$E2E_DIR/root.png" || e2e_fail "could not take a picture of the screen"
            mkdir -p "$E2E_REFS"
            convert "$E2E_DIR/root.png" -crop "$area" +repage -alpha off "$ref" \
                || e2e_fail "could not write the reference $ref"
            echo "wrote reference $ref"
        fi
        [ -f "$ref" ] || e2e_fail "no reference picture $ref"
        diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$shot" "$ref" null: 2>&1 || true)"
        diff="${diff%% *}"
        [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le 20 ] && break
        if [ $((SECONDS - started)) -ge "$E2E_STEP_SECONDS" ]; then
            cp "$shot" "$E2E_BUILD/$E2E_NAME-$1.png"
            e2e_fail "the box differs from its reference in $diff pixels (kept in $E2E_BUILD/$E2E_NAME-$1.png)"
        fi
        sleep 0.3
    done
}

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
wait_box_picture panic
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

# A message wider than the screen: the name refused here gives a line of
# 1566 pixels, on a screen of 1280. Its lines wrap, so that the whole box
# lies on the screen, and the picture shows every word of it. Closed, the
# box ends the game, which has started nothing.
sed -e 's|personal_folder_name="[^"]*"|personal_folder_name="Salt \& Pepper Games/The Quiet Harbour"|' \
    "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
grep -q 'personal_folder_name="Salt & Pepper Games/The Quiet Harbour"' "$E2E_DIR/game/config.xml" \
    || e2e_fail "the sample's config.xml has no personal_folder_name"
E2E_RUN=wrapped
export XDG_RUNTIME_DIR="$E2E_DIR/run-$E2E_RUN"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
(
    unset ENGINE_MESSAGEBOX
    exec "$E2E_DIR/game/quorvane"
) 2>"$E2E_DIR/game-$E2E_RUN.err" &
E2E_PID=$!
wait_box
read_box_place
read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
[ "$BOX_X" -ge 0 ] && [ "$BOX_Y" -ge 0 ] && [ $((BOX_X + BOX_W)) -le "$screen_w" ] \
    && [ $((BOX_Y + BOX_H)) -le "$screen_h" ] \
    || e2e_fail "the box (${BOX_W}x${BOX_H}+${BOX_X}+${BOX_Y}) does not lie on the ${screen_w}x${screen_h} screen"
echo "the box of a message wider than the screen lies on it: ok"
wait_box_picture wrapped
echo "the wrapped box shows the whole message: ok"
key Return
wait_box_closed "Return"
e2e_wait_end 120
[ "$E2E_EXIT" -eq 1 ] || e2e_fail "the game ended with $E2E_EXIT, not 1: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
grep -qx "Panic: Error creating personal folder 'Salt & Pepper Games/The Quiet Harbour': it holds .*" \
    "$E2E_DIR/game-$E2E_RUN.err" || e2e_fail "the game said: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
echo "wrapped message box: ok"
