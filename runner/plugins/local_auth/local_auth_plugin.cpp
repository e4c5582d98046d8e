/*
 * Checks the calls of the local authentication channel and passes them to m_verification, which
 * does the actual work. Malformed arguments are answered at once with an error and never reach it.
 * Both queries and authentication first wait for the availability answer, which arrives through a
 * callback, so whatever a callback needs is captured by value and not by reference to the caller's
 * arguments. An authentication then ends in true, false or the error "busy".
 */
#include "local_auth_plugin.h"

#include <QCborMap>
#include <optional>
#include <utility>

namespace quorvantis::runner {

namespace {

// Shared by both argument checks, so the channel reports one code whichever method was called
// wrongly.
constexpr char kLocalAuthBadArguments[] = "bad_arguments";

// Every option must be present and a bool: a caller that sends anything else is out of step with this
// channel, and guessing its intent could weaken the prompt it asked for.
constexpr const char* kOptionNames[] = {"useErrorDialogs", "stickyAuth", "sensitiveTransaction",
                                        "biometricOnly"};

// Well-formed "authenticate" arguments: a reason to show and every option as a bool.
bool isAuthenticateRequest(const QCborValue& arguments) {
    // Converting a value of another type would silently give an empty map, so the type is tested
    // first.
    if (!arguments.isMap()) {
        return false;
    }
    const QCborMap map = arguments.toMap();
    const QCborValue reason = map.value(QStringLiteral("localizedReason"));
    const QCborValue options = map.value(QStringLiteral("options"));
    // The reason is trimmed only for this test: "   " is rejected, while " Pay " is accepted and
    // later shown with its spaces.
    if (!reason.isString() || reason.toString().trimmed().isEmpty() || !options.isMap()) {
        return false;
    }
    const QCborMap optionMap = options.toMap();
    for (const char* name : kOptionNames) {
        // A missing key gives an undefined value, which is not a bool, so this one test rejects
        // absent options as well as 0, 1 or "true". Keys outside the list are ignored.
        if (!optionMap.value(QLatin1String(name)).isBool()) {
            return false;
        }
    }
    return true;
}

// The prompt's texts the module sent, each in place of its French default; none when malformed.
std::optional<LocalAuthPrompt::Texts> promptTexts(const QCborValue& arguments) {
    LocalAuthPrompt::Texts texts;
    // Arguments that are not a map give an empty map and so the default texts. This lets
    // authenticate() call here before it has checked the arguments' shape.
    const QCborValue sent = arguments.toMap().value(QStringLiteral("texts"));
    if (sent.isUndefined()) {
        return texts;
    }
    // An explicit null is not the same as an absent key: "texts": null is malformed, while leaving
    // "texts" out keeps the defaults.
    if (!sent.isMap()) {
        return std::nullopt;
    }
    const QCborMap map = sent.toMap();
    // Each key is paired with a pointer into the local texts, so a new text needs a field in the
    // struct and a row here.
    const std::pair<const char*, QString*> fields[] = {
        {"title", &texts.title},   {"user", &texts.user},       {"password", &texts.password},
        {"cancel", &texts.cancel}, {"confirm", &texts.confirm}, {"failure", &texts.failure},
    };
    for (const auto& [name, field] : fields) {
        const QCborValue value = map.value(QLatin1String(name));
        if (value.isUndefined()) {
            continue;
        }
        // One bad text rejects the whole set, even if earlier ones were already copied. With
        // {"title": "Unlock", "cancel": ""} the result is none, not a prompt with mixed texts.
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            return std::nullopt;
        }
        *field = value.toString();
    }
    return texts;
}

} // namespace

void LocalAuthPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new LocalAuthPlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<LocalAuthPlugin*>(instance); });
}

LocalAuthPlugin::LocalAuthPlugin(QvMessengerRef messenger, PamAuthenticator authenticator)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/local_auth"))
    , m_verification(std::move(authenticator)) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
}

void LocalAuthPlugin::handle(const channels::MethodCall& call, const channels::MethodResponder& responder) {
    const bool query = call.method == QLatin1String("canCheckBiometrics") ||
                       call.method == QLatin1String("isDeviceSupported");
    if (query) {
        // Only null counts as no arguments; an empty map is refused too.
        if (!call.arguments.isNull()) {
            responder.error(QString::fromLatin1(kLocalAuthBadArguments),
                            call.method + QStringLiteral(" takes no arguments."));
            return;
        }
        // The responder is copied into the callback because the reference passed to this method
        // need not outlive the call.
        m_verification.whenAvailabilityKnown([responder](bool available) { responder.success(available); });
    } else if (call.method == QLatin1String("authenticate")) {
        authenticate(call.arguments, responder);
    } else {
        responder.notImplemented();
    }
}

void LocalAuthPlugin::authenticate(const QCborValue& arguments, const channels::MethodResponder& responder) {
    // Both checks finish before the verification is touched, so a malformed call cannot open a
    // prompt.
    const std::optional<LocalAuthPrompt::Texts> texts = promptTexts(arguments);
    if (!isAuthenticateRequest(arguments) || !texts) {
        responder.error(QString::fromLatin1(kLocalAuthBadArguments),
                        QStringLiteral("authenticate needs a non-empty localizedReason, the four options as "
                                       "booleans and, if any, the prompt's texts as non-empty texts."));
        return;
    }
    const QString reason = arguments.toMap().value(QStringLiteral("localizedReason")).toString();
    // The texts are copied out of the local optional, which is gone if the callback runs after
    // this method has returned.
    m_verification.whenAvailabilityKnown([this, reason, texts = *texts, responder](bool available) {
        if (!available) {
            // A user who cannot be verified is an ordinary negative answer, not an error, so the
            // caller sees the same false as for a failed verification.
            responder.success(false);
            return;
        }
        // The result decides who answers: once started, the inner callback does so with the
        // outcome; if not started, the "busy" error below is the reply. Answering in both places
        // would reply twice to one call.
        const bool started =
            m_verification.verify(reason, texts, [responder](bool passed) { responder.success(passed); });
        if (!started) {
            responder.error(QStringLiteral("busy"), QStringLiteral("A verification is already under way."));
        }
    });
}

} // namespace quorvantis::runner
