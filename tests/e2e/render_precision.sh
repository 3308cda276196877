# The whole fast OpenGL device against its plain one (the precise setup
# forced, no shortcut taken) on a few dozen seeded random scenes drawn
# through the renderer
# (tests/unit/render_precision_test.cpp), under Xvfb on Mesa's software
# rasteriser: no channel of any frame may differ by more than two levels.
# tests/bench/render_precision.sh runs the same at length.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

e2e_run_gl_tests render_precision_test || e2e_fail "the fast setup drew other pixels than the precise one"
echo "render precision: ok"
