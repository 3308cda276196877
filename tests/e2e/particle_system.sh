# Draws two effects of the sample game through particle-system objects on
# the real platform (SDL window, OpenGL device) under Xvfb and compares a
# screenshot of the window's client area with
# tests/data/particles/particle_frame.png.
#
# The helper program particle_system_check builds the managers the drawing
# needs and draws, every frame, the sample's "fire" (additive flames and
# embers) at world point (380, 250) and "smoke" (blended puffs) at
# (650, 250), both moved to 4 s on their timelines. Neither effect draws a
# new seed on restart, so the picture is the same on every run.
#
# The reference is this test's own screenshot, checked by eye: flames rising
# from a bed on the left, grey puffs drifting up and to the right on the
# right, black elsewhere. When the sample effects or the library's
# simulation change on purpose, make a new one with
#   PARTICLE_E2E_KEEP=1 ctest -R e2e_particle_system
# and copy build/particle_system_failure/shot.png over the reference after
# looking at it.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

PROGRAM="$E2E_BUILD/particle_system_check"
[ -x "$PROGRAM" ] || e2e_fail "missing helper program: $PROGRAM"
DATA="$E2E_SRC/tests/data/particles"
e2e_make_game "$E2E_SRC/samples/Assets" "$DATA/config.xml"
unset ENGINE_PLATFORM

e2e_start_until_ready "$PROGRAM" "$E2E_DIR/game" 4 fire fire 380 250 smoke smoke 650 250

# The effects must be there at all: bright flame pixels on the left half,
# grey smoke on the right half (a blank window fails here, whatever the
# reference says). Software rasterisers may round a few edge pixels
# differently: a small share of the picture may differ by more than the
# colour tolerance.
lit() { convert "$1" -crop "$2" +repage -threshold 15% -format "%[fx:mean*w*h]" info:; }
diff_pixels=""
why=""
picture_ok() {
    local shot="$1"
    [ "$(lit "$shot" 512x768+0+0 | cut -d. -f1)" -gt 500 ] || { why="no flames on the left half"; return 1; }
    [ "$(lit "$shot" 512x768+512+0 | cut -d. -f1)" -gt 500 ] || { why="no smoke on the right half"; return 1; }
    [ -z "${PARTICLE_E2E_KEEP:-}" ] || return 0 # making a new reference: any picture with both effects
    diff_pixels="$(compare -metric AE -fuzz 6% "$shot" "$DATA/particle_frame.png" "$E2E_DIR/diff.png" 2>&1)"
    why="screenshot differs from the reference in $diff_pixels pixels"
    [[ "$diff_pixels" =~ ^[0-9]+$ ]] && [ "$diff_pixels" -le 800 ]
}
status=0
e2e_wait_client "Particle Check" "$E2E_DIR/shot.png" picture_ok || status=1
if [ -n "${PARTICLE_E2E_KEEP:-}" ] || [ "$status" -ne 0 ]; then
    keep="$E2E_BUILD/particle_system_failure"
    mkdir -p "$keep"
    cp "$E2E_DIR/shot.png" "$E2E_DIR/diff.png" "$keep/" 2>/dev/null || true
    [ "$status" -eq 0 ] || e2e_fail "$why (kept in $keep)"
fi

kill -TERM "$E2E_PID"
e2e_wait_end 120
echo "particle system: ok ($diff_pixels pixels differ)"
