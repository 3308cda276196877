# Pixel tests of the OpenGL Direct3D 9 device (tests/unit/d3d9_gl_test.cpp)
# on Xvfb with Mesa's llvmpipe: the frame the renderer draws must show what
# Direct3D 9 shows and match the recording device's software rasteriser.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"

e2e_run_gl_tests d3d9_gl_test || e2e_fail "OpenGL device pixel tests failed"
echo "d3d9 gl pixels: ok"
