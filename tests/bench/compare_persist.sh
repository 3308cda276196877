#!/usr/bin/env bash
# Saving and restoring script state beside a JSON encoder, on the same data
# (100,000 plain tables of nine values): lua-cjson under Debian's lua5.1
# against the engine's persistence (lua_persist_bench, *Plain), in turn,
# several rounds. Prints million values per second and the ratios
# (ours / JSON; above 1 means the engine is faster). Each side's figure is
# the median of REPEATS runs, which a busy moment of a shared machine moves
# far less than a mean.
#   bash tests/bench/compare_persist.sh [build folder] [rounds]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${2:-3}"
REPEATS=5

if ! command -v lua5.1 >/dev/null || ! lua5.1 -e 'require("cjson")' 2>/dev/null; then
    apt-get install -y -q lua5.1 lua-cjson >/dev/null
fi

# field N of a benchmark's line in Google Benchmark's CSV output
csv_field() {
    awk -F, -v name="\"$1\"" -v field="$2" '$1 == name { print $field }'
}

printf '%-6s %12s %12s %7s   %12s %12s %7s\n' round json_save ours_save ratio json_load ours_load ratio
for round in $(seq 1 "$ROUNDS"); do
    json="$(lua5.1 "$ROOT/tests/bench/json_persist.lua" "$REPEATS")"
    json_save="$(sed -n 's/.*encode_mvalues_per_s=\([0-9.]*\).*/\1/p' <<<"$json")"
    json_load="$(sed -n 's/.*decode_mvalues_per_s=\([0-9.]*\).*/\1/p' <<<"$json")"
    csv="$("$BUILD/lua_persist_bench" --benchmark_filter='Plain' --benchmark_format=csv \
        --benchmark_repetitions="$REPEATS" --benchmark_report_aggregates_only=true 2>/dev/null)"
    # items_per_second is column 7
    ours_save="$(csv_field BM_PersistPlain_median 7 <<<"$csv" | awk '{ printf "%.3f", $1 / 1e6 }')"
    ours_load="$(csv_field BM_UnpersistPlain_median 7 <<<"$csv" | awk '{ printf "%.3f", $1 / 1e6 }')"
    awk -v r="$round" -v js="$json_save" -v os="$ours_save" -v jl="$json_load" -v ol="$ours_load" \
        'BEGIN { printf "%-6s %12.3f %12.3f %7.2f   %12.3f %12.3f %7.2f\n", r, js, os, os / js, jl, ol, ol / jl }'
done
echo "(million values per second, medians of $REPEATS runs; ratio = ours / JSON)"
