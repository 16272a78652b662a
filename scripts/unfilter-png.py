#!/usr/bin/env python3
"""Rewrites PNG files in place with the same pixels and no row filters.

The program decodes its pictures while it starts. Undoing the filters that renderers choose
(mostly Paeth) was half of that work, and the unfiltered files compress about as well, so every
picture the program embeds is stored this way. Only 8-bit, non-interlaced files are handled,
which is what rsvg-convert writes; the other chunks are kept as they were.
    scripts/unfilter-png.py FILE...
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered_rows(header, compressed):
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        raise ValueError("only 8-bit, non-interlaced pictures are handled")
    step = CHANNELS[colour]
    stride = width * step
    raw = zlib.decompress(compressed)
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + stride])
        for x in range(stride):
            a = row[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                row[x] = (row[x] + a) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + b) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(bytes(row))
        previous = row
    return rows


def rewrite(path):
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    header = None
    compressed = b""
    before, after = [], []
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            compressed += body
        elif kind != b"IEND":
            (after if compressed else before).append((kind, body))
    rows = unfiltered_rows(header, compressed)
    image = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    out = SIGNATURE + chunk(b"IHDR", header)
    out += b"".join(chunk(kind, body) for kind, body in before)
    out += chunk(b"IDAT", image)
    out += b"".join(chunk(kind, body) for kind, body in after)
    out += chunk(b"IEND", b"")
    with open(path, "wb") as file:
        file.write(out)


if __name__ == "__main__":
    for name in sys.argv[1:]:
        try:
            rewrite(name)
        except (OSError, ValueError, zlib.error) as error:
            sys.exit(f"{name}: {error}")
