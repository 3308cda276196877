# The pointer with real X input on the sample game's main menu:
# - a press that comes with a move, in one go (xdotool's move and click),
#   acts on what is under the pointer where it went down: resting on Quit,
#   a move to an empty spot and a press there does not quit; resting on an
#   empty spot, a jump onto Quit and a press there quits;
# - a window that is shown at another size than the one the game asked for
#   (as a tiling window manager does) scales the picture, and the pointer
#   with it: Quit, clicked where it shows in the smaller window, quits.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

# A point of the game's 1024x768 frame where the main menu has nothing.
EMPTY=(900 700)

# Starts the game as run $1 and waits for its main menu (the sample
# playthrough's picture of it, the pointer where that picture has it).
start_at_menu() {
    start_game "$1"
    POINTER=("${PICTURE_POINTER[@]}")
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture menu
    POINTER=()
}

# Fails when the game ends within the given number of its frames (the
# second argument says what ended it).
expect_running() {
    echo "the game is to keep running: else $2"
    wait_frames "$1"
}

start_at_menu flick
point_at "${MENU_QUIT[@]}"
xdotool mousemove --window "$WINDOW" "${EMPTY[@]}" click 1
expect_running 30 "a press made at once after moving off Quit quit the game"
point_at "${EMPTY[@]}"
xdotool mousemove --window "$WINDOW" "${MENU_QUIT[@]}" click 1
wait_exit
echo "press after a move: ok"

start_at_menu resized
xdotool windowsize "$WINDOW" 800 600
started=$SECONDS
while [ "$(window_size)" != 800x600 ]; do
    [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "the window is $(window_size), not 800x600"
    sleep 0.1
done
wait_frames 3
# Where Quit shows at 800x600 (its frame point scaled by 800/1024 and
# 600/768); unscaled, that point lies on the Options button.
xdotool mousemove --window "$WINDOW" 400 475
wait_frames 3
xdotool click 1
wait_exit
echo "resized window: ok"
