/*
 * Compares two pieces of code with a reference each and reports quotients instead of absolute
 * times. The first sets the PBKDF2 derivation against OpenSSL's, after checking that both give the
 * same key. The second sets a commit of 500 proofs under a workspace, with the workspace rules
 * applied, against an equal commit under a user without them. Both go through the same helper,
 * which alternates the two sides.
 */
#include "documents/document_store.h"
#include "documents_api/workspace_rules.h"
#include "run_to_end.h"
#include "workspaces/invites/pbkdf2_hmac_sha256.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <string>

using nlohmann::json;
using quorvantis::backend::CommitView;
using quorvantis::backend::DocumentStore;
using quorvantis::backend::WorkspaceRules;
namespace ws = quorvantis::workspaces;

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray kPassword = QByteArrayLiteral("K7GM0POL2MBR9ZXM");
const QByteArray kSalt =
    QByteArrayLiteral("mirelda-cabinet-passage-kelvon-0f8e2a36-4d1b-4c7e-9a55-3b2f6d8e1c90");
const std::string kRoot = "projects/demo/databases/(default)/documents";
const std::string kOwner = "owner-uid";
const std::string kWorkspace = "workspaces/0f8e2a36-4d1b-4c7e-9a55-3b2f6d8e1c90";

// The transport key's derivation without its pauses: a pause comes every `pauseEvery` iterations, and
// none falls below the iteration count.
QByteArray ourDerivation() {
    ws::Pbkdf2Parameters parameters;
    parameters.pauseEvery = parameters.iterations;
    return runToEnd(ws::pbkdf2HmacSha256(parameters, kSalt, kPassword));
}

QByteArray openSslDerivation() {
    // Left uninitialised because the call below fills all 32 bytes. That is exactly one SHA-256
    // output, so the iterations run for a single block.
    QByteArray key(32, Qt::Uninitialized);
    // The iteration count is written out here while the other derivation takes its own from
    // Pbkdf2Parameters. The two must match, or the keys differ and the benchmark stops with an
    // error.
    PKCS5_PBKDF2_HMAC(kPassword.constData(), int(kPassword.size()),
                      reinterpret_cast<const unsigned char*>(kSalt.constData()), int(kSalt.size()), 100'000,
                      EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

json text(const std::string& value) {
    return {{"stringValue", value}};
}

json setWrite(const std::string& relative, json fields) {
    return {{"update", {{"name", kRoot + "/" + relative}, {"fields", std::move(fields)}}}};
}

// 500 shared proofs of the owner, each changed by round, under the given collection.
json fiveHundredProofs(const std::string& collection, int round) {
    json writes = json::array();
    for (int i = 0; i < 500; ++i) {
        // The ids b0 to b499 repeat in every round, so from the second round on a commit
        // overwrites documents. The round number at the end of the metadata makes sure that their
        // content changes.
        writes.push_back(setWrite(collection + "/b" + std::to_string(i),
                                  {{"bundleId", text("b" + std::to_string(i))},
                                   {"encryptedMetadata", text(std::string(200, 'm') + std::to_string(round))},
                                   {"authorUid", text(kOwner)},
                                   {"wmkVersion", {{"integerValue", "1"}}}}));
    }
    return json{{"writes", writes}};
}

class CommitPair {
public:
    // Writes the workspace and the owner's membership first, without a check, so that the rules
    // have an owner to find when the proofs are committed.
    CommitPair() {
        m_store.commit(json{{"writes",
                             {setWrite(kWorkspace, {{"ownerId", text(kOwner)}}),
                              setWrite(kWorkspace + "/members/" + kOwner,
                                       {{"uid", text(kOwner)}, {"role", text("OWNER")}})}}});
    }
    void underWorkspace() {
        // Handed to the store along with the commit; the rules are evaluated on the view it
        // receives, with the owner as the caller.
        const auto check = [](const CommitView& view) {
            WorkspaceRules::checkCommit(kOwner, 0, view);
        };
        m_store.commit(fiveHundredProofs(kWorkspace + "/bundles", ++m_round), check);
    }
    // No check is passed, so the difference from the workspace commit lies in the rules and the
    // path. The two share one round counter: the first iteration uses 1 and 2, the next 3 and 4.
    void underUser() { m_store.commit(fiveHundredProofs("users/" + kOwner + "/bundles", ++m_round)); }

private:
    // The project name has to agree with the one in kRoot, which the names of all writes start
    // with.
    DocumentStore m_store{":memory:", "demo"};
    int m_round = 0;
};

// Both in turn within each iteration, so load on the machine weighs on both alike; the counter is the
// ratio of their total times.
template <typename Ours, typename Reference>
void ratio(benchmark::State& state, const char* counter, Ours&& ours, Reference&& reference) {
    Clock::duration oursTime{};
    Clock::duration referenceTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ours();
        // One reading ends the first side and starts the second, so no time falls between them.
        const auto middle = Clock::now();
        reference();
        oursTime += middle - start;
        referenceTime += Clock::now() - middle;
    }
    // Above 1 means the first side is slower: 1,200 ms against 1,000 ms gives 1.2. The library's
    // own time covers both sides together.
    state.counters[counter] = double(oursTime.count()) / double(referenceTime.count());
}

void pbkdf2OverOpenSsl(benchmark::State& state) {
    // Runs before the timed loop, so a fast but wrong derivation cannot produce a figure.
    if (ourDerivation() != openSslDerivation()) {
        state.SkipWithError("the derivations disagree");
        return;
    }
    ratio(
        state, "over_openssl", [] { benchmark::DoNotOptimize(ourDerivation()); },
        [] { benchmark::DoNotOptimize(openSslDerivation()); });
}

void workspaceCommitOverUserCommit(benchmark::State& state) {
    // The pair lives outside the loop, so its setup stays out of both clocks and its store carries
    // over from one iteration to the next.
    CommitPair pair;
    ratio(
        state, "over_user_tree", [&] { pair.underWorkspace(); }, [&] { pair.underUser(); });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // No iteration count is fixed, so the library chooses one and may call the function several
    // times, each call starting from fresh totals.
    benchmark::RegisterBenchmark("Pbkdf2OverOpenSsl", pbkdf2OverOpenSsl)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WorkspaceCommitOverUserCommit", workspaceCommitOverUserCommit)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
