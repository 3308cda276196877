# Draws the one texture listed in a small game folder's textures.xml through
# the renderer on the real platform (SDL window, OpenGL device) and compares
# a screenshot of the window's client area with tests/data/render/texture_frame.png.
#
# The levels and GUI that would normally show a texture cannot load yet, so
# the helper program render_texture_check builds the managers the drawing
# needs (configuration, clock, file store, renderer, texture manager) and
# draws the texture 1:1 at client pixel (100, 80) every frame.
#
# The reference was made with ImageMagick from the fixture's image alone:
#   convert -size 1024x768 xc:black Assets/Images/sample.png -geometry +100+80 \
#       -composite -alpha off PNG24:texture_frame.png
# The screenshot must show this program's window alone, so the script runs
# on an X server of its own.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

PROGRAM="$E2E_BUILD/render_texture_check"
[ -x "$PROGRAM" ] || e2e_fail "missing helper program: $PROGRAM"
DATA="$E2E_SRC/tests/data/render"
e2e_make_game "$DATA/Assets" "$DATA/config.xml"
unset ENGINE_PLATFORM

e2e_start_until_ready "$PROGRAM" "$E2E_DIR/game" sample

diff_pixels=""
matches_reference() {
    diff_pixels="$(compare -metric AE -fuzz 5% "$1" "$DATA/texture_frame.png" "$E2E_DIR/diff.png" 2>&1)"
    [ "$diff_pixels" = 0 ]
}
if ! e2e_wait_client "Render Check" "$E2E_DIR/shot.png" matches_reference; then
    keep="$E2E_BUILD/render_texture_failure"
    mkdir -p "$keep"
    cp "$E2E_DIR/shot.png" "$E2E_DIR/diff.png" "$keep/" 2>/dev/null || true
    e2e_fail "screenshot differs from the reference in $diff_pixels pixels (kept in $keep)"
fi

kill -TERM "$E2E_PID"
e2e_wait_end 120
echo "render texture: ok"
