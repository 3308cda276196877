# Runs the renderer's pixel tests (tests/unit/renderer_draw_test.cpp) on the
# real platform: an SDL window with the OpenGL device under Xvfb, held to
# the same pictures as the simulated device's software rasteriser.
# On an X server of its own, so no other test's window covers this one.
if [ -z "${RENDER_E2E_OWN_DISPLAY:-}" ]; then
    RENDER_E2E_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi
source "$(dirname "$0")/common.bash" "$@"

TESTS="$E2E_BUILD/renderer_draw_test"
[ -x "$TESTS" ] || e2e_fail "missing test program: $TESTS"
E2E_DIR="$(mktemp -d)"
trap 'rm -rf "$E2E_DIR"' EXIT
export XDG_DATA_HOME="$E2E_DIR"
export XDG_RUNTIME_DIR="$E2E_DIR"
export ENGINE_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1
# Anything but "simulated" selects the real platform.
export ENGINE_PLATFORM=real

"$TESTS" || e2e_fail "renderer pixel tests failed on the OpenGL device"
echo "renderer draw: ok"
