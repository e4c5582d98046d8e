/*
 * Measures how long an empty local box takes to receive 500 proofs back from the cloud, and how
 * much the writing of the local list costs by itself. A single rig, built in main and shared by
 * reference, holds the in-process backend, the signed-in user and the encrypted bundles. Each
 * iteration makes its own box, so what one run writes cannot shorten the next. The restore hands
 * the rig's objects and that box to a provider scope, starts listening, and turns the event loop
 * until the list is full. The list benchmark needs no scope: it calls the repository directly.
 */
#include "backend_client.h"
#include "firebase_auth_plugin.h"
#include "firebase_firestore_plugin.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/documents/write_batch.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_auth_provider.h"
#include "hosted/hosted_backend_options.h"
#include "identity/services/metadata_crypto_service.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/services/notarisation_repository.h"
#include "session_providers.h"
#include "shell/backend/app_check_token_source.h"
#include "shell/backend/backend_access.h"
#include "shell/backend/backend_providers.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_box_store.h"
#include "state/provider_container.h"
#include "task_runner.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/encrypted_metadata_model.h"
#include "vault/vault_providers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace quorvantis;
using notarisation::NotarisationRecord;
using notarisation::NotarisationRepository;
using testing::runTask;

// Both the number of bundles uploaded and the length the restored list must reach. The benchmark
// names in main spell the number out, so they change with it.
constexpr int kProofs = 500;
// The limit in milliseconds for the long waits: the upload, the whole restore and the single write
// of the full list.
constexpr int kRestoreMs = 120000;
const QString kPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

class FixedAppCheck : public shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return QStringLiteral("bench-app-check"); }
};

// Depends on the index alone, so a later call gives an equal record: the restore check recomputes
// the last hash this way, with nothing kept from the upload.
NotarisationRecord proof(int index) {
    NotarisationRecord record;
    // The index in base 16, padded with zeros to the 64 digits of a SHA-256: 499 becomes 61 zeros
    // and then 1f3. Distinct indices therefore give distinct ids.
    record.id = record.fileHash = QStringLiteral("%1").arg(index, 64, 16, QLatin1Char('0'));
    record.title = QStringLiteral("Preuve %1").arg(index);
    record.description = QStringLiteral("Restaurée par le banc d'essai");
    record.fileName = QStringLiteral("document.pdf");
    record.fileSize = 4096;
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = notarisation::NotarisationStatus::anchored;
    // One millisecond apart, so no two proofs share a time: proof 499 has 1765800000622.
    record.timestamp = 1765800000123 + index;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    // Filler at the real length, since the size of the list's text is part of what is measured: an
    // ML-DSA-87 public key has 2,592 bytes, so 5,184 hex digits, and a signature 4,627 bytes, so
    // 9,254.
    record.publicKey = QString(5184, QLatin1Char('a'));
    record.signature = QString(9254, QLatin1Char('b'));
    return record;
}

// The backend in-process with the authentication and document-store plugins, a signed-in user whose
// 500 proofs are backed up in the cloud, and for each run an empty box on disk holding only the phrase,
// as on a machine the user has just set up again.
struct Rig {
    // Members are built in this order and destroyed in reverse. The backend comes first because
    // the options below take its origin, and the hub comes before the module and plugins that use
    // its two ends.
    testing::BackendClient backend;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    runner::firebase::FirebaseAuthPlugin authPlugin{
        hub.hostEnd(),
        std::make_unique<testing::MemorySessionStore>(std::make_shared<QHash<QString, QByteArray>>())};
    // Declared before the plugin that is given its path, so the folder is removed only after the
    // plugin is gone.
    QTemporaryDir caches;
    runner::firebase::FirebaseFirestorePlugin firestorePlugin{
        hub.hostEnd(), runner::firebase::FirestorePluginConfig{caches.path(), std::chrono::seconds(5)}};
    framework::HostedBackendOptions options = framework::HostedBackendOptions::defaults().underOrigin(
        QString::fromStdString(backend.server->origin()));
    framework::HostedAuth auth{module, options};
    framework::documents::FirebaseFirestore documents{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    FixedAppCheck appCheck;
    shell::BackendAccess access{appCheck};
    QTemporaryDir folder;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         folder.filePath(QStringLiteral("language.json"))};
    // Shared with the repositories, so the bundles are encrypted here and handled there by the
    // same service.
    std::shared_ptr<identity::MetadataCryptoService> crypto =
        std::make_shared<identity::MetadataCryptoService>();
    // Filled by the constructor; the repositories read it later through a callback, not as a copy
    // taken when they are made.
    QString uid;

