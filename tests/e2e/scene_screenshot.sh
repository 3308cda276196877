# Runs the scene screenshot test (tests/unit/scene_screenshot_test.cpp) on
# the real platform: a location with sprites, polygons, a polyline and text,
# drawn through the camera into an SDL window by the OpenGL device under
# Xvfb, and held to the same reference picture as the simulated device.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

# The test keeps the frame it drew here, for a look when the picture differs.
export SCENE_REFERENCE_OUT="$E2E_BUILD/scene_screenshot_gl.png"
rm -f "$SCENE_REFERENCE_OUT"
e2e_run_gl_tests scene_screenshot_test \
    || e2e_fail "scene screenshot tests failed on the OpenGL device (frame: $SCENE_REFERENCE_OUT)"
echo "scene screenshot: ok"
