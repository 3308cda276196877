# Pixel tests of the OpenGL Direct3D 9 device (tests/unit/d3d9_gl_test.cpp)
# on Xvfb with Mesa's llvmpipe: the frame the renderer draws must show what
# Direct3D 9 shows and match the recording device's software rasteriser.
# On an X server of its own, so no other test's window covers this one.
if [ -z "${D3D9_E2E_OWN_DISPLAY:-}" ]; then
    D3D9_E2E_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi
source "$(dirname "$0")/common.bash" "$@"

TESTS="$E2E_BUILD/d3d9_gl_test"
[ -x "$TESTS" ] || e2e_fail "missing test program: $TESTS"
export LIBGL_ALWAYS_SOFTWARE=1

status=0
output="$("$TESTS" 2>&1)" || status=$?
echo "$output"
[ "$status" -eq 0 ] || e2e_fail "OpenGL device pixel tests failed"
if echo "$output" | grep -q "\[  SKIPPED \]"; then
    e2e_fail "the OpenGL device pixel tests were skipped"
fi
echo "d3d9 gl pixels: ok"
