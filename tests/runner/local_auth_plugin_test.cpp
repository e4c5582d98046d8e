// The local-auth plugin through a channel pair: what it answers where PAM cannot be loaded, and how it
// refuses calls that do not follow the channel. Its verification through PAM is local_auth_pam_test's.
#include "../support/await_task.h"
#include "local_auth/local_auth_plugin.h"
#include "messenger_hub.h"
#include "platform/channel_call.h"
#include "platform/local_verification_client.h"
#include "platform/platform_exception.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

namespace channels = quorvantis::channels;
namespace framework = quorvantis::framework;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

class LocalAuthPluginTest : public ::testing::Test {
protected:
    // Declared before the plugin and the messenger, which use its ends and are destroyed first.
    quorvantis::engine::MessengerHub hub;
    // A PAM library that is not there, whatever this machine's PAM would say.
    quorvantis::runner::LocalAuthPlugin plugin{
        hub.hostEnd(),
        quorvantis::runner::PamAuthenticator(QStringLiteral("quorvantis"), QStringLiteral("root"),
                                             "libpam-not-installed.so.0")};
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};

    // Sends any method name with any value, past the typed client, and gives the raw result.
    // Success, error and notImplemented can then be told apart without exceptions.
    channels::MethodResult call(const QString& method, const QCborValue& arguments) {
        return awaitTask(
            framework::callMethod(channels::MethodChannel(module, QStringLiteral("quorvantis/local_auth")),
                                  method, arguments),
            10000);
    }
};

// A complete set of options that the plugin accepts. The malformed cases start from it and spoil
// one entry, so a refusal can be put down to that entry alone.
QCborMap allOptions() {
    return QCborMap{{QStringLiteral("useErrorDialogs"), false},
                    {QStringLiteral("stickyAuth"), true},
                    {QStringLiteral("sensitiveTransaction"), true},
                    {QStringLiteral("biometricOnly"), false}};
}

// Takes untyped values so that a case can put a number in place of the reason or a bool in place
// of the options.
QCborMap request(const QCborValue& reason, const QCborValue& options) {
    return QCborMap{{QStringLiteral("localizedReason"), reason}, {QStringLiteral("options"), options}};
}

// The reason and the options are valid here, which leaves the texts as the only ground for a
// refusal.
QCborMap withTexts(const QCborValue& texts) {
    QCborMap map = request(QStringLiteral("r"), allOptions());
    map.insert(QStringLiteral("texts"), texts);
    return map;
}

// Changes one option of the complete set. An undefined value, which is what {} gives at the call,
// removes the key instead, so "option missing" sends the other three.
QCborMap optionsWith(const char* name, const QCborValue& value) {
    QCborMap options = allOptions();
    if (value.isUndefined()) {
        options.remove(QLatin1String(name));
    } else {
        options.insert(QLatin1String(name), value);
    }
    return options;
}

TEST_F(LocalAuthPluginTest, WithoutThePamLibraryTheFacilityIsUnavailableAndNeverPrompts) {
    // The two queries take null as their arguments, while authenticate gets a well-formed request,
    // so that its false comes from the absent library and not from a refusal.
    const struct {
        const char* method;
        QCborValue arguments;
    } cases[] = {
        {"canCheckBiometrics", QCborValue(nullptr)},
        {"isDeviceSupported", QCborValue(nullptr)},
        {"authenticate", request(QStringLiteral("Veuillez vous authentifier"), allOptions())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const channels::MethodResult result = call(QString::fromLatin1(c.method), c.arguments);
        // Being unavailable is an ordinary answer and not an error. The kind and the type are
        // asserted first, because toBool would also give false for a value that is not a bool.
        ASSERT_EQ(result.kind, channels::MethodResult::Kind::success);
        ASSERT_TRUE(result.value.isBool());
        EXPECT_FALSE(result.value.toBool());
    }
}

TEST_F(LocalAuthPluginTest, MalformedArgumentsAreErrorsAndUnknownMethodsAreNotImplemented) {
    // Each row breaks one rule: a query carries no arguments, the request is a map, the reason is
    // a text that is not blank, all four options are present as bools, and the texts are a map of
    // texts that are not blank.
    const struct {
        const char* name;
        const char* method;
        QCborValue arguments;
    } malformed[] = {
        {"query with arguments", "canCheckBiometrics", QCborMap{{QStringLiteral("x"), 1}}},
        {"query with a text", "isDeviceSupported", QStringLiteral("now")},
        {"no arguments", "authenticate", QCborValue(nullptr)},
        {"a list", "authenticate", QCborArray{QStringLiteral("reason")}},
        {"no reason", "authenticate", QCborMap{{QStringLiteral("options"), allOptions()}}},
        {"reason not a text", "authenticate", request(42, allOptions())},
        {"blank reason", "authenticate", request(QStringLiteral("  "), allOptions())},
        {"no options", "authenticate", QCborMap{{QStringLiteral("localizedReason"), QStringLiteral("r")}}},
        {"options not a map", "authenticate", request(QStringLiteral("r"), true)},
        {"option missing", "authenticate", request(QStringLiteral("r"), optionsWith("biometricOnly", {}))},
        {"option as a number", "authenticate", request(QStringLiteral("r"), optionsWith("stickyAuth", 1))},
        {"option as a text", "authenticate",
         request(QStringLiteral("r"), optionsWith("sensitiveTransaction", QStringLiteral("true")))},
        {"texts not a map", "authenticate", withTexts(QStringLiteral("Annuler"))},
        {"a text not a text", "authenticate", withTexts(QCborMap{{QStringLiteral("cancel"), 1}})},
        {"a blank text", "authenticate",
         withTexts(QCborMap{{QStringLiteral("confirm"), QStringLiteral(" ")}})},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.name);
        // The rows share one plugin, so a refused call must also leave it able to answer the next
        // one.
        const channels::MethodResult result = call(QString::fromLatin1(c.method), c.arguments);
        EXPECT_EQ(result.kind, channels::MethodResult::Kind::error);
        EXPECT_EQ(result.errorCode, "bad_arguments");
        // The code is the same for all the rows, so the message is what can tell a caller more.
        // Only its presence is checked, which leaves the wording free.
        EXPECT_FALSE(result.errorMessage.isEmpty());
    }
    // "Authenticate" differs from a known method only in its capital, so names are compared by
    // case. The arguments are null, which shows that an unknown name is reported as such and not
    // as bad arguments.
    for (const char* method : {"getAvailableBiometrics", "stopAuthentication", "Authenticate", ""}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(call(QString::fromLatin1(method), QCborValue(nullptr)).kind,
                  channels::MethodResult::Kind::notImplemented);
    }
}

