/*
 * Measures two jobs of the web capture service, sealing a capture with its screenshots and loading
 * or saving the stored list, each beside a floor that does the bare work with direct library
 * calls. Random screenshots go through the service in one benchmark and through CRC, key
 * derivation, encryption, hashing and a durable write in the other. For the list, a prepared JSON
 * text is put straight into the box, then read by the service or by the floor. The benchmarks that
 * need a rig each build their own, so they share no stored data. The gap within a pair is what the
 * service adds.
 */
#include "backend_client.h"
#include "firebase_auth_plugin.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_backend_options.h"
#include "localisation/localisation.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "peak_memory.h"
#include "shell/backend/app_check_token_source.h"
#include "shell/backend/backend_access.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_store.h"
#include "task_runner.h"
#include "web_capture/services/web_constat_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using namespace quorvantis;
using testing::runTask;
using web_capture::WebConstat;
using web_capture::WebConstatService;

constexpr qint64 kMiB = 1 << 20;
constexpr int kScreenshots = 20;
// Ten minutes in milliseconds, the limit for a finalisation or a save of the list.
constexpr int kLongMs = 600000;
const QString kPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

// Answers that there is no token, without any exchange with a server.
class NoAppCheck : public shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return std::nullopt; }
};

// The service over a box on disk and the hosted authentication of the in-process backend, nobody signed in.
struct Rig {
    // Order of declaration is order of construction: the options need the backend's origin, and
    // the module and plugin need the hub.
    testing::BackendClient backend;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    runner::firebase::FirebaseAuthPlugin authPlugin{
        hub.hostEnd(),
        std::make_unique<testing::MemorySessionStore>(std::make_shared<QHash<QString, QByteArray>>())};
    framework::HostedBackendOptions options = framework::HostedBackendOptions::defaults().underOrigin(
        QString::fromStdString(backend.server->origin()));
    framework::HostedAuth auth{module, options};
    NoAppCheck appCheck;
    shell::BackendAccess access{appCheck};
    QTemporaryDir folder;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         folder.filePath(QStringLiteral("language.json"))};
    // The store is built over this box, so the box comes first and is released after the rig's own
    // hold on the store.
    std::unique_ptr<shell::LocalBox> box =
        shell::LocalBox::open(folder.path(), QStringLiteral("bench"), QByteArray(32, 'k'));
    std::shared_ptr<shell::SecureBoxStore> store = std::make_shared<shell::SecureBoxStore>(*box);
    // A pointer because the service can be made only once the constructor has prepared its parts.
    // Declared last, it is destroyed before the members it points to.
    std::unique_ptr<WebConstatService> service;

    Rig() {
        localisation.initialise();
        runTask(auth.initialize());
        // The folder must exist before files can be written there; mkpath also succeeds when it is
        // already present.
        QDir().mkpath(documentsFolder());
        WebConstatService::Parts parts;
        parts.store = store;
        parts.signedInUid = [] {
            return std::optional<QString>();
        };
        parts.documentsFolder = documentsFolder();
        parts.console = [](const QString&) {
        };
        parts.clock = [] {
            return QDateTime::currentDateTimeUtc();
        };
        parts.hostedAuth = &auth;
        parts.localisation = &localisation;
        parts.backendAccess = &access;
        parts.backendOrigin = QString::fromStdString(backend.server->origin());
        service = std::make_unique<WebConstatService>(std::move(parts));
    }
    QString documentsFolder() const { return folder.filePath(QStringLiteral("documents")); }
    // Removes the files directly in the folder and leaves subfolders alone. The names are listed
    // first, so removing files does not disturb the loop.
    void clearDocuments() const {
        QDir documents(documentsFolder());
        for (const QString& name : documents.entryList(QDir::Files)) {
            documents.remove(name);
        }
    }
};

// Random content does not compress, so the sealed size stays close to the input's. The length is
// passed on as an int, so size must stay below 2 GiB.
QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return bytes;
}

web_capture::WebConstatAuditReport audit() {
    return {QStringLiteral("203.0.113.7"), 12, false, QStringLiteral("linux Debian GNU/Linux 12"),
            QStringLiteral("2026-12-16T09:00:00.000Z")};
}

