# Builds the tiny game of docs/authoring.md from the document's own
# examples and plays it with real X input: every fenced example under a
# line "File: `X`" is written to that file of a fresh game folder exactly
# as a reader copies it (the lines between the fences), the asset script
# among them is run, and the game is started. The test then checks that the
# room, the ball and the particle effect show, that a click on the ball
# hides it, plays its tone (OpenAL Soft's wave output holds the tone's band
# after the click and not before) and writes the save of the current
# profile, that the Quit button ends the program with status 0, and that
# nothing was reported on standard error; and that the guide's save-version
# example, run at a second start, finds the save of the first, and that
# closing the window there, with an on_exit that saves and then quits
# (§14), writes that save before the program ends. The click is
# placed in the wave output by the output's own length when it was given
# (the writer adds to the file as it mixes, falling behind the clock on a
# busy machine), never by the clock.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
GAME="$E2E_DIR/game"
rm -f "$GAME/Assets" "$GAME/config.xml" "$GAME/quorvane"

TITLE="Tiny Game"
WAIT_SECONDS="$E2E_STEP_SECONDS"
# Window points (x from the left, y from the top) and the colours there.
BALL=(312 284)        # the ball's centre: world (-200, 100) from the screen's centre
WALL=(100 700)        # the background
QUIT=(860 690)        # the Quit button, beside its text
# The particle effect at world (300, -100): its glints rise from window
# (812, 484) into this box (width, height, left, top).
SPARK_BOX=(80 100 772 394)
BALL_COLOR="224,176,32"
WALL_COLOR="42,74,106"
QUIT_COLOR="90,40,40"

# --- the game from the document's examples
/usr/bin/python3 - "$E2E_SRC/docs/authoring.md" "$GAME" <<'EOF'
import os, re, sys
doc, game = sys.argv[1], sys.argv[2]
lines = open(doc, encoding="utf-8").read().split("\n")
label = re.compile(r"^File: `([^`]+)`$")
written = []
i = 0
while i < len(lines):
    m = label.match(lines[i])
    i += 1
    if not m:
        continue
    name = m.group(1)
    if os.path.isabs(name) or ".." in name.split("/"):
        sys.exit("a file outside the game folder: " + name)
    while i < len(lines) and not lines[i].strip():
        i += 1
    if i >= len(lines) or not lines[i].startswith("```"):
        sys.exit("no example under File: " + name)
    end = i + 1
    while end < len(lines) and lines[end] != "```":
        end += 1
    if end >= len(lines):
        sys.exit("the example of " + name + " does not end")
    path = os.path.join(game, name)
    os.makedirs(os.path.dirname(path) or game, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines[i + 1:end]))
    written.append(name)
    i = end + 1
print("examples written:", " ".join(written))
if "make-assets.sh" not in written or "config.xml" not in written:
    sys.exit("the document lacks the asset script or config.xml")
EOF
(cd "$GAME" && BUILD="$E2E_BUILD" bash -e make-assets.sh) || e2e_fail "the document's asset script failed"
[ -x "$GAME/quorvane" ] || e2e_fail "the asset script did not copy the program"

# The game mixes into a wave file instead of a sound device.
export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$E2E_DIR/alsoft.conf"
printf '[wave]\nfile=%s\n' "$E2E_DIR/sound.wav" >"$ALSOFT_CONF"

# The colour at a window point as "r,g,b", from a fresh screenshot.
color_at() {
    e2e_capture_client "$TITLE" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}

# Is the colour (r,g,b) within a few levels of the expected one?
near() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
        for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d > 6 || d < -6) exit 1 } }'
}

