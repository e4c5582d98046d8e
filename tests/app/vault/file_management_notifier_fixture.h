#pragma once

#include "auth_backend_fixture.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/document_snapshot.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/documents/get_options.h"
#include "hosted/hosted_auth_provider.h"
#include "identity/services/metadata_crypto_service.h"
#include "in_memory_secure_box_store.h"
#include "localisation/localisation_provider.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/services/notarisation_repository.h"
#include "session_providers.h"
#include "shell/backend/backend_providers.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/encrypted_metadata_model.h"
#include "vault/vault_providers.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace quorvantis::testing {

// A signed-in user of the stand-in whose recovery phrase is in a real encrypted box, the real document-store
// plugin polling briskly, and a root scope over them in which the file-management notifier runs with its
// console lines kept and a clock the test sets. A second client of the same account, with its own box
// and the same phrase, writes the cloud backups as another machine would.
class FileManagementNotifierFixture : public AuthBackendFixture {
protected:
    static constexpr char kPhrase[] =
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    static constexpr char kOtherPhrase[] =
        "legal winner thank year wave sausage worth useful legal winner thank yellow";
    static constexpr char kEmail[] = "ana@example.org";
    static constexpr char kPassword[] = "pass-1234";

    QTemporaryDir boxFolder;
    std::unique_ptr<shell::LocalBox> localBox =
        shell::LocalBox::open(boxFolder.path(), QStringLiteral("vault-test"), QByteArray(32, '\x5c'));
    std::shared_ptr<shell::SecureBoxStore> box = std::make_shared<shell::SecureBoxStore>(*localBox);
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    std::shared_ptr<identity::MetadataCryptoService> crypto =
        std::make_shared<identity::MetadataCryptoService>();
    QTemporaryDir documentsFolder;
    qint64 now = 1800000000000;
    QString uid;
    std::shared_ptr<notarisation::NotarisationRepository> repository;
    std::shared_ptr<InMemorySecureBoxStore> otherBox = std::make_shared<InMemorySecureBoxStore>();
    std::shared_ptr<notarisation::NotarisationRepository> otherClient;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    // What a screen watching the provider would hold; the value of each notification, in order.
    framework::state::ProviderSubscription watching;
    std::vector<framework::state::AsyncValue<vault::FileManagementState>> seen;
    framework::state::ProviderSubscription listWatch;
    int reloads = 0;

    void SetUp() override {
        AuthBackendFixture::SetUp();
        uid = runTask(auth.createUserWithEmailAndPassword(QString::fromLatin1(kEmail),
                                                          QString::fromLatin1(kPassword)))
                  .uid;
        runTask(box->writeBoxString(QStringLiteral("user_mnemonic"), QString::fromLatin1(kPhrase)));
        otherBox->seed(QStringLiteral("user_mnemonic"), QString::fromLatin1(kPhrase));
        otherClient = makeRepository(otherBox, [this]() -> std::optional<QString> { return uid; });
    }

    // Backups run on after the snapshot that started them: none may still be talking to the plugins.
    void TearDown() override {
        stopScope();
        waitUntil([this] { return repository == nullptr || repository.use_count() == 1; }, 20000);
        AuthBackendFixture::TearDown();
    }

    std::shared_ptr<notarisation::NotarisationRepository>
    makeRepository(std::shared_ptr<shell::SecureBoxStore> store,
                   notarisation::NotarisationRepository::SignedInUid signedInUid) {
        notarisation::NotarisationRepository::Parts parts;
        parts.store = std::move(store);
        parts.signedInUid = std::move(signedInUid);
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
        return std::make_shared<notarisation::NotarisationRepository>(std::move(parts));
    }

    // The root scope and a watcher of the provider, as the module and its screens hold them.
    void startScope() {
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(shell::secureBoxStoreProvider.overrideWithValue(box));
        overrides.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        overrides.push_back(
            framework::documents::firebaseFirestoreProvider.overrideWithValue(&documentStore));
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        overrides.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        overrides.push_back(
            notarisation::notarisationRepositoryProvider.overrideWith([this](framework::state::Ref& ref) {
                // Whoever the authentication stream says is signed in, as the module's own repository.
                repository = makeRepository(box, [ref]() mutable -> std::optional<QString> {
                    const auto* user = ref.read(auth::authStateProvider).valueOrNull();
                    return user != nullptr && user->has_value() ? std::optional<QString>((*user)->uid)
                                                                : std::nullopt;
                });
                return repository;
            }));
        overrides.push_back(vault::fileManagementProvider.overrideWith([this] {
            return std::make_shared<vault::FileManagementNotifier>(captureLog(), [this] { return now; });
        }));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        watching =
            scope->listen(vault::fileManagementProvider,
                          [this](const framework::state::AsyncValue<vault::FileManagementState>*,
                                 const framework::state::AsyncValue<vault::FileManagementState>& next) {
                              seen.push_back(next);
                          });
        listWatch =
            scope->listen(notarisation::localNotarisationsProvider,
                          [this](const std::vector<notarisation::NotarisationRecord>*,
                                 const std::vector<notarisation::NotarisationRecord>&) { ++reloads; });
    }

    void stopScope() {
        watching.close();
        listWatch.close();
        scope.reset();
    }

    // The state of the last completed build, or none.
    const vault::FileManagementState* state() {
        return scope->read(vault::fileManagementProvider).valueOrNull();
    }

    QByteArray metadataKey(const char* phrase = kPhrase) {
        return runTask(crypto->deriveMnemonicKey(QString::fromLatin1(phrase)));
    }

    // A backup document as another writer would put it.
    void writeBackup(const QString& bundleId, const vault::BundleMetadata& metadata, const QByteArray& key) {
        const QString encrypted = runTask(crypto->encryptMetadataString(metadata.toJson(), key));
        runTask(
            bundleDocument(bundleId).set(vault::EncryptedMetadataModel{bundleId, encrypted, now}.toMap()));
    }

    framework::documents::DocumentReference bundleDocument(const QString& fileHash) {
        return documentStore.doc(QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + fileHash);
    }

    // The decrypted content of the backup of fileHash as the server holds it.
    std::optional<vault::BundleMetadata> storedBackup(const QString& fileHash) {
        const auto document = runTask(bundleDocument(fileHash).get(
            framework::documents::GetOptions{framework::documents::Source::server}));
        if (!document.exists()) {
            return std::nullopt;
        }
        const auto model = vault::EncryptedMetadataModel::fromMap(document.data());
        return vault::BundleMetadata::fromMap(nlohmann::ordered_json::parse(
            runTask(crypto->decryptMetadataString(model.encryptedMetadata, metadataKey())).toStdString()));
    }

    int linesStartingWith(const QString& prefix) const {
        int count = 0;
        for (const QString& line : logLines) {
            count += line.startsWith(prefix) ? 1 : 0;
        }
        return count;
    }

    // Signs an existing user of the stand-in in, as the login screen would.
    void signIn(const std::string& email, const std::string& password) {
        const auto reply = backend.post("/auth/login", {{"email", email}, {"password", password}});
        ASSERT_TRUE(reply.body.contains("customToken")) << reply.raw;
        runTask(
            auth.signInWithCustomToken(QString::fromStdString(reply.body["customToken"].get<std::string>())));
    }
};

} // namespace quorvantis::testing
