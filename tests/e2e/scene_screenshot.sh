# Runs the scene screenshot test (tests/unit/scene_screenshot_test.cpp) on
# the real platform: a location with sprites, polygons, a polyline and text,
# drawn through the camera into an SDL window by the OpenGL device under
# Xvfb, and held to the same reference picture as the simulated device.
# On an X server of its own, so no other test's window covers this one.
if [ -z "${SCENE_E2E_OWN_DISPLAY:-}" ]; then
    SCENE_E2E_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi
source "$(dirname "$0")/common.bash" "$@"

TESTS="$E2E_BUILD/scene_screenshot_test"
[ -x "$TESTS" ] || e2e_fail "missing test program: $TESTS"
E2E_DIR="$(mktemp -d)"
trap 'rm -rf "$E2E_DIR"' EXIT
export XDG_DATA_HOME="$E2E_DIR"
export XDG_RUNTIME_DIR="$E2E_DIR"
export ENGINE_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1
# Anything but "simulated" selects the real platform.
export ENGINE_PLATFORM=real
export SCENE_REFERENCE_OUT="$E2E_DIR/scene_gl.png"

if ! "$TESTS"; then
    # Keep the frame for a look when the picture differs.
    if [ -f "$SCENE_REFERENCE_OUT" ]; then
        cp "$SCENE_REFERENCE_OUT" "$E2E_BUILD/scene_screenshot_gl.png"
        echo "the OpenGL frame is in $E2E_BUILD/scene_screenshot_gl.png" >&2
    fi
    e2e_fail "scene screenshot tests failed on the OpenGL device"
fi
echo "scene screenshot: ok"
