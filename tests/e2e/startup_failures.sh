# A start-up that fails tells the player why and says so in the exit
# status: the sample game with one of its start-up files broken ends at
# once with status 1 and a message naming the file (template animations,
# cursors; without the assets folder, the folder first); with its application file broken it tells so, runs without
# content and, closed, ends with status 1. The untouched game ends with 0.
# A config.xml that is missing, cannot be read, does not parse or starts
# nothing (no CONFIG read, or "gui=" with no name given in its place; a
# CONFIG without a start key and an application file without scripts), and
# a personal folder name that is empty, ".", goes through ".." or holds an
# "&" the XML reader leaves out, end the start at once with status 1, before
# any window is mapped and with nothing made on disk. A CONFIG without a
# start key, or a first argument that names no start ("windowed", "gui="),
# with the sample's scripts, which load nothing, ends the start with
# status 1 once they have run. There, an on_load that quits ends with
# status 0 and its save written; one whose only start is the load of a
# save that fails (missing, cut short) tells the load's failure, then that
# nothing started, with status 1.
# A personal folder in which Profiles cannot be made (it is not there yet,
# and the personal folder cannot be written: e2e_unwritable_folder) ends
# the start before any window is mapped and before any script runs: the
# engine tells "Error creating profile folder" and ends with status 1,
# while the application's script, made to fail as it loads, tells nothing;
# with the folder writable again that script tells its failure, in a
# window that is mapped.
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

