"""Reading and writing the chunks and rows of PNG files, for the scripts that handle the pictures.

Only what the program's own pictures need: 8-bit channels, no interlacing.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            raise ValueError("the file ends inside a chunk")
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            raise ValueError("the file ends inside a chunk")
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"chunk {kind.decode('latin-1')} is damaged")
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, step):
    stride = width * step
    if len(raw) != height * (stride + 1):
        raise ValueError("the image data does not match the picture's size")
    previous = bytes(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for x in range(step, stride):
                row[x] = (row[x] + row[x - step]) & 0xFF
        elif kind == 2:
            for x in range(stride):
                row[x] = (row[x] + previous[x]) & 0xFF
        elif kind == 3:
            for x in range(stride):
                a = row[x - step] if x >= step else 0
                row[x] = (row[x] + (a + previous[x]) // 2) & 0xFF
        elif kind == 4:
            for x in range(stride):
                a = row[x - step] if x >= step else 0
                c = previous[x - step] if x >= step else 0
                row[x] = (row[x] + paeth(a, previous[x], c)) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown row filter {kind} in row {y}")
        rows.append(bytes(row))
        previous = row
    return rows


def file_chunks(path):
    """The chunks of the PNG file at path, as (kind, body) pairs."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    return chunks(data)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
