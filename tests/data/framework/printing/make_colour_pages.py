#!/usr/bin/env python3
"""Writes colour_pages.pdf: two pages of different sizes whose colours sit at known places, so that a
rendered page's pixel layout can be checked byte by byte.
Page 1 (200 x 100 points): the left half pure red, the right half left unpainted.
Page 2 (100 x 300 points): the top third pure blue, the middle unpainted, the bottom third pure green."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import minimal_pdf  # noqa: E402

PAGES = [
    ((200, 100), b"1 0 0 rg 0 0 100 100 re f"),
    ((100, 300), b"0 0 1 rg 0 200 100 100 re f 0 1 0 rg 0 0 100 100 re f"),
]


def main():
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>"]
    kids = " ".join(f"{3 + 2 * i} 0 R" for i in range(len(PAGES)))
    objects.append(f"<< /Type /Pages /Kids [{kids}] /Count {len(PAGES)} >>".encode())
    for i, ((width, height), stream) in enumerate(PAGES):
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}]"
                       f" /Contents {4 + 2 * i} 0 R /Resources << >> >>".encode())
        objects.append(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
    with open(os.path.join(HERE, "colour_pages.pdf"), "wb") as file:
        file.write(minimal_pdf.serialise(objects))


if __name__ == "__main__":
    main()
