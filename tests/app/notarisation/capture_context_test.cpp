#include "anchoring/ledger_store.h"
#include "await_task.h"
#include "backend_client.h"
#include "config/environment_provider.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/capture/arweave_block_fetcher.h"
#include "notarisation/capture/capture_providers.h"
#include "notarisation/capture/gps_snapshot.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"

#include <QCoroFuture>
#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace notarisation = quorvantis::notarisation;
using notarisation::ArweaveBlock;
using notarisation::ArweaveGatewayClient;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

// The object keeps its keys in insertion order, so comparing this list checks the order of the
// keys as well as their names.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// A loopback gateway whose "/info" answers what the test sets, and "/stalled/info" a reply held back
// until the test ends.
class OddGateway : public ::testing::Test {
protected:
    // The defaults let a row give just a status and a body, and be served as JSON.
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };

    void SetUp() override {
        // Runs on a server thread, so the reply is read under the mutex that answer() takes. The
        // request is counted before that, whatever the reply will be.
        server.Get("/info", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::lock_guard lock(mutex);
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
        });
        // The wait gives the mutex up while it sleeps, so TearDown can take it to set the flag.
        // The count goes up before the wait, which lets a test see that a request arrived although
        // no reply ever came in time.
        server.Get("/stalled/info", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            res.set_content(R"({"height": 1, "current": "late"})", "application/json");
        });
        // One request per connection: no server thread is left waiting for a second request on an
        // idle connection when the server is to stop.
        server.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is known, and written by the test
        // thread alone, by the time gateway() puts it into a URL.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The order matters. A stalled handler must be let go before the join, since the listening
    // thread ends only after its workers have, and would otherwise wait for ever. The flag is set
    // under the mutex so that a handler about to sleep cannot miss the notification.
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    QString gateway(const char* path = "") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }
    void answer(Reply next) {
        std::lock_guard lock(mutex);
        reply = std::move(next);
    }
    // A new client for each call, so no state of an earlier fetch reaches the next one. An empty
    // optional stands for no configured gateway, and the client stays alive until its task has
    // ended.
    std::optional<ArweaveBlock>
    fetch(const std::optional<QString>& url,
          std::chrono::milliseconds limit = ArweaveGatewayClient::kRequestTimeout) {
        ArweaveGatewayClient client(url, limit);
        return awaitTask(client.fetchArweaveInfo());
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    Reply reply;
};

