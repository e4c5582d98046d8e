/*
 * Times the post-quantum signature code from the bottom up: the Keccak permutation and the
 * number-theoretic transform, then ML-DSA-87 key generation, signing and verification, then the
 * older Dilithium5 verification. Inputs are fixed bytes or an entry of a shared test vector file,
 * so runs are comparable. Keys, signatures and vectors that a benchmark merely consumes are
 * prepared before its timed loop.
 */
#include "dilithium5_engine.h"
#include "hex_codec.h"
#include "keccak.h"
#include "ml_dsa_87_engine.h"
#include "ml_dsa_poly.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using quorvantis::identity::MlDsa87Engine;
using Bytes = std::vector<std::uint8_t>;

// ML-DSA key generation takes a 32-byte seed; a constant one keeps the key pair the same from run
// to run.
const Bytes seed(32, 0x5a);
const Bytes message(32, 0xc3);

// The two kernels everything else is built from.
void keccakPermutation(benchmark::State& state) {
    // Each permutation works on the result of the one before, so the calls form a chain that
    // cannot be collapsed.
    quorvantis::identity::KeccakState lanes{};
    for (auto _ : state) {
        quorvantis::identity::keccakF1600(lanes);
        benchmark::DoNotOptimize(lanes);
    }
}

void nttRoundTrip(benchmark::State& state) {
    quorvantis::identity::MlDsaPoly poly;
    for (int i = 0; i < 256; ++i) {
        // Spreads the coefficients from 0 to 255 * 977 = 249,135, below the ML-DSA modulus
        // 8,380,417.
        poly.coeffs[i] = i * 977 % 8380417;
    }
    for (auto _ : state) {
        // The round trip works in place, so its result is the input of the next iteration.
        quorvantis::identity::ntt(poly);
        quorvantis::identity::reduce(poly);
        quorvantis::identity::invNttToMont(poly);
        benchmark::DoNotOptimize(poly);
    }
}

void mlDsa87KeyGen(benchmark::State& state) {
    const MlDsa87Engine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.mlDsa87KeyGen(seed));
    }
}

// Signing time depends on the number of rejections, so the spread is reported too.
void mlDsa87Sign(benchmark::State& state) {
    const MlDsa87Engine engine;
    const auto keys = engine.mlDsa87KeyGen(seed);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.mlDsa87Sign(keys.secretKey, message));
    }
}

void mlDsa87Verify(benchmark::State& state) {
    const MlDsa87Engine engine;
    const auto keys = engine.mlDsa87KeyGen(seed);
    const Bytes signature = engine.mlDsa87Sign(keys.secretKey, message);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.mlDsa87Verify(keys.publicKey, message, signature));
    }
}

Bytes hexBytes(const nlohmann::json& text) {
    // The text must be valid hex, because the decoded optional is used without a test.
    return *quorvantis::identity::tryDecodeHex(text.get<std::string>());
}

nlohmann::json olderVector() {
    std::ifstream in(QV_SHARED_DIR "/testvectors/dilithium5_round3_verify.json");
    // Takes the second entry of the file; at throws if there is none.
    return nlohmann::json::parse(in).at(1);
}

// The part of an older verification that reads the key and expands A.
void dilithium5ParseKey(benchmark::State& state) {
    const Bytes key = hexBytes(olderVector()["pk"]);
    const quorvantis::identity::Dilithium5Engine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.parseDilithium5PublicKey(key));
    }
}

// A published older signature, checked against a key parsed for the occasion as the service does.
void dilithium5Verify(benchmark::State& state) {
    const auto vector = olderVector();
    const Bytes key = hexBytes(vector["pk"]);
    const Bytes signedMessage = hexBytes(vector["msg"]);
    const Bytes signature = hexBytes(vector["sig"]);
    const quorvantis::identity::Dilithium5Engine engine;
    for (auto _ : state) {
        // Parsing is inside the loop, so subtracting the time of dilithium5ParseKey leaves the
        // signature check itself.
        const auto parsed = engine.parseDilithium5PublicKey(key);
        if (!engine.dilithium5Verify(parsed, signature, signedMessage)) {
            // The error marks the result as unusable, and the loop must be left right after it.
            state.SkipWithError("the published signature did not verify");
            break;
        }
    }
}

BENCHMARK(keccakPermutation);
BENCHMARK(nttRoundTrip);
BENCHMARK(mlDsa87KeyGen)->Unit(benchmark::kMicrosecond);
// Ten repetitions are reduced to mean, median and deviation, without a line for each.
BENCHMARK(mlDsa87Sign)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(mlDsa87Verify)->Unit(benchmark::kMicrosecond);
BENCHMARK(dilithium5ParseKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(dilithium5Verify)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
