// An archive a user opens, with a fixed password: v2, the legacy retry and the legacy format either give
// the plain bytes or fail with the archive's own errors.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "identity/crypto/argon2id.h"
#include "identity/services/archive_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <argon2.h>

using namespace quorvantis;
using identity::ArchiveService;

namespace quorvantis::identity {

// Replaces the library's definition at link time, in this fuzzer only: Argon2id at its lowest cost, so a
// run tries thousands of archives a second. The header's parameters are still checked by the code under
// test before the derivation is asked for.
QByteArray Argon2id::derive(QByteArrayView password, QByteArrayView salt, Parameters) {
    QByteArray key(kKeySize, Qt::Uninitialized);
    const int result = argon2id_hash_raw(1, 8, 1, password.data(), static_cast<size_t>(password.size()),
                                         salt.data(), static_cast<size_t>(salt.size()), key.data(), kKeySize);
    if (result != ARGON2_OK) {
        throw framework::AppException(QString::fromLatin1(argon2_error_message(result)));
    }
    return key;
}

} // namespace quorvantis::identity

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The derivation runs on a worker thread and resumes on this thread's event loop.
    // Qt's own event dispatcher wakes faster than GLib's for the two thread hops of every input.
    qputenv("QT_NO_GLIB", "1");
    static QCoreApplication application(*argc, *argv);
    return 0;
}

namespace {

// The decryption's result, with the event loop run until it is there.
std::optional<QByteArray> decrypt(QByteArray data) {
    std::optional<QByteArray> plain;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        try {
            plain = co_await ArchiveService::decryptArchive(std::move(data), QStringLiteral("fuzz"));
        } catch (const framework::AppException&) {
        }
        done = true;
    };
    auto task = run();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto plain = decrypt(fuzz::bytesOf(data, size))) {
        fuzz::require(plain->size() + 28 <= static_cast<qsizetype>(size),
                      "the plain text is shorter than the file");
    }
    return 0;
}
