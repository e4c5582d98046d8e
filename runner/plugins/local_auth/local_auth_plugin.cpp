#include "local_auth_plugin.h"

#include <QCborMap>

namespace quorvantis::runner {

namespace {

constexpr char kBadArguments[] = "bad_arguments";

// Every option must be present and a bool: a caller that sends anything else is out of step with this
// channel, and guessing its intent could weaken the prompt it asked for.
constexpr const char* kOptionNames[] = {"useErrorDialogs", "stickyAuth", "sensitiveTransaction",
                                        "biometricOnly"};

// Well-formed "authenticate" arguments: a reason to show and every option as a bool.
bool isAuthenticateRequest(const QCborValue& arguments) {
    if (!arguments.isMap()) {
        return false;
    }
    const QCborMap map = arguments.toMap();
    const QCborValue reason = map.value(QStringLiteral("localizedReason"));
    const QCborValue options = map.value(QStringLiteral("options"));
    if (!reason.isString() || reason.toString().trimmed().isEmpty() || !options.isMap()) {
        return false;
    }
    const QCborMap optionMap = options.toMap();
    for (const char* name : kOptionNames) {
        if (!optionMap.value(QLatin1String(name)).isBool()) {
            return false;
        }
    }
    return true;
}

} // namespace

void LocalAuthPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new LocalAuthPlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<LocalAuthPlugin*>(instance); });
}

LocalAuthPlugin::LocalAuthPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/local_auth")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
}

void LocalAuthPlugin::handle(const channels::MethodCall& call,
                             const channels::MethodResponder& responder) const {
    const bool query = call.method == QLatin1String("canCheckBiometrics") ||
                       call.method == QLatin1String("isDeviceSupported");
    if (query) {
        if (!call.arguments.isNull()) {
            responder.error(QString::fromLatin1(kBadArguments),
                            call.method + QStringLiteral(" takes no arguments."));
            return;
        }
        // No biometric reader is reachable and no polkit action can be relied on (see the class comment).
        responder.success(false);
    } else if (call.method == QLatin1String("authenticate")) {
        if (!isAuthenticateRequest(call.arguments)) {
            responder.error(QString::fromLatin1(kBadArguments),
                            QStringLiteral("authenticate needs a non-empty localizedReason and the four "
                                           "options as booleans."));
            return;
        }
        // Never a prompt: nothing on this desktop could confirm who answers it.
        responder.success(false);
    } else {
        responder.notImplemented();
    }
}

} // namespace quorvantis::runner
