#include "backend_client.h"
#include "firebase_auth_plugin.h"
#include "firebase_firestore_plugin.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_backend_options.h"
#include "localisation/localisation.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "notarisation/services/notarisation_repository.h"
#include "peak_memory.h"
#include "shell/backend/app_check_token_source.h"
#include "shell/backend/backend_access.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_store.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <zlib.h>

namespace {

using namespace quorvantis;
using notarisation::NotarisationInput;
using notarisation::NotarisationRecord;
using notarisation::NotarisationRepository;
using testing::runTask;

constexpr qint64 kMiB = 1 << 20;
constexpr int kPipelineMs = 600000;
const QString kPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

class FixedAppCheck : public shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return QStringLiteral("bench-app-check"); }
};

// The backend in-process with the authentication and document-store plugins, a box on disk and a
// repository over them, as the module would hold them.
struct Rig {
    testing::BackendClient backend;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    runner::firebase::FirebaseAuthPlugin authPlugin{
        hub.hostEnd(),
        std::make_unique<testing::MemorySessionStore>(std::make_shared<QHash<QString, QByteArray>>())};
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
    std::unique_ptr<shell::LocalBox> box =
        shell::LocalBox::open(folder.path(), QStringLiteral("bench"), QByteArray(32, 'k'));
    std::shared_ptr<shell::SecureBoxStore> store = std::make_shared<shell::SecureBoxStore>(*box);
    std::optional<QString> uid;
    std::shared_ptr<NotarisationRepository> repository;

