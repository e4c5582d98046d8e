/*
 * Starts the backend server from its command line and keeps it running until a signal stops it.
 * parse fills a CommandLine, and main then either hashes an administrator code and exits or builds
 * the server, attaches announce to its outbox and runs it. Termination signals are blocked before
 * the server exists and taken by a separate thread, which calls stop so that run can return. The
 * exit code is 0 on success, 1 when the server fails and 2 for bad input.
 */
#include "auth/password_hasher.h"
#include "backend_server.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

struct CommandLine {
    quorvantis::backend::BackendOptions options;
    int port = 0;
    bool hashAdminCode = false;
};

// Returns false at the first argument it cannot use. An option that needs a value but stands last,
// such as a final "--data", matches no branch and is refused like an unknown one.
bool parse(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            // Trailing characters make the number invalid, so "80x" is refused. A number too large
            // for long is clamped by strtol and then fails the range check.
            if (*end != '\0' || port < 0 || port > 65535) {
                return false;
            }
            line.port = static_cast<int>(port);
        } else if (arg == "--sntp-port" && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) {
                return false;
            }
            line.options.sntpPort = static_cast<int>(port);
        } else if (arg == "--data" && i + 1 < argc) {
            line.options.dataDir = argv[++i];
        } else if (arg == "--control") {
            line.options.controlEnabled = true;
        } else if (arg == "--admin-config" && i + 1 < argc) {
            line.options.adminConfigFile = argv[++i];
        } else if (arg == "--hash-admin-code") {
            line.hashAdminCode = true;
        } else {
            return false;
        }
    }
    return true;
}

// What a person needs of a message the stand-in "sent" to finish a sign-up by hand: the SMS code, the
// e-mail's link (or its code when it has no link).
void announce(quorvantis::backend::Outbox::Channel channel, const std::string& recipient,
              const nlohmann::json& content) {
    // A field that is missing or not a string reads as empty text, so a message of unexpected
    // shape still prints.
    const auto text = [&content](const char* key) {
        const auto found = content.find(key);
        return found != content.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (channel == quorvantis::backend::Outbox::Channel::sms) {
        std::cout << "quorvantis-backend SMS to " << recipient << ": " << text("code") << std::endl;
        return;
    }
    if (text("requestType") == "ADMIN_BACKUP_CODE") {
        std::cout << "quorvantis-backend e-mail to " << recipient << ": administrator backup code "
                  << text("code") << std::endl;
        return;
    }
    const std::string link = text("link");
    std::cout << "quorvantis-backend e-mail to " << recipient << ": "
              << (link.empty() ? text("requestType") + " " + text("oobCode") : link) << std::endl;
}

// The stored form of the code on standard input, for the administrator configuration: at least four
// digits, nothing else.
int hashAdminCode() {
    std::string code;
    std::getline(std::cin, code);
    // getline removes the line feed but leaves the carriage return of a Windows line ending, which
    // would fail the digit check.
    if (!code.empty() && code.back() == '\r') {
        code.pop_back();
    }
    // The code stays text, so leading zeros count: "0042" passes, while "123" and "12a4" do not.
    // Empty input fails on its length.
    if (code.size() < 4 || code.find_first_not_of("0123456789") != std::string::npos) {
        std::cerr << "quorvantis-backend: an administrator code is at least 4 digits\n";
        return 2;
    }
    // The hash is the sole output on standard output, with errors going to standard error, so it
    // can be redirected.
    std::cout << quorvantis::backend::PasswordHasher::hash(code) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!parse(argc, argv, line)) {
        std::cerr << "usage: quorvantis-backend [--port N] [--sntp-port N] [--data DIR] [--control] "
                     "[--admin-config FILE] | --hash-admin-code\n";
        return 2;
    }
    if (line.hashAdminCode) {
        return hashAdminCode();
    }
    // SIGINT and SIGTERM are taken by one waiting thread, which stops the server cleanly.
    sigset_t signals;
    // The signals are blocked before any thread starts, because new threads inherit the mask. A
    // thread that left them unblocked could receive one and end the process by the default action
    // instead of leaving it to sigwait.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        quorvantis::backend::BackendServer server(line.options);
        // Set before run, so messages sent by the first requests are announced too.
        server.outbox().setListener(announce);
        std::thread stopper([&] {
            int received = 0;
            sigwait(&signals, &received);
            server.stop();
        });
        // Detached because run can also return without a signal, for instance on failure. Joining
        // would then wait for a signal that may not come, and destroying a joinable thread would
        // terminate the process.
        stopper.detach();
        const bool ok = server.run(line.port, [&server](int port) {
            // A negative port means there is no time server to announce.
            if (server.sntpPort() >= 0) {
                std::cout << "quorvantis-backend sntp on 127.0.0.1:" << server.sntpPort() << std::endl;
            }
            std::cout << "quorvantis-backend listening on http://127.0.0.1:" << port << std::endl;
        });
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "quorvantis-backend: " << error.what() << "\n";
        return 1;
    }
}
