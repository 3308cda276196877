# Mistakes in a game's files that the engine steps around are told by the
# real program, one line each on standard error, while the game goes on:
# the sample game with a handful of its files spoilt (a position and a
# colour that do not read, a misspelt attribute, a misspelt key attribute
# and a misspelt key in the harbour, a second object of one name in a
# layer, a level with a misspelt attribute, an element and a section it
# does not read and a start location it does not have, two misspelt
# attributes in config.xml, a misspelt handler of the application, a
# texture listed twice, attributes of a sound entry that nothing reads, a
# default cursor that names no cursor and a second cursor of one name,
# credits naming a text style that does not exist, a text style with a
# misspelt attribute, an element of config.xml that is not read, the
# boat's animation naming no property and its composite naming no part, a
# loader screen that the level names but the application does not have, a
# script that starts with a byte order mark giving a text where a number is
# read and asking for a sound whose file is no sound, a text ID the table
# lacks and a level that is not there,
# a material kind that is none, a frame of the lantern whose texture is
# misspelt, a text style naming a font that is not listed, and a shared
# animation whose frame names a texture that is not listed, a key without
# its time, a particle system without its emitter and an "&" of the locale
# table that begins no entity)
# starts its harbour level, prints each mistake's line and, closed, ends
# with status 0.
source "$(dirname "$0")/lib/common.bash" "$@"
e2e_own_display "$0" "$@"
e2e_make_game
e2e_config_without_logos
# A misspelt logo duration beside the real one, and the start GUI misspelt
# (the level named on the command line is started in any case).
sed -i 's|logo_duration="0"|logo_duration="0" logo_duraton="1"|; s|start_GUI=|start_gui=|' "$E2E_DIR/game/config.xml"
grep -q 'logo_duraton=' "$E2E_DIR/game/config.xml" && grep -q 'start_gui=' "$E2E_DIR/game/config.xml" \
    || e2e_fail "the sample's config.xml has no logo duration or start GUI"
# A line names the element, where its start tag begins.
config_line="$(grep -n '<CONFIG' "$E2E_DIR/game/config.xml" | cut -d: -f1)"
# An element of the root that is not read, after the settings.
sed -i 's|^\( *\)<SETTINGS .*$|&\n\1<SETTING xres="800"/>|' "$E2E_DIR/game/config.xml"
setting_line="$(grep -n '<SETTING ' "$E2E_DIR/game/config.xml" | cut -d: -f1)"
config_root="$(grep -o '^<[A-Z][A-Za-z_]*' "$E2E_DIR/game/config.xml" | head -n1 | tr -d '<')"
[ -n "$setting_line" ] && [ -n "$config_root" ] || e2e_fail "the sample's config.xml has no SETTINGS"

# The game's own copy of the sample's assets (links to the files), so that
# a file can be replaced by a spoilt copy.
rm "$E2E_DIR/game/Assets"
cp -rs "$E2E_SRC/samples/Assets" "$E2E_DIR/game/Assets"
ASSETS="$E2E_DIR/game/Assets"
# Replaces the asset by the text on standard input.
spoil() {
    rm -f "$ASSETS/$1"
    cat >"$ASSETS/$1"
}

sed -e 's|<SPRITE name="crate" position="150;-158"|<SPRITE name="crate" on_clik="x" position="abc;620" default_color="red" default_type="SMOOTH"|' \
    -e 's|<FLOAT_KEY time="1" value=|<FLOAT_KEY time="1" valeu=|' \
    -e 's|<FLOAT_KEY time="2" |<FLOT_KEY time="2" |' \
    -e 's|<FLOAT_KEY time="0" value=|<FLOAT_KEY value=|' \
    -e 's|<PARTICLE_SYSTEM name="sparkle" particle_system="sparkle" emitter="sparkle"|<PARTICLE_SYSTEM name="sparkle" particle_system="sparkle"|' \
    -e 's|^\( *\)<SPRITE name="sky" .*$|&\n\1<SPRITE name="sky" size="8;8"/>|' \
    -e 's|<FLOAT_PROPERTY name="rock" property="angle"|<FLOAT_PROPERTY name="rock" property="anglee"|' \
    -e 's|<E animation="flag"|<E animation="flga"|' \
    -e 's|<F texture="lantern_1"/>|<F textur="lantern_1"/>|' \
    "$E2E_SRC/samples/Assets/Locations/harbour/location.xml" | spoil Locations/harbour/location.xml
