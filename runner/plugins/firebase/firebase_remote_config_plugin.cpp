/*
 * Fetches configuration values over REST and answers lookups from memory, with the caller's
 * defaults beneath them. "initialize" has to come first; after it, fetch puts a set of values into
 * m_fetched, and only activate copies that set into m_active, where valueOf looks. Behind fetch,
 * fetchRemote first obtains an installation token and then asks for the values, both within one
 * deadline. While somebody listens for updates, a timer runs poll, which fetches regardless of the
 * minimum interval and reports the changed keys without activating them.
 */
#include "firebase_remote_config_plugin.h"

#include "plugin_call.h"

#include <QCborArray>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QTimeZone>

namespace quorvantis::runner::firebase {

namespace {

const QString kService = QStringLiteral("the remote configuration service");

// Ignores its argument: whatever fromReply passes in, a refused request gets this one code.
QString generalErrorCode(const QString&) {
    return QStringLiteral("fetch-failed");
}

// Values travel as texts, as the fetch delivers them; booleans and numbers are written the way it would.
QString asText(const QCborValue& value) {
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.isInteger()) {
        return QString::number(value.toInteger());
    }
    if (value.isDouble()) {
        // 17 significant digits are enough to read the same double back: 1.5 stays "1.5", while
        // 0.1 becomes "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    }
    // Anything that is not a text by now, such as null or a map, becomes an empty text.
    return value.toString();
}

// A random installation id in the interface's form: 22 base64url characters, the first of 0111xxxx bits.
QString newInstallationId() {
    // 22 characters of 6 bits need 132 bits, hence 17 bytes. Four 32-bit numbers fill the first 16
    // and the last is drawn separately.
    QByteArray bytes(17, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    bytes[16] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // Keeps the low four bits and sets the high ones to 0111, so 0xa3 becomes 0x73. The id
    // therefore starts with one of c, d, e or f.
    bytes[0] = static_cast<char>(0x70 | (bytes[0] & 0x0f));
    // 17 bytes encode to 23 characters without padding; the cut to 22 drops the last four random
    // bits.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(22));
}

} // namespace

FirebaseRemoteConfigPlugin::FirebaseRemoteConfigPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/firebase_remote_config"))
    , m_updates(m_messenger, QStringLiteral("quorvantis/firebase_remote_config/updates")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& r) {
            answer(r, [this, call] { return dispatch(call); });
        });
    m_updates.setStreamHandler({
        [this](const QCborValue& args,
               const channels::EventSink& sink) -> std::optional<channels::MethodResult> {
            // Refused at once, since without options each poll could only fail.
            if (!m_options) {
                return channels::MethodResult::error(
                    QStringLiteral("no-app"), QStringLiteral("Remote configuration is not initialised."));
            }
            const qint64 interval =
                args.toMap().value(QStringLiteral("pollIntervalMs")).toInteger(kDefaultPollIntervalMs);
            m_updateSink = sink;
            // Replacing the timer destroys a former one, so a second listen does not leave two
            // running. The plugin owns the timer, and its end also ends the connection that
            // captures this.
            m_pollTimer = std::make_unique<QTimer>();
            QObject::connect(m_pollTimer.get(), &QTimer::timeout, [this] { poll(); });
            // An interval of 0 would fire on every pass of the event loop, so 0 and negative
            // values become 10 ms.
            m_pollTimer->start(static_cast<int>(std::max<qint64>(interval, 10)));
            return std::nullopt;
        },
        [this](const QCborValue&) {
            // A fetch already under way still stores its values, but without a sink it reports
            // nothing.
            m_pollTimer.reset();
            m_updateSink.reset();
        },
    });
}

FirebaseRemoteConfigPlugin::~FirebaseRemoteConfigPlugin() {
    // The update stream ends first, so a poll cancelled next reports to nobody.
    m_pollTimer.reset();
    m_updateSink.reset();
    m_rest.close();
}

void FirebaseRemoteConfigPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FirebaseRemoteConfigPlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* p) { delete static_cast<FirebaseRemoteConfigPlugin*>(p); });
}

