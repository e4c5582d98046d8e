/*
 * Answers the App Check method channel by trading a debug secret for a token over REST and keeping
 * the result in memory. "activate" must come first: it sets the options and secret that token()
 * needs and drops the token held before. "getToken" then returns the kept token while enough of
 * its life remains, and otherwise runs a new exchange. Failures are thrown as HostedError out of
 * the coroutine that answer() runs.
 */
#include "firebase_app_check_plugin.h"

#include "plugin_call.h"
#include "token_lifetime.h"

#include <QDateTime>
#include <QUuid>

namespace quorvantis::runner::firebase {

namespace {

// The service's message is ignored, so its refusals reach the caller under one code.
QString appCheckErrorCode(const QString&) {
    return QStringLiteral("token-error");
}

// "3600s" -> 3,600,000; nothing for a lifetime that is not a plain number of seconds.
std::optional<qint64> ttlMs(const QString& ttl) {
    // The suffix is optional: "3600" gives the same result as "3600s".
    QString digits = ttl;
    if (digits.endsWith(QLatin1Char('s'))) {
        digits.chop(1);
    }
    return tokenLifetimeMs(digits);
}

} // namespace

FirebaseAppCheckPlugin::FirebaseAppCheckPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/firebase_app_check")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& r) {
            // The call is captured by value because the handler's reference need not outlive the
            // coroutine.
            answer(r, [this, call] { return dispatch(call); });
        });
}

FirebaseAppCheckPlugin::~FirebaseAppCheckPlugin() {
    m_rest.close();
}

void FirebaseAppCheckPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FirebaseAppCheckPlugin(QvPluginRegistrarGetMessenger(registrar));
    // The registrar receives the raw pointer together with its deleter; nothing here frees the
    // plugin.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* p) { delete static_cast<FirebaseAppCheckPlugin*>(p); });
}

QCoro::Task<QCborValue> FirebaseAppCheckPlugin::dispatch(channels::MethodCall call) {
    const QCborMap args = argumentsOf(call);
    if (call.method == QLatin1String("activate")) {
        m_options = HostedOptions::fromMap(args.value(QStringLiteral("options")).toMap());
        m_debugToken = args.value(QStringLiteral("debugToken")).toString();
        // A generated secret lives only in this member, so another activation without one makes a
        // new UUID.
        if (m_debugToken.isEmpty()) {
            m_debugToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        // An empty token is what makes token() run a new exchange under the new options; the old
        // expiry can stay.
        m_token.clear();
        co_return QCborValue(nullptr);
    }
    if (call.method == QLatin1String("getToken")) {
        co_return QCborValue(co_await token(args.value(QStringLiteral("forceRefresh")).toBool()));
    }
    throw HostedError(QStringLiteral("not-implemented"),
                      QStringLiteral("Unknown method ") + call.method + QStringLiteral("."));
}

QCoro::Task<QString> FirebaseAppCheckPlugin::token(bool forceRefresh) {
    if (!m_options) {
        throw HostedError(QStringLiteral("not-activated"), QStringLiteral("App Check is not activated."));
    }
    // Read before the request, so the expiry errs early by the time the exchange takes. With a ttl
    // of "3600s" the kept token is served for just under 55 minutes; once 300,000 ms or less
    // remain, the next call exchanges again.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!forceRefresh && !m_token.isEmpty() && m_expiresAtMs - now > kRefreshMarginMs) {
        // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the kept token.
        co_return QString(m_token);
    }
    const HostedOptions& o = *m_options;
    // Built before the co_await: the compiler mishandles braced lists inside it.
    const QUrl url = o.endpoint(o.appCheckUrl, QStringLiteral("/v1/projects/") +
                                                   QString::fromLatin1(QUrl::toPercentEncoding(o.projectId)) +
                                                   QStringLiteral("/apps/") +
                                                   QString::fromLatin1(QUrl::toPercentEncoding(o.appId)) +
                                                   QStringLiteral(":exchangeDebugToken"));
    const QJsonObject body{{QStringLiteral("debugToken"), m_debugToken}};
    const RestReply reply = co_await m_rest.postJson(url, body);
    const QString fresh = reply.body.value(QStringLiteral("token")).toString();
    const auto lifetime = ttlMs(reply.body.value(QStringLiteral("ttl")).toString());
    // A throw here leaves the kept token and its expiry unchanged.
    if (!reply.succeeded() || fresh.isEmpty() || !lifetime) {
        throw reply.succeeded()
            ? HostedError(QStringLiteral("token-error"),
                          QStringLiteral("Malformed reply from the attestation service."))
            : HostedError::fromReply(reply, QStringLiteral("the attestation service"), appCheckErrorCode);
    }
    m_token = fresh;
    m_expiresAtMs = now + *lifetime;
    co_return fresh;
}

} // namespace quorvantis::runner::firebase
