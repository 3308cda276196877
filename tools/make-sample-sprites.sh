#!/usr/bin/env bash
# Draws the sample game's cursor images and animation frames with
# ImageMagick: the arrow and hand cursors, the lantern's flickering flame
# (four frames over the lantern), the boat with its flag in three waving
# positions (over the boat), and the anchor and the ship's bell. Every hidden
# object's image is square (the lantern and the boat centred on transparent
# padding, which the mouse does not hit): the item panel shows each object
# in a square cell without stretching it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TEX="$ROOT/samples/Assets/Textures"
CUR="$ROOT/samples/Assets/Cursors"
mkdir -p "$CUR"

# Cursors, 32 x 32: an arrow with its tip at the top left, and a hand
# pointing up with its fingertip near the top.
convert -size 32x32 xc:none -fill white -stroke black -strokewidth 1.5 \
    -draw "polygon 1,1 1,24 7,18 12,29 16,27 11,17 19,17" \
    -strip PNG32:"$CUR/arrow.png"
convert -size 32x32 xc:none -fill '#f4d2b0' -stroke black -strokewidth 1.5 \
    -draw "roundrectangle 7,1 12,18 2,2" \
    -draw "roundrectangle 5,13 25,30 5,5" \
    -draw "line 13,15 13,20" -draw "line 18,15 18,20" \
    -strip PNG32:"$CUR/hand.png"

# The lantern's flame: a glow and a flame that grows, shrinks and leans.
flames=("32,50 9,16" "31,48 8,18" "33,49 10,15" "32,47 7,19")
for i in 0 1 2 3; do
    read -r centre radii <<<"${flames[$i]}"
    convert "$TEX/lantern.png" \
        -fill '#ff8c1a' -draw "ellipse $centre $radii 0,360" \
        -fill '#fff3b0' -draw "ellipse ${centre%,*},$(( ${centre#*,} + 4 )) $(( ${radii%,*} / 2 )),$(( ${radii#*,} / 2 )) 0,360" \
        -background none -gravity center -extent 96x96 \
        -strip PNG32:"$TEX/lantern_$i.png"
done

# The boat's flag at the top of the mast, in three positions of a wave.
flags=("99,2 130,6 126,10 131,15 99,13"
       "99,2 126,3 131,8 127,14 99,13"
       "99,2 131,4 127,8 130,12 99,13")
for i in 0 1 2; do
    convert "$TEX/boat.png" -fill '#c8312b' -stroke '#7a1a16' -strokewidth 1 \
        -draw "polygon ${flags[$i]}" -background none -gravity center -extent 200x200 \
        -strip PNG32:"$TEX/boat_$i.png"
done

# The anchor, 80 x 80: a ring, a shank with its stock, and two curved arms.
convert -size 80x80 xc:none -fill none -stroke '#2e3238' -strokewidth 6 \
    -draw "circle 40,12 40,5" \
    -draw "line 40,19 40,66" -draw "line 26,26 54,26" \
    -draw "arc 12,34 68,72 20,160" \
    -fill '#2e3238' -stroke '#2e3238' -strokewidth 1 \
    -draw "polygon 8,52 18,46 20,58" -draw "polygon 72,52 62,46 60,58" \
    -strip PNG32:"$TEX/anchor.png"

# The ship's bell, 72 x 72: a brass bell under its mounting with a clapper.
convert -size 72x72 xc:none -fill '#5a3a1a' -stroke '#3a2410' -strokewidth 1 \
    -draw "roundrectangle 22,2 50,9 2,2" -draw "rectangle 33,9 39,14" \
    -fill '#d4a437' -stroke '#7a5a14' -strokewidth 2 \
    -draw "path 'M 24,16 Q 36,10 48,16 L 52,46 Q 58,54 62,58 L 10,58 Q 14,54 20,46 Z'" \
    -fill '#f1cf6a' -stroke none -draw "roundrectangle 27,20 31,50 2,2" \
    -fill '#7a5a14' -draw "circle 36,63 36,58" \
    -strip PNG32:"$TEX/bell.png"