crate_line="$(grep -n '<SPRITE name="crate"' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
[ -n "$crate_line" ] || e2e_fail "the sample's harbour has no crate"
valeu_line="$(grep -n 'valeu=' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
flot_line="$(grep -n '<FLOT_KEY' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
[ -n "$valeu_line" ] && [ -n "$flot_line" ] || e2e_fail "the sample's harbour has no rocking keys"
sky_line="$(grep -n '<SPRITE name="sky" size="8;8"' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
[ -n "$sky_line" ] || e2e_fail "the sample's harbour has no sky"
rock_line="$(grep -n 'property="anglee"' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
flga_line="$(grep -n '<E animation="flga"' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
[ -n "$rock_line" ] && [ -n "$flga_line" ] || e2e_fail "the sample's boat has no sailing animation"
textur_line="$(grep -n '<F textur="lantern_1"/>' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
[ -n "$textur_line" ] || e2e_fail "the sample's lantern has no frame lantern_1"
untimed_line="$(grep -n '<FLOAT_KEY value=' "$ASSETS/Locations/harbour/location.xml" | cut -d: -f1)"
sparkle_line="$(grep -n '<PARTICLE_SYSTEM name="sparkle" particle_system="sparkle"$' "$ASSETS/Locations/harbour/location.xml" \
    | cut -d: -f1)"
[ -n "$untimed_line" ] && [ -n "$sparkle_line" ] || e2e_fail "the sample's harbour has no first key or no sparkle"

spoil Levels/harbour/level.xml <<'XML'
<LEVEL name="harbour" start_location="harbor" loader_screen="loadng" on_load_state="harbour.resume()"
       on_laod="harbour.start()">
  <LOCATIONS>
    <LOCATION name="harbour"/>
    <LOCATOIN name="cellar"/>
  </LOCATIONS>
  <GUI_PACKS/>
</LEVEL>
XML

# The last texture once more, with another path.
sed '$d' "$E2E_SRC/samples/Assets/textures.xml" >"$E2E_DIR/textures.xml"
texture_id="$(grep -o 'ID="[^"]*"' "$E2E_DIR/textures.xml" | tail -n1 | cut -d'"' -f2)"
first_line="$(grep -n "ID=\"$texture_id\"" "$E2E_DIR/textures.xml" | cut -d: -f1)"
{
    cat "$E2E_DIR/textures.xml"
    echo "  <TEXTURE ID=\"$texture_id\" path=\"Textures/elsewhere.png\"/>"
    tail -n1 "$E2E_SRC/samples/Assets/textures.xml"
} | spoil textures.xml
twice_line="$(grep -n "Textures/elsewhere.png" "$ASSETS/textures.xml" | cut -d: -f1)"

sed 's|>credits_role<|>credits_rol<|' "$E2E_SRC/samples/Assets/Locale/credits.xml" | spoil Locale/credits.xml

sed 's|>Fishing boat<|>Fishing \& boat<|' "$E2E_SRC/samples/Assets/Locale/localeTable.xml" | spoil Locale/localeTable.xml
ampersand_line="$(grep -n '>Fishing & boat<' "$ASSETS/Locale/localeTable.xml" | cut -d: -f1)"
[ -n "$ampersand_line" ] || e2e_fail "the sample's locale table has no fishing boat"

sed -e 's|on_load_state=|on_loadstate="saveRequest.loaded()" on_load_state=|' \
    -e 's|^</APPLICATION>|    <SCRIPTZ><SCRIPT name="extra.lua"/></SCRIPTZ>\n&|' \
    "$E2E_SRC/samples/Assets/Application/Application.xml" | spoil Application/Application.xml
