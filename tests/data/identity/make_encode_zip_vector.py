#!/usr/bin/env python3
"""Writes encode_zip_vector.zip with Python's own ZIP writer: the entries the encode_zip test gives the
writer, each deflated at level 9, mode 0644 on a Unix host, modified 2026-03-14 15:09:26."""
import os
import zipfile

ENTRIES = [
    ("files/rapport d'été.txt", "Rapport d'été, première version.\n".encode("utf-8") * 50),
    ("files/empty.txt", b""),
    ("metadata.json", '{"title":"Été","timestamp":1773500966000}'.encode("utf-8")),
]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "encode_zip_vector.zip")
    with zipfile.ZipFile(out, "w") as archive:
        for name, data in ENTRIES:
            info = zipfile.ZipInfo(name, date_time=(2026, 3, 14, 15, 9, 26))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    main()
