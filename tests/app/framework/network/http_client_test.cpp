#include "../../../support/wait_until.h"
#include "errors/format_error.h"
#include "network/http_client.h"
#include "network/http_error.h"
#include "network/url_policy.h"

#include <QCoroTask>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <thread>

namespace fw = quorvantis::framework;
using namespace std::chrono_literals;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Six megabytes and a few bytes that show a lost, doubled or swapped piece.
std::string largeBody() {
    std::string body((6 << 20) + 5, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        // i * 131 alone repeats every 256 bytes, so two swapped blocks of 65536 would look alike.
        // The second term shifts each block by one: byte 0 is 0 and byte 65536 is 1.
        body[i] = char((i * 131 + i / 65536) & 0xFF);
    }
    return body;
}

// A loopback server on a free port, answering from its own thread.
class LoopbackServer : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            // ordered_json keeps the keys in the order they came, which the comparison of the
            // dumped body relies on.
            nlohmann::ordered_json reply{{"authorization", request.get_header_value("Authorization")},
                                         {"appCheck", request.get_header_value("X-Firebase-AppCheck")},
                                         {"contentType", request.get_header_value("Content-Type")},
                                         {"body", nlohmann::ordered_json::parse(request.body)}};
            response.set_content(reply.dump(), "application/json");
        });
        server.Get("/status/404", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content(R"({"error":"introuvable"})", "application/json");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // 800 ms lies past the 200 ms limits set on this path and past the 700 ms bound of the
            // time-out test, so a client that waited for the reply would fail there.
            std::this_thread::sleep_for(800ms);
            response.set_content("late", "text/plain");
        });
        server.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
            // The byte e9 is é in Latin-1 but not valid UTF-8 on its own, so decoding without
            // regard to the charset would show.
            response.set_content(std::string("caf\xe9"), "text/plain; charset=iso-8859-1");
        });
        server.Get("/utf8-json", [](const httplib::Request&, httplib::Response& response) {
            // No charset is declared here, and the test expects the text to be read as UTF-8.
            response.set_content(R"({"message":"Échec"})", "application/json");
        });
        // Declares twelve bytes and closes the connection after five.
        server.Get("/cut-off", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(12, "application/json",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The first call has offset 0 and sends five bytes.
                                              // The next has offset 5, where false breaks the
                                              // transfer off with seven of the twelve bytes
                                              // unsent.
                                              if (offset == 0) {
                                                  sink.write("{\"a\":", 5);
                                                  return true;
                                              }
                                              return false;
                                          });
        });
        // Fifteen bytes, one every 100 ms.
        server.Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(15, "text/plain",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The first byte goes at once and the other fourteen
                                              // after 100 ms each, about 1.4 seconds in all.
                                              if (offset > 0) {
                                                  std::this_thread::sleep_for(100ms);
                                              }
                                              sink.write("x", 1);
                                              return true;
                                          });
        });
        // A body of some megabytes with its length announced, and the same body in chunks of uneven size
        // without one.
        server.Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(largeBody(), "application/octet-stream");
        });
        server.Get("/large-chunked", [](const httplib::Request&, httplib::Response& response) {
            // The count of bytes sent lives in the mutable lambda, which is made anew for each
            // request, so each reply starts at 0.
            response.set_chunked_content_provider(
                "application/octet-stream", [sent = std::size_t(0)](size_t, httplib::DataSink& sink) mutable {
                    static const std::string body = largeBody();
                    // The sizes alternate: 0 % 3 gives 70001, then 70001 % 3 is 2 and gives 70003,
                    // then 140004 % 3 is 0 again. min cuts the last piece to what is left.
                    const std::size_t size = std::min(body.size() - sent, 70001 + sent % 3);
                    sink.write(body.data() + sent, size);
                    sent += size;
                    if (sent == body.size()) {
                        // A body without a length ends only when the provider says so.
                        sink.done();
                    }
                    return true;
                });
        });
        server.Get("/away", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("http://example.com/collect");
        });
        // One request per connection, so stopping the server does not wait for idle keep-alives.
        server.set_keep_alive_max_count(1);
        // Binding before the thread starts makes the port known before a test builds an address
        // from it.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        // stop() makes listen_after_bind return, so join can end. Destroying a thread that was not
        // joined would terminate the program.
        server.stop();
        thread.join();
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

    // Runs one call to completion; the error, when there is one, lands in error.
    std::optional<fw::HttpResponse> run(fw::HttpRequest request) {
        std::optional<fw::HttpResponse> response;
        // The wait ends on this flag and not on the response, which stays empty when the call
        // fails.
        bool done = false;
        auto call = [&]() -> QCoro::Task<> {
            try {
                response = co_await client.send(std::move(request));
            } catch (const fw::HttpError& failure) {
                // Another type of exception would not be caught here; done would stay false and
                // the wait would run to its limit.
                error.emplace(failure);
            }
            done = true;
        };
        auto started = call();
        EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
        return response;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    fw::HttpClient client;
    // Filled by run() but not cleared by it, so a test with two failing calls resets it in
    // between.
    std::optional<fw::HttpError> error;
};

TEST_F(LoopbackServer, SendsHeadersAndAJsonBody) {
    const auto response = run(fw::HttpRequest::json("POST", url("/echo"), {{"fileHash", "ab"}, {"size", 3}})
                                  .withHeader("Authorization", "Bearer token-1")
                                  .withHeader("X-Firebase-AppCheck", ""));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    const auto echoed = response->json();
    EXPECT_EQ(echoed["authorization"], "Bearer token-1");
    // An empty header and an absent one both read as an empty string here.
    EXPECT_EQ(echoed["appCheck"], "");
    EXPECT_EQ(echoed["contentType"], "application/json");
    EXPECT_EQ(echoed["body"].dump(), R"({"fileHash":"ab","size":3})");
}