// Capture i belongs to screenshot i. The image bytes are handed over in screenshots, while the
// capture's path names a file that does not exist.
WebConstatService::FinalizeInput finalizeInput(const std::vector<QByteArray>& screenshots) {
    WebConstatService::FinalizeInput input;
    input.auditReport = audit();
    for (std::size_t i = 0; i < screenshots.size(); ++i) {
        input.captures.push_back({QStringLiteral("https://example.org/page/%1").arg(i),
                                  QStringLiteral("/nonexistent/%1.png").arg(i),
                                  QStringLiteral("<html></html>"), QStringLiteral("93.184.216.34"),
                                  QStringLiteral("2026-12-16T09:00:01.000Z")});
    }
    // QByteArray shares its data when copied, so building the input within the timed part does not
    // duplicate the screenshots.
    input.screenshots = screenshots;
    input.password = QStringLiteral("mot de passe du banc");
    input.recoveryPhrase = kPhrase;
    input.title = QStringLiteral("Banc d'essai");
    return input;
}

// The division drops the remainder: 64 MiB over 20 gives 3,355,443 bytes each, 67,108,860
// together, 4 bytes less than asked for.
std::vector<QByteArray> screenshots(qint64 total) {
    std::vector<QByteArray> shots;
    for (int i = 0; i < kScreenshots; ++i) {
        shots.push_back(randomBytes(total / kScreenshots));
    }
    return shots;
}

