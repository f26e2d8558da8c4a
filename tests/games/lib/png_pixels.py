"""Reads the 8-bit RGBA PNG files the runner writes, for the checks of game tests.

  read_png(path) -> (width, height, rows), rows[y][x] = (r, g, b, a)
  compare(actual, golden, tolerance) -> the first differing pixel, or None
"""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError(f"{path}: not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, _paeth(left, up, up_left))[kind]) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def compare(actual, golden, tolerance=3):
    """Both are read_png results; the first pixel off by more than the tolerance, or None."""
    if actual[:2] != golden[:2]:
        return ("size", actual[:2], golden[:2])
    for y, (a_row, g_row) in enumerate(zip(actual[2], golden[2])):
        for x, (a, g) in enumerate(zip(a_row, g_row)):
            if any(abs(p - q) > tolerance for p, q in zip(a, g)):
                return (x, y, a, g)
    return None