const HostedOptions& FirebaseRemoteConfigPlugin::options() const {
    if (!m_options) {
        throw HostedError(QStringLiteral("no-app"),
                          QStringLiteral("Remote configuration is not initialised."));
    }
    return *m_options;
}

QCoro::Task<QCborValue> FirebaseRemoteConfigPlugin::dispatch(channels::MethodCall call) {
    const QCborMap args = argumentsOf(call);
    const QString& m = call.method;
    if (m == QLatin1String("initialize")) {
        m_options = HostedOptions::fromMap(args.value(QStringLiteral("options")).toMap());
        co_return QCborValue(nullptr);
    }
    // Called only for its throw: every method from here on needs the options.
    options();
    if (m == QLatin1String("setDefaults")) {
        // The new defaults replace the old set as a whole; keys missing from the new map are gone.
        m_defaults.clear();
        for (const auto& [key, value] : args.value(QStringLiteral("defaults")).toMap()) {
            m_defaults.insert(key.toString(), asText(value));
        }
        co_return QCborValue(nullptr);
    }
    if (m == QLatin1String("setConfigSettings")) {
        // The fallback of -1 makes an absent or non-numeric argument fail the check below. An
        // interval of 0 is accepted and means that no fetch is skipped.
        const qint64 timeout = args.value(QStringLiteral("fetchTimeoutSeconds")).toInteger(-1);
        const qint64 interval = args.value(QStringLiteral("minimumFetchIntervalSeconds")).toInteger(-1);
        if (timeout <= 0 || interval < 0) {
            throw HostedError(
                QStringLiteral("invalid-argument"),
                QStringLiteral("The fetch time-out must be positive and the interval not negative."));
        }
        m_fetchTimeoutSeconds = static_cast<int>(timeout);
        m_minimumFetchIntervalSeconds = static_cast<int>(interval);
        co_return QCborValue(nullptr);
    }
    if (m == QLatin1String("fetch")) {
        co_await fetch(true);
        co_return QCborValue(nullptr);
    }
    if (m == QLatin1String("activate")) {
        co_return activate();
    }
    if (m == QLatin1String("fetchAndActivate")) {
        co_await fetch(true);
        // Runs even when the minimum interval skipped the fetch, so a set fetched earlier but not
        // yet activated takes effect now.
        co_return activate();
    }
    if (m == QLatin1String("getValue")) {
        co_return valueOf(args.value(QStringLiteral("key")).toString());
    }
    if (m == QLatin1String("getAll")) {
        QCborMap all;
        // A key known from both sides appears once, and valueOf then decides which value it gets.
        QSet<QString> keys(m_defaults.keyBegin(), m_defaults.keyEnd());
        for (auto it = m_active.keyBegin(); it != m_active.keyEnd(); ++it) {
            keys.insert(*it);
        }
        for (const QString& key : keys) {
            all.insert(key, valueOf(key));
        }
        co_return all;
    }
    throw HostedError(QStringLiteral("not-implemented"),
                      QStringLiteral("Unknown method ") + m + QStringLiteral("."));
}

QCborMap FirebaseRemoteConfigPlugin::valueOf(const QString& key) const {
    // Tests for the key and not for a non-empty value, so a remote value that is an empty text
    // still wins over the default.
    if (m_active.contains(key)) {
        return {{QStringLiteral("value"), m_active.value(key)},
                {QStringLiteral("source"), QStringLiteral("remote")}};
    }
    if (m_defaults.contains(key)) {
        return {{QStringLiteral("value"), m_defaults.value(key)},
                {QStringLiteral("source"), QStringLiteral("default")}};
    }
    // An unknown key is not an error; the source "static" tells it apart from a value that is
    // really empty.
    return {{QStringLiteral("value"), QString()}, {QStringLiteral("source"), QStringLiteral("static")}};
}

// Tells whether the active values changed, not whether a set was taken over. If A is active, B is
// fetched and then A again, activating gives false because the values are the same as before.
bool FirebaseRemoteConfigPlugin::activate() {
    if (!m_fetched || m_fetchedIsActive) {
        return false;
    }
    const bool changed = m_active != *m_fetched;
    m_active = *m_fetched;
    m_fetchedIsActive = true;
    return changed;
}

