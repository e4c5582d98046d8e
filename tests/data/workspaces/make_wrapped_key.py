#!/usr/bin/env python3
"""Writes wrapped_key.json: a workspace key wrapped by the cryptography package's AES-GCM, independently
of the client. The wrap is the encrypted string of the key's standard base64 text: base64 of
nonce | tag | ciphertext (AESGCM returns ciphertext | tag, so the tag is moved in front)."""
import base64
import json
import os

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

wrapping_key = bytes(range(0x40, 0x60))
workspace_key = bytes((7 * i + 3) & 0xFF for i in range(32))
nonce = bytes.fromhex("a1b2c3d4e5f60718293a4b5c")

sealed = AESGCM(wrapping_key).encrypt(nonce, base64.b64encode(workspace_key), None)
ciphertext, tag = sealed[:-16], sealed[-16:]
wrapped = base64.b64encode(nonce + tag + ciphertext).decode("ascii")

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "wrapped_key.json"), "w") as out:
    json.dump({"wrappingKeyHex": wrapping_key.hex(), "workspaceKeyHex": workspace_key.hex(), "wrapped": wrapped},
              out, indent=2)
    out.write("\n")