TEST_F(LocalAuthPluginTest, ClientGetsThePluginsAnswersAndItsRefusals) {
    framework::LocalVerificationClient client(module);
    EXPECT_FALSE(awaitTask(client.canCheckBiometrics(), 10000));
    EXPECT_FALSE(awaitTask(client.isDeviceSupported(), 10000));
    // The last field, the prompt's texts, is left empty, and the plugin still answers the call.
    // The texts can therefore be omitted.
    const framework::LocalVerificationOptions options{false, true, true, false, {}};
    EXPECT_FALSE(
        awaitTask(client.authenticate(QStringLiteral("Veuillez vous authentifier"), options), 10000));
    // The client turns the plugin's error result into an exception that carries the same code.
    try {
        awaitTask(client.authenticate(QString(), options), 10000);
        ADD_FAILURE() << "an empty reason was accepted";
    } catch (const framework::PlatformException& error) {
        EXPECT_EQ(error.code(), "bad_arguments");
    }
}

// Puts a hand-made handler in the plugin's place, to send replies of types the client does not
// expect. A text "true" or a 1 taken as yes would report a check that never took place.
TEST(LocalVerificationClient, AnAnswerThatIsNotABoolIsAFailureNotAYes) {
    quorvantis::engine::MessengerHub hub;
    channels::BinaryMessenger host(hub.hostEnd(), QvMessengerGetApi());
    channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    channels::MethodChannel channel(host, QStringLiteral("quorvantis/local_auth"));
    // The handler captures this by reference, so each turn of the loop changes the next reply
    // without a new handler.
    QCborValue answer;
    channel.setMethodCallHandler(
        [&](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            // Just one method is known. Any other gets notImplemented, which the last part of the
            // test relies on.
            call.method == QLatin1String("isDeviceSupported") ? responder.success(answer)
                                                              : responder.notImplemented();
        });
    framework::LocalVerificationClient client(module);
    const struct {
        const char* name;
        QCborValue answer;
    } cases[] = {{"a text", QStringLiteral("true")}, {"a number", 1}, {"null", QCborValue(nullptr)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the call, since the handler reads it when the request arrives.
        answer = c.answer;
        try {
            awaitTask(client.isDeviceSupported(), 10000);
            // Recorded as a failure without leaving the test, so the remaining answers are tried
            // as well.
            ADD_FAILURE() << "the answer was taken as a bool";
        } catch (const framework::PlatformException& error) {
            EXPECT_EQ(error.code(), "bad_reply");
        }
    }
    try {
        // The handler does not know this method, so the client must report it under its own code,
        // apart from a reply of the wrong type.
        awaitTask(client.canCheckBiometrics(), 10000);
        ADD_FAILURE() << "a missing method was answered";
    } catch (const framework::PlatformException& error) {
        EXPECT_EQ(error.code(), "not_implemented");
    }
    // The handler refers to locals of this test, and answer is destroyed before the channel is, so
    // it is removed while they all still exist.
    channel.setMethodCallHandler(nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
