// What administering a workspace costs, through the real plugins against the stand-in in-process.
// - DissolveOverDirectPages: dissolving a workspace of 2,000 shared proofs, 200 folders and 500 audit
//   entries against the same pages of deletes (100 documents a batch) sent directly through the plugin.
//   Both run in turn within each iteration; "over_direct" is the quotient of their total times (goal: at
//   most 1.3) and "largest_batch" the most deletes one commit of the dissolution held (goal: at most 100).
// - RevocationRequests/N: the document requests of one revocation in a workspace of N shared proofs, from
//   the stand-in's request log; the count must not grow from 10 proofs to 1,000.
#include "backend_client.h"
#include "hosted/documents/write_batch.h"
#include "identity_providers.h"
#include "run_to_end.h"
#include "workspace_client.h"
#include "workspaces/invites/invite_code.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

namespace qv = quorvantis;
namespace ws = quorvantis::workspaces;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// At 100 deletes a batch these come to 20, 2 and 5 commits.
constexpr int kProofs = 2000;
constexpr int kFolders = 200;
constexpr int kAuditEntries = 500;
constexpr int kPage = 100;
// Used both as the client's phrase and to derive the member key the workspace is created with, so
// the two belong together.
const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

// Wraps a string as a Firestore typed value, the form the fields of a document take in a write.
json text(const QString& value) {
    return {{"stringValue", value.toStdString()}};
}

// The stand-in and one signed-in owner with its phrase and its notifier started, its list stopped.
class Rig {
public:
    // Signing up and setting the phrase come before the notifier starts. The list and the
    // subscriptions are stopped before the workspace is created, so neither is running when it
    // appears. The asynchronous calls are driven to their end here because a constructor cannot
    // await.
    Rig() {
        client.signUp(QStringLiteral("owner@example.org"), QStringLiteral("secret-123"));
        client.setPhrase(kPhrase);
        client.start();
        client.watching.close();
        client.notifier().cancelWorkspaceSubscriptions();
        const QByteArray memberKey =
            runToEnd(client.scope->read(qv::identity::metadataCryptoProvider)->deriveMnemonicKey(kPhrase));
        id = runToEnd(repository()->createWorkspaceDocuments(
                          QStringLiteral("Cabinet"), std::nullopt, ws::generateInviteCode(),
                          QDateTime::currentDateTimeUtc().addDays(7), memberKey))
                 .id;
    }

    std::shared_ptr<ws::WorkspaceRepository> repository() {
        return client.scope->read(ws::workspaceRepositoryProvider);
    }
    // The full resource name that goes inside a write, as opposed to the URL path that requestPath
    // builds for looking up the request log.
    std::string name(const QString& relative) const {
        return backend.server->documents().root() + "/" + relative.toStdString();
    }
    // With no argument it gives the path of the document root, to which callers append ":commit".
    std::string requestPath(const QString& relative = {}) const {
        return "/firestore.googleapis.com/v1/" + backend.server->documents().root() +
               (relative.isEmpty() ? std::string() : "/" + relative.toStdString());
    }
    // count documents of a collection of the workspace, written straight into the store past the rules.
    std::vector<QString> fill(const QString& collection, int count, const json& fields) {
        std::vector<QString> ids;
        json writes = json::array();
        for (int i = 0; i < count; ++i) {
            // The index padded with zeros to 64 digits, so the ids sort as strings in the order of
            // their numbers. Each call yields the same ids again, which lets a collection be
            // planted anew after its documents were deleted.
            ids.push_back(QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0')));
            writes.push_back({{"update",
                               {{"name", name("workspaces/" + id + "/" + collection + "/" + ids.back())},
                                {"fields", fields}}}});
            // Writes go out in groups of 500: 2,000 documents make four full commits and leave
            // nothing over, while 200 leave through the commit after the loop.
            if (writes.size() == 500) {
                backend.server->documents().commit(json{{"writes", writes}});
                writes = json::array();
            }
        }
        if (!writes.empty()) {
            backend.server->documents().commit(json{{"writes", writes}});
        }
        return ids;
    }
    // The document must exist, as the result is dereferenced without a check.
    json fieldsOf(const QString& relative) {
        return *backend.server->documents().fieldsOf(
            qv::backend::ResourcePath::fromRelative(relative.toStdString()));
    }
    // The write carries all the fields of the document, so it can also bring back one that was
    // deleted, as Tree relies on.
    void put(const QString& relative, const json& fields) {
        backend.server->documents().commit(
            json{{"writes", json::array({{{"update", {{"name", name(relative)}, {"fields", fields}}}}})}});
    }

    // The client's initialiser reads the backend's origin, so the backend has to be declared
    // first. Destruction runs the other way round, and the client goes before its server.
    qv::testing::BackendClient backend;
    qv::testing::WorkspaceClient client{QString::fromStdString(backend.server->origin()),
                                        std::chrono::seconds(5)};
    QString id;
};

// The tree as dissolution finds it: proofs, folders, audit entries, the workspace and the membership.
class Tree {
public:
    // Copies the workspace and membership documents while they still exist, so that plant can
    // restore them after a dissolution. memberPath is called during initialisation and reads
    // m_rig, which must therefore stay the first member.
    explicit Tree(Rig& rig)
        : m_rig(rig)
        , m_workspace(rig.fieldsOf("workspaces/" + rig.id))
        , m_membership(rig.fieldsOf(memberPath())) {}

