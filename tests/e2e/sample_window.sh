# The sample game opens its 1024x768 window titled from config.xml, shows
# its logo (a request to close meanwhile is ignored), goes on to its menu
# after it, and closes cleanly when asked to.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
# The logo as the sample options test sees it (the menu as the playthrough
# does).
OPTIONS_REFS="$E2E_SRC/tests/e2e/reference/sample_options"

game_runs() {
    kill -0 "$E2E_PID" 2>/dev/null
}

# True when the window shows the logo now (one screenshot, no waiting).
shows_logo() {
    local diff
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/shot.png"
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$E2E_DIR/shot.png" "$OPTIONS_REFS/logo.png" null: 2>&1 || true)"
    diff="${diff%% *}"
    [[ "$diff" =~ ^[0-9]+$ ]] && [ "$diff" -le "$E2E_STRAY_PIXELS" ]
}

# The close request must reach the game while its logo shows, which no
# fixed logo time can promise on a busy machine: the request counts as
# made during the logo when the logo still shows after the game has
# presented frames since the request arrived (each logo frame takes the
# waiting messages first). A logo gone sooner than its time after the
# program started was ended by the request. Else the run says nothing, and
# the next one gives the logo twice the time.
LOGO_SECONDS=40
closed_during_logo=""
for run in 1 2 3; do
    sed "s/logo_duration=\"[^\"]*\"/logo_duration=\"$LOGO_SECONDS\"/" "$E2E_SRC/samples/config.xml" \
        >"$E2E_DIR/game/config.xml"
    launched=$SECONDS
    start_game "$run"
    geometry="$(window_size)"
    [ "$geometry" = "1024x768" ] || e2e_fail "window is $geometry, not 1024x768"
    point_at 1 1 # where the logo's picture has the pointer
    seen="" started=$SECONDS
    while [ $((SECONDS - started)) -lt $((LOGO_SECONDS + 30)) ]; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended during its logo: $(cat "$E2E_DIR/game-$run.err")"
        shows_logo && seen=1 && break
        sleep 0.3
    done
    if [ -n "$seen" ]; then
        # xclose.py returns once the X server has passed the request on.
        /usr/bin/python3 "$E2E_SRC/tests/e2e/lib/xclose.py" "$E2E_TITLE" || e2e_fail "could not ask the window to close"
        # Three frames, or the end of the game: a logo that went before the
        # request was taken leaves the request to close the game.
        wait_frame_count $(($(game_frames) + 3)) game_runs || true
        if kill -0 "$E2E_PID" 2>/dev/null && shows_logo; then
            closed_during_logo=1
            break
        fi
        # The logo starts after the program: it cannot have ended by itself
        # this soon after the start.
        [ $((SECONDS - launched)) -ge $((LOGO_SECONDS - 1)) ] \
            || e2e_fail "the logo ended $((SECONDS - launched)) s after the start, when the window was asked to close"
    fi
    cp "$E2E_DIR/shot.png" "$E2E_BUILD/sample_window-logo-$run.png"
    echo "run $run: the $LOGO_SECONDS s logo was not seen, or ended before the game took the close request" \
        "(last picture in $E2E_BUILD/sample_window-logo-$run.png); again with a longer logo"
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
    LOGO_SECONDS=$((LOGO_SECONDS * 2))
done
[ -n "$closed_during_logo" ] || e2e_fail "no run took the close request while its logo showed"

# Past the logo the game still runs and shows its menu (the sample
# playthrough's picture of it, the pointer where that picture has it).
POINTER=("${PICTURE_POINTER[@]}")
E2E_REFS="$PLAYTHROUGH_REFS" E2E_STEP_SECONDS=$((LOGO_SECONDS + 180)) wait_picture menu
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "closing during the logo ended the game: $(cat "$E2E_DIR/game-$E2E_RUN.err")"

# The personal folder named by config.xml exists under the user's data folder.
[ -d "$XDG_DATA_HOME/QuorvaneSample" ] || e2e_fail "no personal folder"

e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
echo "sample window: ok"