    Rig() {
        localisation.initialise();
        runTask(access.activateAppCheck());
        runTask(auth.initialize());
        runTask(store->writeBoxString(QStringLiteral("user_mnemonic"), kPhrase));
        QDir().mkpath(documentsFolder());
        NotarisationRepository::Parts parts;
        parts.store = store;
        parts.signedInUid = [this] {
            return uid;
        };
        parts.documentsFolder = documentsFolder();
        parts.console = [](const QString&) {
        };
        parts.clock = [] {
            return QDateTime::currentMSecsSinceEpoch();
        };
        parts.hostedAuth = &auth;
        parts.documents = &documents;
        parts.metadataCrypto = std::make_shared<identity::MetadataCryptoService>();
        parts.localisation = &localisation;
        parts.backendAccess = &access;
        parts.backendOrigin = QString::fromStdString(backend.server->origin());
        repository = std::make_shared<NotarisationRepository>(std::move(parts));
    }
    QString documentsFolder() const { return folder.filePath(QStringLiteral("documents")); }
    void signIn() {
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("bench@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        backend.put("/control/credits", {{"uid", uid->toStdString()}, {"credits", 1000000}});
    }
    void clearDocuments() const {
        QDir documents(documentsFolder());
        for (const QString& name : documents.entryList(QDir::Files)) {
            documents.remove(name);
        }
    }
};

// One file of random bytes, the worst case of deflate and the shape of an already compressed document.
QString randomFile(const QTemporaryDir& dir, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

NotarisationInput inputFor(const QString& path, bool draft) {
    NotarisationInput input;
    input.files = {path};
    input.title = QStringLiteral("Banc d'essai");
    input.fileName = QStringLiteral("document.pdf");
    input.password = QStringLiteral("mot de passe du banc");
    input.recoveryPhrase = kPhrase;
    input.saveAsDraft = draft;
    return input;
}

void report(benchmark::State& state, qint64 peak, qint64 size) {
    state.counters["peak_MiB"] = double(peak) / kMiB;
    state.counters["peak_over_file"] = double(peak) / double(size);
    state.SetBytesProcessed(state.iterations() * size);
}

void createNotarisation(benchmark::State& state, bool draft) {
    const qint64 size = state.range(0) * kMiB;
    Rig rig;
    if (!draft) {
        rig.signIn();
    }
    QTemporaryDir chosen;
    const QString path = randomFile(chosen, size);
    qint64 peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        benchmark::DoNotOptimize(
            runTask(rig.repository->createNotarisation(inputFor(path, draft)), kPipelineMs));
        peak = std::max(peak, memory.extraBytes());
        state.PauseTiming();
        rig.clearDocuments();
        state.ResumeTiming();
    }
    report(state, peak, size);
}

// What any notarisation of the file must do: read it, deflate it as the ZIP writer does (raw deflate,
// level 9), derive the archive key, one AES-256-GCM pass and one SHA-256 pass over the deflated bytes.
void floorOfDraft(benchmark::State& state) {
    const qint64 size = state.range(0) * kMiB;
    QTemporaryDir chosen;
    const QString path = randomFile(chosen, size);
    const QByteArray password = QByteArrayLiteral("mot de passe du banc");
    unsigned char key[32], salt[16] = {}, nonce[12] = {}, tag[16], digest[32];
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray plain = file.readAll();
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray deflated(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream.avail_in = uInt(plain.size());
        stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
        stream.avail_out = uInt(deflated.size());
        deflate(&stream, Z_FINISH);
        deflated.truncate(qsizetype(stream.total_out));
        deflateEnd(&stream);
        argon2id_hash_raw(2, 19456, 1, password.constData(), size_t(password.size()), salt, sizeof salt, key,
                          sizeof key);
        QByteArray sealed(deflated.size() + 16, Qt::Uninitialized);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
        int written = 0;
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          reinterpret_cast<const unsigned char*>(deflated.constData()), int(deflated.size()));
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(sealed.data()) + written, &written);
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_CIPHER_CTX_free(context);
        SHA256(reinterpret_cast<const unsigned char*>(sealed.constData()), size_t(sealed.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// A record of the size this client writes: ML-DSA-87 public key and signature in hex (about 14.5 KB).
NotarisationRecord storedRecord(int index) {
    NotarisationRecord record;
    QByteArray digest(32, Qt::Uninitialized);
    const QByteArray seed = QByteArray::number(index);
    SHA256(reinterpret_cast<const unsigned char*>(seed.constData()), size_t(seed.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    record.id = record.fileHash = QString::fromLatin1(digest.toHex());
    record.title = QStringLiteral("Preuve n° %1").arg(index);
    record.description = QStringLiteral("Contrat de prestation, version signée");
    record.fileName = QStringLiteral("contrat_%1.pdf").arg(index);
    record.fileSize = 250000 + index;
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = notarisation::NotarisationStatus::anchored;
    record.timestamp = 1765800000000 + index;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = QString(5184, QLatin1Char('a'));
    record.signature = QString(9254, QLatin1Char('b'));
    record.timestampStatus = QStringLiteral("pending");
    return record;
}

// A box of count records written as the store writes them; the list's key and text.
std::pair<QString, QString> fillStore(Rig& rig, int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(storedRecord(i).toMap());
    }
    const QString key = QStringLiteral("local_notarisations");
    const QString text = QString::fromStdString(list.dump());
    rig.box->put(key, text);
    return {key, text};
}

void storeLoad(benchmark::State& state) {
    Rig rig;
    fillStore(rig, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.repository->loadNotarisations());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void storeSave(benchmark::State& state) {
    Rig rig;
    fillStore(rig, int(state.range(0)));
    int index = 0;
    for (auto _ : state) {
        runTask(rig.repository->saveNotarisation(storedRecord(index++ % int(state.range(0)))), kPipelineMs);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The timestamp catch-up: twenty records, each saved once its token arrived.
void storeCatchUp(benchmark::State& state) {
    Rig rig;
    fillStore(rig, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            NotarisationRecord record = storedRecord(i * 37 % int(state.range(0)));
            record.timestampStatus = QStringLiteral("ok");
            record.tsSignatureB64 = QString(6000, QLatin1Char('T'));
            runTask(rig.repository->saveNotarisation(record), kPipelineMs);
        }
    }
}

// The box's own work for a load (one read and one parse) and, with write, for a save (and one dump and
// one write of the same text); times stands for the catch-up's twenty saves.
void floorOfStore(benchmark::State& state, bool write, int times) {
    Rig rig;
    const auto [key, text] = fillStore(rig, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) {
            const std::optional<QString> read = rig.box->get(key);
            const auto parsed = nlohmann::ordered_json::parse(read->toStdString());
            benchmark::DoNotOptimize(parsed);
            if (write) {
                rig.box->put(key, QString::fromStdString(parsed.dump()));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv) {
    // Large buffers in their own mappings, returned on release, so one run's peak is its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    int count = argc;
    QCoreApplication application(count, argv);
    benchmark::RegisterBenchmark("DraftFloor", floorOfDraft)
        ->Arg(100)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CreateNotarisationDraft", createNotarisation, true)
        ->Arg(100)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CreateNotarisationAnchored", createNotarisation, false)
        ->Arg(100)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const int64_t records : {1000, 10000}) {
        benchmark::RegisterBenchmark("StoreLoadFloor", floorOfStore, false, 1)
            ->Arg(records)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreLoad", storeLoad)->Arg(records)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreSaveFloor", floorOfStore, true, 1)
            ->Arg(records)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreSave", storeSave)->Arg(records)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreCatchUpFloor", floorOfStore, true, 20)
            ->Arg(records)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreCatchUp", storeCatchUp)
            ->Arg(records)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&count, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
