#!/usr/bin/env python3
"""Independent reader and writer of the archive formats, built on argon2-cffi and cryptography.

make-fixtures OUTDIR       writes the committed fixtures (v2, legacy, legacy that looks like v2, a
                           metadata string) and fixtures.json describing them
decrypt ARCHIVE PASSWORD   decrypts a v2 archive and writes the plain bytes to standard output
"""
import base64
import io
import json
import os
import struct
import sys
import zipfile

from argon2.low_level import Type, hash_secret_raw
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

LEGACY_SALT = bytes((i * 29 + 0xA7) & 0xFF for i in range(16))
METADATA_SALT = bytes(i ^ 0x5C for i in range(16))


def argon2id(password, salt, iterations, memory_kib, lanes):
    return hash_secret_raw(password.encode("utf-8"), salt, time_cost=iterations, memory_cost=memory_kib,
                           parallelism=lanes, hash_len=32, type=Type.ID, version=19)


def seal(key, nonce, plain, aad):
    # cryptography appends the tag; the formats here put it before the ciphertext.
    sealed = AESGCM(key).encrypt(nonce, plain, aad)
    return nonce + sealed[-16:] + sealed[:-16]


def write_v2(password, plain):
    salt = os.urandom(16)
    header = b"QRAR" + bytes([2, 1]) + struct.pack(">I", 19456) + bytes([2, 1, len(salt)]) + salt
    key = argon2id(password, salt, 2, 19456, 1)
    return header + seal(key, os.urandom(12), plain, header)


def write_legacy(password, plain, nonce_prefix=b""):
    key = argon2id(password, LEGACY_SALT, 3, 4096, 1)
    while True:
        nonce = nonce_prefix + os.urandom(12 - len(nonce_prefix))
        data = seal(key, nonce, plain, None)
        # With the prefix, keep drawing until byte 12 (the first tag byte) is a valid salt length.
        if not nonce_prefix or 16 <= data[12] <= 64:
            return data


def read_v2(data, password):
    n = data[12]
    header = data[:13 + n]
    memory_kib, = struct.unpack(">I", data[6:10])
    key = argon2id(password, data[13:13 + n], data[10], memory_kib, data[11])
    body = data[13 + n:]
    return AESGCM(key).decrypt(body[:12], body[28:] + body[12:28], header)


def sample_zip():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("files/contrat signé.txt", "Contrat de démonstration.\n" * 40)
        archive.writestr("metadata.json", json.dumps({"title": "Démonstration", "files": 1}))
    return buffer.getvalue()


def make_fixtures(outdir):
    plain = sample_zip()
    with open(os.path.join(outdir, "plain.zip"), "wb") as out:
        out.write(plain)
    cases = [
        ("v2.bin", "Forêt ancienne 42 ", write_v2("Forêt ancienne 42 ", plain)),
        ("legacy.bin", "légende", write_legacy("légende", plain)),
        ("legacy_with_v2_magic.bin", "légende", write_legacy("légende", plain, b"QRAR\x02")),
    ]
    manifest = {"plain": "plain.zip", "archives": []}
    for name, password, data in cases:
        with open(os.path.join(outdir, name), "wb") as out:
            out.write(data)
        manifest["archives"].append({"file": name, "password": password})
    phrase = "legal winner thank year wave sausage worth useful legal winner thank yellow"
    member_key = argon2id(phrase, METADATA_SALT, 3, 4096, 1)
    text = "Dossier « Contrats » — 2026"
    encrypted = base64.b64encode(seal(member_key, os.urandom(12), text.encode("utf-8"), None)).decode()
    manifest["metadataString"] = {"phrase": phrase, "memberKeyHex": member_key.hex(), "encrypted": encrypted,
                                  "text": text}
    with open(os.path.join(outdir, "fixtures.json"), "w", encoding="utf-8") as out:
        json.dump(manifest, out, ensure_ascii=False, indent=2)
        out.write("\n")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "make-fixtures":
        make_fixtures(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "decrypt":
        with open(sys.argv[2], "rb") as source:
            data = source.read()
        sys.stdout.buffer.write(read_v2(data, sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
