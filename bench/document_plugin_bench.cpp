/*
 * Times Firestore calls that travel the whole way from a module-side method channel, through the
 * messenger hub and the plugin, to a backend held by the test rig. One benchmark runs a filtered,
 * ordered and limited query over 10,000 stored documents; the other commits batches of 500 writes.
 * Each benchmark function builds its own rig with a signed-up user, and each call waits for its
 * answer, so an iteration covers the full round trip.
 */
#include "backend_client.h"
#include "firebase_firestore_plugin.h"
#include "hosted/channel_call.h"
#include "hosted/hosted_backend_options.h"
#include "messenger_hub.h"
#include "task_runner.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
namespace channels = quorvantis::channels;
namespace firebase = quorvantis::runner::firebase;
using quorvantis::testing::runTask;

// kDocuments should stay a multiple of kAnswers and of the 500 writes per commit in fill, or the
// number of wanted documents and the stored total no longer come out as planned.
constexpr int kDocuments = 10'000;
constexpr int kAnswers = 50;
constexpr int kBatchWrites = 500;

// One signed-in user, the plugin on the host end and a channel on the module end.
struct Rig {
    // The order of the members matters, as they are initialised from top to bottom: the hub before
    // the messenger and the plugin that use its two ends, the backend before the options and the
    // user taken from it. Destruction runs the other way, so the plugin goes before its cache
    // folder and the hub.
    quorvantis::testing::BackendClient backend;
    quorvantis::engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    QTemporaryDir caches;
    firebase::FirebaseFirestorePlugin plugin{
        hub.hostEnd(), firebase::FirestorePluginConfig{caches.path(), std::chrono::seconds(5)}};
    channels::MethodChannel channel{module, QStringLiteral("quorvantis/cloud_firestore")};
    // The default options are redirected to the rig's backend, so calls go to its origin.
    QCborMap options = quorvantis::framework::HostedBackendOptions::defaults()
                           .underOrigin(QString::fromStdString(backend.server->origin()))
                           .toMap();
    json user = backend.signUp("bench@example.org");
    QString uid = QString::fromStdString(user["localId"].get<std::string>());

    QCborValue call(const QString& method, QCborMap args) {
        // args is taken by value, so adding the options and the token leaves the caller's map
        // unchanged.
        args.insert(QStringLiteral("options"), options);
        args.insert(QStringLiteral("idToken"), QString::fromStdString(user["idToken"].get<std::string>()));
        return runTask(quorvantis::framework::ChannelCall::invoke(channel, method, args));
    }
};

// 10,000 backups of the user, every 200th of the wanted kind, written straight into the store.
void fill(Rig& rig) {
    // The root ends in the letter "b", not a slash, so the number completes the document id: "b0",
    // "b1" and so on.
    const std::string root =
        rig.backend.server->documents().root() + "/users/" + rig.uid.toStdString() + "/bundles/b";
    json writes = json::array();
    for (int i = 0; i < kDocuments; ++i) {
        // 10,000 / 50 is 200, so i = 0, 200, up to 9,800 are wanted: exactly 50 documents, as many
        // as the query's limit.
        const bool wanted = i % (kDocuments / kAnswers) == 0;
        // updatedAt falls from 10,000 for b0 to 1 for b9999. Firestore's JSON form carries
        // integers as strings, hence to_string.
        writes.push_back({{"update",
                           {{"name", root + std::to_string(i)},
                            {"fields",
                             {{"kind", {{"stringValue", wanted ? "wanted" : "other"}}},
                              {"updatedAt", {{"integerValue", std::to_string(kDocuments - i)}}},
                              {"encryptedMetadata", {{"stringValue", std::string(200, 'm')}}}}}}}});
        // 10,000 documents make 20 full commits with nothing left over. There is no commit after
        // the loop, so a total that 500 does not divide would lose its remainder.
        if (writes.size() == 500) {
            rig.backend.server->documents().commit(json{{"writes", writes}});
            writes = json::array();
        }
    }
}

void queryThroughThePlugin(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count. Each
    // call makes and fills a fresh rig before the loop, outside the measured time.
    Rig rig;
    fill(rig);
    const QCborMap query{{QStringLiteral("parent"), QStringLiteral("users/") + rig.uid},
                         {QStringLiteral("collectionId"), QStringLiteral("bundles")},
                         {QStringLiteral("filters"),
                          QCborArray{QCborMap{{QStringLiteral("field"), QStringLiteral("kind")},
                                              {QStringLiteral("op"), QStringLiteral("==")},
                                              {QStringLiteral("value"), QStringLiteral("wanted")}}}},
                         {QStringLiteral("orderBy"),
                          QCborArray{QCborMap{{QStringLiteral("field"), QStringLiteral("updatedAt")}}}},
                         {QStringLiteral("limit"), kAnswers}};
    for (auto _ : state) {
        const QCborValue answer = rig.call(QStringLiteral("Query#get"), {{QStringLiteral("query"), query}});
        if (answer.toMap().value(QStringLiteral("documents")).toArray().size() != kAnswers) {
            state.SkipWithError("wrong answer count");
        }
    }
}
BENCHMARK(queryThroughThePlugin)->Unit(benchmark::kMillisecond);

void batchOfFiveHundredThroughThePlugin(benchmark::State& state) {
    Rig rig;
    int round = 0;
    for (auto _ : state) {
        // The batch is assembled inside the loop, so the time includes building its 500 CBOR maps.
        QCborArray writes;
        for (int i = 0; i < kBatchWrites; ++i) {
            // The round number makes the paths new in each iteration, for example "r2w7" for round
            // 2 and write 7. Writes therefore create documents instead of replacing them, and the
            // store grows as the run goes on.
            writes.append(QCborMap{{QStringLiteral("kind"), QStringLiteral("set")},
                                   {QStringLiteral("path"),
                                    QStringLiteral("users/%1/bundles/r%2w%3").arg(rig.uid).arg(round).arg(i)},
                                   {QStringLiteral("data"), QCborMap{{QStringLiteral("bundleId"), i},
                                                                     {QStringLiteral("encryptedMetadata"),
                                                                      QString(200, QLatin1Char('m'))}}}});
        }
        rig.call(QStringLiteral("WriteBatch#commit"), {{QStringLiteral("writes"), writes}});
        ++round;
    }
}
BENCHMARK(batchOfFiveHundredThroughThePlugin)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The application object comes first because Qt's event handling relies on it. The BENCHMARK
    // macros have merely registered the functions by now; their rigs are created when the
    // benchmarks run.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
