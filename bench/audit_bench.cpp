#include "anchoring/standard_base64.h"
#include "backend_client.h"
#include "hex_codec.h"
#include "identity/services/archive_service.h"
#include "localisation/localisation.h"
#include "ml_dsa_87_engine.h"
#include "network/http_client.h"
#include "notarisation/digest.h"
#include "task_runner.h"
#include "verification/audit_screen_state.h"
#include "widgets/text_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

using namespace quorvantis;
using testing::runTask;

constexpr int kArchiveBytes = 64 << 20;
// The limit given to runTask for one verification or fetch: ten minutes in milliseconds.
constexpr int kRunMs = 600000;

// A 64 MiB archive anchored with its bytes under one txid of the stand-in's gateway.
struct Rig {
    // Must stay ahead of gateway, whose initialiser asks this server for its origin; members are
    // initialised in the order they are declared.
    testing::BackendClient backend;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QString gateway = QString::fromStdString(backend.server->origin()) + QStringLiteral("/ledger");
    QString txid = QString(43, u'z');
    QString fileHash;
    QString publicKey;
    QString signature;

    Rig() {
        localisation.initialise();
        std::string archive(kArchiveBytes, '\0');
        RAND_bytes(reinterpret_cast<unsigned char*>(archive.data()), int(archive.size()));
        const QByteArray digest = notarisation::sha256(QByteArray::fromStdString(archive));
        fileHash = notarisation::digestToHex(digest);
        identity::MlDsa87Engine engine;
        const auto keys = engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 3));
        // What gets signed is the 32 raw bytes of the digest, not its hex text. BM_Floor64MiB
        // hands the same raw form to the signature check.
        const std::vector<std::uint8_t> message(digest.begin(), digest.end());
        publicKey = QString::fromStdString(identity::bytesToHex(keys.publicKey));
        signature = QString::fromStdString(identity::bytesToHex(engine.mlDsa87Sign(keys.secretKey, message)));
        // In base64 the archive takes 89,478,488 characters, four for every three bytes, which
        // makes up nearly all of the record.
        const nlohmann::ordered_json record = {{"fileBytesB64", backend::StandardBase64::encode(archive)},
                                               {"fileHash", fileHash.toStdString()},
                                               {"signature", signature.toStdString()},
                                               {"publicKey", publicKey.toStdString()},
                                               {"pqc_algorithm", "ML-DSA-87"}};
        // The stand-in parses and stores ~90 MB before it answers: longer than the client's usual wait.
        backend.client->set_read_timeout(300, 0);
        const auto stored =
            backend.client->Put(("/control/ledger/transactions/" + txid.toStdString()).c_str(), record.dump(),
                                "application/json");
        // stored is false when no response came at all, so it is tested before the status.
        // Throwing here stops the run before anything is timed against an absent record.
        if (!stored || stored->status != 200) {
            throw std::runtime_error("the stand-in did not store the transaction");
        }
    }
};

Rig& rig() {
    // Built on the first call and then kept. Both benchmarks call it before their loop, so the
    // costly setup stays out of the timings.
    static Rig instance;
    return instance;
}

// The longest gap between two ticks of a 5 ms timer on the interface thread while it runs.
struct StallWatch {
    QTimer timer;
    QElapsedTimer clock;
    // Starts at 0, the moment the clock starts, so the wait for the first tick counts as a gap
    // too.
    qint64 last = 0;
    qint64 longest = 0;
    StallWatch() {
        timer.setInterval(5);
        // The timer fires only when the thread gets back to its event loop. If a step holds the
        // thread for 200 ms, the next tick comes late and the gap reads about 200 instead of 5.
        // The callback holds this, so the object must stay where it was built.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

void BM_VerifyFullArchive64MiB(benchmark::State& bench) {
    Rig& r = rig();
    qint64 stall = 0;
    for (auto _ : bench) {
        verification::AuditScreenState::Parts parts;
        parts.gatewayOrigin = r.gateway;
        parts.localisation = &r.localisation;
        // Replaces the screen's pauses with a coroutine that finishes at once, so the figure holds
        // work and not deliberate waiting.
        parts.pause = [](std::chrono::milliseconds) -> QCoro::Task<> {
            co_return;
        };
        verification::AuditScreenState state(std::move(parts));
        state.txidField().setText(r.txid);
        // Started after the state is built and filled in, so the stall covers the verification
        // alone.
        StallWatch watch;
        runTask(state.verifyTransaction(), kRunMs);
        stall = std::max(stall, watch.longest);
        // A verification that fails early would look like a very good time, so the benchmark ends
        // with an error instead.
        if (!state.signatureVerified) {
            bench.SkipWithError(("the verification failed: " + state.statusText.toStdString()).c_str());
            return;
        }
    }
    // The worst gap of all iterations, not an average, since a single freeze is what a user
    // notices.
    bench.counters["max_ui_stall_ms"] = double(stall);
    bench.SetBytesProcessed(bench.iterations() * kArchiveBytes);
}

// What any verifier of the record has to do: fetch it, decode the archive, hash it and check one signature.
void BM_Floor64MiB(benchmark::State& bench) {
    Rig& r = rig();
    framework::HttpClient http;
    identity::PqcService pqc;
    for (auto _ : bench) {
        const framework::HttpResponse response = runTask(
            http.send(framework::HttpRequest::get(QUrl(r.gateway + QStringLiteral("/raw/") + r.txid))),
            kRunMs);
        const QByteArray body = response.body;
        // 16 is the length of the searched text, so start is the first character of the value. The
        // text must appear in just this form, with no space after the colon.
        const qsizetype start = body.indexOf("\"fileBytesB64\":\"") + 16;
        // Base64 contains no quote, so the next one ends the value. Cutting it out this way avoids
        // a full JSON parse, which the floor should not pay for.
        const qsizetype end = body.indexOf('"', start);
        const QByteArray archive = QByteArray::fromBase64(body.mid(start, end - start));
        const QByteArray digest = notarisation::sha256(archive);
        benchmark::DoNotOptimize(
            pqc.verifyPqcSignature(QStringLiteral("ML-DSA-87"), digest, r.publicKey, r.signature));
    }
    bench.SetBytesProcessed(bench.iterations() * kArchiveBytes);
}

// Real time is used because the calling thread spends part of each iteration waiting for the
// response, and its CPU time would leave that out. The iteration count is fixed, as one pass moves
// about 90 MB.
BENCHMARK(BM_VerifyFullArchive64MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Floor64MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Needed before any benchmark runs: the timer, the network replies and runTask depend on Qt's
    // event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
