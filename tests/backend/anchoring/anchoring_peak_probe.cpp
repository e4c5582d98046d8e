// Prints what one anchoring of a large archive costs the stand-in, run as a process of its own: the
// time of the request and the process's peak resident memory (VmHWM) before and after, against the
// archive's size. Not a test: figures only.
//   anchoring_peak_probe BACKEND_EXECUTABLE [MEBIBYTES [DATA_FOLDER]]   (in memory without a folder)
#include "anchoring/standard_base64.h"
#include "hex_codec.h"
#include "ml_dsa_87_engine.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A port of 0 means the backend did not start; main tests the port and not the pid.
struct Child {
    pid_t pid = -1;
    int port = 0;
};

// Starts the executable on a free port with its control interface; the port is the one it prints.
Child startBackend(const char* executable, const char* dataFolder) {
    // The pipe carries the child's standard output back, which is how the parent learns the port
    // chosen for "--port 0".
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        if (dataFolder != nullptr) {
            execl(executable, executable, "--port", "0", "--control", "--data", dataFolder,
                  static_cast<char*>(nullptr));
        } else {
            execl(executable, executable, "--port", "0", "--control", static_cast<char*>(nullptr));
        }
        // Reached only when execl fails. _exit skips the exit handlers and buffered output
        // inherited from the parent; the pipe then closes and the parent gets port 0.
        _exit(127);
    }
    // The parent must give up its own write end, or fgets would wait forever after a child that
    // died early.
    close(pipeEnds[1]);
    FILE* out = fdopen(pipeEnds[0], "r");
    const std::string prefix = "quorvantis-backend listening on ";
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        const std::string text = line;
        if (text.rfind(prefix, 0) == 0) {
            // Takes the digits after the last colon, so a line ending in ":40123" gives 40123;
            // stoi stops at the line break. The stream stays open because the backend would
            // otherwise write to a pipe with no reader.
            return {pid, std::stoi(text.substr(text.rfind(':') + 1))};
        }
    }
    return {pid, 0};
}

// A field of /proc/PID/status in kibibytes.
long statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the name match in full. In "VmHWM:   204800 kB", stol skips the blanks
        // and stops before the unit, giving 204800. A missing field or an ended process gives -1.
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return quorvantis::identity::bytesToHex(std::vector<std::uint8_t>(digest, digest + sizeof digest));
}

// The body as the client writes it: the archive first, then the other members in their order.
std::string anchoringBody(const std::string& archive) {
    // The fixed seed gives the same key pair on each run. The signature covers the 32 decoded
    // digest bytes, not their hex text.
    quorvantis::identity::MlDsa87Engine engine;
    const auto keys = engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 7));
    const std::string fileHash = sha256Hex(archive);
    const auto digest = quorvantis::identity::tryDecodeHex(fileHash);
    const nlohmann::ordered_json rest = {
        {"fileHash", fileHash},
        {"signature", quorvantis::identity::bytesToHex(engine.mlDsa87Sign(keys.secretKey, *digest))},
        {"publicKey", quorvantis::identity::bytesToHex(keys.publicKey)},
        {"pqcAlgorithm", "ML-DSA-87"},
        {"fileName", "essai.bin"},
        {"title", "Essai"},
        {"description", ""}};
    // substr(1) drops the opening brace of the dumped members, so they continue the object begun
    // by hand. For 100 MiB the base64 text alone is 139,810,136 characters.
    return R"({"fileBytesB64":")" + quorvantis::backend::StandardBase64::encode(archive) + "\"," +
           rest.dump().substr(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: anchoring_peak_probe BACKEND_EXECUTABLE [MEBIBYTES [DATA_FOLDER]]\n";
        return 2;
    }
    const std::size_t mebibytes = argc > 2 ? std::stoul(argv[2]) : 100;
    std::string archive(mebibytes << 20, '\0');
    // RAND_bytes takes its count as an int, which holds archive sizes up to 2047 MiB.
    RAND_bytes(reinterpret_cast<unsigned char*>(archive.data()), static_cast<int>(archive.size()));
    // Built before the backend starts; exec gives the child a fresh address space, so this memory
    // does not count in its figures.
    const std::string body = anchoringBody(archive);

    const Child backend = startBackend(argv[1], argc > 3 ? argv[3] : nullptr);
    if (backend.port == 0) {
        std::cerr << "the backend did not start\n";
        return 1;
    }
    httplib::Client client("127.0.0.1", backend.port);
    client.set_read_timeout(300, 0);
    const auto signedUp =
        client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=test-api-key",
                    R"({"email":"probe@example.org","password":"secret-123","returnSecureToken":true})",
                    "application/json");
    const auto user = nlohmann::json::parse(signedUp ? signedUp->body : "{}", nullptr, false);
    // Credits must be there before the anchoring, which costs one per started 30 MiB: four for the
    // default 100 MiB.
    client.Put("/control/credits",
               nlohmann::json{{"uid", user.value("localId", "")}, {"credits", 1000}}.dump(),
               "application/json");
    // Read after the sign-up and the credits, so that the growth covers the anchoring request
    // alone.
    const long before = statusKiB(backend.pid, "VmHWM");
    const auto started = std::chrono::steady_clock::now();
    const auto reply =
        client.Post("/anchor", {{"Authorization", "Bearer " + user.value("idToken", std::string())}}, body,
                    "application/json");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // VmHWM is a high-water mark and does not fall when memory is released, so reading it after
    // the reply still catches the peak. It must be read before the kill, while the process still
    // has its status file.
    const long after = statusKiB(backend.pid, "VmHWM");
    kill(backend.pid, SIGTERM);
    waitpid(backend.pid, nullptr, 0);

    // Brings the archive to the unit of VmHWM: 100 MiB is 102,400 KiB, so a peak of 409,600 KiB
    // prints as 4.00x.
    const double archiveKiB = static_cast<double>(archive.size()) / 1024.0;
    std::printf("archive %zu MiB, body %zu bytes, status %d, %.3f s\n", mebibytes, body.size(),
                reply ? reply->status : -1, seconds);
    std::printf("backend VmHWM before %ld KiB, after %ld KiB: peak %.2fx the archive, growth %.2fx\n", before,
                after, static_cast<double>(after) / archiveKiB,
                static_cast<double>(after - before) / archiveKiB);
    return reply && reply->status == 200 ? 0 : 1;
}
