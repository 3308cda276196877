#!/usr/bin/env bash
# Draws the sample game's start-up logo, samples/Assets/Logos/logo.png, with
# ImageMagick: a lantern's glow over a dark radial gradient and the name.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
mkdir -p "$ROOT/samples/Assets/Logos"
convert -size 1024x768 radial-gradient:'#3a2a10'-'#05070c' \
    -fill '#ffd27a' -draw "circle 512,300 512,250" -fill '#ffeebb' -draw "circle 512,300 512,280" \
    -font "$FONT" -pointsize 72 -fill '#f0d8a0' -gravity center -annotate +0+120 'Quorvane' \
    -pointsize 28 -fill '#a08860' -annotate +0+200 'an engine of our own' \
    -strip PNG24:"$ROOT/samples/Assets/Logos/logo.png"