application_line="$(grep -n 'on_loadstate=' "$ASSETS/Application/Application.xml" | cut -d: -f1)"
[ -n "$application_line" ] || e2e_fail "the sample's application has no on_load_state"
scriptz_line="$(grep -n '<SCRIPTZ>' "$ASSETS/Application/Application.xml" | cut -d: -f1)"
[ -n "$scriptz_line" ] || e2e_fail "the sample's application does not end in </APPLICATION>"

sed 's|<SOUND ID="chime" path="Sounds/chime.wav"|& volum="0.5" loop="1"|' "$E2E_SRC/samples/Assets/sounds.xml" \
    | spoil sounds.xml
volum_line="$(grep -n 'volum=' "$ASSETS/sounds.xml" | cut -d: -f1)"
[ -n "$volum_line" ] || e2e_fail "the sample's sounds.xml has no chime"

sed -e 's|default_cursor="arrow"|default_cursor="arow"|' -e 's|^\( *\)<SPRITE name="hand" .*$|&\n\1<SPRITE name="hand"/>|' \
    -e 's|^</CURSORS>|    <LAYER><SPRITE name="wait" size="32;32"/></LAYER>\n&|' \
    "$E2E_SRC/samples/Assets/Cursors/Cursors.xml" | spoil Cursors/Cursors.xml
grep -q 'default_cursor="arow"' "$ASSETS/Cursors/Cursors.xml" || e2e_fail "the sample's cursors have no default"
hand_line="$(grep -n '<SPRITE name="hand" ' "$ASSETS/Cursors/Cursors.xml" | cut -d: -f1)"
hand_again_line="$(grep -n '<SPRITE name="hand"/>' "$ASSETS/Cursors/Cursors.xml" | cut -d: -f1)"
[ -n "$hand_line" ] && [ -n "$hand_again_line" ] || e2e_fail "the sample's cursors have no hand"
layer_line="$(grep -n 'name="wait"' "$ASSETS/Cursors/Cursors.xml" | cut -d: -f1)"
[ -n "$layer_line" ] || e2e_fail "the sample's cursors do not end in </CURSORS>"

sed -e 's|<STYLE name="credits_gap" font="main" color=|<STYLE name="credits_gap" font="main" colour=|' \
    -e 's|<STYLE name="credits_heading" font="title"|<STYLE name="credits_heading" font="titel"|' \
    "$E2E_SRC/samples/Assets/Text/TextStyles.xml" | spoil Text/TextStyles.xml
colour_line="$(grep -n 'colour=' "$ASSETS/Text/TextStyles.xml" | cut -d: -f1)"
[ -n "$colour_line" ] || e2e_fail "the sample's text styles have no credits_gap"
titel_line="$(grep -n 'font="titel"' "$ASSETS/Text/TextStyles.xml" | cut -d: -f1)"
[ -n "$titel_line" ] || e2e_fail "the sample's text styles have no credits_heading in the title font"

# A shared animation whose frame names a texture that is not listed.
sed 's|^\( *\)</ANIMATIONS>|\1  <FRAMESEQUENCE name="shine" property="default"><FRAMES><F texture="shine_1"/></FRAMES></FRAMESEQUENCE>\n&|' \
    "$E2E_SRC/samples/Assets/Animations/Animations.xml" | spoil Animations/Animations.xml
shine_line="$(grep -n 'texture="shine_1"' "$ASSETS/Animations/Animations.xml" | cut -d: -f1)"
[ -n "$shine_line" ] || e2e_fail "the sample's Animations.xml does not end its <ANIMATIONS>"

echo 'not a sound at all' | spoil Sounds/chime.wav
# The script saved with a UTF-8 byte order mark, which is read past.
{
    printf '\357\273\277'
    cat "$E2E_SRC/samples/Assets/Application/Scripts/screens.lua"
    echo 'utility.round("abc")'
    echo 'pcall(sound.load, "chime")'
    echo 'utility.getStringByID("hint_crat")'
    echo 'level.load("harbor")'
} | spoil Application/Scripts/screens.lua
round_line=$(($(wc -l <"$ASSETS/Application/Scripts/screens.lua") - 3))

