# Runs the container-control screenshot test
# (tests/unit/gui_containers_screenshot_test.cpp) on the real platform: a
# scrollable window and a list box scrolled part of the way and a layout
# window with three items, drawn into an SDL window by the OpenGL device
# under Xvfb.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

e2e_run_gl_tests gui_containers_screenshot_test \
    || e2e_fail "container screenshot test failed on the OpenGL device"
echo "gui containers screenshot: ok"
