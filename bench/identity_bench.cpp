#include "identity/services/identity_binding_service.h"
#include "identity/services/metadata_crypto_service.h"
#include "run_to_end.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

using quorvantis::identity::IdentityBindingService;
using quorvantis::identity::MetadataCryptoService;

namespace {

const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString kUid = QStringLiteral("Xq3VbT9uLmN2pR7sK1wYzA0cDeF4");

// What a restore or a confirmation computes before it asks the store: the member key, then the check.
QString memberKeyAndCheck() {
    const QByteArray key = runToEnd(MetadataCryptoService().deriveMnemonicKey(kPhrase));
    return IdentityBindingService::computeIdentityCheck(key, kUid);
}

// libargon2 by itself with the member key's parameters: 3 passes, 4096 KiB, one lane, 32 bytes.
void libargon2Alone() {
    const QByteArray password = kPhrase.toUtf8();
    const QByteArray& salt = MetadataCryptoService::metadataSalt();
    unsigned char key[32];
    argon2id_hash_raw(3, 4096, 1, password.constData(), size_t(password.size()), salt.constData(),
                      size_t(salt.size()), key, sizeof key);
    benchmark::DoNotOptimize(key);
}

void memberKeyAndCheckBench(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(memberKeyAndCheck());
    }
}

void libargon2Bench(benchmark::State& state) {
    for (auto _ : state) {
        libargon2Alone();
    }
}

// Both in turn within each iteration, so that load on the machine weighs on both alike; the counter
// is the ratio of their total times.
void ratioBench(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration reference{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(memberKeyAndCheck());
        const auto middle = Clock::now();
        libargon2Alone();
        const auto end = Clock::now();
        ours += middle - start;
        reference += end - middle;
    }
    state.counters["over_libargon2"] = double(ours.count()) / double(reference.count());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("MemberKeyAndCheck", memberKeyAndCheckBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Libargon2Alone", libargon2Bench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemberKeyAndCheckOverLibargon2", ratioBench)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
