// Request bodies of the local backend's authentication routes, through its HTTP layer: every body gets
// an answer below 500 and no handler throws. "$ID_TOKEN" and "$REFRESH_TOKEN" in a body stand for a live
// session of a signed-in user, so the fuzzer reaches what comes after the token checks.
#include "auth/challenge_store.h"
#include "auth/identity_toolkit_service.h"
#include "auth/password_hasher.h"
#include "auth/session_tokens.h"
#include "auth/sms_sign_in.h"
#include "auth/user_store.h"
#include "core/backend_clock.h"
#include "core/database.h"
#include "core/outbox.h"
#include "core/token_signer.h"
#include "fuzz_input.h"

#include <array>
#include <httplib.h>

using namespace quorvantis;
using namespace quorvantis::backend;

namespace quorvantis::backend {

// Replace the library's PBKDF2 at link time, in this fuzzer only: 20,000 rounds per sign-up would hold
// the run to a few hundred inputs a second. The stored form keeps the real one's shape.
std::string PasswordHasher::hash(const std::string& password) {
    return "pbkdf2-sha256$1$00$" + password;
}

bool PasswordHasher::matches(const std::string& password, const std::string& stored) {
    return stored == hash(password);
}

} // namespace quorvantis::backend

namespace {

constexpr std::array kRoutes{
    "/identitytoolkit.googleapis.com/v1/accounts:signUp",
    "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword",
    "/identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken",
    "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode",
    "/identitytoolkit.googleapis.com/v1/accounts:lookup",
    "/identitytoolkit.googleapis.com/v1/accounts:update",
    "/identitytoolkit.googleapis.com/v1/accounts:resetPassword",
    "/identitytoolkit.googleapis.com/v1/accounts:delete",
    "/identitytoolkit.googleapis.com/v2/accounts/mfaEnrollment:start",
    "/identitytoolkit.googleapis.com/v2/accounts/mfaEnrollment:finalize",
    "/identitytoolkit.googleapis.com/v2/accounts/mfaSignIn:start",
    "/identitytoolkit.googleapis.com/v2/accounts/mfaSignIn:finalize",
    "/securetoken.googleapis.com/v1/token",
};

// The server's own request handling, fed from memory instead of a socket.
class InMemoryServer : public httplib::Server {
public:
    // The reply's status.
    int serve(const std::string& request) {
        httplib::detail::BufferStream stream;
        stream.write(request.data(), request.size());
        bool closed = false;
        process_request(stream, true, closed, [](httplib::Request&) {});
        const std::string& bytes = stream.get_buffer();
        // "HTTP/1.1 200 OK" follows the request in the stream's buffer.
        const std::size_t status = request.size() + 9;
        return bytes.size() >= status + 3 ? std::stoi(bytes.substr(status, 3)) : 0;
    }
};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The stand-in's authentication over one in-memory database, emptied before each input so that every
// input meets the same state: one user with a live session.
class StandIn {
public:
    BackendClock clock;
    Database db{{}};
    TokenSigner signer{{}, clock};
    Outbox outbox{db, clock};
    UserStore users{db, clock};
    ChallengeStore challenges{db, clock};
    SessionTokens tokens{db, clock, signer, users, "fuzz"};
    SmsSignIn smsSignIn{users, challenges, outbox};
    IdentityToolkitService service{{users, tokens, challenges, smsSignIn, outbox, clock, true, "1234", [] {
                                        return std::string("http://127.0.0.1:1");
                                    }}};
    InMemoryServer server;

    StandIn() {
        service.registerRoutes(server);
        server.set_exception_handler(
            [](const httplib::Request& req, httplib::Response&, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& thrown) {
                    std::fprintf(stderr, "fuzz: %s threw: %s\n", req.path.c_str(), thrown.what());
                }
                std::abort();
            });
    }

    // The live session, after emptying the database and making it again when the last input changed
    // anything; most inputs are refused before they write, and skipping their reset keeps the rate up.
    const SessionTokens::Session& session() {
        if (!m_session || changes() != m_changesAfterReset) {
            for (const auto& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
                db.execute("DELETE FROM \"" + std::get<std::string>(table[0]) + "\"");
            }
            const auto user = users.create("fuzz@example.com", "fuzz-password");
            m_session = tokens.start(*user, clock.now(), "password");
            m_changesAfterReset = changes();
        }
        return *m_session;
    }

private:
    std::int64_t changes() { return std::get<std::int64_t>(db.query("SELECT total_changes()").at(0).at(0)); }

    std::optional<SessionTokens::Session> m_session;
    std::int64_t m_changesAfterReset = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static StandIn standIn;
    const SessionTokens::Session& session = standIn.session();
    const std::size_t route = data[0] % kRoutes.size();
    std::string body(fuzz::textOf(data + 1, size - 1));
    replaceAll(body, "$ID_TOKEN", session.idToken);
    replaceAll(body, "$REFRESH_TOKEN", session.refreshToken);
    const bool form = route == kRoutes.size() - 1;
    const std::string request =
        std::string("POST ") + kRoutes[route] + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
        "Content-Type: " + (form ? "application/x-www-form-urlencoded" : "application/json") +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const int status = standIn.server.serve(request);
    fuzz::require(status >= 200 && status < 500, "every body gets an answer below 500");
    return 0;
}
