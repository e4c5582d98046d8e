#!/usr/bin/env python3
"""Writes the decrypted-archive fixtures with Python's own ZIP writer (fixed dates, Unix host):
report.zip (deflated: a two-page PDF report and metadata.json), empty.zip (no entries),
bad_metadata.zip (stored: a note and a metadata.json that is not JSON), nested.zip (files/a/files/b) and
repeated.zip (names that clash once "files/" is removed, a folder entry, and a timestamp file's name)."""
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import minimal_pdf  # noqa: E402
DATE = (2026, 3, 14, 15, 9, 26)


def pdf(pages):
    """A small PDF whose every page carries a black bar and a line of text."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>"]
    kids = " ".join(f"{3 + 2 * i} 0 R" for i in range(pages))
    objects.append(f"<< /Type /Pages /Kids [{kids}] /Count {pages} >>".encode())
    font = 3 + 2 * pages
    for i in range(pages):
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents {4 + 2 * i} 0 R"
                       f" /Resources << /Font << /F1 {font} 0 R >> >> >>".encode())
        stream = f"0 0 0 rg 60 700 475 60 re f BT /F1 28 Tf 60 620 Td (Rapport page {i + 1}) Tj ET".encode()
        objects.append(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    return minimal_pdf.serialise(objects)


def write(name, entries, compression):
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as archive:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=DATE)
            info.compress_type = compression
            info.create_system = 3
            info.external_attr = (0o40755 if entry.endswith("/") else 0o100644) << 16
            archive.writestr(info, data)


def main():
    write("report.zip", [("files/report.pdf", pdf(2)),
                         ("metadata.json", b'{"title":"Rapport annuel","photos":[],"location":null}')],
          zipfile.ZIP_DEFLATED)
    write("empty.zip", [], zipfile.ZIP_STORED)
    write("bad_metadata.zip", [("files/note.txt", b"Note du 14 mars.\n"), ("metadata.json", b"{not json")],
          zipfile.ZIP_STORED)
    write("nested.zip", [("files/a/files/b", b"imbriqu\xc3\xa9\n")], zipfile.ZIP_DEFLATED)
    write("repeated.zip", [("files/a.txt", b"premier\n"), ("a.txt", b"second\n"), ("files/", b""),
                           ("files/scan.PDF", pdf(1)), ("jeton_horodatage_eidas.tsr", b"jeton de l'archive\n")],
          zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main()
