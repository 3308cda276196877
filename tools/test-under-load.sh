#!/usr/bin/env bash
# Runs the test stage of tools/test.sh (tools/run-ctest.sh) three times
# while a CPU load of twice the core count runs beside it (stress-ng), and
# reports each run's failures: the tests must give the same answer on a
# machine busy with other work as on an idle one. Builds build/ first, like
# tools/test.sh. Exits with 1 when any run failed.
# Usage: tools/test-under-load.sh [runs (default 3)]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
RUNS="${1:-3}"

bash tools/setup.sh
BUILD="$ROOT/build"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$(nproc)"

WORKERS=$((2 * $(nproc)))
LOGS="$BUILD/test-under-load"
mkdir -p "$LOGS"
stress-ng --cpu "$WORKERS" --timeout 0 --quiet &
STRESS_PID=$!
trap 'kill "$STRESS_PID" 2>/dev/null || true; wait "$STRESS_PID" 2>/dev/null || true' EXIT
echo "load: stress-ng with $WORKERS CPU workers (pid $STRESS_PID)"

failed=0
summary=()
for run in $(seq 1 "$RUNS"); do
    log="$LOGS/run-$run.log"
    started=$SECONDS
    status=0
    bash tools/run-ctest.sh "$BUILD" >"$log" 2>&1 || status=$?
    kill -0 "$STRESS_PID" 2>/dev/null || { echo "the load ended early" >&2; exit 1; }
    result="$(grep -E '^[0-9]+% tests passed' "$log" || echo "no ctest summary")"
    failures="$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' | sed 's/^\s*//' || true)"
    skipped="$(sed -n '/The following tests did not run:/,/^$/p' "$log" | grep -E '^\s+[0-9]+ - ' | sed 's/^\s*//' || true)"
    line="run $run ($((SECONDS - started)) s): $result"
    [ -z "$skipped" ] || line+=$'\n'"  skipped: ${skipped//$'\n'/; }"
    if [ "$status" -ne 0 ]; then
        failed=1
        line+=$'\n'"  failed: ${failures//$'\n'/; }"
    fi
    echo "$line"
    summary+=("$line")
done

echo "--- under a load of $WORKERS CPU workers on $(nproc) cores (logs in $LOGS):"
printf '%s\n' "${summary[@]}"
exit "$failed"
