#!/usr/bin/env bash
# The test stage of tools/test.sh: every unit and end-to-end test of a build
# (default build/), under Xvfb when no display is set, message boxes on
# stderr and sound going nowhere unless a test asks for the wave writer.
# Further arguments go to ctest.
# Usage: tools/run-ctest.sh [build folder] [ctest arguments...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
shift || true

export ENGINE_MESSAGEBOX=stderr
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LIBGL_ALWAYS_SOFTWARE=1

# The limit on a unit test only catches a hang (an end-to-end test has its
# own), so it leaves room for a busy machine.
CTEST=(ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 1200 "$@")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" "${CTEST[@]}"
else
    exec "${CTEST[@]}"
fi
