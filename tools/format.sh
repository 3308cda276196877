#!/usr/bin/env bash
# Formats our own C++ sources with the repository's .clang-format.
#   tools/format.sh          rewrites every file that differs
#   tools/format.sh --check  changes nothing; lists the files that differ and
#                            exits non-zero when there are any
# Third-party code is left as it came.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

FOLDERS=(core render scene game gui sound scriptlib platform magic tools
    tests/unit tests/fuzz tests/bench tests/e2e/programs)
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"

check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *)
        echo "usage: $0 [--check]" >&2
        exit 2
        ;;
esac

if ! command -v "$CLANG_FORMAT" >/dev/null; then
    echo "$CLANG_FORMAT not found (install the clang-format package)" >&2
    exit 2
fi

mapfile -t files < <(git ls-files -- "${FOLDERS[@]}" | grep -E '\.(c|cc|cpp|h|hpp)$')

if [ "$check" -eq 0 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$CLANG_FORMAT" -i --style=file
    exit 0
fi

differ=0
for file in "${files[@]}"; do
    if ! "$CLANG_FORMAT" --style=file "$file" | cmp -s - "$file"; then
        echo "$file"
        differ=1
    fi
done
if [ "$differ" -ne 0 ]; then
    echo "These files differ from the .clang-format style; run tools/format.sh" >&2
fi
exit "$differ"
