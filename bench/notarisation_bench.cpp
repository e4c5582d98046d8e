/*
 * Times the creation of a notarisation from a 100 MiB file, as a draft or anchored, and the
 * loading and saving of stored records, next to floors that do the unavoidable work with less
 * around it. The full runs go through a Rig, which starts the backend as a child process, joins
 * module and plugins over one message hub and builds the repository on a temporary box. The
 * creation floors call zlib, Argon2 and OpenSSL directly; the store floor works on the Rig's box
 * without the repository. Random files, sign-in and filled boxes are prepared before the timed
 * loops.
 */
#include "firebase_auth_plugin.h"
#include "firebase_firestore_plugin.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_backend_options.h"
#include "localisation/localisation.h"
#include "loopback_server.h"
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
#include <QProcess>
#include <QTemporaryDir>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <httplib.h>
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

// Typed as qint64 so that sizes and byte totals multiply in 64 bits: 100 * kMiB is 104,857,600
// bytes.
constexpr qint64 kMiB = 1 << 20;
// Ten minutes in milliseconds, given to runTask for creations and saves; the set-up calls keep its
// default.
constexpr int kPipelineMs = 600000;
// The Rig stores this phrase in the box and inputFor passes it with the input, so both sides name
// the same one.
const QString kPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

// Both coroutines finish without suspending, so no token request adds its waiting time to a
// measured run.
class FixedAppCheck : public shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return QStringLiteral("bench-app-check"); }
};

// The stand-in in a process of its own, so that its memory is counted apart from the client's; large
// buffers in their own mappings there too, as in this process.
class BackendProcess {
public:
    // Returns once the child has printed its origin, so the Rig members built after it can already
    // use origin().
    BackendProcess() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The same 128 KiB threshold that main sets with mallopt. The child has its own allocator,
        // so it must receive the value through its environment, before it starts.
        environment.insert(QStringLiteral("MALLOC_MMAP_THRESHOLD_"), QStringLiteral("131072"));
        m_process.setProcessEnvironment(environment);
        // Errors of the child appear on the benchmark's own error stream, while standard output
        // stays a pipe that the loop below can read.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QV_BACKEND_EXECUTABLE),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--sntp-port"),
                         QStringLiteral("0"), QStringLiteral("--control"), QStringLiteral("--data"),
                         m_data.path()});
        const QByteArray prefix = "quorvantis-backend listening on ";
        // The ten seconds bound each wait, not the whole start. The wait also fails if the child
        // exits, which leaves the origin empty and leads to the fatal message below.
        while (m_origin.isEmpty() && m_process.waitForReadyRead(10000)) {
            // Takes complete lines alone: an announcement that has arrived in part stays buffered
            // until the next wait brings its end. Lines before the announcement are read and
            // dropped.
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    m_origin = QString::fromUtf8(line.mid(prefix.size()));
                }
            }
        }
        if (m_origin.isEmpty()) {
            qFatal("quorvantis-backend did not start");
        }
        // The client needs the origin at construction, hence the pointer that is filled here and
        // not in the member list.
        m_control = std::make_unique<httplib::Client>(m_origin.toStdString());
    }
    // Waits for the child to end after killing it, so that it no longer uses its data folder when
    // the members are destroyed.
    ~BackendProcess() {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString& origin() const { return m_origin; }
    // Ends with a slash because PeakMemory appends plain file names: process 4321 gives
    // /proc/4321/, then /proc/4321/status.
    QString procStatus() const { return QStringLiteral("/proc/%1/").arg(m_process.processId()); }
    // Sends a control request to the backend and blocks until the exchange is over, so what
    // follows runs after it.
    void put(const std::string& path, const nlohmann::json& body) {
        m_control->Put(path, body.dump(), "application/json");
    }
    // Drains what it printed, so that it never blocks on a full pipe.
    void drain() { m_process.readAllStandardOutput(); }

private:
    // Declared before the process, so it is destroyed after it and the folder outlives the child
    // that was given its path.
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_origin;
    std::unique_ptr<httplib::Client> m_control;
};

