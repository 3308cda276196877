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

# Run-length palette BMPs: ImageMagick writes RLE8; RLE4, which it does not
# write, is packed here with runs of two alternating colours and the end
# codes (copy runs and moves are built in the unit test).
convert opaque.png -type Palette -compress RLE BMP3:bmp-rle8.bmp
convert opaque.png -depth 8 rgb:opaque.rgb
python3 - <<'PY'
import struct

raw = open('opaque.rgb', 'rb').read()
pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
palette = sorted(set(pixels))
index = [palette.index(p) for p in pixels]
data = bytearray()
for row in range(7, -1, -1):  # bottom-up
    line = index[row * 8:row * 8 + 8]
    x = 0
    while x < 8:
        # The longest run of two alternating colours from here.
        n = 1
        while x + n < 8 and line[x + n] == line[x + (n % 2)]:
            n += 1
        data += bytes([n, line[x] << 4 | line[x + 1 if n > 1 else x]])
        x += n
    data += b'\x00\x00'
data[-1] = 1  # the last end of line becomes the end of the picture
colours = b''.join(bytes([p[2], p[1], p[0], 0]) for p in palette)
offset = 14 + 40 + len(colours)
info = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 4, 2, len(data), 2835, 2835, len(palette), 0)
head = b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset)
open('bmp-rle4.bmp', 'wb').write(head + info + colours + bytes(data))
PY
rm -f opaque.rgb

# CMYK JPEGs and the pixels they decode to (Pillow's, as PNG): ImageMagick
# writes YCCK with Adobe's marker, Pillow plain CMYK with it, both inverted
# as Photoshop stores them. Without the marker the bytes are plain ink
# amounts: Pillow writes the picture's inverse, its Adobe segment is cut
# out, and the expected pixels are worked out from the CMYK values.
convert opaque.png -colorspace CMYK -sampling-factor 1x1 -quality 95 jpeg-ycck-adobe.jpg
python3 - <<'PY'
from PIL import Image, ImageChops

cmyk = Image.open('opaque.png').convert('CMYK')
cmyk.save('jpeg-cmyk-adobe.jpg', quality=95, subsampling=0)
ImageChops.invert(cmyk).save('jpeg-cmyk-plain.jpg', quality=95, subsampling=0)
data = open('jpeg-cmyk-plain.jpg', 'rb').read()
at = data.index(b'\xff\xee')
length = data[at + 2] << 8 | data[at + 3]
open('jpeg-cmyk-plain.jpg', 'wb').write(data[:at] + data[at + 2 + length:])
for name in ('jpeg-ycck-adobe', 'jpeg-cmyk-adobe'):
    Image.open(name + '.jpg').convert('RGB').save(name + '.png')
# Pillow reads every CMYK JPEG as inverted: its values are 255 - the bytes.
inverted = Image.open('jpeg-cmyk-plain.jpg')
inverted.load()
plain = Image.new('RGB', inverted.size)
plain.putdata([tuple((c * (k := v[3]) + 127) // 255 for c in v[:3]) for v in inverted.getdata()])
plain.save('jpeg-cmyk-plain.png')
PY
