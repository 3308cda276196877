#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the unit and
# end-to-end tests (under Xvfb when no display is set) and a short run of
# each fuzz target.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash tools/setup.sh

# Our own C++ keeps the house style of .clang-format.
bash tools/format.sh --check

JOBS="$(nproc)"
BUILD="$ROOT/build"
FUZZ_BUILD="$ROOT/build-fuzz"
SANITIZE_BUILD="$ROOT/build-sanitize"
FUZZ_SECONDS="${FUZZ_SECONDS:-10}"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$JOBS"

# Fuzz smoke runs: each target for a few seconds on its seed corpus. An
# undefined-behaviour report stops the run as a crash does (the fuzz build
# itself would only print it and go on).
if ls tests/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
    cmake -S . -B "$FUZZ_BUILD" -G Ninja -DENGINE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$FUZZ_BUILD" -j "$JOBS"
    mkdir -p "$FUZZ_BUILD/artifacts"
    for src in tests/fuzz/*_fuzz.cpp; do
        name="$(basename "$src" .cpp)"
        corpus="$(mktemp -d)"
        if [ -d "tests/fuzz/corpus/$name" ]; then
            cp -r "tests/fuzz/corpus/$name/." "$corpus/"
        fi
        echo "fuzz: $name for ${FUZZ_SECONDS}s"
        ENGINE_PLATFORM=simulated ENGINE_MESSAGEBOX=stderr ALSOFT_DRIVERS=null \
            LSAN_OPTIONS="suppressions=$ROOT/tests/fuzz/lsan.supp:print_suppressions=0" \
            UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/tests/fuzz/ubsan.supp" \
            "$FUZZ_BUILD/$name" -max_total_time="$FUZZ_SECONDS" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
            -artifact_prefix="$FUZZ_BUILD/artifacts/$name-" "$corpus" 2>"$corpus.log" || {
            tail -n 60 "$corpus.log"
            echo "fuzz: $name FAILED"
            exit 1
        }
        rm -rf "$corpus" "$corpus.log"
    done
fi

# Headless runs: message boxes go to stderr, sound goes nowhere.
export ENGINE_MESSAGEBOX=stderr
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LIBGL_ALWAYS_SOFTWARE=1

# The unit tests once more under the address and undefined-behaviour
# sanitizers (GCC, a build of its own): the first report fails the run. On
# the simulated platform only; the OpenGL tests run in the end-to-end tests.
# The limit on each test only catches a hang: the sanitizers make the
# sample's longest test several times slower, and beside other work it
# took 270 to 300 s.
cmake -S . -B "$SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_SANITIZE=ON -DENGINE_BENCH=OFF
cmake --build "$SANITIZE_BUILD" -j "$JOBS" --target unit_tests
env -u DISPLAY \
    ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$ROOT/tests/fuzz/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j "$JOBS" --timeout 1200 -L unit

bash tools/run-ctest.sh "$BUILD"
