#!/usr/bin/env bash
# Makes the image fixtures of the D3DX stand-in's tests: one small picture,
# "picture.png", and the same picture in every other format and variant the
# stand-in reads. ImageMagick writes most of them; the 16-bit DDS variants
# and the DDS files with unusual masks are packed here from its raw pixels.
# The pictures use values that every format holds exactly (0, 136 and 255,
# two colours per 4x4 block), so a correct decoder gives the PNG's pixels.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# 8x8, four 4x4 blocks: red/white columns, green/white checker, black/white
# rows, and a block of two colours given here (two rows each). (ImageMagick's
# DXT encoder does not keep a red/blue block exactly.)
draw() {
    convert -size 8x8 xc:none \
        -fill '#ff0000' -draw 'rectangle 0,0 0,3' -draw 'rectangle 2,0 2,3' \
        -fill '#ffffff' -draw 'rectangle 1,0 1,3' -draw 'rectangle 3,0 3,3' \
        -fill '#00ff00' -draw 'rectangle 4,0 7,3' -fill '#ffffff' \
        -draw 'point 5,0' -draw 'point 7,0' -draw 'point 4,1' -draw 'point 6,1' \
        -draw 'point 5,2' -draw 'point 7,2' -draw 'point 4,3' -draw 'point 6,3' \
        -fill '#000000' -draw 'rectangle 0,4 3,5' -fill '#ffffff' -draw 'rectangle 0,6 3,7' \
        -fill "$1" -draw 'rectangle 4,4 7,5' -fill "$2" -draw 'rectangle 4,6 7,7' \
        -define png:color-type=6 "$3"
}
# Alpha 136 and 0; opaque (no alpha at all); one bit of alpha as A1R5G5B5
# keeps it (a transparent pixel is transparent black).
draw '#0000ff88' '#ffffff00' picture.png
draw '#0000ff' '#ff00ff' opaque.png
convert opaque.png -define png:color-type=2 opaque.png
draw '#0000ff' '#00000000' onebit.png

convert picture.png -define dds:compression=none -define dds:mipmaps=0 dds-a8r8g8b8.dds
convert opaque.png -define dds:compression=none -define dds:mipmaps=0 -alpha off dds-r8g8b8.dds
convert picture.png -define dds:compression=dxt3 -define dds:mipmaps=0 dds-dxt3.dds
convert picture.png -define dds:compression=dxt5 -define dds:mipmaps=0 dds-dxt5.dds
convert opaque.png -define dds:compression=dxt1 -define dds:mipmaps=0 dds-dxt1.dds

convert opaque.png -depth 8 ppm-8.ppm
convert opaque.png -depth 16 ppm-16.ppm
convert opaque.png -depth 8 -compress none ppm-ascii.ppm
convert opaque.png -colorspace gray -depth 8 -define png:color-type=2 gray.png
convert gray.png -depth 8 pgm-8.pgm
convert gray.png -depth 16 pgm-16.pgm
convert opaque.png hdr.hdr

# 16-bit DDS variants from the raw pixels.
for name in picture opaque onebit; do convert $name.png -depth 8 rgba:$name.rgba; done
python3 - <<'PY'
import struct

def dds(name, raw, bits, masks, alpha, width=8, height=8):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8
    pf_flags = 0x40 | (0x1 if alpha else 0)
    pf = struct.pack('<8I', 32, pf_flags, 0, bits, *masks)
    header = struct.pack('<7I', 124, flags, height, width, width * bits // 8, 0, 0)
    header += b'\0' * 44 + pf + struct.pack('<5I', 0x1000, 0, 0, 0, 0)
    pixels = bytearray()
    for i in range(width * height):
        r, g, b, a = raw[i * 4:i * 4 + 4]
        value = 0
        for channel, mask in zip((r, g, b, a), masks):
            if mask:
                shift = (mask & -mask).bit_length() - 1
                top = mask >> shift
                value |= ((channel * top + 127) // 255) << shift
        pixels += value.to_bytes(bits // 8, 'little')
    open(name, 'wb').write(b'DDS ' + header + bytes(pixels))

picture = open('picture.rgba', 'rb').read()
opaque = open('opaque.rgba', 'rb').read()
dds('dds-r5g6b5.dds', opaque, 16, (0xf800, 0x07e0, 0x001f, 0), False)
dds('dds-a1r5g5b5.dds', open('onebit.rgba', 'rb').read(), 16,
    (0x7c00, 0x03e0, 0x001f, 0x8000), True)
dds('dds-a4r4g4b4.dds', picture, 16, (0x0f00, 0x00f0, 0x000f, 0xf000), True)
dds('dds-a8b8g8r8.dds', picture, 32, (0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000), True)
PY
rm -f picture.rgba opaque.rgba onebit.rgba

# jpeg-cut-huffman-table.jpg is not made here: it is a damaged file a fuzzer
# found (a Huffman table longer than its segment), kept as it was.