// Type counts, not just value: 15.0 is whole, yet JSON parsing keeps it as a real and it is
// refused. 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but not a signed
// one, whose largest is 9223372036854775807. The 404 row has a well-formed body, so there the
// status alone decides. An additional key such as "network" does no harm.
TEST_F(OddGateway, ReadsOnlyAnIntegerHeightAndANonEmptyCurrentText) {
    const struct {
        const char* name;
        Reply reply;
        std::optional<ArweaveBlock> expected;
    } cases[] = {
        {"well formed",
         {200, R"({"height": 1523004, "current": "h4sh", "network": "x"})"},
         ArweaveBlock{1523004, QStringLiteral("h4sh")}},
        {"height as a text", {200, R"({"height": "1523004", "current": "h4sh"})"}, std::nullopt},
        {"height with a fraction", {200, R"({"height": 15.5, "current": "h4sh"})"}, std::nullopt},
        {"height written as a real", {200, R"({"height": 15.0, "current": "h4sh"})"}, std::nullopt},
        {"height too large", {200, R"({"height": 18446744073709551615, "current": "h4sh"})"}, std::nullopt},
        {"current empty", {200, R"({"height": 7, "current": ""})"}, std::nullopt},
        {"current a number", {200, R"({"height": 7, "current": 9})"}, std::nullopt},
        {"current missing", {200, R"({"height": 7})"}, std::nullopt},
        {"a list", {200, R"([{"height": 7, "current": "h"}])"}, std::nullopt},
        {"not JSON", {200, "<html>gateway</html>", "text/html"}, std::nullopt},
        {"not found", {404, R"({"height": 7, "current": "h"})"}, std::nullopt},
        {"unavailable", {503, ""}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        answer(row.reply);
        EXPECT_EQ(fetch(gateway()), row.expected);
    }
}

// One text in two encodings: the é is the single byte E9 in Latin-1 and the pair C3 A9 in UTF-8. A
// wrong choice would show, as C3 A9 read as Latin-1 gives two characters, and a lone E9 is not
// valid UTF-8.
TEST_F(OddGateway, DecodesByTheDeclaredCharsetElseLatin1) {
    // A hex escape takes in as many hex digits as follow it, so the escaped quote right after e9
    // also ends it.
    const std::string latin1 = "{\"height\": 3, \"current\": \"caf\xe9\"}";
    const std::string utf8 = "{\"height\": 3, \"current\": \"caf\xc3\xa9\"}";
    // No column for the expected block, since each row must decode to the same one.
    const struct {
        const char* name;
        Reply reply;
    } cases[] = {
        {"json without charset is UTF-8", {200, utf8, "application/json"}},
        {"declared UTF-8", {200, utf8, "text/plain; charset=UTF-8"}},
        {"declared Latin-1", {200, latin1, "application/json; charset=iso-8859-1"}},
        {"text without charset is Latin-1", {200, latin1, "text/plain"}},
        {"unknown charset is Latin-1", {200, latin1, "application/json; charset=x-none"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        answer(row.reply);
        EXPECT_EQ(fetch(gateway()), (ArweaveBlock{3, QStringLiteral("café")}));
    }
}

// The server matches the path "/info" exactly, so a slash left over from the base URL would ask
// for something like "//info" and get no block. Blanks and line ends around the URL must go too,
// or the slash before them would not be a trailing one.
TEST_F(OddGateway, StripsEveryTrailingSlashAndSendsNothingWithoutAGateway) {
    answer({200, R"({"height": 4, "current": "h"})"});
    EXPECT_EQ(fetch(gateway("///")), (ArweaveBlock{4, QStringLiteral("h")}));
    EXPECT_EQ(fetch(QStringLiteral("  ") + gateway("/") + QStringLiteral("\n")),
              (ArweaveBlock{4, QStringLiteral("h")}));
    EXPECT_EQ(requests, 2);
    // Three ways to have no gateway: no value, a null string and one of blanks only.
    for (const std::optional<QString>& unset : {std::optional<QString>(), std::optional<QString>(QString()),
                                                std::optional<QString>(QStringLiteral("   "))}) {
        EXPECT_EQ(fetch(unset), std::nullopt);
    }
    // Still the two requests from above, so an unset gateway is answered without going to the
    // network.
    EXPECT_EQ(requests, 2);
}

TEST_F(OddGateway, AReplyPastTheTimeLimitGivesNone) {
    // The limit is the client's: a short one stands in for the 8 s, which the gateway would outlast.
    EXPECT_EQ(fetch(gateway("/stalled"), 200ms), std::nullopt);
    // The request did reach the gateway, so the missing block comes from the time limit and not
    // from a failed connection.
    EXPECT_EQ(requests, 1);
}

TEST_F(OddGateway, StartingTheFetchTwiceSendsOneRequest) {
    answer({200, R"({"height": 11, "current": "once"})"});
    notarisation::ArweaveBlockFetcher fetcher(std::make_shared<ArweaveGatewayClient>(gateway()));
    EXPECT_FALSE(fetcher.pendingResult());
    fetcher.startBlockFetch();
    fetcher.startBlockFetch();
    ASSERT_TRUE(fetcher.pendingResult());
    // The closure is a temporary that lives to the end of the whole expression. awaitTask returns
    // once the coroutine is done, so the captured reference to the fetcher stays valid while it
    // runs.
    const std::optional<ArweaveBlock> block = awaitTask([&]() -> QCoro::Task<std::optional<ArweaveBlock>> {
        co_return co_await *fetcher.pendingResult();
    }());
    EXPECT_EQ(block, (ArweaveBlock{11, QStringLiteral("once")}));
    EXPECT_EQ(requests, 1);
}

// The gateway has no handler for "/missing/info" and answers 404. The future is copied out before
// the fetcher goes at the end of the block, so the result has to arrive without it.
TEST_F(OddGateway, AFetchOutlivesItsFetcherAndEndsWithNone) {
    std::optional<QFuture<std::optional<ArweaveBlock>>> pending;
    {
        notarisation::ArweaveBlockFetcher fetcher(
            std::make_shared<ArweaveGatewayClient>(gateway("/missing"), 2000ms));
        fetcher.startBlockFetch();
        pending = fetcher.pendingResult();
    }
    ASSERT_TRUE(waitUntil([&] { return pending->isFinished(); }));
    EXPECT_EQ(pending->result(), std::nullopt);
}

// The stored URL keeps its doubled and trailing slashes, as the comparison with gatewayUrl()
// shows; they are dropped only when a request is built. A second read of the provider gives the
// same client object, not an equal one.
TEST(ArweaveGateway, ReadsTheStandInsLedgerThroughTheConfiguredGateway) {
    quorvantis::testing::BackendClient backend;
    ASSERT_EQ(backend.post("/control/ledger/advance", {{"blocks", 3}}).status, 200);
    const QString configured = QString::fromStdString(backend.server->origin()) + QStringLiteral("/ledger//");

    quorvantis::framework::state::ProviderContainer scope(
        {quorvantis::framework::environmentProvider.overrideWithValue(
            quorvantis::framework::Environment::parse(QStringLiteral("ARWEAVE_GATEWAY_URL=") + configured))});
    const std::shared_ptr<ArweaveGatewayClient> client = scope.read(notarisation::arweaveGatewayProvider);
    EXPECT_EQ(client->gatewayUrl(), configured);
    EXPECT_EQ(client->requestTimeout(), 8000ms);
    EXPECT_EQ(scope.read(notarisation::arweaveGatewayProvider), client);

    const std::optional<ArweaveBlock> block = awaitTask(client->fetchArweaveInfo());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->height, 3);
    EXPECT_EQ(block->indepHash.toStdString(), quorvantis::backend::LedgerStore::blockHash(3));
    // Comparing the dumped texts pins the order of the keys too: type, height, indepHash.
    const nlohmann::ordered_json map = block->toMap();
    EXPECT_EQ(map.dump(),
              nlohmann::ordered_json(
                  {{"type", "arweave-block"}, {"height", 3}, {"indepHash", block->indepHash.toStdString()}})
                  .dump());
}

// An environment that lacks the key counts the same as no environment: a client is still provided,
// but it has no URL and its fetch gives none.
TEST(ArweaveGateway, NoEnvironmentOrNoKeyMeansNoGateway) {
    quorvantis::framework::state::ProviderContainer none;
    EXPECT_FALSE(none.read(notarisation::arweaveGatewayProvider)->gatewayUrl());
    quorvantis::framework::state::ProviderContainer other(
        {quorvantis::framework::environmentProvider.overrideWithValue(
            quorvantis::framework::Environment::parse(
                QStringLiteral("VEK_BACKEND_URL=http://127.0.0.1:1")))});
    EXPECT_FALSE(other.read(notarisation::arweaveGatewayProvider)->gatewayUrl());
    EXPECT_EQ(awaitTask(other.read(notarisation::arweaveGatewayProvider)->fetchArweaveInfo()), std::nullopt);
}

TEST(CaptureSeal, TheServiceNamesThisPlatformAndHoldsTheBox) {
    auto box = std::make_shared<quorvantis::testing::InMemorySecureBoxStore>();
    // The cast names the base type, because the override is given a pointer to the store interface
    // and not to the in-memory class.
    quorvantis::framework::state::ProviderContainer scope(
        {quorvantis::shell::secureBoxStoreProvider.overrideWithValue(
            std::shared_ptr<quorvantis::shell::SecureBoxStore>(box))});
    const notarisation::CaptureSealService& service = scope.read(notarisation::captureSealServiceProvider);
    EXPECT_EQ(service.platform, QStringLiteral("linux"));
    EXPECT_EQ(service.keyStore.store, box);
}

TEST(GpsSnapshot, GivesSixKeysWithTheLocalTimeOfTheMoment) {
    const notarisation::GpsSnapshot snapshot{48.8566, 2.3424, 35.2, 4.5, false};
    // Built from local time, so the expected texts hold in whatever time zone the test runs.
    const QDateTime local(QDate(2026, 12, 16), QTime(11, 5, 9, 42), Qt::LocalTime);
    const auto at =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    // Milliseconds take three digits, and three more follow only when there are microseconds left:
    // 42 ms gives .042, and 7 µs more gives .042007. In the last row 42 + 958 ms make a full
    // second, so 09 becomes 10 and the fraction .000.
    const struct {
        std::chrono::system_clock::time_point now;
        const char* timestamp;
    } cases[] = {
        {at, "2026-12-16T11:05:09.042"},
        {at + 7us, "2026-12-16T11:05:09.042007"},
        {at + 250us, "2026-12-16T11:05:09.042250"},
        {at + 958ms, "2026-12-16T11:05:10.000"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.timestamp);
        const nlohmann::ordered_json map = snapshot.toMap(row.now);
        EXPECT_EQ(keysOf(map), (std::vector<std::string>{"latitude", "longitude", "altitude", "accuracy",
                                                         "isMocked", "timestamp"}));
        EXPECT_EQ(map["latitude"], 48.8566);
        EXPECT_EQ(map["altitude"], 35.2);
        EXPECT_EQ(map["isMocked"], false);
        EXPECT_EQ(map["timestamp"], row.timestamp);
    }
}

// Without an argument toMap() takes the time of the call. Two calls may fall within the same
// smallest unit and give the same text, so the test repeats until they differ.
TEST(GpsSnapshot, TwoFormsOfOneSnapshotCarryTwoTimes) {
    const notarisation::GpsSnapshot snapshot{1, 2, 3, 4, true};
    const std::string first = snapshot.toMap()["timestamp"];
    EXPECT_TRUE(waitUntil([&] { return snapshot.toMap()["timestamp"] != first; }));
}

} // namespace QV_UNIT_ID
} // namespace
