#!/usr/bin/env python3
"""Writes the application icon: ten sizes of a seal (a disc inside a ring), 32-bit images with alpha."""
import struct
import sys

SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)
INK = (0x5A, 0x2E, 0x1B)      # blue-black, as B, G, R
RING = (0xE0, 0xB0, 0x4A)     # light blue


def pixel(size, x, y):
    centre = (size - 1) / 2.0
    distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5 / (size / 2.0)
    if distance <= 0.62:
        return INK + (0xFF,)
    if 0.74 <= distance <= 0.96:
        return RING + (0xFF,)
    return (0, 0, 0, 0)


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    # Rows run bottom-up; the AND mask is all zero since the alpha channel carries the shape.
    colour = b"".join(bytes(pixel(size, x, y)) for y in reversed(range(size)) for x in range(size))
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def main(path):
    images = [image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip(SIZES, images):
        side = size % 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