# Runs the game (with the arguments in START_ARGS), which must end by
# itself within two minutes with status 1 and the one message given on
# stderr, after the XML parser's line when one is given (file, line and
# reason of a file that does not parse). The windows it mapped are listed in
# $E2E_DIR/$name.windows (xmapped.py).
START_ARGS=()
expect_start_failure() {
    local name="$1" expected="Panic: $2" status=0
    [ $# -lt 3 ] || expected="$3"$'\n'"$expected"
    timeout 120 /usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xmapped.py" "$E2E_DIR/$name.windows" \
        ${E2E_LAUNCHER[@]+"${E2E_LAUNCHER[@]}"} "$E2E_DIR/game/quorvane" ${START_ARGS[@]+"${START_ARGS[@]}"} \
        2>"$E2E_DIR/$name.err" || status=$?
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

# A config.xml that is not read, and a personal folder name that names no
# folder of its own in the player's data folder or lies in a folder that is
# not there, end the start before any window is mapped, with nothing made in the player's data folder (here an
# empty one of its own). Each row: the case, the config.xml (no text:
# none; "/": a folder of that name), the message and the lines before it.
CONFIG="$E2E_DIR/game/config.xml"
GOOD_CONFIG="$(cat "$CONFIG")"
config_line="$(grep -n '<CONFIG' "$CONFIG" | cut -d: -f1)"
logo_line="$(grep -n 'logo_duration=' "$CONFIG" | cut -d: -f1)"
[ -n "$config_line" ] && [ -n "$logo_line" ] || e2e_fail "the sample's config.xml has no CONFIG or logo_duration"
PROGRAM_FOLDER="$(realpath "$E2E_DIR/game")/"
with_name() { printf '%s' "$GOOD_CONFIG" | sed "s|personal_folder_name=\"[^\"]*\"|personal_folder_name=\"${1//&/\\&}\"|"; }
refused_name() {
    echo "config.xml:$config_line: personal_folder_name \"$1\" of <CONFIG> $2 (nothing made; the game ends)"
}
OWN_DATA="names the player's data folder itself, not a folder in it"
THROUGH_PARENT="goes through \"..\", which the engine does not follow"
SAVED_DATA_HOME="$XDG_DATA_HOME"
export XDG_DATA_HOME="$E2E_DIR/data-untouched"
mkdir "$XDG_DATA_HOME"
nothing_made_row() {
    local name="$1" config="$2"
    shift 2
    rm -rf "$CONFIG"
    if [ "$config" = / ]; then
        mkdir "$CONFIG"
    elif [ -n "$config" ]; then
        printf '%s\n' "$config" >"$CONFIG"
    fi
    expect_start_failure "$name" "$@"
    [ -f "$E2E_DIR/$name.windows" ] && [ ! -s "$E2E_DIR/$name.windows" ] \
        || e2e_fail "$name: windows were mapped: $(cat "$E2E_DIR/$name.windows")"
    [ -z "$(ls -A "$XDG_DATA_HOME")" ] || e2e_fail "$name: made in the data folder: $(ls -A "$XDG_DATA_HOME")"
}
nothing_made_row config_attribute_twice "$(printf '%s' "$GOOD_CONFIG" | sed 's|logo_duration="0"|& logo_duration="1"|')" \
    "Error parsing config.xml at line $logo_line: Error parsing Element." \
    "config.xml:$logo_line: Error parsing Element. (file not read)"
nothing_made_row config_cut_short "$(printf '%s' "$GOOD_CONFIG" | head -n "$config_line")" \
    "Error parsing config.xml at line $config_line: Error reading Attributes." \
    "config.xml:$config_line: Error reading Attributes. (file not read)"
nothing_made_row config_missing "" "config.xml not found in $PROGRAM_FOLDER"
# A config.xml there that cannot be read says what it is.
nothing_made_row config_folder / "config.xml in $PROGRAM_FOLDER is a folder, not a file"
# A config.xml whose CONFIG is not read starts nothing: a typo in its name,
# or a Windows-1252 byte before it in a file that says it is UTF-8.
root_line="$(printf '%s' "$GOOD_CONFIG" | grep -n '<QUORVANE' | cut -d: -f1)"
NOTHING_TO_START="no <CONFIG> in the root <QUORVANE>"
nothing_made_row config_misspelt "$(printf '%s' "$GOOD_CONFIG" | sed 's|<CONFIG|<CONFG|')" \
    "Nothing to start: config.xml:$root_line: $NOTHING_TO_START" \
    "config.xml:$config_line: unknown element <CONFG> in <QUORVANE> (skipped)
config.xml:$root_line: $NOTHING_TO_START (no start_GUI, start_location or start_level, so nothing to start; the game ends)"
nothing_made_row config_1252_byte "$(printf '\xef\xbb\xbf'; printf '%s' "$GOOD_CONFIG" | sed 's|<CONFIG|\xe9<CONFIG|')" \
    "Nothing to start: config.xml:$root_line: $NOTHING_TO_START" \
    "config.xml:$root_line: $NOTHING_TO_START (no start_GUI, start_location or start_level, so nothing to start; the game ends)"
# A first argument that names no start takes the place of the configured
# one: "gui=" with no name is no start either.
START_ARGS=(gui=)
nothing_made_row gui_unnamed_without_config "$(printf '%s' "$GOOD_CONFIG" | sed 's|<CONFIG|<CONFG|')" \
    "Nothing to start: config.xml:$root_line: $NOTHING_TO_START" \
    "config.xml:$config_line: unknown element <CONFG> in <QUORVANE> (skipped)
config.xml:$root_line: $NOTHING_TO_START (the first argument \"gui=\" is not level=, location= or gui= with a name, so nothing to start; the game ends)"
START_ARGS=()
# A CONFIG without a start key leaves the start to the application's
# scripts: with none, nothing starts, which is known before the window.
NO_START_KEY="config.xml:$config_line: <CONFIG> without start_GUI, start_location or start_level"
break_asset Application/Application.xml '<APPLICATION on_exit="system.exit()"/>'
nothing_made_row no_start_key_no_scripts "$(printf '%s' "$GOOD_CONFIG" | sed 's| start_GUI="[^"]*"||')" \
    "Nothing to start: $NO_START_KEY" \
    "$NO_START_KEY (Application/Application.xml runs no script either, so nothing to start; the game ends)"
restore_asset Application/Application.xml
refused_box() { echo "Error creating personal folder '$1': it $2"; }
AMPERSAND_LEFT_OUT="holds an \"&\" that begins no entity, which the XML reader leaves out (\"Salt  Pepper\"): an \"&\" of a name is written &amp;"
nothing_made_row personal_name_ampersand "$(with_name "Salt & Pepper")" \
    "$(refused_box "Salt & Pepper" "$AMPERSAND_LEFT_OUT")" "$(refused_name "Salt & Pepper" "$AMPERSAND_LEFT_OUT")"
nothing_made_row personal_name_empty "$(with_name "")" "$(refused_box "" "is empty: it $OWN_DATA")" \
    "$(refused_name "" "is empty: it $OWN_DATA")"
nothing_made_row personal_name_dot "$(with_name ".")" "$(refused_box "." "$OWN_DATA")" \
    "$(refused_name "." "$OWN_DATA")"
nothing_made_row personal_name_parent "$(with_name "..")" "$(refused_box ".." "$THROUGH_PARENT")" \
    "$(refused_name ".." "$THROUGH_PARENT")"
nothing_made_row personal_name_out "$(with_name "a/../../x")" "$(refused_box "a/../../x" "$THROUGH_PARENT")" \
    "$(refused_name "a/../../x" "$THROUGH_PARENT")"
NOT_THERE="is a folder in \"Studio\", which is not in the player's data folder: the engine makes only the last folder of a name"
nothing_made_row personal_name_nested "$(with_name "Studio/Game")" "$(refused_box "Studio/Game" "$NOT_THERE")" \
    "$(refused_name "Studio/Game" "$NOT_THERE")"
printf '%s\n' "$GOOD_CONFIG" >"$CONFIG"
rmdir "$XDG_DATA_HOME"
export XDG_DATA_HOME="$SAVED_DATA_HOME"

# With the sample's scripts, what starts is known once they have run: a
# CONFIG without a start key, or a first argument that names no start
# (which takes the place of start_GUI), ends the start there, after the
# window opened, with status 1.
SCRIPTS_LOADED_NOTHING="(Application/Application.xml's scripts and on_load loaded no GUI pack, level or location either, so nothing to start; the game ends)"
printf '%s\n' "$GOOD_CONFIG" | sed 's| start_GUI="[^"]*"||' >"$CONFIG"
grep -q start_GUI "$CONFIG" && e2e_fail "the start key is still there"
expect_start_failure no_start_key "Nothing to start: $NO_START_KEY" "$NO_START_KEY $SCRIPTS_LOADED_NOTHING"
printf '%s\n' "$GOOD_CONFIG" >"$CONFIG"
for argument in windowed gui=; do
    START_ARGS=("$argument")
    told="the first argument \"$argument\" is not level=, location= or gui= with a name"
    expect_start_failure "argument_$argument" "Nothing to start: $told" "$told $SCRIPTS_LOADED_NOTHING"
done
START_ARGS=()

# Without a start key, the start's own quit is a quit: the save asked for
# before it is written, nothing is told, and the status is 0. A start that
# is only the load of a save, which fails (there is no such save, or one
# cut short), tells the load's failure, then that nothing started, and
# ends with status 1 instead of leaving a black window.
PERSONAL="$XDG_DATA_HOME/QuorvaneSample"
printf '%s\n' "$GOOD_CONFIG" | sed 's| start_GUI="[^"]*"||' >"$CONFIG"
with_on_load() {
    break_asset Application/Application.xml "$(sed "s/on_load=\"\"/on_load=\"pcall(profile.create, 'Quitter'); profile.setCurrent('Quitter'); $1\"/" \
        "$E2E_SRC/samples/Assets/Application/Application.xml")"
    grep -qF "$1" "$ASSETS/Application/Application.xml" || e2e_fail "no on_load '$1'"
}
with_on_load "game.saveState('bye') system.exit()"
status=0
XDG_RUNTIME_DIR="$E2E_DIR/run-quit" && mkdir -m 700 "$XDG_RUNTIME_DIR"
timeout 120 "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/quit_at_start.err" || status=$?
[ "$status" -eq 0 ] || e2e_fail "a quit at the start ended with $status: $(cat "$E2E_DIR/quit_at_start.err")"
[ ! -s "$E2E_DIR/quit_at_start.err" ] || e2e_fail "a quit at the start told: $(cat "$E2E_DIR/quit_at_start.err")"
BYE="$(find "$PERSONAL/Profiles" -name bye.sav)"
[ -n "$BYE" ] || e2e_fail "a quit at the start lost the save asked for before it"
echo "quit_at_start: ok"
PLAYER_FOLDER="$(dirname "$BYE")"
head -c 100 "$BYE" >"$PLAYER_FOLDER/cut.sav"
LOAD_FAILED="(Application/Application.xml's scripts and on_load loaded no GUI pack, level or location either, and the load of a save they asked for failed, so nothing to start; the game ends)"
with_on_load "game.loadState('gone')"
expect_start_failure load_missing "Nothing to start: $NO_START_KEY" \
    "Panic: Error loading state from file ($PLAYER_FOLDER/gone.sav)
$NO_START_KEY $LOAD_FAILED"
with_on_load "game.loadState('cut')"
expect_start_failure load_cut_short "Nothing to start: $NO_START_KEY" \
    "Panic: Deserialization error
Panic: Error loading state ($PLAYER_FOLDER/cut.sav)
$NO_START_KEY $LOAD_FAILED"
rm -rf "$PERSONAL"
restore_asset Application/Application.xml
printf '%s\n' "$GOOD_CONFIG" >"$CONFIG"

# Profiles cannot be made (the runs before made it: it goes). The
# application's script would fail as it loads, with a line on stderr.
HARBOUR_CLOSED="Panic: [string \"error('the harbour is closed')\"]:1: the harbour is closed"
break_asset Application/Application.xml "$(sed 's/on_load=""/on_load="error('"'"'the harbour is closed'"'"')"/' \
    "$E2E_SRC/samples/Assets/Application/Application.xml")"
grep -q "the harbour is closed" "$ASSETS/Application/Application.xml" || e2e_fail "no failing script"
rm -rf "$PERSONAL"
mkdir "$PERSONAL"
e2e_unwritable_folder "$PERSONAL"
expect_start_failure profiles_not_made "Error creating profile folder"
[ -f "$E2E_DIR/profiles_not_made.windows" ] && [ ! -s "$E2E_DIR/profiles_not_made.windows" ] \
    || e2e_fail "Profiles not made: windows were mapped: $(cat "$E2E_DIR/profiles_not_made.windows")"
e2e_writable_again
# Written again, the folder takes the profiles, and the script runs: its
# line comes, from a game whose window was seen mapped.
E2E_RUN=harbour
/usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xmapped.py" "$E2E_DIR/harbour.windows" \
    "$E2E_DIR/game/quorvane" 2>"$E2E_DIR/game-harbour.err" &
E2E_PID=$!
wait_until --seconds 120 grep -qF "$HARBOUR_CLOSED" "$E2E_DIR/game-harbour.err" \
    || e2e_fail "the failing script told nothing: $(cat "$E2E_DIR/game-harbour.err")"
e2e_close_and_wait "$E2E_TITLE"
grep -qF " $E2E_TITLE" "$E2E_DIR/harbour.windows" || e2e_fail "the game's window was not seen: $(cat "$E2E_DIR/harbour.windows")"
[ -d "$PERSONAL/Profiles" ] || e2e_fail "the game made no Profiles folder"
echo "profiles_made_again: ok"
restore_asset Application/Application.xml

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
