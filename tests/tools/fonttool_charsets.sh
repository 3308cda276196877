# fonttool builds a font of each character set it knows, and refuses one it
# does not know: one line naming the set and the ones it knows, status 2,
# and the output file as it was. The same goes for a pixel size that is not
# a whole number from 1 to 128; 128 itself builds.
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

# Builds a font of `size` and `set` over an output file that held a line
# of text, and checks the outcome: when `built` is yes, status 0 and a font
# that reads back (its dump left in $DIR/dump); otherwise status 2, the
# output file as it was, nothing on standard output and the one line `want`
# on standard error. Failures are named by `label`.
#   build_font <label> <size> <set> <built> <want>
build_font() {
    local label="$1" size="$2" set="$3" built="$4" want="$5" out="$DIR/out.fnt" status
    echo "the font before" >"$DIR/before"
    cp "$DIR/before" "$out"
    "$TOOL" build "$FONT" "$size" "$set" "$out" >"$DIR/stdout" 2>"$DIR/stderr"
    status=$?
    if [ "$built" = yes ]; then
        [ "$status" -eq 0 ] || { fail "$label: status $status: $(cat "$DIR/stderr")"; return 1; }
        "$TOOL" dump "$out" >"$DIR/dump" || { fail "$label: the font written does not read back"; return 1; }
    else
        [ "$status" -eq 2 ] || fail "$label: status $status, not 2"
        cmp -s "$DIR/before" "$out" || fail "$label: the output file was written"
        [ ! -s "$DIR/stdout" ] || fail "$label: standard output: $(cat "$DIR/stdout")"
        [ "$(cat "$DIR/stderr")" = "$want" ] || fail "$label: standard error is not the one line \"$want\": $(cat "$DIR/stderr")"
    fi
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
    if build_font "\"$set\"" 16 "$set" "$built" \
        "fonttool: unknown character set \"$set\": the sets are ascii, 1252 (no font written)" &&
        [ "$built" = yes ]; then
        grep -q "^$has " "$DIR/dump" || fail "\"$set\": no glyph $has"
        ! grep -q "^$lacks " "$DIR/dump" || fail "\"$set\": a glyph $lacks"
    fi
done

# size | built
sizes=(
    "128|yes"
    "1|yes"
    "-24|no"
    "0|no"
    "24px|no"
    "24.5|no"
    "129|no"
    "|no"
    "99999999999999999999|no"
)
for row in "${sizes[@]}"; do
    IFS='|' read -r size built <<<"$row"
    build_font "size \"$size\"" "$size" 1252 "$built" \
        "fonttool: the pixel size \"$size\" is not a whole number from 1 to 128 (no font written)"
done

# A font whose line is far taller than its glyphs (its ascender raised to
# 16 em): at the most size the 1252 set needs more than the tallest glyph
# image the engine loads. It is refused once that is known, with status 1
# and no file, rather than built into an image the game cannot load.
/usr/bin/python3 - "$FONT" "$DIR/tall.ttf" <<'EOF_PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(struct.unpack(">H", data[4:6])[0]):
    record = 12 + 16 * i
    if data[record:record + 4] == b"hhea":
        struct.pack_into(">h", data, struct.unpack(">I", data[record + 8:record + 12])[0] + 4, 32767)
open(sys.argv[2], "wb").write(data)
EOF_PY
rm -f "$DIR/out.fnt"
"$TOOL" build "$DIR/tall.ttf" 128 1252 "$DIR/out.fnt" >"$DIR/stdout" 2>"$DIR/stderr"
status=$?
want="fonttool: $DIR/tall.ttf: the glyphs of the 1252 set at size 128 need a glyph image taller than 8192 pixels, the most the engine loads (no font written)"
[ "$status" -eq 1 ] || fail "a line 16 em tall: status $status, not 1"
[ ! -e "$DIR/out.fnt" ] || fail "a line 16 em tall: a font was written"
[ "$(cat "$DIR/stderr")" = "$want" ] || fail "a line 16 em tall: standard error is not the one line \"$want\": $(cat "$DIR/stderr")"

[ "$failed" -eq 0 ] && echo "fonttool character sets and sizes: ok"
exit "$failed"
