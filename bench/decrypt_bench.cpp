#include "anchored_archive_fixture.h"
#include "identity/services/encode_zip.h"
#include "loopback_server.h"
#include "network/http_client.h"
#include "peak_memory.h"
#include "proofs/decrypt/archive_decryption.h"
#include "shared_proof_clients.h"
#include "workspaces/widgets/shared_proof_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>
#include <zip.h>

namespace {

namespace qv = quorvantis;
using namespace quorvantis::proofs;
using qv::notarisation::AnchoringType;
using qv::notarisation::NotarisationRecord;

constexpr qint64 kMiB = 1 << 20;

// A vault's reply alone, transport and stand-in included, without decoding it.
double vaultReplySeconds(const QString& address, const QString& idToken) {
    QElapsedTimer clock;
    clock.start();
    qv::framework::HttpClient http;
    const qv::framework::HttpResponse reply =
        qv::testing::runTask(http.send(qv::framework::HttpRequest::get(QUrl(address))
                                           .withHeader("Authorization", "Bearer " + idToken.toUtf8())),
                             600000);
    benchmark::DoNotOptimize(reply.body.size());
    return double(clock.nsecsElapsed()) / 1e9;
}

// The stand-in, a signed-in user and the anchoring of the tests, outside a test.
class Rig : public qv::testing::AnchoredArchiveFixture {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }
    NotarisationRecord anchored(const QByteArray& archive, AnchoringType type) {
        return anchor(archive, type);
    }
    double downloadSeconds(const QString& fileHash) {
        return vaultReplySeconds(makeSource()->vaultAddress(fileHash),
                                 qv::testing::runTask(auth.idToken(false)));
    }
    void gatewayAnswers404() { addFault({{"path", "/ledger/raw/"}, {"status", 404}, {"count", 100000}}); }
    std::shared_ptr<const ArchiveDecryption> decryption() {
        ArchiveDecryption::Parts parts;
        parts.source = makeSource();
        parts.hostedAuth = &auth;
        parts.backendAccess = &backendAccess;
        parts.backendOrigin = origin;
        parts.console = [](const QString&) {
        };
        parts.vaultTimeout = parts.gatewayTimeout = std::chrono::minutes(5);
        return std::make_shared<const ArchiveDecryption>(std::move(parts));
    }
};

// A's workspace with B and C and the test's anchoring, outside a test: B opens what A shares.
class SharedRig : public qv::testing::SharedProofClients {
public:
    void TestBody() override {}
    void start() { makeTrio(); }
    void stop() { TearDown(); }
    double downloadSeconds(const QString& fileHash) {
        return vaultReplySeconds(origin + QStringLiteral("/vault/download/") + fileHash,
                                 qv::testing::runTask(B().auth.idToken(false)));
    }
};

// A deflated ZIP the shape of a proof of photos and scans: a 100 MiB file that does not compress, and
// "metadata.json".
QByteArray plainZip(qint64 size) {
    QByteArray photo(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(photo.data()), int(photo.size()));
    std::vector<qv::identity::ZipEntry> entries;
    entries.push_back({QStringLiteral("files/IMG_0001.JPG"), std::move(photo)});
    entries.push_back({QStringLiteral("metadata.json"), QByteArray(R"({"title":"Banc d'essai"})")});
    return qv::identity::encodeZip(std::move(entries));
}

// The vault's reply as the stand-in writes it, served by a bare loopback server in one piece per
// mebibyte, without a copy.
class ReplyServer {
public:
    explicit ReplyServer(const QByteArray& base64)
        : m_body(R"({"fileBytesB64":")" + base64.toStdString() + R"("})")
        , m_server([this](httplib::Server& server) {
            server.Get("/vault", [this](const httplib::Request&, httplib::Response& response) {
                response.set_content_provider(m_body.size(), "application/json",
                                              [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                                  sink.write(m_body.data() + offset,
                                                             std::min(length, size_t(kMiB)));
                                                  return true;
                                              });
            });
        })
        , m_client("127.0.0.1", m_server.port()) {}
    size_t bodySize() const { return m_body.size(); }
    httplib::Client& client() { return m_client; }

private:
    const std::string m_body;
    const LoopbackServer m_server;
    httplib::Client m_client;
};

// What the vault's reply costs at the least: one loopback GET of a body of its size, its base64 text
// found and decoded, and the SHA-256 of the bytes that every source's archive is checked against.
void fetchFloor(ReplyServer& server) {
    std::string body;
    body.reserve(server.bodySize());
    server.client().Get("/vault", [&body](const char* data, size_t length) {
        body.append(data, length);
        return true;
    });
    const size_t start = body.find(':') + 2;
    const size_t end = body.find('"', start);
    QByteArray decoded(qsizetype(end - start) / 4 * 3, Qt::Uninitialized);
    EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                    reinterpret_cast<const unsigned char*>(body.data() + start), int(end - start));
    unsigned char digest[32];
    SHA256(reinterpret_cast<const unsigned char*>(decoded.constData()), size_t(decoded.size()), digest);
    benchmark::DoNotOptimize(digest);
}

// Argon2id at the header's parameters, AES-256-GCM over the body, inflating every entry (libzip), and
// with a reply server the vault's fetch: straight libraries, nothing of ours.
double floorSeconds(const QByteArray& archive, ReplyServer* vault, const QString& password) {
    QElapsedTimer clock;
    clock.start();
    if (vault != nullptr) {
        fetchFloor(*vault);
    }
    const auto header = *qv::identity::ArchiveService::parseArchiveHeaderV2(archive);
    unsigned char key[32];
    const QByteArray secret = password.toUtf8();
    argon2id_hash_raw(header.iterations, header.memoryKiB, header.parallelism, secret.constData(),
                      secret.size(), header.salt.constData(), header.salt.size(), key, sizeof key);
    const qsizetype start = header.headerBytes.size();
    const auto* nonce = reinterpret_cast<const unsigned char*>(archive.constData() + start);
    const auto* tag = nonce + 12;
    const auto* body = tag + 16;
    const int bodySize = int(archive.size() - start - 28);
    QByteArray plain(bodySize, Qt::Uninitialized);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
    int written = 0;
    EVP_DecryptUpdate(context, nullptr, &written, reinterpret_cast<const unsigned char*>(archive.constData()),
                      int(start));
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &written, body, bodySize);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(tag));
    EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + written, &written);
    EVP_CIPHER_CTX_free(context);

    zip_error_t error;
    zip_source_t* source = zip_source_buffer_create(plain.constData(), plain.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, i, 0, &stat);
        QByteArray entry(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(zip, i, 0);
        zip_fread(file, entry.data(), stat.size);
        zip_fclose(file);
        benchmark::DoNotOptimize(entry.data());
    }
    zip_close(zip);
    return double(clock.nsecsElapsed()) / 1e9;
}

