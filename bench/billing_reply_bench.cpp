/*
 * Measures how long a large billing reply takes to become a BillingInfo, next to a bare nlohmann
 * parse of the same bytes. The reply is built once in memory and shared, so nothing here touches
 * the network. Two benchmarks time the two paths separately, and a third alternates them and
 * reports their ratio. The reply has to exist before the timed loops start, which main sees to.
 */
#include "billing/billing_info.h"
#include "network/http_response.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>

using quorvantis::billing::BillingInfo;
using quorvantis::framework::HttpResponse;

namespace {

constexpr int kConsumptions = 50'000;

// A "/billing/info" reply as the backend sends it, with every field a consumption can carry and
// titles that are not all ASCII.
HttpResponse reply() {
    nlohmann::ordered_json consumptions = nlohmann::ordered_json::array();
    for (int i = 0; i < kConsumptions; ++i) {
        // Every third entry, from i = 0, is a "fullArchive" at 2.5 and the others are "proofOnly"
        // at 1. The conditional makes both costs doubles, so the 1 is written as 1.0. The
        // timestamps step by one minute and need the LL suffix: at i = 49,999 the offset is
        // 2,999,940,000, past the range of a 32-bit int.
        consumptions.push_back({{"id", "a3f1c09e7b" + std::to_string(i)},
                                {"title", "Contrat de cession n°" + std::to_string(i) + " — révisé"},
                                {"fileName", "contrat-" + std::to_string(i) + ".pdf"},
                                {"size", 48'213 + i},
                                {"anchoringType", i % 3 == 0 ? "fullArchive" : "proofOnly"},
                                {"cost", i % 3 == 0 ? 2.5 : 1},
                                {"timestamp", 1'735'689'600'000LL + i * 60'000LL}});
    }
    const nlohmann::ordered_json body = {{"profile",
                                          {{"credits", 1234.5},
                                           {"storageUsedBytes", 73'400'320},
                                           {"storageLimitBytes", 1'073'741'824},
                                           {"plan", "velmora"},
                                           {"subscriptionId", "sub_4f2a"},
                                           {"subscriptionPeriodEnd", 1'738'368'000'000LL},
                                           {"cancelAtPeriodEnd", false}}},
                                         {"consumptions", consumptions},
                                         {"purchases",
                                          {{{"id", "cs_1"},
                                            {"packId", "pack_50"},
                                            {"status", "completed"},
                                            {"creditsAdded", 50},
                                            {"amountPaidEur", 4.99},
                                            {"timestamp", 1'735'689'600'000LL}}}},
                                         {"arweaveRate", 2.0}};
    HttpResponse response;
    response.statusCode = 200;
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    // dump() without arguments writes compact JSON and leaves "é" and "—" as raw UTF-8, in line
    // with the charset in the header.
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

const HttpResponse& theReply() {
    // A function-local static is built on the first call and kept, so later calls cost next to
    // nothing and both paths read identical bytes.
    static const HttpResponse response = reply();
    return response;
}

const QString kUntitled = QStringLiteral("Sans titre");

// What the billing service does with the reply: the body read by its content type, then the snapshot.
BillingInfo readReply() {
    return BillingInfo::fromMap(theReply().jsonByContentType(), kUntitled);
}

nlohmann::json parseAlone() {
    const QByteArray& body = theReply().body;
    // Parsing from a pointer range reads the body in place. A malformed body would throw here.
    return nlohmann::json::parse(body.constData(), body.constData() + body.size());
}

void readReplyBench(benchmark::State& state) {
    for (auto _ : state) {
        // The temporary result is destroyed at the end of this statement, so its release is part
        // of the measured time.
        benchmark::DoNotOptimize(readReply());
    }
}

void parseAloneBench(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseAlone());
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
        benchmark::DoNotOptimize(readReply());
        // One reading ends the first span and starts the second, so no time falls between the two.
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(parseAlone());
        const auto end = Clock::now();
        ours += middle - start;
        reference += end - middle;
    }
    // The counts are integers, so they are converted before dividing: 300 over 200 gives 1.5
    // instead of 1.
    state.counters["over_nlohmann_parse"] = double(ours.count()) / double(reference.count());
}

} // namespace

int main(int argc, char** argv) {
    // Builds the shared reply now; otherwise the first benchmark to run would be charged for it.
    theReply();
    benchmark::RegisterBenchmark("ReadBillingReply", readReplyBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NlohmannParseAlone", parseAloneBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadBillingReplyOverNlohmannParse", ratioBench)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