    // The order matters: authentication is initialised before the account is created, and the uid
    // must be known before the document paths are built. Each runTask ends before the next step
    // starts.
    Rig() {
        localisation.initialise();
        runTask(access.activateAppCheck());
        runTask(auth.initialize());
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("bench@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        // Derived once for all bundles. It comes from the same phrase that each empty machine
        // stores, so the key can be derived again there.
        const QByteArray key = runTask(crypto->deriveMnemonicKey(kPhrase));
        framework::documents::WriteBatch batch(&documents);
        for (int index = 0; index < kProofs; ++index) {
            const NotarisationRecord record = proof(index);
            vault::BundleMetadata metadata;
            metadata.title = record.title;
            metadata.filePassword = QStringLiteral("mot de passe %1").arg(index);
            metadata.notarisationMap = record.toMap();
            // Title, password and the full record travel as one encrypted string; only the hash
            // and the timestamp are given beside it.
            const QString encrypted = runTask(crypto->encryptMetadataString(metadata.toJson(), key));
            // The hash names the document, so the 500 distinct hashes give 500 documents under
            // this user.
            batch.set(
                documents.doc(QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + record.fileHash),
                vault::EncryptedMetadataModel{record.fileHash, encrypted, record.timestamp}.toMap());
        }
        // The sets are gathered in one batch and sent together here, hence the longer limit.
        runTask(batch.commit(), kRestoreMs);
    }

    // The store differs from machine to machine, the rest belongs to the rig. The result keeps
    // plain pointers to the rig's members and a callback over this, so it must not be used after
    // the rig is gone.
    std::shared_ptr<NotarisationRepository> repositoryOver(std::shared_ptr<shell::SecureBoxStore> store) {
        NotarisationRepository::Parts parts;
        parts.store = std::move(store);
        parts.signedInUid = [this]() -> std::optional<QString> {
            return uid;
        };
        parts.documentsFolder = folder.path();
        parts.console = [](const QString&) {
        };
        parts.clock = [] {
            return QDateTime::currentMSecsSinceEpoch();
        };
        parts.hostedAuth = &auth;
        parts.documents = &documents;
        parts.metadataCrypto = crypto;
        parts.localisation = &localisation;
        parts.backendAccess = &access;
        parts.backendOrigin = QString::fromStdString(backend.server->origin());
        return std::make_shared<NotarisationRepository>(std::move(parts));
    }
};

// A fresh box on disk with the recovery phrase alone.
struct EmptyMachine {
    // The folder, the box in it, then the store over the box: each needs the one before, and they
    // are released in reverse.
    QTemporaryDir folder;
    std::unique_ptr<shell::LocalBox> box =
        shell::LocalBox::open(folder.path(), QStringLiteral("bench"), QByteArray(32, 'k'));
    std::shared_ptr<shell::SecureBoxStore> store = std::make_shared<shell::SecureBoxStore>(*box);