// Each iteration times the floor, the vault's reply alone when there is one (transfer), and then open over
// the same archive; the iteration's time is open's, the counters give both, their ratio and the peak over the
// archive. A failing open ends the run with its message.
void timeAgainstFloor(benchmark::State& run, const QByteArray& archive, bool vault, const QString& password,
                      const std::function<double()>& transfer, const std::function<void()>& open) {
    std::optional<ReplyServer> replyServer;
    if (vault) {
        replyServer.emplace(archive.toBase64());
    }
    double floor = 0;
    double measured = 0;
    double transferred = 0;
    qint64 peak = 0;
    for (auto _ : run) {
        floor += floorSeconds(archive, replyServer ? &*replyServer : nullptr, password);
        if (transfer) {
            transferred += transfer();
        }
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        try {
            open();
        } catch (const std::exception& error) {
            run.SkipWithError(error.what());
            break;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        peak = std::max(peak, memory.extraBytes());
        measured += seconds;
        run.SetIterationTime(seconds);
    }
    const double iterations = double(run.iterations());
    run.counters["floor_ms"] = floor / iterations * 1000;
    run.counters["decrypt_ms"] = measured / iterations * 1000;
    run.counters["ratio_to_floor"] = measured / floor;
    run.counters["vault_reply_ms"] = transferred / iterations * 1000;
    run.counters["peak_over_archive"] = double(peak) / double(archive.size());
}

QByteArray encryptedPhotos(const QString& password) {
    return qv::testing::runTask(
               qv::identity::ArchiveService::encryptArchiveV2(password, plainZip(100 * kMiB)), 600000)
        .bytes;
}

// The user's own proof from its source: the cache file behind a gateway's 404, or the cloud vault.
void decryptAndBrowse(benchmark::State& run, bool vault) {
    Rig rig;
    rig.start();
    const QString password = QString::fromUtf8(qv::testing::kReportPassword);
    const QByteArray archive = encryptedPhotos(password);
    const NotarisationRecord record =
        rig.anchored(archive, vault ? AnchoringType::proofOnly : AnchoringType::fullArchive);
    if (!vault) {
        rig.gatewayAnswers404();
    }
    const auto decryption = rig.decryption();
    std::function<double()> transfer;
    if (vault) {
        transfer = [&] {
            return rig.downloadSeconds(record.fileHash);
        };
    }
    timeAgainstFloor(run, archive, vault, password, transfer, [&] {
        const ArchiveDecryption::Result result =
            qv::testing::runTask(decryption->decrypt(record, password), 600000);
        benchmark::DoNotOptimize(result.archive.files.size());
    });
    rig.stop();
}

// A member opening another member's proof-only proof as its details do, from the author's vault copy.
void openSharedProof(benchmark::State& run) {
    SharedRig rig;
    rig.start();
    const QString password = QString::fromUtf8(SharedRig::kPassword);
    const QByteArray archive = encryptedPhotos(password);
    const qv::workspaces::WorkspaceBundleMetadata metadata =
        rig.shareAndOpen(rig.anchoredRecord(false, archive));
    const QString fileHash = SharedRig::fingerprintOf(archive);
    timeAgainstFloor(
        run, archive, true, password, [&] { return rig.downloadSeconds(fileHash); },
        [&] {
            qv::workspaces::SharedProofFiles files(metadata, rig.partsOfB(std::chrono::minutes(5)));
            qv::testing::runTask(files.loadSharedProofFiles(), 600000);
            if (files.state().error || files.state().fileNames.isEmpty()) {
                throw std::runtime_error(
                    files.state().error.value_or(QStringLiteral("no files")).toStdString());
            }
        });
    rig.stop();
}

} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int count = argc;
    QApplication application(count, argv);
    for (const auto& [name, vault] :
         {std::pair{"DecryptFromCache", false}, std::pair{"DecryptFromVault", true}}) {
        benchmark::RegisterBenchmark(name, decryptAndBrowse, vault)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("OpenSharedFromMembersVault", openSharedProof)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
