#!/usr/bin/env python3
"""Writes stored_capture.zip, the expected archive of a capture of two pages whose second screenshot is
missing, laid out field by field with its own bitwise CRC-32 (independent of the writer under test)."""
import struct
from pathlib import Path

CONSTAT = b'{"url":"https://example.org/caf\xc3\xa9","capturedAt":"2026-12-15T21:00:00.000Z"}'
PNG = bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489")
ENTRIES = [
    (b"constat.json", CONSTAT),
    (b"screenshots/capture_0.png", PNG),
    (b"screenshots/capture_2.png", b""),
]


def crc32(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xEDB88320 if crc & 1 else crc >> 1
    return crc ^ 0xFFFFFFFF


def build(entries):
    local, central = b"", b""
    for name, data in entries:
        crc = crc32(data)
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, crc, len(data), len(data), len(name), 0)
        local += name + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, crc, len(data), len(data),
                               len(name), 0, 0, 0, 0, 0, offset)
        central += name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return local + central + end


if __name__ == "__main__":
    Path(__file__).with_name("stored_capture.zip").write_bytes(build(ENTRIES))
