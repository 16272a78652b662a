#!/usr/bin/env python3
"""Turns the program's PNG pictures into constant pixels when it is built, so starts decode none.

The first window shows several pictures, and decoding them was a good part of the work
before it appeared. Each one becomes what QImage::Format_ARGB32_Premultiplied holds in
memory, one 32-bit 0xAARRGGBB word for each pixel, premultiplied with the toolkit's own
rounding, so that a QImage can wrap the constant array without copying or decoding anything.
Only 8-bit RGB and RGBA pictures without interlacing or transparency chunks are read; the
rest is refused, as the toolkit would read it into other pixels than these.
    scripts/embed-pictures.py OUTPUT PREFIX FILE...
OUTPUT gets one array for each scale of the FILEs (pixels_1x, pixels_2x, ...) and the table
builtInPictures of BuiltInPicture entries {path, width, height, scale, pixels}, where path is
PREFIX followed by the file's name and scale the N of a name "name@Nx.png", else 1; the code
that includes OUTPUT defines BuiltInPicture.
"""

import os
import re
import struct
import sys
import zlib

from pngfile import file_chunks, unfilter

CHANNELS = {2: 3, 6: 4}
WORDS_PER_LINE = 8


def read_png(path):
    """The picture's width, height and rows of 8-bit channels, RGB or RGBA."""
    header = None
    compressed = []
    ended = False
    for kind, body in file_chunks(path):
        if ended:
            raise ValueError("data after IEND")
        if header is None and kind != b"IHDR":
            raise ValueError("IHDR is not the first chunk")
        if kind == b"IHDR":
            if header is not None or len(body) != 13:
                raise ValueError("a damaged IHDR chunk")
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            ended = True
        elif kind == b"tRNS":
            raise ValueError("transparency chunks (tRNS) are not handled")
        elif kind[0] & 0x20 == 0:
            raise ValueError(f"chunk {kind.decode('latin-1')} is not handled")
    if not ended or not compressed:
        raise ValueError("IDAT or IEND is missing")
    width, height, depth, colour, compression, filtering, interlace = header
    if depth != 8 or colour not in CHANNELS:
        raise ValueError(f"only 8-bit RGB and RGBA are handled, not depth {depth} colour {colour}")
    if compression != 0 or filtering != 0:
        raise ValueError("unknown compression or filter method")
    if interlace != 0:
        raise ValueError("interlaced pictures are not handled")
    if width == 0 or height == 0:
        raise ValueError("an empty picture")
    step = CHANNELS[colour]
    return width, height, step, unfilter(zlib.decompress(b"".join(compressed)), width, height, step)


def premultiplied(channel, alpha):
    # qPremultiply()'s rounding, which its vectorised conversions share: t / 255 rounded.
    t = channel * alpha
    return (t + (t >> 8) + 0x80) >> 8


def words(width, step, rows):
    for row in rows:
        for x in range(0, width * step, step):
            r, g, b = row[x], row[x + 1], row[x + 2]
            a = row[x + 3] if step == 4 else 0xFF
            if a != 0xFF:
                r, g, b = premultiplied(r, a), premultiplied(g, a), premultiplied(b, a)
            yield (a << 24) | (r << 16) | (g << 8) | b


def source(prefix, files):
    out = [f"// Written by {os.path.basename(sys.argv[0])} from the program's PNG files.\n"]
    groups = {}
    table = []
    for path in files:
        name = os.path.basename(path)
        try:
            width, height, step, rows = read_png(path)
        except (OSError, ValueError, zlib.error) as error:
            sys.exit(f"{path}: {error}")
        scale = re.search(r"(?:@([0-9]+)x)?\.[^.]*$", name).group(1) or "1"
        group = groups.setdefault(scale, [])
        offset = sum(len(values) for _, values in group)
        group.append((f"{name}, {width} x {height}", [f"0x{word:08x}" for word in words(width, step, rows)]))
        table.append(
            f'    {{"{prefix}{name}", {width}, {height}, {scale}, pixels_{scale}x + {offset}}},\n'
        )
    for scale, group in groups.items():
        # One array for the pictures of a scale ("name.png", "name@2x.png"), so that those a
        # window shows lie together.
        out.append(f"\nconst quint32 pixels_{scale}x[] = {{\n")
        for title, values in group:
            out.append(f"    // {title}\n")
            for at in range(0, len(values), WORDS_PER_LINE):
                out.append("    " + ", ".join(values[at : at + WORDS_PER_LINE]) + ",\n")
        out.append("};\n")
    out.append("\nconst BuiltInPicture builtInPictures[] = {\n")
    out.extend(table)
    out.append("};\n")
    return "".join(out)


def main():
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} OUTPUT PREFIX FILE...")
    output, prefix, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    text = source(prefix, files)
    # Written whole under another name first, so that a failed run leaves no half file that
    # the build would take as up to date.
    with open(output + ".part", "w", encoding="ascii") as file:
        file.write(text)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
