#include "hosted_error.h"
#include "rest_json.h"
#include "rest_reply.h"

#include <gtest/gtest.h>

using quorvantis::runner::firebase::HostedError;
using quorvantis::runner::firebase::RestJson;
using quorvantis::runner::firebase::RestReply;

namespace {
namespace QV_UNIT_ID {

RestReply replyOf(int status, const QByteArray& body) {
    RestReply reply;
    reply.status = status;
    const QJsonDocument parsed = RestJson::parse(body);
    reply.jsonBody = parsed.isObject();
    reply.body = parsed.object();
    return reply;
}

// A classifier that names a message by its first word, as the services' tables do by its start.
QString firstWord(const QString& message) {
    return message.section(QLatin1Char(' '), 0, 0).toLower();
}

TEST(HostedError, EveryReplyGivesAnErrorWithACode) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QString code;
        QString message;
    } cases[] = {
        {"named by the classifier", 400, R"({"error":{"code":400,"message":"QUOTA exceeded"}})", "quota",
         "QUOTA exceeded"},
        // Found by fuzzing: a message the classifier gives no name came back with an empty code.
        {"classifier names nothing", 400, R"({"error":{"code":400,"message":" bad","status":"INV"}})",
         "internal-error", " bad"},
        {"no message, HTTP 200", 200, R"({"other":1})", "internal-error", "Malformed reply from fuzz."},
        {"not JSON", 503, "Service Unavailable", "internal-error", "Unreadable error from fuzz (HTTP 503)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostedError error =
            HostedError::fromReply(replyOf(c.status, c.body), QStringLiteral("fuzz"), firstWord);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
    }
}

} // namespace QV_UNIT_ID
} // namespace
