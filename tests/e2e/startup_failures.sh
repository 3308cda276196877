# A start-up that fails tells the player why and says so in the exit
# status: the sample game with one of its start-up files broken ends at
# once with status 1 and a message naming the file (template animations,
# cursors; without the assets folder, the folder first); with its application file broken it tells so, runs without
# content and, closed, ends with status 1. The untouched game ends with 0.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

# The game's own copy of the sample's assets (links to the files), so that
# one file at a time can be replaced.
rm "$E2E_DIR/game/Assets"
cp -rs "$E2E_SRC/samples/Assets" "$E2E_DIR/game/Assets"
ASSETS="$E2E_DIR/game/Assets"

# Replaces an asset with the given text (none: removes it), keeping the
# sample's file to put back with restore_asset.
break_asset() {
    local file="$ASSETS/$1"
    rm -f "$file"
    [ $# -lt 2 ] || printf '%s' "$2" >"$file"
}
restore_asset() {
    rm -f "$ASSETS/$1"
    ln -s "$E2E_SRC/samples/Assets/$1" "$ASSETS/$1"
}

# Runs the game, which must end by itself within two minutes with status 1
# and the one message given on stderr, after the XML parser's line when one
# is given (file, line and reason of a file that does not parse).
expect_start_failure() {
    local name="$1" expected="Panic: $2" status=0
    [ $# -lt 3 ] || expected="$3"$'\n'"$expected"
    timeout 120 "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/$name.err" || status=$?
    [ "$status" -ne 124 ] || e2e_fail "$name: the game did not end"
    [ "$status" -eq 1 ] || e2e_fail "$name: the game ended with $status: $(cat "$E2E_DIR/$name.err")"
    [ "$(cat "$E2E_DIR/$name.err")" = "$expected" ] \
        || e2e_fail "$name: the game said '$(cat "$E2E_DIR/$name.err")', not '$expected'"
    echo "$name: ok"
}

break_asset Animations/Animations.xml '<ANIMS><OTHER/></ANIMS>'
expect_start_failure animations_without_templates "No ANIMATIONS in Animations/Animations.xml"
break_asset Animations/Animations.xml '<ANIMS><ANIMATIONS>'
expect_start_failure animations_cut_short "Error parsing Animations/Animations.xml" \
    "Animations/Animations.xml: Error reading Element value. (file not read)"
break_asset Animations/Animations.xml
expect_start_failure animations_missing "Animations.xml not found"
restore_asset Animations/Animations.xml

break_asset Cursors/Cursors.xml '<CURSORS default_cursor="arrow"><OTHER/></CURSORS>'
expect_start_failure cursors_without_layer "No LAYER in Cursors/Cursors.xml"
break_asset Cursors/Cursors.xml 'not xml at all'
expect_start_failure cursors_not_xml "Error parsing Cursors/Cursors.xml" \
    "Cursors/Cursors.xml: Error document empty. (file not read)"
break_asset Cursors/Cursors.xml
expect_start_failure cursors_missing "Cursor.xml not found"
restore_asset Cursors/Cursors.xml

# Without its assets folder the game names the folder it looked in before
# the first file it misses.
mv "$ASSETS" "$E2E_DIR/game/Assets.away"
expect_start_failure assets_missing "Animations.xml not found" \
    "$E2E_DIR/game/Assets/: folder of the game's assets not found (nothing of the game can be read)"
mv "$E2E_DIR/game/Assets.away" "$ASSETS"

# A broken application file stops the start-up, not the program: its
# window stays, empty, until it is closed.
break_asset Application/Application.xml '<APPLICATION on_load="x"'
start_game application
wait_frames 3
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 1 ] || e2e_fail "broken application file: the game ended with $E2E_EXIT"
[ "$(cat "$E2E_DIR/game-application.err")" = "Application/Application.xml:1: Error parsing Element. (file not read)
Panic: Error loading application data (Application/Application.xml)" ] \
    || e2e_fail "broken application file: the game said '$(cat "$E2E_DIR/game-application.err")'"
echo "application_file_broken: ok"
restore_asset Application/Application.xml

# The untouched game ends with 0 (a refused second copy does too: see
# single_instance.sh).
start_game whole
wait_frames 3
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the whole game ended with $E2E_EXIT: $(cat "$E2E_DIR/game-whole.err")"
[ ! -s "$E2E_DIR/game-whole.err" ] || e2e_fail "the whole game reported: $(cat "$E2E_DIR/game-whole.err")"
echo "startup failures: ok"
