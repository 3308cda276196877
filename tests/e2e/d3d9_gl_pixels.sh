#!/bin/bash
# Pixel test of the OpenGL Direct3D 9 device on the test display (Xvfb with
# Mesa's llvmpipe): runs the d3d9_gl_test unit-test executable, which skips
# itself when no display is set.
# Arguments: <quorvane exe> <source dir> <build dir>.
set -eu
build_dir="$3"
test_exe="$build_dir/d3d9_gl_test"
if [ -z "${DISPLAY:-}" ]; then
    echo "d3d9_gl_pixels: DISPLAY is not set" >&2
    exit 1
fi
if [ ! -x "$test_exe" ]; then
    echo "d3d9_gl_pixels: $test_exe was not built" >&2
    exit 1
fi
"$test_exe" 2>&1 | tee /dev/stderr | grep -q "\[  PASSED  \]" && ! "$test_exe" --gtest_list_tests >/dev/null 2>&1 | grep -q SKIPPED
