/*
 * Builds the request body in one buffer whose size is computed beforehand: the fixed head, the
 * archive in base64, the closing quote, then the serialised members of rest. writeBase64Into
 * checks no bounds, so the size computed in archiveJsonBody must match what it writes.
 */
#include "format/archive_json_body.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace quorvantis::framework {

namespace {

constexpr char kBodyBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 with padding, into out, which holds (bytes + 2) / 3 * 4 characters.
void writeBase64Into(QByteArrayView bytes, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Five bytes give whole = 3: one full group here and two bytes left for the padded group.
    const qsizetype whole = bytes.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3) {
        const std::uint32_t group = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = kBodyBase64Alphabet[group >> 18];
        *out++ = kBodyBase64Alphabet[(group >> 12) & 63];
        *out++ = kBodyBase64Alphabet[(group >> 6) & 63];
        *out++ = kBodyBase64Alphabet[group & 63];
    }
    const qsizetype left = bytes.size() - whole;
    if (left == 0) {
        return;
    }
    // Missing bytes count as zero bits: one byte left gives two characters and "==", two give
    // three and "=".
    const std::uint32_t group =
        std::uint32_t(in[whole]) << 16 | (left == 2 ? std::uint32_t(in[whole + 1]) << 8 : 0);
    *out++ = kBodyBase64Alphabet[group >> 18];
    *out++ = kBodyBase64Alphabet[(group >> 12) & 63];
    *out++ = left == 2 ? kBodyBase64Alphabet[(group >> 6) & 63] : '=';
    *out = '=';
}

} // namespace

QByteArray archiveJsonBody(QByteArrayView archive, const nlohmann::ordered_json& rest) {
    static constexpr QByteArrayView kHead = R"({"fileBytesB64":")";
    // rest must be an object or null, because the first character of its text is cut off as the
    // opening brace.
    const std::string tail = rest.dump();
    // The rest's object without its opening brace, after a comma unless it has no member.
    const QByteArrayView members = rest.empty() ? QByteArrayView("}") : QByteArrayView(tail).sliced(1);
    const qsizetype encoded = (archive.size() + 2) / 3 * 4;
    // The 2 is for the closing quote and the comma; without members no comma is written, and
    // truncate drops the spare byte.
    QByteArray body(kHead.size() + encoded + 2 + members.size(), Qt::Uninitialized);
    char* out = body.data();
    std::copy(kHead.begin(), kHead.end(), out);
    out += kHead.size();
    writeBase64Into(archive, out);
    out += encoded;
    *out++ = '"';
    if (!rest.empty()) {
        *out++ = ',';
    }
    std::copy(members.begin(), members.end(), out);
    body.truncate(out + members.size() - body.data());
    return body;
}

} // namespace quorvantis::framework
