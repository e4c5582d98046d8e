#include "secure_storage_plugin.h"

#include "secret_service_probe.h"

#include <QCborMap>
#include <functional>
#include <qt6keychain/keychain.h>

namespace quorvantis::runner {

namespace {

constexpr char kDefaultService[] = "quorvantis";
// Never written: reading it only opens the session with the store.
constexpr char kWarmUpKey[] = "quorvantis.secure_storage.warm_up";

QString serviceOf(const QCborMap& arguments) {
    const QString service =
        arguments.value(QStringLiteral("options")).toMap().value(QStringLiteral("service")).toString();
    return service.isEmpty() ? QString::fromLatin1(kDefaultService) : service;
}

template <typename Job> Job* prepare(const QCborMap& arguments) {
    auto* job = new Job(serviceOf(arguments));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(arguments.value(QStringLiteral("key")).toString());
    return job;
}

// A keyring that is locked or missing gets its own code: only the user can mend it, and the data kept in
// it is intact meanwhile.
constexpr char kKeyringUnavailable[] = "keyring_unavailable";

void failWith(const channels::MethodResponder& responder, const QKeychain::Job& job) {
    const QString message = job.errorString();
    const int code = static_cast<int>(job.error());
    SecretServiceProbe::query([responder, message, code](SecretServiceProbe::State state) {
        if (state == SecretServiceProbe::State::open) {
            responder.error(QStringLiteral("secure_storage_error"), message, code);
        } else {
            responder.error(QString::fromLatin1(kKeyringUnavailable),
                            SecretServiceProbe::describe(state) + QLatin1Char(' ') + message, code);
        }
    });
}

// "No such entry" and "deleted" hold only when the keyring is unlocked: a locked one gives both without
// looking at its entries.
void answerUnlessLocked(const channels::MethodResponder& responder, std::function<void()> answer) {
    SecretServiceProbe::query([responder, answer = std::move(answer)](SecretServiceProbe::State state) {
        if (state == SecretServiceProbe::State::locked) {
            responder.error(QString::fromLatin1(kKeyringUnavailable), SecretServiceProbe::describe(state));
        } else {
            answer();
        }
    });
}

} // namespace

void SecureStoragePlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new SecureStoragePlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<SecureStoragePlugin*>(instance); });
}

SecureStoragePlugin::SecureStoragePlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/secure_storage")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
    warmUp();
}

// The first call to the store loads its client library and opens an encrypted session with the service,
// tens of milliseconds; started here it overlaps the module's first steps instead of delaying its first
// read. Calls run one after another, so a read that arrives meanwhile simply waits for it.
void SecureStoragePlugin::warmUp() {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kDefaultService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(kWarmUpKey));
    job->start();
}

void SecureStoragePlugin::handle(const channels::MethodCall& call,
                                 const channels::MethodResponder& responder) {
    const QCborMap arguments = call.arguments.toMap();
    if (arguments.value(QStringLiteral("key")).toString().isEmpty()) {
        responder.error(QStringLiteral("bad_arguments"), QStringLiteral("A secure-storage key is required."));
        return;
    }
    if (call.method == QLatin1String("read")) {
        auto* job = prepare<QKeychain::ReadPasswordJob>(arguments);
        QObject::connect(job, &QKeychain::Job::finished, job, [responder](QKeychain::Job* finished) {
            auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
            if (read->error() == QKeychain::EntryNotFound) {
                answerUnlessLocked(responder, [responder] { responder.success(QCborValue(nullptr)); });
            } else if (read->error() != QKeychain::NoError) {
                failWith(responder, *read);
            } else {
                responder.success(read->textData());
            }
        });
        job->start();
    } else if (call.method == QLatin1String("write")) {
        auto* job = prepare<QKeychain::WritePasswordJob>(arguments);
        job->setTextData(arguments.value(QStringLiteral("value")).toString());
        QObject::connect(job, &QKeychain::Job::finished, job, [responder](QKeychain::Job* finished) {
            finished->error() == QKeychain::NoError ? responder.success() : failWith(responder, *finished);
        });
        job->start();
    } else if (call.method == QLatin1String("delete")) {
        auto* job = prepare<QKeychain::DeletePasswordJob>(arguments);
        QObject::connect(job, &QKeychain::Job::finished, job, [responder](QKeychain::Job* finished) {
            const auto error = finished->error();
            if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
                answerUnlessLocked(responder, [responder] { responder.success(); });
            } else {
                failWith(responder, *finished);
            }
        });
        job->start();
    } else {
        responder.notImplemented();
    }
}

} // namespace quorvantis::runner