QCoro::Task<> FirebaseRemoteConfigPlugin::fetch(bool honourMinimumInterval) {
    // Only a successful fetch starts the clock, so a failed one can be repeated at once. With an
    // interval of 60 s, a call 20 s after a success returns without a request. The product is
    // taken in 64 bits because 3,000,000 s in milliseconds no longer fits an int.
    if (honourMinimumInterval && m_fetched && m_sinceLastFetch.isValid() &&
        m_sinceLastFetch.elapsed() < qint64(m_minimumFetchIntervalSeconds) * 1000) {
        co_return;
    }
    Values values = co_await fetchRemote();
    m_sinceLastFetch.start();
    // An unchanged set keeps its activated mark, so the next activate has nothing to do.
    if (!m_fetched || *m_fetched != values) {
        m_fetched = std::move(values);
        m_fetchedIsActive = false;
    }
}

// Gives one request what is left of the shared time: if 60 s were allowed and the token took 12 s,
// the values get 48000 ms.
int FirebaseRemoteConfigPlugin::remainingMs(const QDeadlineTimer& deadline) {
    // At least 1 ms: a call whose time is already up still ends as a time-out, not as a call without one.
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
}

// Has to run before the general check of a reply, which would report a time-out as just another
// failed fetch.
void FirebaseRemoteConfigPlugin::throwIfTimedOut(const RestReply& reply) const {
    if (reply.timedOut) {
        throw HostedError(QStringLiteral("fetch-timeout"),
                          QStringLiteral("The remote configuration fetch took longer than %1 s.")
                              .arg(m_fetchTimeoutSeconds));
    }
}