// The stand-in with the authentication and document-store plugins, a box on disk and a repository over
// them, as the module would hold them.
struct Rig {
    // The order of the members is the order of their dependencies: the options need the backend's
    // origin, auth the module's messenger, documents the auth, the store the box. Destruction runs
    // backwards, so the repository goes first and the backend last.
    BackendProcess backend;
    engine::MessengerHub hub;
    // The module's end of the hub; the two plugins sit on the host's end, so hosted calls cross
    // the messenger and its cost is part of the measurement.
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    // Sessions live in a fresh map in memory, so every Rig starts without a signed-in user.
    runner::firebase::FirebaseAuthPlugin authPlugin{
        hub.hostEnd(),
        std::make_unique<testing::MemorySessionStore>(std::make_shared<QHash<QString, QByteArray>>())};
    QTemporaryDir caches;
    runner::firebase::FirebaseFirestorePlugin firestorePlugin{
        hub.hostEnd(), runner::firebase::FirestorePluginConfig{caches.path(), std::chrono::seconds(5)}};
    // The default options redirected to the child's origin, known by now because the backend is
    // the first member.
    framework::HostedBackendOptions options =
        framework::HostedBackendOptions::defaults().underOrigin(backend.origin());
    framework::HostedAuth auth{module, options};
    framework::documents::FirebaseFirestore documents{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    FixedAppCheck appCheck;
    shell::BackendAccess access{appCheck};
    QTemporaryDir folder;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         folder.filePath(QStringLiteral("language.json"))};
    // The box lives in the temporary folder under a fixed 32-byte key and disappears with it. The
    // store below refers to this box, so the box must outlive it.
    std::unique_ptr<shell::LocalBox> box =
        shell::LocalBox::open(folder.path(), QStringLiteral("bench"), QByteArray(32, 'k'));
    std::shared_ptr<shell::SecureBoxStore> store = std::make_shared<shell::SecureBoxStore>(*box);
    // Empty until signIn fills it; draft runs and the store benchmarks leave it empty.
    std::optional<QString> uid;
    std::shared_ptr<NotarisationRepository> repository;

