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

from pngfile import SIGNATURE, chunk, file_chunks, unfilter

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def unfiltered_rows(header, compressed):
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        raise ValueError("only 8-bit, non-interlaced pictures are handled")
    return unfilter(zlib.decompress(compressed), width, height, CHANNELS[colour])


def rewrite(path):
    header = None
    compressed = b""
    before, after = [], []
    for kind, body in file_chunks(path):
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
