#!/usr/bin/env python3
"""Writes the expected bytes of the web-capture formats: a local list entry of an anchored capture, one of a
draft, and the "constat.json" of a capture of three pages. Keys are laid out by hand in the formats' order."""
import json
from pathlib import Path

AUDIT = {
    "ipAddress": "203.0.113.7",
    "ntpOffsetMs": -250,
    "proxyDetected": True,
    "osInfo": "linux Debian GNU/Linux 12 (bookworm)",
    "capturedAt": "2026-12-16T09:59:58.004Z",
}
CAPTURES = [
    {
        "url": "https://bücher.example/caf\u00e9?q=1&r=\"2\"",
        "screenshotPath": "/home/u/.local/share/com.quorvantis/quorvantis/documents/web_constat_screenshot_1_a.png",
        "htmlSource": "<html><body>\u00e9t\u00e9 \u2014 \U0001F600\n\t\u001f</body></html>",
        "dnsResult": "127.0.0.1, ::1",
        "capturedAt": "2026-12-16T10:00:01.100Z",
    },
    {
        "url": "https://example.org/",
        "screenshotPath": "/tmp/b.png",
        "htmlSource": "",
        "dnsResult": "N/A",
        "capturedAt": "2026-12-16T10:00:02.000Z",
    },
    {
        "url": "https://example.org/\u0634\u0643\u0631\u0627",
        "screenshotPath": "/tmp/c.png",
        "htmlSource": "<p>\\ / \u007f</p>",
        "dnsResult": "93.184.216.34",
        "capturedAt": "2026-12-16T10:00:03.999Z",
    },
]
FINGERPRINT = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"

ANCHORED = {
    "id": FINGERPRINT,
    "title": "Constat : l'offre « été »",
    "timestamp": "2026-12-16T10:00:05.120Z",
    "status": "anchored",
    "auditReport": AUDIT,
    "captures": CAPTURES,
    "fileHash": FINGERPRINT,
    "txid": "bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U",
    "signature": "ab01",
    "publicKey": "cd02",
    "pqcAlgorithm": "ML-DSA-87",
    "tsSignatureB64": "MIIB",
    "timestampedAt": "2026-12-16T10:00:06Z",
    "tsaProvider": "Horodatage Qualifi\u00e9",
    "timestampStatus": "ok",
    "ownerUid": "uid-alice",
}
DRAFT = {
    "id": FINGERPRINT,
    "title": "Brouillon",
    "timestamp": "2026-12-16T10:00:05.000Z",
    "status": "draft",
    "auditReport": AUDIT,
    "captures": CAPTURES[1:2],
    "fileHash": FINGERPRINT,
    "txid": None,
    "signature": "ab01",
    "publicKey": "cd02",
    "pqcAlgorithm": "ML-DSA-87",
    "anchorError": "Erreur backend (500)",
}
CONSTAT = {
    "title": ANCHORED["title"],
    "timestamp": ANCHORED["timestamp"],
    "norm": "AFNOR NF Z67-147",
    "auditReport": AUDIT,
    "captures": [
        {"url": c["url"], "dnsResult": c["dnsResult"], "capturedAt": c["capturedAt"], "htmlSource": c["htmlSource"]}
        for c in CAPTURES
    ],
}


def dump(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


here = Path(__file__).resolve().parent
(here / "web_constat_anchored_entry.json").write_bytes(dump(ANCHORED))
(here / "web_constat_draft_entry.json").write_bytes(dump(DRAFT))
(here / "constat_three_pages.json").write_bytes(dump(CONSTAT))
