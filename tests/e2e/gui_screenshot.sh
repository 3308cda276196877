# Runs the GUI screenshot test (tests/unit/gui_screenshot_test.cpp) on the
# real platform: a GUI screen with every simple control drawn by the OpenGL
# device into an SDL window under Xvfb, held to the same landmarks as on the
# simulated device.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

export GUI_SCREENSHOT_OUT="$E2E_BUILD/gui_screenshot_gl.png"
rm -f "$GUI_SCREENSHOT_OUT"
e2e_run_gl_tests gui_screenshot_test \
    || e2e_fail "GUI screenshot tests failed on the OpenGL device (frame: $GUI_SCREENSHOT_OUT)"
echo "gui screenshot: ok"
