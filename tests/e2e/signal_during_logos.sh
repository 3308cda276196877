# A polite request to end the program (SIGTERM, SIGINT) that comes while
# the start-up logo shows is kept: once the start is done it closes the game
# as the window's close does. The sample game, its on_exit made to save
# and then quit, runs that on_exit once, writes its save, and ends by
# itself with status 0. The request is sent while the game is held on its
# very first frame, a logo frame, before the start is done (the game's
# on_load, which runs once the logos are over, has not told yet).
#
# A request that was lost there would leave the game running on past its
# start; then the row that asks for it sends a second request, as a
# service manager does after a while: it must find the first one acted on,
# not end the program by its signal. A second request while the first
# still waits, during the logo, ends the program at once by its signal.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game

# The sample's assets (links to the files) with an application file of the
# game's own: on_load tells that the start is done, and on_exit tells that
# it runs, asks for a save and quits.
rm "$E2E_DIR/game/Assets"
cp -rs "$E2E_SRC/samples/Assets" "$E2E_DIR/game/Assets"
APPLICATION="$E2E_DIR/game/Assets/Application/Application.xml"
rm "$APPLICATION"
/usr/bin/python3 - "$E2E_SRC/samples/Assets/Application/Application.xml" "$APPLICATION" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
handlers = {
    "on_load": r"io.stderr:write('start done\n')",
    "on_exit": r"io.stderr:write('on_exit\n') game.saveState('exitsave') system.exit()",
}
for name, script in handlers.items():
    text, count = re.subn(name + r'="[^"]*"', lambda _: name + '="' + script + '"', text)
    if count != 1:
        sys.exit("the sample's Application.xml has no " + name)
open(sys.argv[2], "w", encoding="utf-8").write(text)
EOF
# A logo of a few seconds.
sed -e 's/logo_duration="[^"]*"/logo_duration="3"/' "$E2E_SRC/samples/config.xml" >"$E2E_DIR/game/config.xml"
grep -q 'logo_duration="3"' "$E2E_DIR/game/config.xml" || e2e_fail "config.xml has no logo_duration"

ERR=""
start_told() { grep -qx "start done" "$ERR"; }
on_exit_ran() { grep -qx "on_exit" "$ERR"; }

# Waits until the game ends (true), or until it has presented 10 frames
# after its start was done with no on_exit run (false): the request was
# lost. on_exit runs in the first frame after the start, before that
# frame is shown, so the frames are counted before on_exit is looked for.
ended_or_ran_on() {
    local after="" frames started=$SECONDS
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "$RUN: the game neither ended nor ran on"
        if [ -z "$after" ] && start_told; then
            after=$(($(game_frames) + 10))
        fi
        if [ -n "$after" ]; then
            frames="$(game_frames)"
            [ "$frames" -lt "$after" ] || on_exit_ran || return 1
        fi
        sleep 0.1
    done
    return 0
}

# Each row: the run's name, the signal sent while the logo shows, and the
# one sent later should the game run on past its start (none: the game
# must end by itself).
while read -r RUN FIRST LATER; do
    export XDG_DATA_HOME="$E2E_DIR/data-$RUN"
    mkdir -p "$XDG_DATA_HOME"
    HOLD_FROM_START=1 start_game "$RUN"
    ERR="$E2E_DIR/game-$RUN.err"
    ! start_told || e2e_fail "$RUN: the start was done before the first frame was let go"
    kill "-$FIRST" "$E2E_PID"
    release_frames
    if ! ended_or_ran_on; then
        [ "$LATER" != none ] || e2e_fail "$RUN: SIG$FIRST during the logo was lost: the game runs on past its start"
        kill "-$LATER" "$E2E_PID"
    fi
    e2e_wait_end
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "$RUN: the game ended with status $E2E_EXIT: $(cat "$ERR")"
    [ "$(cat "$ERR")" = $'start done\non_exit' ] || e2e_fail "$RUN: the game told '$(cat "$ERR")'"
    compgen -G "$XDG_DATA_HOME/QuorvaneSample/Profiles/*/exitsave.sav" >/dev/null \
        || e2e_fail "$RUN: on_exit's save was not written"
    echo "$RUN: ok"
done <<'ROWS'
term TERM none
int INT none
term_then_term TERM TERM
ROWS

# A second request while the first still waits for the start ends the
# program at once by its signal (both come while the game is held on the
# logo, so either may be taken first).
RUN=twice_during_logo
export XDG_DATA_HOME="$E2E_DIR/data-$RUN"
mkdir -p "$XDG_DATA_HOME"
HOLD_FROM_START=1 start_game "$RUN"
kill -TERM "$E2E_PID"
kill -INT "$E2E_PID"
e2e_wait_end
[ "$E2E_EXIT" -eq $((128 + 2)) ] || [ "$E2E_EXIT" -eq $((128 + 15)) ] \
    || e2e_fail "$RUN: a second request did not end the game by its signal (status $E2E_EXIT)"
echo "$RUN: ok"
echo "signal during logos: ok"
