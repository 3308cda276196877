#!/usr/bin/env bash
# Draws the particle frame images of the sample effects with ImageMagick.
# They are kept in the repository; run this only to redraw them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

# A soft round glow and a four-pointed star (sparkle, embers).
convert -size 32x32 radial-gradient:white-none -strip PNG32:spark_glow.png
convert -size 32x32 xc:none -fill white \
    -draw "polygon 16,0 19,13 32,16 19,19 16,32 13,19 0,16 13,13" -blur 0x0.8 \
    -strip PNG32:spark_star.png

# Two cloudy puffs: white, with a noisy round alpha (smoke).
for i in 0 1; do
    convert -size 64x64 xc:gray50 -seed $((i + 3)) +noise Random -blur 0x5 \
        -colorspace gray -auto-level -level 0%,60% "$SCRATCH/noise.png"
    convert -size 64x64 radial-gradient:white-black "$SCRATCH/noise.png" \
        -compose multiply -composite -level 0%,70% "$SCRATCH/alpha.png"
    convert -size 64x64 xc:white "$SCRATCH/alpha.png" -alpha off \
        -compose copy_opacity -composite -strip PNG32:smoke_puff_$i.png
done

# An upright soft oval (flames).
convert -size 32x48 -define gradient:radii=16,24 radial-gradient:white-none \
    -strip PNG32:fire_flame.png