    QString memberPath() const { return "workspaces/" + m_rig.id + "/members/" + m_rig.client.uid; }
    // Restores the whole tree, 2,702 documents in all. It runs before each of the two timed
    // deletions, because each of them empties the tree.
    void plant() {
        m_rig.put("workspaces/" + m_rig.id, m_workspace);
        m_rig.put(memberPath(), m_membership);
        const json authored{{"authorUid", text(m_rig.client.uid)}};
        proofs = m_rig.fill(QStringLiteral("bundles"), kProofs, authored);
        folders = m_rig.fill(QStringLiteral("directories"), kFolders, authored);
        entries = m_rig.fill(QStringLiteral("auditLog"), kAuditEntries, authored);
    }
    // Looks at the workspace document alone; the documents below it are not checked.
    bool gone() const {
        return !m_rig.backend.server->documents()
                    .fieldsOf(
                        qv::backend::ResourcePath::fromRelative(("workspaces/" + m_rig.id).toStdString()))
                    .has_value();
    }

    std::vector<QString> proofs;
    std::vector<QString> folders;
    std::vector<QString> entries;

private:
    Rig& m_rig;
    json m_workspace;
    json m_membership;
};

// The same pages of deletes, ids known, straight through the plugin in the dissolution's order.
QCoro::Task<> directPages(Rig& rig, const Tree& tree) {
    auto& store = rig.client.documents;
    const auto workspace = store.collection(QStringLiteral("workspaces")).doc(rig.id);
    // The lambda is a coroutine that uses its captures after suspending. That holds because it
    // lives in this function's own frame and each call is awaited before the frame ends.
    const auto deletePages = [&](const QString& collection,
                                 const std::vector<QString>& ids) -> QCoro::Task<> {
        for (std::size_t from = 0; from < ids.size(); from += kPage) {
            auto batch = store.batch();
            // The lower bound of the two ends the last page early: 250 ids would give pages of
            // 100, 100 and 50. An empty list commits nothing.
            for (std::size_t i = from; i < std::min(ids.size(), from + kPage); ++i) {
                batch.remove(workspace.collection(collection).doc(ids[i]));
            }
            co_await batch.commit();
        }
    };
    co_await deletePages(QStringLiteral("bundles"), tree.proofs);
    co_await deletePages(QStringLiteral("directories"), tree.folders);
    // The workspace and the membership are single deletes outside the batches, so this path makes
    // 27 commits of pages and two removals.
    co_await workspace.remove();
    co_await deletePages(QStringLiteral("auditLog"), tree.entries);
    co_await workspace.collection(QStringLiteral("members")).doc(rig.client.uid).remove();
}

// The log keeps growing over the run, so the caller passes the number of commits it held
// beforehand and only later ones are examined. With no later commits the result is 0.
std::size_t largestBatch(Rig& rig, std::size_t fromCommit) {
    const auto commits = rig.backend.server->documentRequests().to(rig.requestPath() + ":commit");
    std::size_t largest = 0;
    for (std::size_t i = fromCommit; i < commits.size(); ++i) {
        // Parsing with exceptions off yields a discarded value for a malformed body, which fails
        // the object test and is skipped.
        const json body = json::parse(commits[i].body, nullptr, false);
        if (body.is_object() && body.contains("writes")) {
            largest = std::max(largest, body["writes"].size());
        }
    }
    return largest;
}

// The library's own time also covers the planting, so the comparison rests on the separate clocks
// and the counters made from them.
void dissolveOverDirectPages(benchmark::State& state) {
    Rig rig;
    Tree tree(rig);
    ws::WorkspaceNotifier& notifier = rig.client.notifier();
    Clock::duration ours{};
    Clock::duration reference{};
    std::size_t largest = 0;
    for (auto _ : state) {
        tree.plant();
        // Taken after planting and before the dissolution, so it marks where the dissolution's
        // commits begin.
        const std::size_t commits =
            rig.backend.server->documentRequests().to(rig.requestPath() + ":commit").size();
        const auto start = Clock::now();
        const bool dissolved = runToEnd(notifier.dissolveWorkspace(rig.id));
        ours += Clock::now() - start;
        // Read once the clock has stopped but before the direct pages run, since their commits
        // land in the same log and would be mistaken for the dissolution's.
        largest = std::max(largest, largestBatch(rig, commits));
        if (!dissolved || !tree.gone()) {
            state.SkipWithError("the workspace was not dissolved");
            return;
        }
        tree.plant();
        const auto referenceStart = Clock::now();
        runToEnd(directPages(rig, tree));
        reference += Clock::now() - referenceStart;
    }
    // These two are averages per iteration, whereas the quotient below uses the totals: 900 ms
    // against 750 ms gives 1.2.
    for (const auto& [counter, total] : {std::pair{"dissolve_ms", ours}, std::pair{"direct_ms", reference}}) {
        state.counters[counter] =
            std::chrono::duration<double, std::milli>(total).count() / double(state.iterations());
    }
    state.counters["over_direct"] = double(ours.count()) / double(reference.count());
    state.counters["largest_batch"] = double(largest);
}

// Requests to every path one revocation can reach.
std::size_t requestsSoFar(Rig& rig, const QString& memberUid, qint64 toVersion) {
    const auto& log = rig.backend.server->documentRequests();
    const QString workspace = "workspaces/" + rig.id;
    std::size_t count = log.to(rig.requestPath() + ":commit").size();
    for (const QString& relative :
         {workspace, workspace + "/members/" + rig.client.uid, workspace + "/members/" + memberUid,
          workspace + "/rotations/" + QString::number(toVersion)}) {
        count += log.to(rig.requestPath(relative)).size();
    }
    count += log.to(rig.requestPath(workspace) + ":runQuery").size();
    return count;
}

void revocationRequests(benchmark::State& state) {
    Rig rig;
    rig.fill(QStringLiteral("bundles"), int(state.range(0)), json{{"authorUid", text(rig.client.uid)}});
    ws::WorkspaceNotifier& notifier = rig.client.notifier();
    // The workspace must be open, with its key in the state, before a member can be revoked; the
    // check below ends the benchmark otherwise.
    runToEnd(notifier.selectWorkspace(rig.id));
    if (!rig.client.state().workspaceKey) {
        state.SkipWithError("the workspace did not open");
        return;
    }
    // The owner's membership serves as a template: each new member keeps its fields except for uid
    // and role.
    const json member = rig.fieldsOf("workspaces/" + rig.id + "/members/" + rig.client.uid);
    std::size_t requests = 0;
    int revoked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh uid for every iteration, member1, member2 and so on, so each revocation has a
        // member that is still there to remove.
        const QString uid = QStringLiteral("member%1").arg(++revoked);
        json fields = member;
        fields["uid"] = text(uid);
        fields["role"] = text(QStringLiteral("MEMBER"));
        rig.put("workspaces/" + rig.id + "/members/" + uid, fields);
        // Worked out before the revocation, as the newest version may have moved on afterwards.
        // With version 3 newest, the path counted is rotations/4.
        const qint64 toVersion = rig.client.notifier().keyRing()->newestVersion() + 1;
        const std::size_t before = requestsSoFar(rig, uid, toVersion);
        state.ResumeTiming();
        if (!runToEnd(notifier.revokeMember(uid))) {
            state.SkipWithError("the revocation failed");
            return;
        }
        state.PauseTiming();
        // The restarted subscriptions' first reads land after the call returns: counted once they stop.
        std::size_t after = requestsSoFar(rig, uid, toVersion);
        // Repeats until a window of 300 ms brings no new request. If 12 were counted and a window
        // raises that to 15, another window follows, and the loop ends when it still reads 15.
        // Events are processed throughout, as the subscriptions need the event loop to make
        // progress.
        for (std::size_t seen = 0; seen != after; after = requestsSoFar(rig, uid, toVersion)) {
            seen = after;
            const auto until = Clock::now() + std::chrono::milliseconds(300);
            while (Clock::now() < until) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
        requests += after - before;
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The count is fixed at three because each iteration plants the tree twice, which means 5,404
    // documents written besides the deletions.
    benchmark::RegisterBenchmark("DissolveOverDirectPages", dissolveOverDirectPages)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // The two sizes run as separate benchmarks, each with its own rig, so their "requests"
    // counters can be set side by side.
    benchmark::RegisterBenchmark("RevocationRequests", revocationRequests)
        ->Arg(10)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
