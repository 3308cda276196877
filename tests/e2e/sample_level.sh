# The sample game started on its harbour level from the command line: the
# location shows with its layers, and a real click on the lantern runs its
# handler, which fades the lantern out and puts it away. The first start
# made the player's profile, and putting the lantern away saved the game;
# the next start shows the lantern again until Enter loads that save.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/sample_harbour.bash"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

TITLE="$E2E_TITLE"
# Where the pointer rests while the scene is looked at: the middle of the
# window, over nothing that answers to it (over the lantern, the game
# would show the lantern hovered once it learns where the pointer is).
REST=(512 384)
start_game 1 level=harbour
point_at "${REST[@]}"

# The mean colour of a box of the client area, as "r,g,b" in 0..255.
mean_of() {
    convert "$1" -crop "$2" +repage -resize 1x1\! -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:
}
# The lantern hangs above the crate: 64x96 around LANTERN on the screen.
LANTERN_AREA="40x60+642+416"

# Captures the window into $E2E_DIR/$1.png, then runs the command given
# after the name (for wait_until: the command looks at a fresh capture each
# time).
captured() {
    local shot="$1"
    shift
    e2e_capture_client "$TITLE" "$E2E_DIR/$shot.png"
    "$@"
}

# Whether the harbour shows and has settled: not black, and the sky the same
# after a few more frames.
settled() {
    local sky
    sky="$(mean_of "$E2E_DIR/before.png" 200x100+0+0)"
    [ "$(mean_of "$E2E_DIR/before.png" 1024x768+0+0)" != "0,0,0" ] || return 1
    wait_frames 10
    e2e_capture_client "$TITLE" "$E2E_DIR/before.png"
    [ "$(mean_of "$E2E_DIR/before.png" 200x100+0+0)" = "$sky" ]
}
wait_until captured before settled || e2e_fail "the harbour never showed: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
before="$(mean_of "$E2E_DIR/before.png" "$LANTERN_AREA")"
sky="$(mean_of "$E2E_DIR/before.png" 200x100+0+0)"
[ "$before" != "$sky" ] || e2e_fail "no lantern in front of the sky ($before)"

# Whether two "r,g,b" colours lie within 30 of each other in every channel.
near() {
    local IFS=,
    read -r r1 g1 b1 <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
        [ "${d#-}" -le 30 ] || return 1
    done
}
BESIDE="40x60+560+416"
near "$before" "$(mean_of "$E2E_DIR/before.png" "$BESIDE")" && e2e_fail "the lantern looks like the sky ($before)"

click_at "${LANTERN[@]}"
# The handler fades the lantern out and hides it: the sky shows through.
lantern_gone() {
    after="$(mean_of "$E2E_DIR/$1.png" "$LANTERN_AREA")"
    near "$after" "$(mean_of "$E2E_DIR/$1.png" "$BESIDE")"
}
wait_until captured after lantern_gone after || e2e_fail "the lantern did not go after the click ($before, now $after)"
# The rest of the scene stays: the sky is where it was.
[ "$(mean_of "$E2E_DIR/after.png" 200x100+0+0)" = "$sky" ] || e2e_fail "the sky changed"

SAVE="$XDG_DATA_HOME/QuorvaneSample/Profiles/prof_0/autosave.sav"
saved() { [ -s "$SAVE" ]; }
wait_until saved || e2e_fail "no autosave in the player's profile: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
[ -s "$XDG_DATA_HOME/QuorvaneSample/Profiles/profiles.bin" ] || e2e_fail "no profile list"

# (A close request is asked for again until the game ends: on a loaded
# machine the first one is now and then not acted on.)
close_game() {
    e2e_close_and_wait "$TITLE"
    [ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
}
close_game

# Started again, the harbour has its lantern until Enter loads the autosave.
start_game 2 level=harbour
point_at "${REST[@]}" # the first run's click left the pointer on the lantern
lantern_back() { near "$(mean_of "$E2E_DIR/again.png" "$LANTERN_AREA")" "$before"; }
wait_until captured again lantern_back || e2e_fail "the restarted harbour has no lantern"
key Return
wait_until captured loaded lantern_gone loaded \
    || e2e_fail "loading the autosave did not put the lantern away: $(cat "$E2E_DIR/game-$E2E_RUN.err")"
close_game
echo "sample level: ok"