# Waits until the point shows the colour; fails with the name otherwise.
wait_color() {
    local name="$1" x="$2" y="$3" want="$4" seen="" started=$SECONDS
    while [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended while waiting for $name: $(cat "$E2E_DIR/game.err")"
        seen="$(color_at "$x" "$y")"
        near "$seen" "$want" && return 0
        sleep 0.2
    done
    cp "$E2E_DIR/shot.png" "$E2E_BUILD/authoring_guide-$name.png"
    e2e_fail "$name: ($x,$y) shows $seen, not $want (kept in $E2E_BUILD/authoring_guide-$name.png)"
}

# The bytes of wave output written so far.
wave_bytes() {
    stat -c %s "$E2E_DIR/sound.wav" 2>/dev/null || echo 0
}

# The loudest tenth of a second (RMS) of the wave output between two times,
# in the band of the ball's tone (1976 Hz).
tone_level() {
    sox "$E2E_DIR/sound.wav" -t dat -c 1 -r 8000 - trim "$1" "=$2" sinc 1940-2010 2>/dev/null \
        | awk '!/^;/ { sum += $2 * $2; if (++n == 800) { rms = sqrt(sum / n); if (rms > top) top = rms; sum = 0; n = 0 } }
               END { printf "%.5f", top + 0 }'
}

# --- play
(cd "$GAME" && exec ./quorvane) 2>"$E2E_DIR/game.err" &
E2E_PID=$!
e2e_wait_window "$TITLE" "$WAIT_SECONDS" || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
WINDOW="$(xdotool search --name "^$TITLE\$" | head -n1)"
[ -n "$WINDOW" ] || e2e_fail "xdotool does not find the window"

wait_color wall "${WALL[@]}" "$WALL_COLOR"
wait_color ball "${BALL[@]}" "$BALL_COLOR"
wait_color quit "${QUIT[@]}" "$QUIT_COLOR"
echo "the room, the ball and the Quit button show"

# The glints are yellow over the blue wall: somewhere in their box red
# comes near full.
started=$SECONDS
while :; do
    e2e_capture_client "$TITLE" "$E2E_DIR/shot.png"
    red="$(convert "$E2E_DIR/shot.png" -crop "${SPARK_BOX[0]}x${SPARK_BOX[1]}+${SPARK_BOX[2]}+${SPARK_BOX[3]}" +repage \
        -channel R -separate -format "%[fx:int(255*maxima)]" info:)"
    [ "$red" -ge 200 ] && break
    if [ $((SECONDS - started)) -ge "$WAIT_SECONDS" ]; then
        cp "$E2E_DIR/shot.png" "$E2E_BUILD/authoring_guide-spark.png"
        e2e_fail "no particle in the effect's box (red at most $red; kept in $E2E_BUILD/authoring_guide-spark.png)"
    fi
    sleep 0.2
done
echo "the particle effect shows"

# The game takes a press where its last frame saw the pointer: click again
# until the ball is gone.
FIRST_CLICK=""
started=$SECONDS
while :; do
    [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ] || e2e_fail "the ball did not disappear when clicked"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended: $(cat "$E2E_DIR/game.err")"
    xdotool mousemove --window "$WINDOW" "${BALL[@]}"
    [ -n "$FIRST_CLICK" ] || FIRST_CLICK="$(wave_bytes)"
    xdotool click 1
    near "$(color_at "${BALL[@]}")" "$WALL_COLOR" && break
    sleep 0.3
done
echo "the ball disappeared when clicked"

# The click saved the game into the current profile's folder.
started=$SECONDS
until compgen -G "$XDG_DATA_HOME/TinyGame/Profiles/*/autosave.sav" >/dev/null; do
    [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ] || e2e_fail "no save written: $(cat "$E2E_DIR/game.err")"
    sleep 0.2
done
echo "the click saved the game"
# Move away, so that a late frame cannot take the next press for the ball.
xdotool mousemove --window "$WINDOW" "${WALL[@]}"

started=$SECONDS
while kill -0 "$E2E_PID" 2>/dev/null; do
    [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ] || e2e_fail "the Quit button did not end the game"
    xdotool mousemove --window "$WINDOW" "${QUIT[@]}" 2>/dev/null || true
    xdotool click 1 2>/dev/null || true
    sleep 0.5
done
set +e
wait "$E2E_PID"
status=$?
set -e
E2E_PID=""
[ "$status" -eq 0 ] || e2e_fail "the game exited with $status: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game.err")"
echo "Quit ended the game"

# What the file held when the ball was first clicked was mixed before the
# click; the tone is mixed after it. The header is what the finished file
# holds beyond its samples.
WAVE="$E2E_DIR/sound.wav"
[ -s "$WAVE" ] || e2e_fail "no wave output"
wave_fact() { soxi "$1" "$WAVE" 2>/dev/null; }
frame_bytes=$(($(wave_fact -c) * $(wave_fact -b) / 8))
header=$(($(stat -c %s "$WAVE") - $(wave_fact -s) * frame_bytes))
[ "$header" -ge 44 ] && [ "$header" -le 256 ] || e2e_fail "the wave output holds $header bytes beyond its samples"
CLICK_IN_WAVE="$(awk -v n="$FIRST_CLICK" -v h="$header" -v f="$frame_bytes" -v r="$(wave_fact -r)" \
    'BEGIN { c = (n - h) / f / r; printf "%.2f", (c > 0 ? c : 0) }')"
