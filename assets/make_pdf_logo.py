#!/usr/bin/env python3
"""Writes the certificate's logo: the application icon's seal (a disc inside a ring) as a 256-pixel PNG."""
import struct
import sys
import zlib

SIZE = 256
INK = (0x1B, 0x2E, 0x5A)      # blue-black
RING = (0x4A, 0xB0, 0xE0)     # light blue


def pixel(x, y):
    centre = (SIZE - 1) / 2.0
    distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5 / (SIZE / 2.0)
    if distance <= 0.62:
        return INK + (0xFF,)
    if 0.74 <= distance <= 0.96:
        return RING + (0xFF,)
    return (0, 0, 0, 0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