TEST_F(LoopbackServer, GivesAnErrorStatusBackAsAResponse) {
    const auto response = run(fw::HttpRequest::get(url("/status/404")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 404);
    EXPECT_FALSE(response->isSuccess());
    EXPECT_EQ(response->json()["error"], "introuvable");
}

TEST_F(LoopbackServer, DecodesTheBodyByItsDeclaredCharset) {
    const auto latin1 = run(fw::HttpRequest::get(url("/latin1")));
    EXPECT_EQ(latin1->text(), QStringLiteral("café"));
    EXPECT_EQ(latin1->header("content-type"), "text/plain; charset=iso-8859-1");
    // The text decodes well but is not JSON, so only json() throws.
    EXPECT_THROW(latin1->json(), fw::FormatError);
    EXPECT_EQ(run(fw::HttpRequest::get(url("/utf8-json")))->text(), QStringLiteral(R"({"message":"Échec"})"));
}

TEST_F(LoopbackServer, AReplyCutOffBeforeItsEndIsATransportErrorNotAResponse) {
    // Five bytes did arrive, but a response made of them would pass a partial body off as a whole
    // one.
    EXPECT_FALSE(run(fw::HttpRequest::get(url("/cut-off"))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::transport);
}

TEST_F(LoopbackServer, ALargeBodyArrivesWholeWithOrWithoutItsLength) {
    const QByteArray expected = QByteArray::fromStdString(largeBody());
    for (const char* path : {"/large", "/large-chunked"}) {
        SCOPED_TRACE(path);
        const auto response = run(fw::HttpRequest::get(url(QString::fromLatin1(path))));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode, 200);
        EXPECT_EQ(response->body.size(), expected.size());
        // Compared inside EXPECT_TRUE so that a failure does not print both bodies of six
        // megabytes.
        EXPECT_TRUE(response->body == expected);
    }
}

TEST_F(LoopbackServer, StopsACallThatTakesLongerThanItsTimeOut) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(run(fw::HttpRequest::get(url("/slow")).withTimeout(200ms)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms);
}

TEST_F(LoopbackServer, InactivityLimitStopsAStalledCallButNotASlowOne) {
    // The server sends nothing for 800 ms, which passes the 200 ms of silence allowed.
    EXPECT_FALSE(run(fw::HttpRequest::get(url("/slow")).withInactivityLimit(200ms)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::timeout);

    error.reset();
    const auto started = std::chrono::steady_clock::now();
    // The gaps of 100 ms stay well under this limit, although the whole reply takes longer than
    // it.
    const auto trickled = run(fw::HttpRequest::get(url("/trickle")).withInactivityLimit(1000ms));
    ASSERT_TRUE(trickled) << (error ? error->message().toStdString() : std::string());
    EXPECT_EQ(trickled->body, QByteArray(15, 'x'));
    // Longer as a whole than the limit: only a stretch without a byte counts.
    EXPECT_GT(std::chrono::steady_clock::now() - started, 1000ms);
}

TEST_F(LoopbackServer, RefusesPlainHttpToAnotherHostAlsoThroughARedirect) {
    EXPECT_FALSE(run(fw::HttpRequest::get(QUrl("http://example.com/"))));
    ASSERT_TRUE(error);
    // A failed connection would be of kind transport; this kind shows that the address itself was
    // turned down.
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::refusedAddress);

    error.reset();
    // The first address is on loopback and allowed, so the rule has to be applied again to the
    // redirect's target.
    EXPECT_FALSE(run(fw::HttpRequest::get(url("/away"))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::refusedAddress);
}

TEST(HttpClient, RefusesAServerWhoseCertificateIsNotTrusted) {
    httplib::SSLServer server(QV_SOURCE_DIR "/tests/data/framework/loopback_cert.pem",
                              QV_SOURCE_DIR "/tests/data/framework/loopback_key.pem");
    // With an unreadable certificate or key no server would run, and the failed call below would
    // then prove nothing about certificates.
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    fw::HttpClient client;
    std::optional<fw::HttpError> error;
    bool done = false;
    auto call = [&]() -> QCoro::Task<> {
        try {
            co_await client.send(
                fw::HttpRequest::get(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port))));
        } catch (const fw::HttpError& failure) {
            error.emplace(failure);
        }
        done = true;
    };
    auto started = call();
    EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
    // The thread is joined before the ASSERT, which returns at once when it fails and would
    // destroy a thread still joinable.
    server.stop();
    thread.join();
    ASSERT_TRUE(error);
    // A refused certificate is reported as a transport error, since no HTTP response was ever
    // received.
    EXPECT_EQ(error->kind(), fw::HttpError::Kind::transport);
}

TEST(UrlPolicy, AllowsHttpsEverywhereAndHttpOnlyToLoopbackHosts) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.quorvantis.example/anchor", true},
        {"http://127.0.0.1:8080/anchor", true},
        {"http://127.5.0.1/", true},
        {"http://localhost:9000/", true},
        {"http://[::1]:9000/", true},
        {"http://api.quorvantis.example/", false},
        {"http://10.0.0.1/", false},
        {"http://localhost.attacker.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(fw::isAllowedAddress(QUrl(row.url)), row.allowed);
    }
}

} // namespace QV_UNIT_ID
} // namespace