expected=(
    "Locations/harbour/location.xml:$crate_line: unknown attribute on_clik of <SPRITE> \"crate\" (ignored)"
    "Locations/harbour/location.xml:$crate_line: position \"abc;620\" of <SPRITE> \"crate\" is not two numbers x;y (default used)"
    "Locations/harbour/location.xml:$crate_line: default_color \"red\" of <SPRITE> \"crate\" is not a colour alpha;red;green;blue (default used)"
    "Locations/harbour/location.xml:$valeu_line: unknown attribute valeu of <FLOAT_KEY> (ignored)"
    "Locations/harbour/location.xml:$flot_line: unknown element <FLOT_KEY> in <KEYS> (skipped)"
    "Locations/harbour/location.xml:$sky_line: second object named \"sky\" in \"harbour/background\" (both kept; \"harbour/background/sky\" finds this one)"
    "Panic: Dict error"
    "Levels/harbour/level.xml:1: unknown attribute on_laod of <LEVEL> \"harbour\" (ignored)"
    "Levels/harbour/level.xml:1: start_location \"harbor\" of <LEVEL> \"harbour\" names no location of the level (no location shown)"
    "Application/Application.xml:$application_line: unknown attribute on_loadstate of <APPLICATION> (ignored)"
    "Application/Application.xml:$scriptz_line: unknown section <SCRIPTZ> in <APPLICATION> (skipped)"
    "sounds.xml:$volum_line: unknown attribute volum of <SOUND> (ignored)"
    "sounds.xml:$volum_line: unknown attribute loop of <SOUND> (ignored)"
    "Cursors/Cursors.xml:$hand_again_line: second cursor named \"hand\", first at line $hand_line (this one used)"
    "Cursors/Cursors.xml:1: default_cursor \"arow\" names no cursor of the <LAYER> (the system pointer shown)"
    "Text/TextStyles.xml:$colour_line: unknown attribute colour of <STYLE> \"credits_gap\" (ignored)"
    "config.xml:$setting_line: unknown element <SETTING> in <$config_root> (skipped)"
    "Levels/harbour/level.xml:1: loader_screen \"loadng\" of <LEVEL> \"harbour\" names no loader screen of Application/Application.xml (loaded without a loader screen)"
    "Locations/harbour/location.xml:$rock_line: property \"anglee\" of <FLOAT_PROPERTY> \"rock\" names no property of \"boat\" (nothing animated)"
    "Locations/harbour/location.xml:$flga_line: animation \"flga\" of <E> names no animation of the <INTERNAL> of <COMPOSITE> \"sailing\" (skipped)"
    "Cursors/Cursors.xml:$layer_line: second <LAYER> in <CURSORS>: only the first is read (ignored, and with it <SPRITE> \"wait\")"
    "Levels/harbour/level.xml:5: unknown element <LOCATOIN> in <LOCATIONS> (skipped)"
    "Levels/harbour/level.xml:7: unknown section <GUI_PACKS> in <LEVEL> (skipped)"
    "config.xml:$config_line: unknown attribute logo_duraton of <CONFIG> (ignored)"
    "config.xml:$config_line: unknown attribute start_gui of <CONFIG> (ignored)"
    "textures.xml:$twice_line: texture \"$texture_id\" listed twice, first at line $first_line (this entry used)"
    "Locale/credits.xml: text style \"credits_rol\" of row"
    "screens.lua:$round_line: utility.round argument 1 \"abc\" is not a number (0 used)"
    "screens.lua:$((round_line + 2)): text ID \"hint_crat\" given to utility.getStringByID names no string (an empty text returned)"
    "screens.lua:$((round_line + 3)): level \"harbor\" given to level.load has no folder Levels/harbor (nothing loaded)"
    "Locations/harbour/location.xml:$crate_line: default_type \"SMOOTH\" of <SPRITE> \"crate\" is not a material kind (MATERIAL, SMOOTHMATERIAL) (MATERIAL used)"
    "Sounds/chime.wav: file of sound \"chime\" is not a sound of a known kind (not played)"
    "Locations/harbour/location.xml:$textur_line: <F> of <FRAMESEQUENCE> \"flicker\" without texture, only textur=\"lantern_1\" (an empty frame, drawn without a texture)"
    "Text/TextStyles.xml:$titel_line: font \"titel\" of <STYLE> \"credits_heading\" is not in fonts.xml (text not drawn)"
    "Animations/Animations.xml:$shine_line: texture \"shine_1\" of <F> is not in textures.xml (drawn without a texture)"
    "Locations/harbour/location.xml:$untimed_line: <FLOAT_KEY> of <FLOAT_PROPERTY> \"rock\" without time (time 0 used)"
    "Locations/harbour/location.xml:$sparkle_line: <PARTICLE_SYSTEM> \"sparkle\" without emitter; the emitters of particle effect \"sparkle\": \"sparkle\" (no particles)"
    "Locale/localeTable.xml:$ampersand_line: \"&\" in the text \"Fishing & boat\" of a <Cell> begins no entity: an \"&\" of a text is written &amp; (left out of the text)"
)