    EmptyMachine() { runTask(store->writeBoxString(QStringLiteral("user_mnemonic"), kPhrase)); }
};

// From the root scope's first read of the provider until the 500 proofs are in the local list: the key
// derivation, the first snapshot, 500 decryptions, 500 password entries and the list written once.
void restoreOntoAnEmptyMachine(benchmark::State& state, Rig& rig) {
    // Kept beside the library's own timing because the two counters at the end are computed from
    // it.
    qint64 totalMs = 0;
    for (auto _ : state) {
        // Creating the box, the repository and the overrides is preparation and stays out of the
        // measured time.
        state.PauseTiming();
        auto machine = std::make_unique<EmptyMachine>();
        // Built over the same store that the scope receives below, so entries written through
        // either are seen by both.
        const auto repository = rig.repositoryOver(machine->store);
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(shell::secureBoxStoreProvider.overrideWithValue(machine->store));
        overrides.push_back(framework::hostedAuthProvider.overrideWithValue(&rig.auth));
        overrides.push_back(
            framework::documents::firebaseFirestoreProvider.overrideWithValue(&rig.documents));
        overrides.push_back(framework::localisationProvider.overrideWithValue(&rig.localisation));
        overrides.push_back(shell::backendAccessProvider.overrideWithValue(&rig.access));
        // The factory captures the one repository made above, so building the provider again would
        // still give the same object.
        overrides.push_back(notarisation::notarisationRepositoryProvider.overrideWith(
            [repository](framework::state::Ref&) { return repository; }));
        overrides.push_back(vault::fileManagementProvider.overrideWith([] {
            return std::make_shared<vault::FileManagementNotifier>(
                [](const QString&) {}, [] { return QDateTime::currentMSecsSinceEpoch(); });
        }));
        auto scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        QElapsedTimer elapsed;
        state.ResumeTiming();

        elapsed.start();
        // The callback ignores its values: the end of the restore is found by the poll below, not
        // by a notification.
        auto watching = scope->listen(vault::fileManagementProvider,
                                      [](const framework::state::AsyncValue<vault::FileManagementState>*,
                                         const framework::state::AsyncValue<vault::FileManagementState>&) {});
        // Gives false when the list is still short after 120 seconds, which is reported below as
        // an error instead of a time.
        const bool restored = testing::waitUntil(
            [&] {
                return scope->read(notarisation::localNotarisationsProvider).size() == std::size_t(kProofs);
            },
            kRestoreMs);
        totalMs += elapsed.elapsed();

        state.PauseTiming();
        // A full list does not prove that the passwords arrived, so the last proof's entry is
        // looked up as a sample. After a timeout the lookup is skipped. SkipWithError does not
        // leave the iteration, so the teardown still runs.
        if (!restored || !machine->store->readBoxString(
                             NotarisationRepository::passwordKey(proof(kProofs - 1).fileHash, rig.uid))) {
            state.SkipWithError("the proofs were not all restored with their passwords");
        }
        // The listener closes before its scope, and the scope goes before the machine whose store
        // it was given.
        watching.close();
        scope.reset();
        machine.reset();
        state.ResumeTiming();
    }
    // Divided by runs and proofs, so this is the time for one proof. Three runs of 1,500 ms give
    // 4,500 / (3 * 500) = 3 ms here, and 1.5 s in the next counter.
    state.counters["ms_per_restore"] = double(totalMs) / double(state.iterations() * kProofs);
    state.counters["restore_all_s"] = double(totalMs) / 1000.0 / double(state.iterations());
}

// The same 500 records put into an empty list one write at a time, and in one write: the list's text
// grows with every write, so writing it once per restore costs the square of the count.
void writeTheList(benchmark::State& state, Rig& rig, bool once) {
    // Made once before the loop, as the input of each iteration and as the expected result after
    // it.
    std::vector<NotarisationRecord> records;
    for (int index = 0; index < kProofs; ++index) {
        records.push_back(proof(index));
    }
    std::vector<NotarisationRecord> written;
    for (auto _ : state) {
        state.PauseTiming();
        auto machine = std::make_unique<EmptyMachine>();
        const auto repository = rig.repositoryOver(machine->store);
        state.ResumeTiming();
        if (once) {
            // One call takes all the records, so the list's text is written at its full length a
            // single time.
            runTask(repository->saveNotarisations(records), kRestoreMs);
        } else {
            // Each save ends before the next begins. Write n carries n records, so 500 writes
            // carry 500 * 501 / 2 = 125,250 records in total, against 500 for the single write.
            for (const NotarisationRecord& record : records) {
                runTask(repository->saveNotarisation(record));
            }
        }
        state.PauseTiming();
        // Read back untimed, while the machine still exists. Each iteration replaces the value, so
        // the comparison below sees the last one.
        written = repository->loadNotarisations();
        machine.reset();
        state.ResumeTiming();
    }
    if (written != records) {
        state.SkipWithError("the list differs from the records in their order");
    }
    // A rate divides the value by the time and kInvert turns it over, which gives seconds per
    // record: 1,500 records in 3 s show as 0.002.
    state.counters["s_per_record"] = benchmark::Counter(
        double(state.iterations() * kProofs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char** argv) {
    // QCoreApplication keeps a reference to this count, so it must live as long as the
    // application.
    int count = argc;
    QCoreApplication application(count, argv);
    // Built after the application, whose event loop its constructor needs, and destroyed before
    // it. The benchmarks get it through std::ref, as they must share this one and not a copy.
    Rig rig;
    // A fixed iteration count keeps the library from repeating such long runs until its minimum
    // time is reached.
    benchmark::RegisterBenchmark("RestoreFiveHundredProofsOntoAnEmptyMachine", restoreOntoAnEmptyMachine,
                                 std::ref(rig))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListWrittenOncePerSnapshot", writeTheList, std::ref(rig), true)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListWrittenOncePerRestore", writeTheList, std::ref(rig), false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
