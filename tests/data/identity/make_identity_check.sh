#!/bin/sh
# Writes identity_check.json: the identity check of a fixed member key and user id, computed by the
# openssl command line (HMAC-SHA256 over the identity-check label followed by the user id, in base64).
set -eu
key=7f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0
label="quorvantis/identity-check/v1/"
uid="Xq3VbT9uLmN2pR7sK1wYzA0cDeF4"
check=$(printf '%s%s' "$label" "$uid" | openssl dgst -sha256 -mac HMAC -macopt "hexkey:$key" -binary | openssl base64 -A)
cat > "$(dirname "$0")/identity_check.json" <<JSON
{
  "memberKeyHex": "$key",
  "label": "$label",
  "uid": "$uid",
  "check": "$check"
}
JSON