before="$(tone_level 0 "$CLICK_IN_WAVE")"
after="$(tone_level "$CLICK_IN_WAVE" "$(wave_fact -D)")"
echo "tone band: before the click (the first $CLICK_IN_WAVE s of the wave output) $before, after $after"
awk -v b="$before" 'BEGIN { exit !(b < 0.004) }' || e2e_fail "the tone's band is not quiet before the click ($before)"
awk -v a="$after" 'BEGIN { exit !(a > 0.01) }' || e2e_fail "no tone after the click ($after)"

# --- the save-version example (saveversion.lua), run as printed
# A second start, from another working folder, with saveversion.lua and a
# check of the test's own among the application's scripts: the example
# finds config.xml beside the program, reads the personal folder's name
# from it, and finds the player's save (made by the click above, before the
# saves held a version: version 1).
CHECK="$E2E_DIR/saveversion-check.txt"
cat >"$GAME/Assets/Application/Scripts/guidecheck.lua" <<LUA
local out = io.open("$CHECK", "w")
out:write(tostring(saveVersion.personalFolder()), "\n", tostring(saveVersion.playerFolder()), "\n",
    tostring(saveVersion.of("autosave")), "\n")
out:close()
LUA
sed -i 's|</SCRIPTS>|<SCRIPT name="saveversion.lua"/><SCRIPT name="guidecheck.lua"/></SCRIPTS>|' \
    "$GAME/Assets/Application/Application.xml"
grep -q guidecheck.lua "$GAME/Assets/Application/Application.xml" || e2e_fail "Application.xml lists no SCRIPTS"
sed -i "s|<APPLICATION>|<APPLICATION on_exit=\"game.saveState('exitsave') system.exit()\">|" \
    "$GAME/Assets/Application/Application.xml"
grep -q exitsave "$GAME/Assets/Application/Application.xml" || e2e_fail "Application.xml has no <APPLICATION> to give on_exit"
export ALSOFT_DRIVERS=null
export XDG_RUNTIME_DIR="$E2E_DIR/run-second"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
(cd / && exec "$GAME/quorvane") 2>"$E2E_DIR/game.err" &
E2E_PID=$!
started=$SECONDS
until [ -s "$CHECK" ]; do
    [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ] || e2e_fail "saveversion.lua was not run: $(cat "$E2E_DIR/game.err")"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended: $(cat "$E2E_DIR/game.err")"
    sleep 0.2
done
e2e_wait_window "$TITLE" "$WAIT_SECONDS" || e2e_fail "no window titled '$TITLE': $(cat "$E2E_DIR/game.err")"
/usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xclose.py" "$TITLE" || e2e_fail "could not ask the window to close"
started=$SECONDS
while kill -0 "$E2E_PID" 2>/dev/null; do
    [ $((SECONDS - started)) -lt "$WAIT_SECONDS" ] || e2e_fail "closing the window did not end the game"
    sleep 0.2
done
set +e
wait "$E2E_PID"
status=$?
set -e
E2E_PID=""
compgen -G "$XDG_DATA_HOME/TinyGame/Profiles/*/exitsave.sav" >/dev/null \
    || e2e_fail "on_exit's save was not written before the game ended: $(cat "$E2E_DIR/game.err")"
echo "closing the window wrote on_exit's save"
mapfile -t seen <"$CHECK"
echo "saveversion.lua: personal folder ${seen[0]}, player's folder ${seen[1]}, version of the save ${seen[2]}"
[ "${seen[0]}" = TinyGame ] || e2e_fail "saveversion.lua read the personal folder '${seen[0]}', not TinyGame"
[[ "${seen[1]}" == "$XDG_DATA_HOME/TinyGame/Profiles/prof_"*/ ]] \
    || e2e_fail "saveversion.lua found the player's folder '${seen[1]}'"
[ "${seen[2]}" = 1 ] || e2e_fail "saveversion.lua read the version '${seen[2]}' of the save, not 1"
[ "$status" -eq 0 ] || e2e_fail "the second start exited with $status: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the second start reported: $(cat "$E2E_DIR/game.err")"
echo "the save-version example ran"