void finalize(benchmark::State& state) {
    const qint64 size = state.range(0) * kMiB;
    Rig rig;
    const std::vector<QByteArray> shots = screenshots(size);
    qint64 peak = 0;
    for (auto _ : state) {
        // A new measurement for each iteration; the largest of them is kept below.
        const PeakMemory memory;
        benchmark::DoNotOptimize(runTask(rig.service->finalizeWebConstat(finalizeInput(shots)), kLongMs));
        peak = std::max(peak, memory.extraBytes());
        // Deleting the output is not timed, and it keeps the folder from growing with each
        // iteration.
        state.PauseTiming();
        rig.clearDocuments();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(peak) / kMiB;
    // 1.0 means the finalisation needed as much extra memory as the screenshots themselves, 64 MiB
    // in the registered run.
    state.counters["peak_over_screenshots"] = double(peak) / double(size);
    state.SetBytesProcessed(state.iterations() * size);
}

// The sealed archive written and flushed to the disk, as a file that may be the capture's only copy must
// be before the list names it: straight system calls, nothing of Qt's.
void writeDurably(const QString& path, const QByteArray& bytes) {
    // Creates the file or empties an existing one, readable and writable by its owner alone.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    qint64 written = 0;
    while (descriptor >= 0 && written < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from the offset reached:
        // after 40 of 64 MiB, the next call offers the last 24.
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (step <= 0) {
            break;
        }
        written += step;
    }
    // Tested from left to right: a descriptor that did not open is never flushed or closed, and
    // the flush comes before the close. A failure ends the process, so an incomplete write cannot
    // pass for a fast one.
    if (descriptor < 0 || written != bytes.size() || ::fdatasync(descriptor) != 0 ||
        ::close(descriptor) != 0) {
        qFatal("The floor's archive could not be written to %s", qPrintable(path));
    }
}

// What any finalisation of the screenshots must do: their CRC-32, the archive key, one AES-256-GCM pass,
// one SHA-256 pass over the same bytes and the durable write of the sealed archive.
void finalizeFloor(benchmark::State& state) {
    const qint64 size = state.range(0) * kMiB;
    const std::vector<QByteArray> shots = screenshots(size);
    const QTemporaryDir folder;
    const QString archivePath = folder.filePath(QStringLiteral("floor.bin"));
    const QByteArray password = QByteArrayLiteral("mot de passe du banc");
    unsigned char key[32], salt[16] = {}, nonce[12] = {}, tag[16], digest[32];
    for (auto _ : state) {
        QByteArray plain;
        // Room for all the screenshots at once, so appending them does not move the bytes already
        // copied.
        plain.reserve(size);
        uLong crc = 0;
        for (const QByteArray& shot : shots) {
            // A separate CRC for each screenshot, as each would be an entry of its own. The XOR
            // merely joins them into one value to keep, so that the work is not optimised away.
            crc ^= crc32(0L, reinterpret_cast<const Bytef*>(shot.constData()), uInt(shot.size()));
            plain.append(shot);
        }
        benchmark::DoNotOptimize(crc);
        // Two passes over 19,456 KiB, which is 19 MiB, in one lane, giving the 32-byte key that
        // AES-256 needs.
        argon2id_hash_raw(2, 19456, 1, password.constData(), size_t(password.size()), salt, sizeof salt, key,
                          sizeof key);
        QByteArray sealed(plain.size() + 16, Qt::Uninitialized);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
        int written = 0;
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
        // GCM has no padding, so this adds no bytes to the ciphertext; it completes the tag, which
        // can be fetched only afterwards.
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(sealed.data()) + written, &written);
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_CIPHER_CTX_free(context);
        SHA256(reinterpret_cast<const unsigned char*>(sealed.constData()), size_t(sealed.size()), digest);
        benchmark::DoNotOptimize(digest);
        // Within the timed part, as the flush to the disk belongs to the floor.
        writeDurably(archivePath, sealed);
        // The removal is not timed, and the next iteration creates its file anew.
        state.PauseTiming();
        QFile::remove(archivePath);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// A stored capture of three pages with 100 KB sources and the key and signature sizes of ML-DSA-87.
WebConstat storedCapture(int index) {
    WebConstat record;
    QByteArray digest(32, Qt::Uninitialized);
    // The id is the SHA-256 of the index written in decimal, so the same index gives the same id
    // in each call and listSave can name a record already stored.
    const QByteArray seed = QByteArray::number(index);
    SHA256(reinterpret_cast<const unsigned char*>(seed.constData()), size_t(seed.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    record.id = record.fileHash = QString::fromLatin1(digest.toHex());
    record.title = QStringLiteral("Constat n° %1").arg(index);
    // A higher index is older by that many seconds, so a list filled from 0 upwards runs from the
    // newest to the oldest.
    record.timestamp = QDateTime::currentDateTimeUtc().addSecs(-index);
    record.status = web_capture::WebConstatStatus::anchored;
    record.auditReport = audit();
    // Three sources of 100,000 characters make 300,000 for each record, so a list of 100 carries
    // 30 million characters of page source.
    for (int page = 0; page < 3; ++page) {
        record.captures.push_back(
            {QStringLiteral("https://example.org/%1/%2").arg(index).arg(page),
             QStringLiteral("/documents/web_constat_screenshot_%1_%2.png").arg(index).arg(page),
             QString(100000, QLatin1Char('h')), QStringLiteral("93.184.216.34"),
             QStringLiteral("2026-12-16T09:00:01.000Z")});
    }
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    // The lengths in hex digits: 4,627 bytes of signature give 9,254, and 2,592 bytes of public
    // key give 5,184.
    record.signature = QString(9254, QLatin1Char('b'));
    record.publicKey = QString(5184, QLatin1Char('a'));
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    return record;
}

// Goes past the service and writes the finished text once, where saving record by record would
// write the list again and again.
void fillList(Rig& rig, int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(storedCapture(i).toMap());
    }
    // The service's own key, so loadWebConstats finds this text as its list.
    rig.box->put(QString::fromLatin1(WebConstatService::kListKey), QString::fromStdString(list.dump()));
}

void listLoad(benchmark::State& state) {
    Rig rig;
    fillList(rig, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.service->loadWebConstats());
    }
    // Counts the records of the whole list for each load, so the rate is in records per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void listSave(benchmark::State& state) {
    Rig rig;
    fillList(rig, int(state.range(0)));
    int index = 0;
    for (auto _ : state) {
        // The index runs from 0 to the list's length less one and starts again, so each record
        // saved has an id that fillList already stored. Building the record, with its 300,000
        // characters of source, is part of the measured time.
        runTask(rig.service->saveWebConstat(storedCapture(index++ % int(state.range(0)))), kLongMs);
    }
    // Counts the whole list for one save, as the floor does, so that the two rates can be
    // compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The box's own read of the list and one parse of it; for a save, one dump and write as well.
void listFloor(benchmark::State& state, bool write) {
    Rig rig;
    fillList(rig, int(state.range(0)));
    const QString key = QString::fromLatin1(WebConstatService::kListKey);
    for (auto _ : state) {
        const std::optional<QString> read = rig.box->get(key);
        // fillList has stored a text under this key, so there is a value to dereference.
        const auto parsed = nlohmann::ordered_json::parse(read->toStdString());
        benchmark::DoNotOptimize(parsed);
        if (write) {
            // The text goes back under the same key, so each iteration reads a list of the same
            // length.
            rig.box->put(key, QString::fromStdString(parsed.dump()));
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
    // The floor and the service get the same 64 MiB and the same six iterations, so their times
    // compare directly.
    benchmark::RegisterBenchmark("FinalizeFloor", finalizeFloor)
        ->Arg(64)
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinalizeWebConstat", finalize)
        ->Arg(64)
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
    // The last argument of RegisterBenchmark is passed on as write: false leaves a read and a
    // parse, true adds the dump and the write. With no fixed iteration count, the library chooses
    // one.
    benchmark::RegisterBenchmark("ListLoadFloor", listFloor, false)->Arg(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListLoad", listLoad)->Arg(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListSaveFloor", listFloor, true)->Arg(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ListSave", listSave)->Arg(100)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
