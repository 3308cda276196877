#!/usr/bin/env bash
# Draws the sample game's cursor images and animation frames with
# ImageMagick: the arrow and hand cursors, the lantern's flickering flame
# (four frames over the lantern) and the boat with its flag in three waving
# positions (over the boat).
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
        -strip PNG32:"$TEX/lantern_$i.png"
done

# The boat's flag at the top of the mast, in three positions of a wave.
flags=("99,2 130,6 126,10 131,15 99,13"
       "99,2 126,3 131,8 127,14 99,13"
       "99,2 131,4 127,8 130,12 99,13")
for i in 0 1 2; do
    convert "$TEX/boat.png" -fill '#c8312b' -stroke '#7a1a16' -strokewidth 1 \
        -draw "polygon ${flags[$i]}" -strip PNG32:"$TEX/boat_$i.png"
done
