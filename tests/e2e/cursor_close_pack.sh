# A button with a cursor that closes its own GUI pack gives the cursor back,
# with real X input on a small game of the test's own: a plain pack at the
# bottom and over it a pack holding one button whose cursor is the hand and
# whose click closes its pack (no script resets the cursor). The pointer
# rests on the button (the hand shows), the button is clicked where the
# pointer is, and once the pack is seen gone, with the pointer not moved,
# the standard cursor (the arrow) must show there: the same pixels as the
# arrow on the plain pack elsewhere.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos

# The game's assets: the sample's cursors and animations and the two packs
# below; no application file, so no script but the packs' own handlers runs.
ASSETS="$E2E_DIR/assets"
mkdir -p "$ASSETS/GUI/cursor_base" "$ASSETS/GUI/cursor_close"
for shared in Cursors Animations textures.xml; do
    ln -s "$E2E_SRC/samples/Assets/$shared" "$ASSETS/$shared"
done
rm -f "$E2E_DIR/game/Assets"
ln -s "$ASSETS" "$E2E_DIR/game/Assets"
cat >"$ASSETS/GUI/cursor_base/gui.xml" <<'EOF'
<PACK>
<GUI>
  <DESKTOP name="cursor_base" pivot="-512;-384" size="1024;768" default_color="255;40;60;90"
           on_load="guiPack.load('cursor_close')"/>
</GUI>
</PACK>
EOF
cat >"$ASSETS/GUI/cursor_close/gui.xml" <<'EOF'
<PACK>
<GUI>
  <DESKTOP name="cursor_close" pivot="-512;-384" size="1024;768" default_color="0;0;0;0">
    <BUTTON name="close" position="300;400" size="240;120" cursor="hand"
            default_color="255;200;60;60" hover_color="255;200;60;60" pressed_color="255;200;60;60"
            on_click="guiPack.unload(guiPack.getIDByName('cursor_close'))"/>
  </DESKTOP>
</GUI>
</PACK>
EOF

# Points of the game's frame (x from the left, y from the top): the
# button's centre, a spot of the button away from any cursor drawn at its
# centre, and a spot of the plain pack.
BUTTON=(300 368)
BUTTON_EDGE=(400 420)
PLAIN=(760 300)
BASE_COLOR="40,60,90"
BUTTON_COLOR="200,60,60"

# The colour at a point of the frame in the picture given, as "r,g,b".
color_at() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# Whether the picture shows the pack with the button (or without it).
shows_button() { [ "$(color_at "$1" "${BUTTON_EDGE[@]}")" = "$BUTTON_COLOR" ] && [ "$(color_at "$1" "${PLAIN[@]}")" = "$BASE_COLOR" ]; }
shows_no_button() { [ "$(color_at "$1" "${BUTTON_EDGE[@]}")" = "$BASE_COLOR" ]; }

# Saves the area around the frame point given (where a cursor drawn for the
# pointer there lies) from a fresh screenshot to the file given first.
cursor_area() {
    e2e_capture_client "$E2E_TITLE" "$E2E_DIR/shot.png"
    convert "$E2E_DIR/shot.png" -crop "44x40+$(($2 - 12))+$(($3 - 4))" +repage "$1"
}

# The number of pixels in which two cursor areas differ.
area_diff() {
    local diff
    diff="$(compare -metric AE -fuzz "$E2E_FUZZ" "$1" "$2" null: 2>&1 || true)"
    echo "${diff%% *}"
}

start_game run gui=cursor_base
e2e_wait_client "$E2E_TITLE" "$E2E_DIR/shot.png" shows_button \
    || e2e_fail "the packs did not show (the button at ${BUTTON_EDGE[*]}: $(color_at "$E2E_DIR/shot.png" "${BUTTON_EDGE[@]}"))"

# The arrow on the plain pack: the reference of the standard cursor.
point_at "${PLAIN[@]}"
cursor_area "$E2E_DIR/arrow.png" "${PLAIN[@]}"
convert -size 44x40 "xc:rgb($BASE_COLOR)" "$E2E_DIR/plain.png"
[ "$(area_diff "$E2E_DIR/arrow.png" "$E2E_DIR/plain.png")" -gt 50 ] \
    || e2e_fail "no cursor drawn at the pointer on the plain pack"

# On the button the hand shows.
point_at "${BUTTON[@]}"
started=$SECONDS
while :; do
    cursor_area "$E2E_DIR/hand.png" "${BUTTON[@]}"
    convert "$E2E_DIR/hand.png" -fill "rgb($BASE_COLOR)" -opaque "rgb($BUTTON_COLOR)" "$E2E_DIR/hand-on-base.png"
    [ "$(area_diff "$E2E_DIR/hand-on-base.png" "$E2E_DIR/arrow.png")" -gt 50 ] && break
    [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "the hand did not show over the button"
    sleep 0.3
done
echo "the hand over the button"

# The click, the pointer staying where it is.
xdotool click 1
e2e_wait_client "$E2E_TITLE" "$E2E_DIR/shot.png" shows_no_button \
    || e2e_fail "the click did not close the button's pack"
wait_frames 3
cursor_area "$E2E_DIR/after.png" "${BUTTON[@]}"
diff="$(area_diff "$E2E_DIR/after.png" "$E2E_DIR/arrow.png")"
if ! [[ "$diff" =~ ^[0-9]+$ ]] || [ "$diff" -gt 8 ]; then
    cp "$E2E_DIR/shot.png" "$E2E_BUILD/cursor_close_pack-after.png"
    e2e_fail "after the pack closed, the cursor is not the arrow ($diff pixels differ; kept in $E2E_BUILD/cursor_close_pack-after.png)"
fi
echo "the arrow after the pack closed"

e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT"
[ ! -s "$E2E_DIR/game-run.err" ] || e2e_fail "the game reported: $(cat "$E2E_DIR/game-run.err")"
echo "cursor after closing the pack: ok"
