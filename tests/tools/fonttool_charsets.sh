# fonttool builds a font of each character set it knows, and refuses one it
# does not know: one line naming the set and the ones it knows, a status
# that is not 0, and the output file as it was.
#   bash fonttool_charsets.sh <fonttool>
set -u
TOOL="$1"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$FONT" ] || { echo "SKIP: no $FONT (fonts-dejavu-core)"; exit 77; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# set | built | a glyph the font holds | a glyph it lacks
cases=(
    "ascii|yes|U+0041|U+00FC"
    "1252|yes|U+00FC|U+0080"
    "latin1|no||"
    "ASCII|no||"
    "|no||"
)
for row in "${cases[@]}"; do
    IFS='|' read -r set built has lacks <<<"$row"
    out="$DIR/out.fnt"
    echo "the font before" >"$DIR/before"
    cp "$DIR/before" "$out"
    "$TOOL" build "$FONT" 16 "$set" "$out" >"$DIR/stdout" 2>"$DIR/stderr"
    status=$?
    if [ "$built" = yes ]; then
        [ "$status" -eq 0 ] || fail "\"$set\": status $status: $(cat "$DIR/stderr")"
        "$TOOL" dump "$out" >"$DIR/dump" || fail "\"$set\": the font written does not read back"
        grep -q "^$has " "$DIR/dump" || fail "\"$set\": no glyph $has"
        ! grep -q "^$lacks " "$DIR/dump" || fail "\"$set\": a glyph $lacks"
    else
        [ "$status" -ne 0 ] || fail "\"$set\": status 0"
        cmp -s "$DIR/before" "$out" || fail "\"$set\": the output file was written"
        [ ! -s "$DIR/stdout" ] || fail "\"$set\": standard output: $(cat "$DIR/stdout")"
        want="fonttool: unknown character set \"$set\": the sets are ascii, 1252 (no font written)"
        [ "$(cat "$DIR/stderr")" = "$want" ] || fail "\"$set\": standard error is not the one line \"$want\": $(cat "$DIR/stderr")"
    fi
done
[ "$failed" -eq 0 ] && echo "fonttool character sets: ok"
exit "$failed"
