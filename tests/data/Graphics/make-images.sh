#!/usr/bin/env bash
# Makes the decoder test images with ImageMagick (run from this folder; the results are kept).
set -euo pipefail
im=/usr/bin/convert
# 2 × 2 RGB: red, green / blue, white.
$im -size 2x2 xc:white -fill red -draw 'point 0,0' -fill lime -draw 'point 1,0' -fill blue -draw 'point 0,1' \
    -define png:color-type=2 PNG24:rgb.png
# The same as a palette image whose blue entry is half transparent (ImageMagick writes only
# all-or-nothing palette transparency, so Python's zlib writes this one).
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
rows = b'\x00\x00\x01' + b'\x00\x02\x03'
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 3, 0, 0, 0))
png += chunk(b'PLTE', bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))
png += chunk(b'tRNS', bytes([255, 255, 128])) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
open('palette.png', 'wb').write(png)
PY
# 8-bit grey, 16-bit RGB with alpha, and an interlaced 3 × 3 image.
$im -size 2x1 xc:'gray(64)' -fill 'gray(200)' -draw 'point 1,0' -define png:color-type=0 -depth 8 PNG:grey.png
$im -size 2x1 xc:'rgba(255,0,0,0.5)' -fill 'rgba(0,0,255,1)' -draw 'point 1,0' -depth 16 PNG64:rgba16.png
$im -size 3x3 xc:red -fill blue -draw 'point 2,2' -interlace PNG -define png:color-type=2 PNG24:interlaced.png
# JPEG: an opaque colour image and a greyscale one.
$im -size 8x8 xc:'rgb(200,40,40)' -quality 100 colour.jpg
$im -size 8x8 xc:'gray(128)' -colorspace Gray -quality 100 grey.jpg
# GIF: four colours, index 1 (green) transparent.
$im -size 2x2 xc:red -fill lime -draw 'point 1,0' -fill blue -draw 'point 0,1' -fill white -draw 'point 1,1' \
    -transparent lime transparent.gif
