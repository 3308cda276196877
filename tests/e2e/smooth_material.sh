# Runs the smooth material's and frame sequences' pixel tests
# (tests/unit/smooth_material_test.cpp) on the real platform: an SDL window
# with the OpenGL device under Xvfb, held to the same pictures as the
# simulated device's software rasteriser.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

e2e_run_gl_tests smooth_material_test || e2e_fail "smooth material pixel tests failed on the OpenGL device"
echo "smooth material: ok"
