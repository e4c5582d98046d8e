/*
 * Obtains App Check tokens for backend calls without letting a slow or failing source block the
 * caller. Activation must succeed first, since a token request returns nothing until the activated
 * flag is set. Each request then starts a timer and a detached fetch that share one race object,
 * and the caller awaits the future which the first of them completes. Errors from the source are
 * caught and printed here, not passed on.
 */
#include "shell/backend/backend_access.h"

#include "settings/app_settings.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "tasks/start_detached.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace quorvantis::shell {

namespace {

// Whichever comes first, the token or the time-out, settles the answer; the other is ignored.
struct TokenRace {
    QPromise<std::optional<QString>> promise;
    bool settled = false;

    // A promise takes one result here, so the flag turns a second call into a no-op. It is set
    // before finish(), which can wake the awaiting coroutine. The flag is a plain bool, so both
    // contenders must run on the same thread.
    void settle(std::optional<QString> value) {
        if (settled) {
            return;
        }
        settled = true;
        promise.addResult(std::move(value));
        promise.finish();
    }
};

QCoro::Task<> fetchInto(AppCheckTokenSource& source, std::shared_ptr<TokenRace> race) {
    std::optional<QString> token;
    QString failure;
    try {
        token = co_await source.token(false);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // After the time-out has answered, a late token or error is dropped without a message.
    if (race->settled) {
        co_return;
    }
    if (!failure.isNull()) {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[APP CHECK] Erreur lors de la récupération du jeton: ") + failure);
    }
    race->settle(token);
}

} // namespace

BackendAccess::BackendAccess(AppCheckTokenSource& appCheck, std::chrono::milliseconds tokenTimeout)
    : m_appCheck(appCheck)
    , m_tokenTimeout(tokenTimeout) {}

QString BackendAccess::normaliseOrigin(const std::optional<QString>& configured) {
    QString origin =
        configured.value_or(QString::fromLatin1(framework::settings::kDefaultBackendOrigin)).trimmed();
    while (origin.endsWith(QLatin1Char('/'))) {
        origin.chop(1);
    }
    return origin;
}

QCoro::Task<> BackendAccess::activateAppCheck() {
    QString failure;
    try {
        co_await m_appCheck.activate();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    m_activated = failure.isNull();
    if (m_activated) {
        DiagnosticLogger::printToStdout(QStringLiteral("[APP CHECK] Activé avec succès sur Linux."));
    } else {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[APP CHECK CRITICAL] L'activation a échoué (évitement de crash): ") + failure);
    }
}

QCoro::Task<std::optional<QString>> BackendAccess::getAppCheckToken() {
    if (!m_activated) {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[APP CHECK] Récupération du jeton demandée mais App Check n'est pas activé."));
        co_return std::nullopt;
    }
    // Shared because the loser of the race may still touch it after this coroutine has returned.
    auto race = std::make_shared<TokenRace>();
    race->promise.start();
    QFuture<std::optional<QString>> answer = race->promise.future();
    // Precise: a coarse timer may fire up to 5 % late, past the promised bound.
    QTimer::singleShot(static_cast<int>(m_tokenTimeout.count()), Qt::PreciseTimer, [race] {
        if (!race->settled) {
            DiagnosticLogger::printToStdout(
                QStringLiteral("[APP CHECK] Timeout de 5s lors de la récupération du jeton."));
            race->settle(QString(QLatin1String("")));
        }
    });
    framework::startDetached(fetchInto(m_appCheck, race));
    co_return co_await answer;
}

} // namespace quorvantis::shell