    // Runs the asynchronous set-up to its end step by step, then gathers the parts. Pointers to
    // members are handed to the repository, so a Rig must stay where it was built.
    Rig() {
        localisation.initialise();
        runTask(access.activateAppCheck());
        runTask(auth.initialize());
        // Written before the repository exists, so the phrase is in the store from its first call.
        runTask(store->writeBoxString(QStringLiteral("user_mnemonic"), kPhrase));
        QDir().mkpath(documentsFolder());
        NotarisationRepository::Parts parts;
        parts.store = store;
        // Captures this and reads uid at each call, so a sign-in after construction is seen by the
        // repository. A copy of the value taken here would stay empty.
        parts.signedInUid = [this] {
            return uid;
        };
        parts.documentsFolder = documentsFolder();
        // Discards console lines so that printing does not count in the timings.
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
        parts.backendOrigin = backend.origin();
        repository = std::make_shared<NotarisationRepository>(std::move(parts));
    }
    QString documentsFolder() const { return folder.filePath(QStringLiteral("documents")); }
    // The account comes first because the credits are booked on the uid it returns. The anchored
    // benchmark calls this before its timed loop.
    void signIn() {
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("bench@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        backend.put("/control/credits", {{"uid", uid->toStdString()}, {"credits", 1000000}});
    }
    // Removes the files directly inside the documents folder and leaves the folder itself, so the
    // outputs of one iteration do not pile up for the next.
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
    // RAND_bytes takes an int length, so size must stay below 2 GiB; the 100 MiB used here fit.
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // The file object closes on return, which flushes the bytes before the caller opens the path.
    // The file lasts as long as dir.
    return path;
}

// Uses the same password text as sealedFloor, so key derivation starts from equal input on both
// sides. The draft flag is the sole difference between the two creation benchmarks' inputs.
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

// Turns byte counts into counters: a peak of 209,715,200 bytes for a 104,857,600-byte file gives
// 200 MiB and a ratio of 2. The throughput refers to the file's size, not to the bytes written.
void report(benchmark::State& state, qint64 peak, qint64 size) {
    state.counters["peak_MiB"] = double(peak) / kMiB;
    state.counters["client_peak_over_file"] = double(peak) / double(size);
    state.SetBytesProcessed(state.iterations() * size);
}

// The argument is the file size in MiB. Only the anchored variant signs in, so a draft runs
// without a user.
void createNotarisation(benchmark::State& state, bool draft) {
    const qint64 size = state.range(0) * kMiB;
    Rig rig;
    if (!draft) {
        rig.signIn();
    }
    QTemporaryDir chosen;
    const QString path = randomFile(chosen, size);
    qint64 peak = 0;
    qint64 backendPeak = 0;
    for (auto _ : state) {
        // Both meters must exist before the work starts: their constructors reset the high-water
        // marks and note the resident memory that extraBytes subtracts.
        const PeakMemory memory;
        const PeakMemory backendMemory(rig.backend.procStatus().toStdString());
        benchmark::DoNotOptimize(
            runTask(rig.repository->createNotarisation(inputFor(path, draft)), kPipelineMs));
        // Keeps the highest peak of the iterations, not their mean. It is read before the cleanup,
        // so the cleanup cannot add to it.
        peak = std::max(peak, memory.extraBytes());
        backendPeak = std::max(backendPeak, backendMemory.extraBytes());
        // Cleanup and draining are housekeeping between runs, so the clock stands still for them.
        state.PauseTiming();
        rig.clearDocuments();
        rig.backend.drain();
        state.ResumeTiming();
    }
    report(state, peak, size);
    if (!draft) {
        // Random bytes do not deflate: the archive is the file's size within a fraction of a percent.
        state.counters["backend_peak_over_archive"] = double(backendPeak) / double(size);
    }
}

// What any notarisation of the file must do: read it, deflate it as the ZIP writer does (raw deflate,
// level 9), derive the archive key and one AES-256-GCM pass over the deflated bytes.
QByteArray sealedFloor(const QString& path) {
    // Returns a buffer of the sealed size for the callers to hash or send. Each stage feeds the
    // next, and each holds its whole data in memory.
    const QByteArray password = QByteArrayLiteral("mot de passe du banc");
    unsigned char key[32], salt[16] = {}, nonce[12] = {}, tag[16];
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray plain = file.readAll();
    z_stream stream{};
    // The negative window bits select raw deflate, without zlib header and checksum; 8 is zlib's
    // default memory level.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked after deflateInit2. With that
    // much room, one deflate call with Z_FINISH completes the stream and no loop is needed.
    QByteArray deflated(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the worst-case bound to the bytes produced, so that encryption and
    // hashing cover the real output alone.
    deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Argon2id with 2 passes over 19,456 KiB (19 MiB) in one lane, giving the 32 bytes AES-256
    // needs. This cost does not grow with the file.
    argon2id_hash_raw(2, 19456, 1, password.constData(), size_t(password.size()), salt, sizeof salt, key,
                      sizeof key);
    // Sixteen bytes beyond the ciphertext give the buffer the length of ciphertext plus GCM tag.
    QByteArray sealed(deflated.size() + 16, Qt::Uninitialized);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
    int written = 0;
    // GCM adds no padding, so written equals the deflated length and the final call below starts
    // right behind it.
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(sealed.data()), &written,
                      reinterpret_cast<const unsigned char*>(deflated.constData()), int(deflated.size()));
    // Produces no further bytes in GCM but completes the tag, which can be fetched only after this
    // call.
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(sealed.data()) + written, &written);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(context);
    return sealed;
}

