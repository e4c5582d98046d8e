/*
 * Asks the local-auth plugin whether the person at the machine can be verified, and runs the
 * prompt. The three public methods go through ask(), which accepts nothing but a bool.
 * authenticate() first packs the reason, the flags and the prompt texts into one CBOR map.
 */
#include "platform/local_verification_client.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborMap>
#include <utility>

namespace quorvantis::framework {

namespace {

const QString kLocalAuthChannel = QStringLiteral("quorvantis/local_auth");

// The flags go in a nested options map and the texts in another beside it. The keys are the
// plugin's protocol, so renaming a field here must not change them.
QCborMap authenticateArguments(const QString& localizedReason, const LocalVerificationOptions& options) {
    QCborMap flags;
    flags.insert(QStringLiteral("useErrorDialogs"), options.useErrorDialogs);
    flags.insert(QStringLiteral("stickyAuth"), options.stickyAuth);
    flags.insert(QStringLiteral("sensitiveTransaction"), options.sensitiveTransaction);
    flags.insert(QStringLiteral("biometricOnly"), options.biometricOnly);
    QCborMap arguments;
    arguments.insert(QStringLiteral("localizedReason"), localizedReason);
    arguments.insert(QStringLiteral("options"), flags);
    const LocalVerificationPromptTexts& sent = options.promptTexts;
    QCborMap texts;
    // Pairs each key with a pointer to its text, which avoids copying the strings; they belong to
    // options, which outlives the loop.
    for (const auto& [name, text] :
         {std::pair{"title", &sent.title}, std::pair{"user", &sent.user},
          std::pair{"password", &sent.password}, std::pair{"cancel", &sent.cancel},
          std::pair{"confirm", &sent.confirm}, std::pair{"failure", &sent.failure}}) {
        // An empty text is left out, which tells the plugin to use its own. With only title set,
        // texts holds that one entry; with none set, the texts key is not sent at all.
        if (!text->isEmpty()) {
            texts.insert(QLatin1String(name), *text);
        }
    }
    if (!texts.isEmpty()) {
        arguments.insert(QStringLiteral("texts"), texts);
    }
    return arguments;
}

} // namespace

// An error or a missing method already throws inside callMethodValue(), so a false from here is an
// answer the plugin really gave.
QCoro::Task<bool> LocalVerificationClient::ask(QString method, QCborValue arguments) {
    const QCborValue value = co_await callMethodValue(channels::MethodChannel(m_messenger, kLocalAuthChannel),
                                                      method, std::move(arguments));
    // A yes that is not a bool must not pass as one.
    if (!value.isBool()) {
        throw PlatformException(
            QStringLiteral("bad_reply"),
            QStringLiteral("The local verification answered %1 without a bool.").arg(method));
    }
    co_return value.toBool();
}

QCoro::Task<bool> LocalVerificationClient::canCheckBiometrics() {
    co_return co_await ask(QStringLiteral("canCheckBiometrics"), QCborValue(nullptr));
}

QCoro::Task<bool> LocalVerificationClient::isDeviceSupported() {
    co_return co_await ask(QStringLiteral("isDeviceSupported"), QCborValue(nullptr));
}

QCoro::Task<bool> LocalVerificationClient::authenticate(QString localizedReason,
                                                        LocalVerificationOptions options) {
    // Built before the first co_await: GCC 12 mishandles braced temporaries inside coroutine frames.
    const QCborMap arguments = authenticateArguments(localizedReason, options);
    co_return co_await ask(QStringLiteral("authenticate"), arguments);
}

} // namespace quorvantis::framework
