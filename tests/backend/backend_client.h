/*
 * Runs a backend inside the test process and talks to it over real HTTP on the loopback address.
 * Construction starts the server first, because the client needs the port it reports. The request
 * helpers turn each result into a status, parsed JSON and raw text without throwing on a failed
 * connection or a body that is not JSON.
 */
#pragma once

#include "backend_server.h"

#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::testing {

// The stand-in in memory on a free port, with its control interface, and a client talking JSON to it.
class BackendClient {
public:
    // Status 0 with a null body means that no HTTP response arrived.
    struct Reply {
        int status = 0;
        nlohmann::json body;
        std::string raw;
    };

    explicit BackendClient(bool control = true, std::filesystem::path dataDir = {})
        : BackendClient(backend::BackendOptions{std::move(dataDir), control}) {}
    explicit BackendClient(backend::BackendOptions options)
        : server(std::make_unique<backend::BackendServer>(std::move(options))) {
        // Port 0 asks for a free port; start returns the one in use.
        port = server->start(0);
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10, 0);
    }

    Reply post(const std::string& path, const nlohmann::json& body, const httplib::Headers& headers = {}) {
        return reply(client->Post(path.c_str(), headers, body.dump(), "application/json"));
    }
    Reply get(const std::string& path) { return reply(client->Get(path.c_str())); }
    Reply put(const std::string& path, const nlohmann::json& body) {
        return reply(client->Put(path.c_str(), body.dump(), "application/json"));
    }

    // The secure-token refresh, a form-encoded POST.
    Reply refresh(const std::string& refreshToken) {
        return reply(client->Post("/securetoken.googleapis.com/v1/token?key=test-api-key",
                                  "grant_type=refresh_token&refresh_token=" + refreshToken,
                                  "application/x-www-form-urlencoded"));
    }

    // The method follows a colon here and a slash in the mfa paths.
    static std::string accounts(const std::string& method) {
        return "/identitytoolkit.googleapis.com/v1/accounts:" + method + "?key=test-api-key";
    }
    static std::string mfa(const std::string& method) {
        return "/identitytoolkit.googleapis.com/v2/accounts/" + method + "?key=test-api-key";
    }
    static httplib::Headers bearer(const std::string& token) {
        return {{"Authorization", "Bearer " + token}};
    }

    // A signed-up user's reply (idToken, refreshToken, localId).
    nlohmann::json signUp(const std::string& email, const std::string& password = "secret-123") {
        // A refused sign-up is not reported here: the caller gets the error body, without an
        // idToken.
        return post(accounts("signUp"),
                    {{"email", email}, {"password", password}, {"returnSecureToken", true}})
            .body;
    }
    // The last SMS code sent to a phone.
    std::string lastSmsCode(const std::string& phone) {
        std::string code;
        // Keeps the last match, so it relies on the outbox listing messages oldest first. Without
        // a match the code is empty.
        for (const auto& message : get("/control/outbox/sms").body) {
            if (message["to"] == phone) {
                code = message["content"]["code"];
            }
        }
        return code;
    }
    nlohmann::json lastEmail(const std::string& to) {
        // Stays null when nothing was sent to this address.
        nlohmann::json last;
        for (const auto& message : get("/control/outbox/email").body) {
            if (message["to"] == to) {
                last = message;
            }
        }
        return last;
    }

    // Declared before the client so that it is destroyed after it.
    std::unique_ptr<backend::BackendServer> server;
    std::unique_ptr<httplib::Client> client;
    int port = -1;

private:
    static Reply reply(const httplib::Result& result) {
        if (!result) {
            return {};
        }
        // With exceptions off, a body that is not JSON becomes a discarded value, while raw still
        // holds the text.
        return {result->status, nlohmann::json::parse(result->body, nullptr, false), result->body};
    }
};

} // namespace quorvantis::testing
