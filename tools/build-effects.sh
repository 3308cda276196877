#!/usr/bin/env bash
# Rebuilds the sample game's particle effects from their text descriptions.
#
#   tools/build-effects.sh [build dir]     (default: build)
#
# samples/effects/<name>.txt (with its PNG frames beside it) becomes
# samples/Assets/Particles/<name>.ptc, built by the build tree's effecttool.
# Each file is unpacked and rebuilt once more to check that the text form
# round-trips byte for byte, and the fuzz corpus gets a copy as seed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
TOOL="$BUILD/effecttool"
if [ ! -x "$TOOL" ]; then
    echo "effecttool not found in $BUILD: build it first (ninja -C $BUILD effecttool)" >&2
    exit 1
fi

SOURCE="$ROOT/samples/effects"
OUT="$ROOT/samples/Assets/Particles"
CORPUS="$ROOT/tests/fuzz/corpus/magic_file_fuzz"
mkdir -p "$OUT" "$CORPUS"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

for description in "$SOURCE"/*.txt; do
    name="$(basename "$description" .txt)"
    "$TOOL" build "$description" "$OUT/$name.ptc"
    "$TOOL" unpack "$OUT/$name.ptc" "$SCRATCH/$name"
    "$TOOL" build "$SCRATCH/$name/effect.txt" "$SCRATCH/$name.ptc"
    if ! cmp -s "$OUT/$name.ptc" "$SCRATCH/$name.ptc"; then
        echo "$name: the text form does not round-trip" >&2
        exit 1
    fi
    cp "$OUT/$name.ptc" "$CORPUS/$name.ptc"
    echo "built $OUT/$name.ptc ($(stat -c %s "$OUT/$name.ptc") bytes)"
done
