/*
 * Loads, saves and removes the session bytes as keychain entries, with one QtKeychain job per
 * operation. Each method builds its job with makeJob, awaits run, and reads the job's error and
 * data only after that. A failure becomes a HostedError with the code "keychain-error".
 */
#include "keychain_session_store.h"

#include "hosted_error.h"

#include <memory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace quorvantis::runner::firebase {

namespace {

template <typename Job> std::unique_ptr<Job> makeJob(const QString& key) {
    auto job = std::make_unique<Job>(QString::fromLatin1(KeychainSessionStore::kService));
    // The unique_ptr owns the job, and the callers still read its error and data after it has
    // finished; a job that deleted itself would break both.
    job->setAutoDelete(false);
    // With no secure backend at hand the job fails instead of storing the value as plain text.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its end; the awaiter is named, as the compiler mishandles temporaries
// inside co_await.
QCoro::Task<> run(QKeychain::Job& job) {
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await std::move(finished);
}

HostedError storageError(const QKeychain::Job& job) {
    return {QStringLiteral("keychain-error"), QStringLiteral("Secure storage failed: ") + job.errorString()};
}

} // namespace

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load(const QString& key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    co_await run(*job);
    // A missing entry is an ordinary answer here, kept apart from a stored but empty value, which
    // returns an empty array.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw storageError(*job);
    }
    co_return job->binaryData();
}

QCoro::Task<> KeychainSessionStore::save(const QString& key, const QByteArray& value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setBinaryData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError) {
        throw storageError(*job);
    }
}

QCoro::Task<> KeychainSessionStore::remove(const QString& key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw storageError(*job);
    }
}

} // namespace quorvantis::runner::firebase
