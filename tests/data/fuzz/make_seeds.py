#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target (tests/data/fuzz/<target>/) from the fixtures beside it.

Run from anywhere with the system Python (python3-cbor2): /usr/bin/python3 tests/data/fuzz/make_seeds.py. Seeds are small and few on purpose: the fuzzers
grow their own corpus in the build folder.
"""
import base64
import json
import shutil
from pathlib import Path

import cbor2

here = Path(__file__).resolve().parent
data = here.parent


def fixture(path):
    return (data / path).read_bytes()


def write(target, name, content):
    folder = here / target
    folder.mkdir(exist_ok=True)
    (folder / name).write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


for target in here.iterdir():
    if target.is_dir():
        shutil.rmtree(target)

channel_values = json.loads(fixture("documents/channel_values.json"))
fingerprint = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
record = {
    "id": "1767225600000", "title": "Contrat", "description": "Signé", "fileName": "contrat.pdf",
    "fileSize": 1234, "fileHash": fingerprint, "txid": None, "status": "pending",
    "timestamp": 1767225600000, "pqcAlgorithm": "ML-DSA-87", "publicKey": "ab01", "signature": "cd02",
    "anchoringType": "proofOnly", "directoryId": None, "tsSignatureB64": "MAA=",
    "tsCertificatePdfB64": None, "timestampedAt": "2026-01-01T00:00:00Z", "timestampStatus": "ok",
    "tsaProvider": "local", "timestampAddendumTxid": None, "assuranceLevel": None,
    "hardwareSecurityLevel": None, "hardwareSealPublicJson": None,
}

# Channels: the codec's own test values, a call and the two reply shapes.
for index, value in enumerate(channel_values["values"]):
    write("standard_codec_fuzzer", f"value_{index:02d}", bytes.fromhex(value["cbor"]))
write("standard_codec_fuzzer", "nested", cbor2.dumps({"a": [1, -2, 3.5, None, True, b"\x00", {"b": "c"}]}))
write("method_call_fuzzer", "call", cbor2.dumps({"method": "get", "args": {"path": "users/u1", "source": "server"}}))
write("method_call_fuzzer", "call_without_args", cbor2.dumps({"method": "listen", "args": None}))
write("reply_envelope_fuzzer", "success", cbor2.dumps([{"exists": True, "data": {"n": 1}}]))
write("reply_envelope_fuzzer", "error", cbor2.dumps(["permission-denied", "No.", {"retry": False}]))

# Archives and ZIPs.
for name in ("v2.bin", "legacy.bin", "legacy_with_v2_magic.bin"):
    write("archive_header_fuzzer", name, fixture("archives/" + name))
    write("archive_decrypt_fuzzer", name, fixture("archives/" + name))
for name in ("archives/plain.zip", "identity/encode_zip_vector.zip", "web_capture/stored_capture.zip"):
    write("zip_decoder_fuzzer", Path(name).name, fixture(name))

# Texts that carry bytes.
identity_check = json.loads(fixture("identity/identity_check.json"))
jwt = json.loads(fixture("backend/jwt_hs256.json"))
write("base64_fuzzer", "check", identity_check["check"])
write("base64_fuzzer", "padded", base64.b64encode(b"ab").decode())
write("base64_fuzzer", "token", jwt["valid"])
write("base64_fuzzer", "token_part", jwt["valid"].split(".")[2])
write("hex_fuzzer", "member_key", identity_check["memberKeyHex"])
write("hex_fuzzer", "fingerprint", fingerprint.upper())
write("timestamp_token_fuzzer", "token", base64.b64encode(bytes(range(48))).decode())
write("timestamp_token_fuzzer", "padded", "MAA=")

# Records from the box and the cloud.
write("notarisation_record_fuzzer", "record", compact(record))
write("notarisation_record_fuzzer", "sparse", compact({"id": "1", "fileHash": None, "fileSize": 0}))
write("record_list_fuzzer", "list", compact([record, {"id": "2", "status": "confirmed", "txid": "t" * 43}]))
write("record_list_fuzzer", "empty", "[]")
write("bundle_metadata_fuzzer", "backup", compact({
    "title": "Contrat", "description": "", "tags": ["a", "b"], "directoryId": None,
    "filePassword": "pw", "notarisationMap": record}))
write("directory_metadata_fuzzer", "folder", compact({
    "name": "Dossiers", "colorHex": "#557A61", "bundleIds": [fingerprint]}))
write("cloud_document_fuzzer", "backup", cbor2.dumps({
    "bundleId": fingerprint, "encryptedMetadata": "AAAA", "updatedAt": 1767225600000}))
write("cloud_document_fuzzer", "folder", cbor2.dumps({
    "id": "d1", "parentId": "root", "encryptedMetadata": "AAAA", "updatedAt": 1}))
write("cloud_document_fuzzer", "identity_check", cbor2.dumps({"version": 1, "check": identity_check["check"]}))

# Capsule trees: the encoder fuzzer reads one byte per node (0 null, 2 integer, 5 text, 6 list, 7 map, 8 tag).
write("cbor_encoder_fuzzer", "map", bytes([7, 3, 5, 1, 0x61, 2, 1, 7, 5, 1, 0x62, 5, 2, 0x68, 0x69, 2, 0, 1, 0]))
write("cbor_encoder_fuzzer", "tagged_list", bytes([8, 0, 18, 6, 3, 2, 3, 0, 0, 0, 42, 4, 2, 1, 2, 1, 0x10]))

# The plugins' REST replies.
root = channel_values["root"]
write("firestore_value_codec_fuzzer", "document", compact({
    "name": root + "/users/u1/bundles/b1",
    "fields": {value["name"].replace(" ", "_"): value["rest"] for value in channel_values["values"]},
    "createTime": "2026-01-02T03:04:05.123456Z", "updateTime": "2026-01-02T03:04:05.5+01:00"}))
write("firebase_rest_reply_fuzzer", "error", compact({
    "error": {"code": 400, "message": "INVALID_PASSWORD : bad", "status": "INVALID_ARGUMENT"}}))
write("firebase_rest_reply_fuzzer", "token", compact({
    "idToken": "x", "refreshToken": "y", "expiresIn": "3600", "ttl": "3600s",
    "updateTime": "2026-12-15T23:14:16.5Z", "enrolledAt": "2026-12-15T23:14:16Z"}))
write("firebase_rest_reply_fuzzer", "session", compact({
    "uid": "u1", "email": "a@example.com", "emailVerified": True, "idToken": "x", "refreshToken": "y",
    "expiresAtMs": "1767225600000"}))

# The local backend's requests.
commit = fixture("documents/commit_request.json")
write("backend_commit_request_fuzzer", "commit", commit)
for index, value in enumerate(channel_values["values"]):
    write("backend_value_codec_fuzzer", f"value_{index:02d}", compact(value["rest"]))
write("backend_value_codec_fuzzer", "fields", compact(json.loads(commit)["writes"][0]["update"]))
run_query = fixture("documents/run_query_request.json")
write("backend_run_query_fuzzer", "query", b"\x01" + run_query)
write("backend_run_query_fuzzer", "count", b"\x03" + compact({
    "structuredAggregationQuery": {
        "structuredQuery": {"from": [{"collectionId": "bundles"}],
                            "where": {"fieldFilter": {"field": {"fieldPath": "n"}, "op": "GREATER_THAN",
                                                      "value": {"integerValue": "0"}}},
                            "orderBy": [{"field": {"fieldPath": "n"}, "direction": "DESCENDING"}]},
        "aggregations": [{"alias": "total", "count": {"upTo": "10"}}]}}).encode())
write("backend_resource_path_fuzzer", "name", "projects/demo/databases/(default)/documents/users/u1/bundles/b1")
write("backend_resource_path_fuzzer", "field", "a.`b c`.d")
write("backend_resource_path_fuzzer", "time", "2026-01-02T04:04:05.5+01:00")
auth_bodies = [
    (0, {"email": "new@example.com", "password": "secret-123", "returnSecureToken": True}),
    (1, {"email": "fuzz@example.com", "password": "fuzz-password", "returnSecureToken": True}),
    (3, {"requestType": "VERIFY_EMAIL", "idToken": "$ID_TOKEN",
         "continueUrl": "https://example.com/done", "canHandleCodeInApp": True}),
    (4, {"idToken": "$ID_TOKEN"}),
    (5, {"idToken": "$ID_TOKEN", "displayName": "Nom", "returnSecureToken": True}),
    (8, {"idToken": "$ID_TOKEN", "phoneEnrollmentInfo": {"phoneNumber": "+33612345678"}}),
]
anchoring_members = {"fileHash": fingerprint, "signature": "cd02", "publicKey": "ab01", "pqcAlgorithm": "ML-DSA-87",
                     "fileName": "contrat.pdf", "title": "Contrat", "description": "Signé"}
archive_b64 = base64.b64encode(bytes(range(40))).decode()
write("backend_anchoring_body_fuzzer", "as_sent", compact({"fileBytesB64": archive_b64, **anchoring_members}))
write("backend_anchoring_body_fuzzer", "archive_last", compact({**anchoring_members, "fileBytesB64": archive_b64}))
write("backend_anchoring_body_fuzzer", "archive_twice",
      compact({"fileBytesB64": archive_b64, **anchoring_members})[:-1] + ',"fileBytesB64":"Zm8="}')
write("backend_anchoring_body_fuzzer", "escaped_solidus", '{"fileBytesB64":"AP\\/+Pj8=","fileHash":"' + fingerprint + '"}')
write("backend_anchoring_body_fuzzer", "deep", '{"fileBytesB64":"Zg==","pcap":' + "[" * 130 + "]" * 130 + "}")
# The first byte picks the cutting; with its high bit the body opens as the service writes it.
write("archive_reply_reader_fuzzer", "as_served", b"\x85" + archive_b64.encode() + b'"}')
write("archive_reply_reader_fuzzer", "other_first", b"\x03" + compact({"fileHash": fingerprint, "fileBytesB64": archive_b64}).encode())
write("archive_reply_reader_fuzzer", "escaped", b"\x87" + b'UVJ\\/", "fileHash": "x"}')
for route, body in auth_bodies:
    write("backend_auth_request_fuzzer", f"route_{route:02d}", bytes([route]) + compact(body).encode())
write("backend_auth_request_fuzzer", "refresh", bytes([12]) + b"grant_type=refresh_token&refresh_token=$REFRESH_TOKEN")

# What the verifiers read of a ledger reply: a content-type byte, then the body.
ledger = {"fileHash": fingerprint, "signature": "cd02", "publicKey": "ab01", "pqc_algorithm": "ML-DSA-87"}
write("ledger_reply_check_fuzzer", "full_archive", b"\x01" + compact(
    {**ledger, "fileBytesB64": base64.b64encode(fixture("archives/plain.zip")).decode()}).encode())
write("ledger_reply_check_fuzzer", "proof_only", b"\x02" + compact({**ledger, "fileBytesB64": None}).encode())
write("ledger_reply_check_fuzzer", "latin1", b"\x03" + compact({**ledger, "pqc_algorithm": "é"}).encode("latin-1"))

# An opened archive's capture report, and an entry's preview: a kind byte (0 JSON, 1 text), then its bytes.
write("capture_report_fuzzer", "three_pages", fixture("web_capture/constat_three_pages.json"))
write("capture_report_fuzzer", "stand_ins", compact({"title": 1, "auditReport": [], "captures": [{}, "x", None]}))
write("capture_report_fuzzer", "deep", '{"captures":' + "[" * 70 + "]" * 70 + "}")
write("archive_entry_preview_fuzzer", "report", b"\x00" + fixture("web_capture/constat_three_pages.json"))
write("archive_entry_preview_fuzzer", "deep", b"\x00" + b"[{\"a\":" * 40 + b"1" + b"}]" * 40)
write("archive_entry_preview_fuzzer", "not_json", b"\x00{pas du json")
write("archive_entry_preview_fuzzer", "text", "\x01notes : été\n".encode())

# An opened archive: the record's token and certificate texts, then name and content pairs, NUL-separated.
write("decrypted_archive_fuzzer", "clashing_names", b"\0".join([
    b"MAA=", b"JVBERg==", b"files/a.txt", b"un", b"a.txt", b"deux", b"dossier/", b"",
    b"metadata.json", compact({"title": "Contrat"}).encode(), b"jeton_horodatage_eidas.tsr", b"trois"]))
write("decrypted_archive_fuzzer", "undecodable_token", b"\0".join([b"pas du base64", b"", b"a/b/c.pdf", b"%PDF"]))
write("safe_extraction_fuzzer", "nested", "a.txt\nsous/dossier/b.pdf\nsous/c.json\n")
write("safe_extraction_fuzzer", "hostile", "../x\n/abs\nC:\\win\nsous\\d\nsous/d\nCON.txt\n.\na//b\n")

# The explorer's folders and the web captures, as the local box holds their lists.
write("local_folder_list_fuzzer", "folders", fixture("notarisation/local_directories.json"))
write("local_folder_list_fuzzer", "sparse", compact([{"id": "1", "name": None}, {}]))
anchored_capture = json.loads(fixture("web_capture/web_constat_anchored_entry.json"))
draft_capture = json.loads(fixture("web_capture/web_constat_draft_entry.json"))
write("web_constat_list_fuzzer", "list", compact([anchored_capture, {**draft_capture, "ownerUid": "fuzz-user"}]))
write("web_constat_list_fuzzer", "expired_and_unreadable", compact([
    {**draft_capture, "timestamp": "2026-12-01T00:00:00.000Z"}, {"id": 1}, {**anchored_capture, "ownerUid": "other"}]))

# Backups that bring a proof back, or not.
restorable = {**record, "id": fingerprint, "txid": "t" * 43, "status": "confirmed"}
write("restorable_record_fuzzer", "confirmed", compact({"title": "Contrat", "notarisationMap": restorable}))
write("restorable_record_fuzzer", "draft", compact({"notarisationMap": {**record, "id": fingerprint}}))
write("restorable_record_fuzzer", "no_record", compact({"title": "Contrat", "tags": ["a"]}))

# A capsule's record fields (seal text, token, fingerprint, key, signature, level), then a plain archive.
seal = {"pcap": "0.2", "level": "N2", "platform": "linux", "securityLevel": "software", "keyId": "clé-1",
        "attestationB64": "YXR0ZXN0", "envelopeSha256": fingerprint}
write("proof_capsule_fuzzer", "sealed", b"\x00" + b"\0".join([
    compact(seal).encode(), base64.b64encode(bytes(range(48))), fingerprint.encode(), b"ab01", b"cd02", b"N2"]))
write("proof_capsule_fuzzer", "with_telemetry", b"\x02" + b"\0".join([
    compact({**seal, "pcap": [1, {"a": None}]}).encode(), b"MAA=", fingerprint.encode(), b"ab", b"cd", b""]))
write("proof_capsule_fuzzer", "archive", b"\x01" + fixture("archives/plain.zip"))

# The backend's reply to an anchoring.
write("anchoring_reply_fuzzer", "anchored", compact({
    "txid": "t" * 43, "tsSignatureB64": "MAA=", "tsCertificatePdfB64": None, "timestampedAt": "2026-01-01T00:00:00Z",
    "timestampStatus": "ok", "tsaProvider": "local", "assuranceLevel": "N2", "hardwareSecurityLevel": "software"}))
write("anchoring_reply_fuzzer", "without_txid", compact({"txid": None, "error": "x"}))

# What a user's wipe reads of the box: its record list, the installation's capture list, its two indexes.
write("user_vault_entries_fuzzer", "lists", b"\0".join([
    compact([{**record, "fileHash": fingerprint}, {"id": "b" * 64}]).encode(),
    compact([{**anchored_capture, "ownerUid": "u1"}, {**draft_capture, "ownerUid": "u2"}, draft_capture]).encode(),
    compact(["local_notarisations_unreadable_u1_1767225600000", "local_notarisations_unreadable_u2_1"]).encode(),
    compact(["local_directories_unreadable_u1_7"]).encode()]))
write("user_vault_entries_fuzzer", "unreadable", b"\0".join([b"{", b"[1,", b"", b"[]"]))
