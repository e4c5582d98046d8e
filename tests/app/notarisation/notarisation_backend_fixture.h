#pragma once

#include "auth_backend_fixture.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "identity/services/metadata_crypto_service.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/services/notarisation_repository.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace quorvantis::testing {

// A signed-in user of the stand-in with a recovery phrase in a memory box, the real document-store plugin,
// and a repository over them whose console lines are kept and whose clock the test sets.
class NotarisationBackendFixture : public AuthBackendFixture {
protected:
    static constexpr char kPhrase[] =
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

    std::shared_ptr<InMemorySecureBoxStore> box = std::make_shared<InMemorySecureBoxStore>();
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    std::shared_ptr<identity::MetadataCryptoService> crypto =
        std::make_shared<identity::MetadataCryptoService>();
    QTemporaryDir documentsFolder;
    // The repository's clock reads this through a lambda, so a new value counts from the next call
    // without rebuilding the repository.
    qint64 now = 1800000000000;
    QString uid;
    bool signedIn = true;
    // Both limits are copied when makeRepository runs; a test that changes them has to build
    // another repository afterwards.
    std::chrono::milliseconds inactivityLimit{120000};
    std::chrono::milliseconds timestampStatusLimit{30000};
    std::shared_ptr<notarisation::NotarisationRepository> repository;

    void SetUp() override {
        AuthBackendFixture::SetUp();
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("ana@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        box->seed(QStringLiteral("user_mnemonic"), QString::fromLatin1(kPhrase));
        repository = makeRepository();
    }

    // Backups run on after the operation that started them: none may still be talking to the stand-in.
    void TearDown() override {
        // This wait has to come before the base teardown. A start without a matching end line
        // holds it until the limit.
        waitUntil([this] { return startedBackups() == endedBackups(); }, 20000);
        AuthBackendFixture::TearDown();
    }

    // Each call gives a new repository over the same box, folder and document store. The lambdas
    // capture this, so the repository must not call them once the fixture is gone.
    std::shared_ptr<notarisation::NotarisationRepository> makeRepository() {
        notarisation::NotarisationRepository::Parts parts;
        parts.store = box;
        // Clearing signedIn changes only this answer; the account held by auth stays signed in.
        parts.signedInUid = [this]() -> std::optional<QString> {
            return signedIn ? std::optional<QString>(uid) : std::nullopt;
        };
        parts.documentsFolder = documentsFolder.path();
        parts.console = captureLog();
        parts.clock = [this] {
            return now;
        };
        parts.hostedAuth = &auth;
        parts.documents = &documentStore;
        parts.metadataCrypto = crypto;
        parts.localisation = &localisation;
        parts.backendAccess = &backendAccess;
        parts.backendOrigin = origin;
        parts.anchoringInactivityLimit = inactivityLimit;
        parts.timestampStatusTimeLimit = timestampStatusLimit;
        return std::make_shared<notarisation::NotarisationRepository>(std::move(parts));
    }

    int linesStartingWith(const QString& prefix) const {
        int count = 0;
        for (const QString& line : logLines) {
            count += line.startsWith(prefix) ? 1 : 0;
        }
        return count;
    }
    // Every backup ends with exactly one of these lines.
    int endedBackups() const {
        int ended = 0;
        // No prefix may match a line that another one matches, or one backup would count twice.
        // The last prefix covers both the "succeeded" and the "failed" endings.
        for (const char* prefix :
             {"[NOTARISATION] Skipping backup:", "[NOTARISATION] Auth token pre-check failed",
              "[NOTARISATION] Existing backup not decryptable",
              "[NOTARISATION] Zero-Trust metadata backup"}) {
            ended += linesStartingWith(QString::fromLatin1(prefix));
        }
        return ended;
    }
    int startedBackups() const { return m_startedBackups; }
    // A backup the test starts itself and waits for.
    bool backUp(const notarisation::NotarisationRecord& record, std::optional<QString> password) {
        ++m_startedBackups;
        return runTask(repository->backupNotarisationMetadata(record, std::move(password)));
    }
    // Announces backups that the repository starts by itself during another operation, since only
    // backUp counts its own start.
    void expectBackups(int count) { m_startedBackups += count; }

    framework::documents::DocumentReference bundleDocument(const QString& fileHash) {
        return documentStore.doc(QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + fileHash);
    }

private:
    int m_startedBackups = 0;
};

} // namespace quorvantis::testing