// The draft's floor: the sealing and one SHA-256 pass over the sealed bytes.
void floorOfDraft(benchmark::State& state) {
    // The file is made once, outside the loop; sealedFloor reads it again in every iteration
    // because reading belongs to the floor.
    const qint64 size = state.range(0) * kMiB;
    QTemporaryDir chosen;
    const QString path = randomFile(chosen, size);
    unsigned char digest[32];
    for (auto _ : state) {
        const QByteArray sealed = sealedFloor(path);
        SHA256(reinterpret_cast<const unsigned char*>(sealed.constData()), size_t(sealed.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// A loopback server that reads a body, decodes the base64 text of its first member and hashes it.
void decodeAndHash(httplib::Server& server) {
    // The reply is set after decoding and hashing, so the client's blocking POST includes the
    // server's work.
    server.Post("/anchor", [](const httplib::Request& request, httplib::Response& response) {
        // Skips the colon and the opening quote: for floorOfAnchored's body the colon is at index
        // 15, so the text starts at 17. Base64 contains no quote, so the next one ends the text.
        const size_t start = request.body.find(':') + 2;
        const size_t end = request.body.find('"', start);
        // Four characters decode to three bytes, so 8 characters need 6. EVP_DecodeBlock counts
        // padding as zero bytes too, so the buffer must not be sized for the shorter original.
        std::vector<unsigned char> bytes((end - start) / 4 * 3);
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(request.body.data() + start),
                        int(end - start));
        unsigned char digest[32];
        SHA256(bytes.data(), bytes.size(), digest);
        response.set_content("{}", "application/json");
    });
}

// The anchored notarisation's floor: the draft's, then one loopback POST of a body of the anchoring's
// size (the archive in base64 and the signature, key and names after it) to a server that decodes and
// hashes the archive again.
void floorOfAnchored(benchmark::State& state) {
    const qint64 size = state.range(0) * kMiB;
    QTemporaryDir chosen;
    const QString path = randomFile(chosen, size);
    const std::string prefix = R"({"fileBytesB64":")";
    const std::string tail = "\",\"signature\":\"" + std::string(15000, 'a') + "\"}";
    // The constructor returns once the server is running, so the client below can connect at once.
    const LoopbackServer server(decodeAndHash);
    httplib::Client client("127.0.0.1", server.port());
    // Ten minutes each for reading and writing, so that the large body and the server's work on it
    // do not hit the library's shorter defaults.
    client.set_read_timeout(600, 0);
    client.set_write_timeout(600, 0);
    unsigned char digest[32];
    for (auto _ : state) {
        const QByteArray sealed = sealedFloor(path);
        SHA256(reinterpret_cast<const unsigned char*>(sealed.constData()), size_t(sealed.size()), digest);
        benchmark::DoNotOptimize(digest);
        // Base64 turns each started group of three bytes into four characters: 100 bytes give (100
        // + 2) / 3 * 4 = 136. The string gets its exact final size at once, so it is not
        // reallocated while it is filled.
        std::string body(prefix.size() + size_t(sealed.size() + 2) / 3 * 4 + tail.size(), '\0');
        std::memcpy(body.data(), prefix.data(), prefix.size());
        const int encoded =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(body.data() + prefix.size()),
                            reinterpret_cast<const unsigned char*>(sealed.constData()), int(sealed.size()));
        // Must follow the encoding: EVP_EncodeBlock ends its text with a NUL byte, which lands on
        // the first byte of the tail and is overwritten here.
        std::memcpy(body.data() + prefix.size() + size_t(encoded), tail.data(), tail.size());
        const httplib::Result reply = client.Post("/anchor", body, "application/json");
        benchmark::DoNotOptimize(reply->status);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// A record of the size this client writes: ML-DSA-87 public key and signature in hex (about 14.5 KB).
NotarisationRecord storedRecord(int index) {
    // Depends on the index alone: the id is the SHA-256 of its decimal text, so the same index
    // gives the same id again. The save benchmarks use this to address records that fillStore
    // wrote.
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
    // The lengths are two hex characters per byte: 2,592 bytes of ML-DSA-87 key give 5,184 and
    // 4,627 bytes of signature give 9,254. The content is filler, as only the volume matters.
    record.publicKey = QString(5184, QLatin1Char('a'));
    record.signature = QString(9254, QLatin1Char('b'));
    record.timestampStatus = QStringLiteral("pending");
    return record;
}

// A box of count records written as the store writes them; the list's key and text.
std::pair<QString, QString> fillStore(Rig& rig, int count) {
    // Writes the whole list with one put, bypassing the repository, so filling 10,000 records does
    // not cost 10,000 saves.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(storedRecord(i).toMap());
    }
    const QString key = QStringLiteral("local_notarisations");
    const QString text = QString::fromStdString(list.dump());
    rig.box->put(key, text);
    return {key, text};
}

// The items are the records in the box, so the rate reads as records loaded per second.
void storeLoad(benchmark::State& state) {
    Rig rig;
    fillStore(rig, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.repository->loadNotarisations());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A save is measured against the size of the box: with 1,000 records, one save counts as 1,000
// items.
void storeSave(benchmark::State& state) {
    Rig rig;
    fillStore(rig, int(state.range(0)));
    int index = 0;
    for (auto _ : state) {
        // The index wraps at the count, so save 1,003 of a box of 1,000 uses index 2 again and its
        // id is one already stored. New ids could make the list grow during the run.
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
            // Spreads the twenty saves over the box: the indices run 0, 37, 74 up to 703, distinct
            // and below the smaller count of 1,000.
            NotarisationRecord record = storedRecord(i * 37 % int(state.range(0)));
            record.timestampStatus = QStringLiteral("ok");
            // The token makes the record 6,000 characters longer than the stored one, so the text
            // to be written grows with the saves.
            record.tsSignatureB64 = QString(6000, QLatin1Char('T'));
            runTask(rig.repository->saveNotarisation(record), kPipelineMs);
        }
    }
}

// The box's own work for a load (one read and one parse) and, with write, for a save (and one dump and
// one write of the same text); times stands for the catch-up's twenty saves.
void floorOfStore(benchmark::State& state, bool write, int times) {
    // Uses the Rig for its box alone, with the same filling as the measured runs, so floor and
    // full run handle equal text.
    Rig rig;
    const auto [key, text] = fillStore(rig, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) {
            const std::optional<QString> read = rig.box->get(key);
            const auto parsed = nlohmann::ordered_json::parse(read->toStdString());
            benchmark::DoNotOptimize(parsed);
            if (write) {
                // Puts back what was just parsed, so the text keeps its size across iterations.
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
    // QCoreApplication keeps a reference to count and removes the arguments it handles, so the
    // variable must live as long as the application. The benchmark library then reads the
    // remaining ones from the same count.
    int count = argc;
    QCoreApplication application(count, argv);
    // The argument is in MiB. The iterations are fixed because one run over 100 MiB is slow and
    // the library would otherwise choose the number itself.
    benchmark::RegisterBenchmark("DraftFloor", floorOfDraft)
        ->Arg(100)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AnchoredFloor", floorOfAnchored)
        ->Arg(100)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    // The trailing true is bound to the draft parameter of createNotarisation; the registration
    // below passes false for the anchored path.
    benchmark::RegisterBenchmark("CreateNotarisationDraft", createNotarisation, true)
        ->Arg(100)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CreateNotarisationAnchored", createNotarisation, false)
        ->Arg(100)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Two box sizes ten times apart show how the cost grows with the list, and each measured run
    // is registered right after its floor.
    for (const int64_t records : {1000, 10000}) {
        benchmark::RegisterBenchmark("StoreLoadFloor", floorOfStore, false, 1)
            ->Arg(records)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreLoad", storeLoad)->Arg(records)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreSaveFloor", floorOfStore, true, 1)
            ->Arg(records)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("StoreSave", storeSave)->Arg(records)->Unit(benchmark::kMillisecond);
        // The 20 must match the number of saves in storeCatchUp, or the two times no longer
        // compare.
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
