// What the hosted services answer besides documents: an error body, token lifetimes, RFC 3339 times, and
// the session kept in secure storage. Each reads to a value or to nothing, never to a wrong number.
#include "auth_session.h"
#include "fuzz_input.h"
#include "hosted_error.h"
#include "rest_json.h"
#include "rest_reply.h"
#include "rest_timestamp.h"
#include "token_lifetime.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace quorvantis;
using namespace quorvantis::runner::firebase;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QJsonDocument parsed = RestJson::parse(bytes);

    RestReply reply;
    // The parity of the input's length picks the status, so error bodies are tried under both: 8
    // bytes give 400, 7 bytes give 200.
    reply.status = size % 2 == 0 ? 400 : 200;
    reply.jsonBody = parsed.isObject();
    // object() is empty when the input is not a JSON object, so the lookups below then find
    // nothing.
    reply.body = parsed.object();
    const HostedError error =
        HostedError::fromReply(reply, QStringLiteral("fuzz"), [](const QString& message) {
            // Keeps the first word in lower case: "TOO_MANY : later" becomes "too_many". An empty
            // message gives an empty text here, yet the error must still have a code.
            return message.section(QLatin1Char(' '), 0, 0).toLower();
        });
    fuzz::require(!error.code().isEmpty(), "an error always has a code");

    for (const char* key : {"expiresIn", "ttl"}) {
        // toString() gives an empty text for a missing key or a JSON number, so 3600 without
        // quotes reaches the reader as no text.
        const QString seconds = reply.body.value(QLatin1String(key)).toString();
        if (const auto lifetime = tokenLifetimeMs(seconds)) {
            fuzz::require(*lifetime >= 0, "a lifetime is never negative");
        }
    }
    for (const char* key : {"enrolledAt", "updateTime", "readTime"}) {
        if (const auto stamp = RestTimestamp::parse(reply.body.value(QLatin1String(key)).toString())) {
            fuzz::require(stamp->nanos >= 0 && stamp->nanos <= 999'999'999, "nanoseconds within a second");
            // Both sides are optionals, so a formatted time that no longer parses fails too.
            fuzz::require(RestTimestamp::parse(stamp->format()) == stamp, "a time survives its own text");
        }
    }

    // The session is read from the raw input, not from the parsed reply. The second read is tested
    // for a value before its fields are compared.
    if (const auto session = AuthSession::deserialize(bytes)) {
        const auto again = AuthSession::deserialize(session->serialize());
        fuzz::require(again && again->uid == session->uid && again->refreshToken == session->refreshToken &&
                          again->expiresAtMs == session->expiresAtMs,
                      "a stored session survives its own bytes");
    }
    return 0;
}