# Each line shows once the part of the game that reads the file has loaded.
start_game mistakes level=harbour
ERR="$E2E_DIR/game-mistakes.err"
for line in "${expected[@]}"; do
    started=$SECONDS
    until grep -qF -- "$line" "$ERR"; do
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended before telling: $line"
        [ $((SECONDS - started)) -lt "$E2E_STEP_SECONDS" ] || e2e_fail "the game did not tell: $line"
        sleep 0.2
    done
    echo "told: $line"
done
wait_frames 3
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT"
# Nothing but the mistakes' lines, each naming a file and saying what the
# engine did instead, and the box that the second object of one name shows.
if grep -vE '^[^ ]+: .* \([^()]+\)$' "$ERR" | grep -vx 'Panic: Dict error'; then
    e2e_fail "the game reported more than the mistakes"
fi

# Started again with the default cursor named right, but without its
# texture: told at its entry, and drawn as a white rectangle below and to
# the right of the pointer (its pivot is its upper-left corner).
sed 's|\(<SPRITE name="arrow" .*\) default_texture="cursor_arrow"|\1|' "$E2E_SRC/samples/Assets/Cursors/Cursors.xml" \
    | spoil Cursors/Cursors.xml
arrow_line="$(grep -n '<SPRITE name="arrow" ' "$ASSETS/Cursors/Cursors.xml" | cut -d: -f1)"
grep '<SPRITE name="arrow" ' "$ASSETS/Cursors/Cursors.xml" | grep -qv default_texture \
    || e2e_fail "the sample's arrow cursor has no texture to leave out"
# The colour of a point of the game's frame, as RRGGBB.
colour_at() {
    local x y
    read -r x y <<<"$(frame_point "$1" "$2")"
    e2e_client_area "$E2E_TITLE" "$(window_size)"
    convert x:root -crop "$E2E_CLIENT_AREA" +repage -crop "1x1+$x+$y" -depth 8 -format '%[hex:u.p{0,0}]' info:
}
white_at() { [ "$(colour_at "$@")" = FFFFFF ]; }
not_white_at() { ! white_at "$@"; }
start_game cursor level=harbour
line="Cursors/Cursors.xml:$arrow_line: default cursor <SPRITE> \"arrow\" without default_texture (drawn as a white rectangle)"
wait_until grep -qF -- "$line" "$E2E_DIR/game-cursor.err" || e2e_fail "the game did not tell: $line"
echo "told: $line"
point_at 500 600
wait_until white_at 516 616 || e2e_fail "no white cursor at the pointer: $(colour_at 516 616)"
point_at 300 600
wait_until not_white_at 516 616 || e2e_fail "the point stays white with the pointer elsewhere"
e2e_close_and_wait "$E2E_TITLE"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT"
echo "author mistakes: ok"