QCoro::Task<QString> FirebaseRemoteConfigPlugin::installationToken(QDeadlineTimer deadline) {
    // One token serves all later fetches. It is kept only after success, so a failed attempt
    // leaves it empty and the next fetch registers again with a new id.
    if (!m_installationToken.isEmpty()) {
        // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the kept token.
        co_return QString(m_installationToken);
    }
    const HostedOptions& o = options();
    const QString id = newInstallationId();
    // Arguments are built before the co_await: the compiler mishandles braced lists inside it.
    const QUrl url(o.installationsUrl + QStringLiteral("/v1/projects/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(o.projectId)) +
                   QStringLiteral("/installations"));
    const QJsonObject body{{QStringLiteral("fid"), id},
                           {QStringLiteral("appId"), o.appId},
                           {QStringLiteral("authVersion"), QStringLiteral("FIS_v2")},
                           {QStringLiteral("sdkVersion"), QStringLiteral("quorvantis-desktop")}};
    const RestClient::Headers headers{{"x-goog-api-key", o.apiKey.toUtf8()}};
    const RestReply reply = co_await m_rest.postJson(url, body, headers, remainingMs(deadline));
    throwIfTimedOut(reply);
    const QString token =
        reply.body.value(QStringLiteral("authToken")).toObject().value(QStringLiteral("token")).toString();
    // A reply that succeeded but holds no token counts as malformed; otherwise an empty token
    // would be kept and sent on.
    if (!reply.succeeded() || token.isEmpty()) {
        throw reply.succeeded()
            ? HostedError(QStringLiteral("fetch-failed"),
                          QStringLiteral("Malformed reply from the installation service."))
            : HostedError::fromReply(reply, QStringLiteral("the installation service"), generalErrorCode);
    }
    // The service may answer with another id than the one proposed, and its answer counts; the
    // proposed one stands in when the reply names none.
    m_installationId = reply.body.value(QStringLiteral("fid")).toString(id);
    m_installationToken = token;
    co_return token;
}

QCoro::Task<FirebaseRemoteConfigPlugin::Values> FirebaseRemoteConfigPlugin::fetchRemote() {
    // The time-out bounds the whole fetch, the installation token included.
    const QDeadlineTimer deadline(qint64(m_fetchTimeoutSeconds) * 1000);
    // Must finish before the body is built, because it also sets m_installationId.
    const QString token = co_await installationToken(deadline);
    const HostedOptions& o = options();
    const QUrl url =
        o.endpoint(o.remoteConfigUrl, QStringLiteral("/v1/projects/") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(o.projectId)) +
                                          QStringLiteral("/namespaces/firebase:fetch"));
    // The locale name is rewritten from the form "de_DE" to "de-DE".
    const QJsonObject body{
        {QStringLiteral("appInstanceId"), m_installationId},
        {QStringLiteral("appInstanceIdToken"), token},
        {QStringLiteral("appId"), o.appId},
        {QStringLiteral("languageCode"), QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-'))},
        {QStringLiteral("timeZone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())},
        {QStringLiteral("sdkVersion"), QStringLiteral("quorvantis-desktop")}};
    const RestClient::Headers headers{{"X-Goog-Api-Key", o.apiKey.toUtf8()},
                                      {"X-Goog-Firebase-Installations-Auth", token.toUtf8()}};
    const RestReply reply = co_await m_rest.postJson(url, body, headers, remainingMs(deadline));
    throwIfTimedOut(reply);
    const QString state = reply.body.value(QStringLiteral("state")).toString();
    if (!reply.succeeded() || state.isEmpty()) {
        throw reply.succeeded()
            ? HostedError(QStringLiteral("fetch-failed"),
                          QStringLiteral("Malformed reply from ") + kService + QStringLiteral("."))
            : HostedError::fromReply(reply, kService, generalErrorCode);
    }
    // Stands for the set already held, so that set is returned. Read as an ordinary reply, one
    // without entries would look as if every key had been removed. The copy leaves m_fetched
    // intact for the comparison in fetch.
    if (state == QLatin1String("NO_CHANGE") && m_fetched) {
        co_return Values(*m_fetched);
    }
    Values values;
    const QJsonObject entries = reply.body.value(QStringLiteral("entries")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        values.insert(it.key(), it.value().toString());
    }
    co_return values;
}

void FirebaseRemoteConfigPlugin::poll() {
    // One poll runs at a time. A tick that arrives during a slow fetch is dropped, not queued.
    if (m_polling || !m_updateSink) {
        return;
    }
    m_polling = true;
    // The plugin is passed as a parameter, not captured: parameters are kept in the coroutine's
    // frame, whereas captures would die with this temporary lambda at the first wait.
    [](FirebaseRemoteConfigPlugin* self) -> QCoro::Task<> {
        // A copy, since the fetch may replace m_fetched. Comparing with the last fetched set
        // reports a change once, even if nobody activates it; before any fetch the first poll
        // reports every key it finds.
        const Values before = self->m_fetched.value_or(self->m_active);
        try {
            co_await self->fetch(false);
        } catch (const HostedError& error) {
            if (self->m_updateSink) {
                self->m_updateSink->error(error.code(), error.message());
            }
            self->m_polling = false;
            co_return;
        }
        self->m_polling = false;
        // A fetch that returns without throwing has left a set in m_fetched when no interval is
        // honoured, so there is a value to refer to.
        const Values& after = *self->m_fetched;
        QCborArray updated;
        // Keys from both sides are needed, because a removed key exists only in the older set.
        QSet<QString> keySet(before.keyBegin(), before.keyEnd());
        for (auto it = after.keyBegin(); it != after.keyEnd(); ++it) {
            keySet.insert(*it);
        }
        QStringList keys(keySet.begin(), keySet.end());
        // A set has no fixed order; sorting gives listeners the same list for the same change.
        keys.sort();
        for (const QString& key : keys) {
            // A missing key reads as an empty text, so a key that goes from "" to absent has equal
            // values and is noticed only by the second test.
            if (before.value(key) != after.value(key) || before.contains(key) != after.contains(key)) {
                updated.append(key);
            }
        }
        // The listener may have cancelled during the fetch, so the sink is tested again.
        if (!updated.isEmpty() && self->m_updateSink) {
            self->m_updateSink->success(QCborMap{{QStringLiteral("updatedKeys"), updated}});
        }
    }(this);
}

} // namespace quorvantis::runner::firebase
