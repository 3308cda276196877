# What the end-to-end tests of the sample game share about its screens and
# its harbour level (sourced after common.bash, not run).

# The pictures of screens that several tests show: the playthrough's and
# the choices'.
PLAYTHROUGH_REFS="$E2E_SRC/tests/e2e/reference/sample_playthrough"
CHOICES_REFS="$E2E_SRC/tests/e2e/reference/sample_choices"

# The dates and times of the list of saves (its first three rows), which
# differ from run to run (x0,y0 x1,y1 in window pixels).
MASK_SAVE_TIMES="355,278 714,370"

# Rectangles (x0,y0 x1,y1 in window pixels) of what moves by itself: the
# rocking boat with its mooring line and the flickering lantern, their
# copies in the item panel, and the idle hint, which may show at any time in
# the level.
MASK_BOAT="145,405 485,565"
MASK_LANTERN="610,392 714,500"
MASK_PANEL_BOAT="14,24 106,116"
MASK_PANEL_LANTERN="14,204 106,296"
MASK_HINT="150,690 874,740"
# Once the boat is found the panel's items move up a place: its lantern
# flickers where the crate was, and stands still under a menu at whatever
# point of its flicker the pause found it.
MASK_PANEL_LANTERN_RAISED="14,114 106,206"
# The sparkle of a find at the bell, standing still under the "Well done"
# window or the in-game menu.
MASK_BELL_SPARKLE="780,460 925,610"
# shellcheck disable=SC2034
LEVEL_MASKS=("$MASK_BOAT" "$MASK_LANTERN" "$MASK_PANEL_BOAT" "$MASK_PANEL_LANTERN" "$MASK_HINT")

# Buttons of the sample's screens (window points at 1024x768): the main
# menu, the in-game menu, the name screen of a new game, the first two rows
# of the list of saves and its "Back", the options' sound slider (a step
# down), full-screen box and "Back", the "Well done" window and the quit
# question's "No" (its middle: the screen's gui.xml places it at 612;345,
# counted up from the bottom).
MENU_NEW=(512 328)
MENU_CONTINUE=(512 398)
MENU_OPTIONS=(512 468)
MENU_CREDITS=(512 538)
MENU_QUIT=(512 608)
PAUSE_RESUME=(512 308)
PAUSE_SAVE=(512 378)
PAUSE_LOAD=(512 448)
PAUSE_OPTIONS=(512 518)
PAUSE_MAIN_MENU=(512 588)
NAME_START=(512 452)
NAME_CONTINUE_AS=(512 506)
NAME_START_OVER=(512 558)
NAME_OTHER=(512 610)
SAVES_FIRST=(480 293)
SAVES_SECOND=(480 323)
SAVES_BACK=(512 563)
OPTIONS_SOUND_LOWER=(502 363)
OPTIONS_FULLSCREEN=(508 298)
OPTIONS_BACK=(512 568)
WELL_DONE_MENU=(512 458)
QUIT_NO=(612 423)

# Where the pointer rests in the pictures of the sample's screens: the
# bottom right, on the empty ground of the level and away from every button.
PICTURE_POINTER=(1000 750)

# The objects to find (window points).
BOAT=(262 474)
LANTERN=(662 446)
ANCHOR=(112 650)
CRATE=(662 542)
BELL=(852 534)

# Waits for the picture $1 of the game held on a frame from the key or
# click given last on ($2: the frames to step before a missing reference
# is written with E2E_UPDATE_REFERENCES=1; the rest as wait_picture_held),
# and lets it run again: a notice shows only for a few seconds.
wait_notice_held() {
    local name="$1" steps="$2"
    shift 2
    if [ -f "$E2E_REFS/$name.png" ] || [ "${E2E_UPDATE_REFERENCES:-}" != 1 ]; then
        wait_picture_held "$name" "$@"
    else
        step_frames "$steps"
        mkdir -p "$E2E_REFS"
        e2e_capture_client "$E2E_TITLE" "$E2E_REFS/$name.png"
        echo "wrote reference $E2E_REFS/$name.png"
    fi
    release_frames
}

# Waits until the name screen of a new game shows, empty (the sample
# playthrough's picture of it): keys typed before that go to the screen
# before it.
wait_name_screen() {
    local -a POINTER=("${PICTURE_POINTER[@]}")
    E2E_REFS="$PLAYTHROUGH_REFS" wait_picture name
}

# From the main menu, a new game of the player named $1: the name typed,
# "Start" clicked, and the level waited for (the picture "level" of
# E2E_REFS).
new_game() {
    click_at "${MENU_NEW[@]}"
    wait_name_screen
    type_text "$1"
    click_at "${NAME_START[@]}"
    wait_picture level "${LEVEL_MASKS[@]}"
}

# Clicks the options' full-screen box until the window has the given size
# (e.g. 1024x768). A click that arrives while the game is still busy with
# the last switch can be lost; a lost click changes nothing, so it is given
# again, but only after a wait long enough for any switch (a second click
# on a slow switch would undo it).
toggle_until_size() {
    local attempt
    for attempt in 1 2 3; do
        click_at "${OPTIONS_FULLSCREEN[@]}"
        wait_until --seconds 60 window_has_size "$1" && return 0
    done
    e2e_fail "after the full-screen box was clicked the window is $(window_size), not $1"
}

# Clicks the objects named (BOAT, LANTERN, ...), in the order given.
click_objects() {
    local object
    for object in "$@"; do
        local -n point="$object"
        click_at "${point[@]}"
        unset -n point
    done
}
