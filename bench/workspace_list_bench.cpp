// What listing and opening workspaces cost beside the work they cannot avoid, through the real plugins
// against the stand-in in-process. Both sides run in turn within each iteration, so load on the machine
// weighs on both alike; each ratio counter is the quotient of their total times (goal: at most 1.5).
// - ListOverDerivationAndReads: decryptWorkspaceList of 50 workspaces against one member-key derivation
//   and 50 membership reads issued at once through the same plugin; "longest_stall_ms" is the interface
//   thread's longest stall during the list runs (goal: at most 30 ms), "idle_stall_ms" that of the idle
//   loop for as long.
// - SelectionOverDirectReads: selecting a workspace 20 key versions behind with 500 shared proofs, 100
//   folders and 500 audit entries until its first complete state, against the same reads and decryptions
//   done directly.
#include "backend_client.h"
#include "identity_providers.h"
#include "run_to_end.h"
#include "tick_gaps.h"
#include "workspace_client.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_bundle_model.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"
#include "workspaces/workspace_decryption_exception.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

namespace {

namespace qv = quorvantis;
namespace ws = quorvantis::workspaces;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using quorvantis::framework::documents::QuerySnapshot;

constexpr int kListed = 50;
constexpr qint64 kCurrentVersion = 21;
constexpr int kProofs = 500;
constexpr int kFolders = 100;
constexpr int kAuditEntries = 500;
// Both sides must derive from this one phrase: the client is given it, the rig wraps its
// workspaces under the key it yields, and the reference sides derive that key again. A different
// phrase on any of these would leave the memberships' wrapped keys unopenable.
const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

// Writes a field as an object whose single key names its type, the form in which the store's
// documents hold every value.
json text(const QString& value) {
    return {{"stringValue", value.toStdString()}};
}
// The number travels as a decimal string inside the typed value, so 21 becomes {"integerValue":
// "21"}.
json integer(qint64 value) {
    return {{"integerValue", std::to_string(value)}};
}
// Counts from a fixed base instant rather than from the present, so every run stores the same
// times. One step is 60,000 ms, so a larger argument is a newer item: of the 500 proofs, number
// 499 comes first once sorted newest first.
json timestamp(qint64 minutes) {
    return {{"timestampValue", QDateTime::fromMSecsSinceEpoch(1800000000000 + minutes * 60000, Qt::UTC)
                                   .toString(Qt::ISODateWithMs)
                                   .toStdString()}};
}

// Each side's time per run, and the quotient of their totals.
void reportPair(benchmark::State& state, std::pair<const char*, Clock::duration> ours,
                std::pair<const char*, Clock::duration> reference, const char* ratio) {
    // Each total is divided by the iterations done, so this is called after the benchmark loop has
    // finished, when the count is final.
    for (const auto& [name, total] : {ours, reference}) {
        state.counters[name] =
            std::chrono::duration<double, std::milli>(total).count() / double(state.iterations());
    }
    // Both counts are in ticks of the same clock, so the unit cancels: 90 ms against 60 ms gives
    // 1.5. The reference must have run at least once, as a total of zero would make the quotient
    // infinite or NaN.
    state.counters[ratio] = double(ours.second.count()) / double(reference.second.count());
}

// The stand-in and one signed-in client with its phrase, its notifier started and its list stopped, so
// nothing polls in the background.
class Rig {
public:
    // The order matters: the account exists before the phrase is set, the notifier is started with
    // both in place, and the subscriptions are cancelled only once start() has had the chance to
    // open them.
    Rig() {
        client.signUp(QStringLiteral("bench@example.org"), QStringLiteral("secret-123"));
        client.setPhrase(kPhrase);
        client.start();
        // Each state the client keeps a copy of would weigh on the notifier's side only.
        client.watching.close();
        client.notifier().cancelWorkspaceSubscriptions();
        // Derived once here, outside any timing, for wrapping the keys of the workspaces the rig
        // creates. The reference sides derive it again inside their timed part because that cost
        // belongs to the work being compared.
        memberKey = runToEnd(crypto()->deriveMnemonicKey(kPhrase));
    }

    std::shared_ptr<ws::WorkspaceRepository> repository() {
        return client.scope->read(ws::workspaceRepositoryProvider);
    }
    std::shared_ptr<qv::identity::MetadataCryptoService> crypto() {
        return client.scope->read(qv::identity::metadataCryptoProvider);
    }
    ws::WorkspaceNotifier& notifier() { return client.notifier(); }
    // Goes through the repository's own creation call, blocking until it ends. Handing in
    // memberKey is what lets the membership's wrapped key be opened later, both by the client from
    // its phrase and by BehindWorkspace directly.
    ws::WorkspaceModel create(const QString& name) {
        return runToEnd(repository()->createWorkspaceDocuments(
            name, QStringLiteral("Dossiers partagés"), ws::generateInviteCode(),
            QDateTime::currentDateTimeUtc().addDays(7), memberKey));
    }
    std::string path(const QString& relative) const {
        return backend.server->documents().root() + "/" + relative.toStdString();
    }
    // Written straight into the store, past the rules, 500 writes a commit.
    void put(const std::vector<std::pair<QString, json>>& documents) {
        // Writes collect until there are 500, then go out as one commit. BehindWorkspace hands in
        // 20 rotations, 500 proofs, 100 folders, 500 audit entries and the workspace itself, 1,121
        // documents in all, which leave as commits of 500, 500 and 121.
        json writes = json::array();
        for (const auto& [relative, fields] : documents) {
            // The write carries the document's whole field set and no field mask, so callers that
            // change an existing document read its fields first and hand all of them back.
            writes.push_back({{"update", {{"name", path(relative)}, {"fields", fields}}}});
            if (writes.size() == 500) {
                backend.server->documents().commit(json{{"writes", writes}});
                writes = json::array();
            }
        }
        // A count that is an exact multiple of 500 leaves the array empty after the last flush,
        // and then no further commit is sent.
        if (!writes.empty()) {
            backend.server->documents().commit(json{{"writes", writes}});
        }
    }
    // For documents that are known to exist, since the result is dereferenced as it comes. The
    // caller gets its own copy, which it can edit without touching the store until it puts it
    // back.
    json fieldsOf(const QString& relative) {
        return *backend.server->documents().fieldsOf(
            qv::backend::ResourcePath::fromRelative(relative.toStdString()));
    }

    // Declared before the client, whose initialiser asks this server for its origin. The reverse
    // order of destruction also keeps the server up until the client is gone.
    qv::testing::BackendClient backend;
    qv::testing::WorkspaceClient client{QString::fromStdString(backend.server->origin()),
                                        std::chrono::seconds(5)};
    QByteArray memberKey;
};

// The unavoidable part of a list run: the member key and every membership, read at once.
QCoro::Task<int> derivationAndReads(Rig& rig, const std::vector<ws::WorkspaceModel>& list) {
    // Awaited before any read is issued, so the reference time is the derivation plus the reads,
    // not the longer of the two.
    const QByteArray key = co_await rig.crypto()->deriveMnemonicKey(kPhrase);
    // Nothing else uses the key, so this keeps the compiler from treating the derivation's result
    // as dead.
    benchmark::DoNotOptimize(key.constData());
    const auto repository = rig.repository();
    std::vector<QCoro::Task<std::optional<ws::WorkspaceMember>>> reads;
    reads.reserve(list.size());
    for (const ws::WorkspaceModel& workspace : list) {
        // A QCoro task starts running as soon as it is called, so by the end of this loop every
        // read is under way. Awaiting each one here would run them in sequence and make the
        // reference slower than it needs to be.
        reads.push_back(repository->getWorkspaceMember(workspace.id, rig.client.uid));
    }
    // Counts the memberships that were found, which the caller compares with the 50 it asked for.
    // A missing one would otherwise make the reference look cheaper than it is.
    int found = 0;
    for (auto& read : reads) {
        found += (co_await read).has_value() ? 1 : 0;
    }
    co_return found;
}

// True for an empty list as well, so the caller checks the number of workspaces before relying on
// it.
bool everyNameOpened(const ws::WorkspaceState& state) {
    return std::all_of(
        state.workspaces.begin(), state.workspaces.end(),
        [](const ws::WorkspaceModel& workspace) { return workspace.decryptedName.has_value(); });
}

void listOverDerivationAndReads(benchmark::State& state) {
    Rig rig;
    std::vector<ws::WorkspaceModel> list;
    for (int i = 0; i < kListed; ++i) {
        list.push_back(rig.create(QStringLiteral("Espace %1").arg(i)));
    }
    ws::WorkspaceNotifier& notifier = rig.notifier();
    // An untimed first run, checked just below: it shows that the list really opens, so the timed
    // runs do not measure a failure path, and it takes any first-use cost out of the figures.
    runToEnd(notifier.decryptWorkspaceList(list, rig.client.uid));
    if (rig.client.state().workspaces.size() != std::size_t(kListed) ||
        !everyNameOpened(rig.client.state())) {
        state.SkipWithError("the list did not open");
        return;
    }
    TickGaps gaps;
    Clock::duration ours{};
    Clock::duration reference{};
    double longestStall = 0;
    for (auto _ : state) {
        // Marks the start of the window in the tick recorder's own time, which is separate from
        // the clock used for the totals.
        const qint64 from = gaps.now();
        const auto start = Clock::now();
        runToEnd(notifier.decryptWorkspaceList(list, rig.client.uid));
        const auto middle = Clock::now();
        // Worked out between the two timed spans, after one has ended and before the other begins,
        // so its cost falls on neither side. The largest value over all iterations is kept, not an
        // average.
        longestStall = std::max(longestStall, gaps.longestMs(from, gaps.now()));
        const auto referenceStart = Clock::now();
        if (runToEnd(derivationAndReads(rig, list)) != kListed) {
            // Marking the run as skipped does not leave the loop by itself, hence the return,
            // which also passes over the counters.
            state.SkipWithError("a membership is missing");
            return;
        }
        ours += middle - start;
        reference += Clock::now() - referenceStart;
    }
    reportPair(state, {"list_ms", ours}, {"reads_ms", reference}, "over_reads");
    state.counters["longest_stall_ms"] = longestStall;
    // The idle loop is watched for the mean length of one list run, so a long benchmark does not
    // get more chances of an unlucky idle stall than one list run has.
    state.counters["idle_stall_ms"] = TickGaps::idleLongestMs(ours.count() / state.iterations());
}

// A workspace of the rig's user at key version 21 while the membership holds version 1, with rotations
// 2 to 21, proofs under every version, folders and audit entries under the newest key.
class BehindWorkspace {
public:
    // Builds everything outside the timed part. The order is fixed by what depends on what: the id
    // gives the membership's path, the membership gives the version 1 key, and each later key is
    // wrapped under the one before it.
    explicit BehindWorkspace(Rig& rig)
        : m_rig(rig) {
        const ws::WorkspaceModel created = rig.create(QStringLiteral("Cabinet"));
        id = created.id;
        // Kept whole before any catch-up has touched it, because fallBehind() writes exactly these
        // fields back.
        m_membership = rig.fieldsOf(memberPath());
        const QString wrapped =
            QString::fromStdString(m_membership["encryptedWmk"]["stringValue"].get<std::string>());
        keys[1] = runToEnd(m_cipher.unwrapWorkspaceKey(wrapped, rig.memberKey));
        std::vector<std::pair<QString, json>> documents;
        // Makes a chain in which each new key can be opened only with the previous one. Version 3
        // is wrapped under version 2, itself wrapped under version 1, so a member holding version
        // 1 needs 20 unwraps in order to reach 21. The loop must ascend, as it reads keys[version
        // - 1], which the map would otherwise create empty.
        for (qint64 version = 2; version <= kCurrentVersion; ++version) {
            keys[version] = ws::WorkspaceCipher::generateWorkspaceKey();
            documents.emplace_back(
                "workspaces/" + id + "/rotations/" + QString::number(version),
                json{{"fromVersion", integer(version - 1)},
                     {"toVersion", integer(version)},
                     {"encryptedWmk",
                      text(runToEnd(m_cipher.wrapWorkspaceKey(keys[version], keys[version - 1])))}});
        }
        // References into a std::map stay valid while other entries are added, so this one holds
        // for the rest of the constructor.
        const QByteArray& newest = keys[kCurrentVersion];
        for (int i = 0; i < kProofs; ++i) {
            // Cycles through the versions: proof 0 is under version 1, proof 20 under version 21
            // and proof 21 under version 1 again. Versions 1 to 17 get 24 proofs each and 18 to 21
            // get 23, so opening them all needs every key of the chain.
            const qint64 version = 1 + i % kCurrentVersion;
            ws::WorkspaceBundleMetadata metadata;
            metadata.title = QStringLiteral("Preuve %1").arg(i);
            metadata.description = QStringLiteral("Pièces du dossier %1").arg(i);
            metadata.tags = {QStringLiteral("contrat"), QStringLiteral("2026")};
            metadata.authorUid = rig.client.uid;
            // The index in decimal, padded with zeros to 64 characters, serves as both the
            // document's id and its bundleId. Being computable from the index, it lets a folder
            // name its proof without a lookup.
            const QString hash = QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0'));
            documents.emplace_back(
                "workspaces/" + id + "/bundles/" + hash,
                json{{"bundleId", text(hash)},
                     {"encryptedMetadata",
                      text(encrypt(ws::workspaceBundleMetadataToJson(metadata), keys[version]))},
                     {"authorUid", text(rig.client.uid)},
                     {"wmkVersion", integer(version)},
                     {"createdAt", timestamp(i)},
                     {"updatedAt", timestamp(i)}});
        }
        for (int i = 0; i < kFolders; ++i) {
            ws::WorkspaceDirectoryMetadata metadata;
            metadata.name = QStringLiteral("Dossier %1").arg(i);
            // The same formula as for the proofs, so folder 7 holds proof 7. With 100 folders,
            // proofs 0 to 99 are filed and the rest are not.
            metadata.bundleIds = {QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0'))};
            // No key version is stored with a folder, nor with an audit entry below, so a reader
            // has to find the key by trying. Proofs do carry wmkVersion and need no search.
            documents.emplace_back(
                "workspaces/" + id + "/directories/" + ws::WorkspaceRepository::newUuidV4(),
                json{{"encryptedMetadata",
                      text(encrypt(QString::fromStdString(ws::directoryMetadataToMap(metadata).dump()),
                                   newest))},
                     {"updatedAt", timestamp(i)}});
        }
        for (int i = 0; i < kAuditEntries; ++i) {
            documents.emplace_back(
                "workspaces/" + id + "/auditLog/" + ws::WorkspaceRepository::newUuidV4(),
                json{{"actorUid", text(rig.client.uid)},
                     {"encryptedAction",
                      text(encrypt(QStringLiteral(R"({"type":"bundleShared","params":{"n":"%1"}})").arg(i),
                                   newest))},
                     {"timestamp", timestamp(i)}});
        }
        // The stored fields are read back and only three are replaced, so whatever else creation
        // wrote stays. The name and description are encrypted afresh because the workspace now
        // declares version 21, whose key has to open them.
        json workspace = rig.fieldsOf("workspaces/" + id);
        workspace["wmkVersion"] = integer(kCurrentVersion);
        workspace["encryptedName"] = text(encrypt(QStringLiteral("Cabinet"), newest));
        workspace["encryptedDescription"] = text(encrypt(QStringLiteral("Dossiers partagés"), newest));
        documents.emplace_back("workspaces/" + id, workspace);
        rig.put(documents);
    }

    // Depends on id, so the constructor sets that before its first use.
    QString memberPath() const { return "workspaces/" + id + "/members/" + m_rig.client.uid; }
    // The membership back at version 1, as before any catch-up.
    void fallBehind() { m_rig.put({{memberPath(), m_membership}}); }
    // Every item of the selection in the state, each opened.
    bool completeIn(const ws::WorkspaceState& state) const {
        // Requires the newest key, then each collection in full along with its opened metadata:
        // the lists alone could be complete while their contents are still closed. Audit rows
        // exist before they are opened too, so each one's flag is tested. The extra row is an
        // entry the log holds besides the 500 written here, and the single member is the rig's
        // user.
        return state.selectedWorkspaceId == id && state.workspaceKey == keys.at(kCurrentVersion) &&
               state.members.size() == 1 && state.bundles.size() == std::size_t(kProofs) &&
               state.bundleMetadata.size() == kProofs && state.directories.size() == std::size_t(kFolders) &&
               state.directoryMetadata.size() == kFolders &&
               state.auditRows.size() == std::size_t(kAuditEntries) + 1 &&
               std::all_of(state.auditRows.begin(), state.auditRows.end(),
                           [](const ws::DecryptedAuditRow& row) { return row.isDecrypted; });
    }

    QString id;
    // Every version from 1 to 21, by number. The ascending order of the map is what
    // openNewestFirst walks backwards.
    std::map<qint64, QByteArray> keys;

private:
    QString encrypt(const QString& plain, const QByteArray& key) {
        return runToEnd(m_cipher.encryptWorkspaceString(plain, key));
    }

    // Held by reference, so the rig has to outlive this object. The benchmark declares it first
    // for that reason.
    Rig& m_rig;
    ws::WorkspaceCipher m_cipher;
    json m_membership;
};

// The text under the newest key that opens it, as a member holding every key reads an item of unknown
// version.
QString openNewestFirst(const std::map<qint64, QByteArray>& keys, const QString& encrypted) {
    // Filled in by openQuietly and not read, since a key that does not fit is expected here and
    // only means trying the next.
    QString failure;
    // Reverse order gives the highest version first. Something under version 21 opens at the first
    // try, something under version 1 takes 21.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (std::optional<QString> text = ws::WorkspaceCipher::openQuietly(encrypted, key->second, failure)) {
            return *text;
        }
    }
    // Reached when no key opened the text, or when there were no keys at all.
    throw ws::WorkspaceDecryptionException();
}

// The selection's reads and decryptions done directly: the membership, the workspace, the catch-up with
// its write, the name, then the four collections read at once and every item opened. Gives the number
// of items opened.
QCoro::Task<std::size_t> directSelection(Rig& rig, QString id) {
    const auto repository = rig.repository();
    // A reference into the repository, so the shared pointer above must stay in the coroutine for
    // as long as the cipher is used across its suspensions.
    const ws::WorkspaceCipher& cipher = repository->cipher();
    const QString uid = rig.client.uid;
    const QByteArray memberKey = co_await rig.crypto()->deriveMnemonicKey(kPhrase);
    // The membership and the workspace are dereferenced below without a test, which rests on
    // BehindWorkspace having stored both, with a description.
    const std::optional<ws::WorkspaceMember> member = co_await repository->getWorkspaceMember(id, uid);
    const std::optional<ws::WorkspaceModel> workspace = co_await repository->getWorkspace(id);
    std::map<qint64, QByteArray> keys;
    QByteArray key = co_await cipher.unwrapWorkspaceKey(member->encryptedWmk, memberKey);
    keys[member->wmkVersion] = key;
    // Cannot be issued at once and opened later in any order: each rotation's key is wrapped under
    // the previous version's. From version 1 to 21 this is 20 reads and 20 unwraps in sequence. A
    // membership already at the workspace's version would skip the loop.
    for (qint64 version = member->wmkVersion + 1; version <= workspace->wmkVersion; ++version) {
        key = co_await cipher.unwrapWorkspaceKey(*co_await repository->readRotationKey(id, version), key);
        keys[version] = key;
    }
    // Stores the newest key under the member key and moves the membership on to version 21. After
    // this write another selection would find nothing to catch up, which is why the benchmark
    // calls fallBehind() before each side.
    co_await repository->updateMemberKey(id, uid, co_await cipher.wrapWorkspaceKey(key, memberKey),
                                         workspace->wmkVersion);
    // Each comparison adds 1 when the text came out non-empty, so the name and the description
    // make the first 2 of the total.
    std::size_t opened = (co_await cipher.decryptWorkspaceString(workspace->encryptedName, key)).size() > 0;
    opened += (co_await cipher.decryptWorkspaceString(*workspace->encryptedDescription, key)).size() > 0;
    // All four reads are started before the first is awaited, so their waiting times overlap.
    auto bundlesRead = repository->workspaceCollection(id, QStringLiteral("bundles")).get();
    auto foldersRead = repository->workspaceCollection(id, QStringLiteral("directories")).get();
    auto membersRead = repository->workspaceCollection(id, QStringLiteral("members")).get();
    auto auditRead = repository->workspaceCollection(id, QStringLiteral("auditLog")).get();
    const QuerySnapshot bundlesSnapshot = co_await bundlesRead;
    const QuerySnapshot foldersSnapshot = co_await foldersRead;
    const QuerySnapshot membersSnapshot = co_await membersRead;
    const QuerySnapshot auditSnapshot = co_await auditRead;

    std::vector<ws::WorkspaceBundleModel> bundles;
    for (const auto& document : bundlesSnapshot.docs()) {
        bundles.push_back(ws::workspaceBundleFromMap(document.data()));
    }
    // Newest first, the order a list would be shown in, so the reference also carries the cost of
    // sorting.
    std::sort(bundles.begin(), bundles.end(),
              [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    for (const ws::WorkspaceBundleModel& bundle : bundles) {
        // The proof names its version, so one decryption is enough. A version absent from the map
        // throws rather than passing unnoticed.
        const QString plain =
            co_await cipher.decryptWorkspaceString(bundle.encryptedMetadata, keys.at(bundle.wmkVersion));
        // Parses as well as decrypts, and counts the proof only if its title survived both.
        opened += !ws::workspaceBundleMetadataFromMap(json::parse(plain.toStdString())).title.isEmpty();
    }
    std::vector<ws::WorkspaceDirectoryModel> folders;
    for (const auto& document : foldersSnapshot.docs()) {
        folders.push_back(ws::workspaceDirectoryFromMap(document.data(), document.id()));
    }
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
    for (const ws::WorkspaceDirectoryModel& folder : folders) {
        const QString plain = openNewestFirst(keys, folder.encryptedMetadata);
        opened += !ws::workspaceDirectoryMetadataFromMap(json::parse(plain.toStdString())).name.isEmpty();
    }
    std::vector<ws::WorkspaceMember> members;
    for (const auto& document : membersSnapshot.docs()) {
        members.push_back(ws::workspaceMemberFromMap(document.data()));
    }
    // These need no decryption here, so each parsed membership counts as one item.
    opened += members.size();
    std::vector<ws::WorkspaceAuditEntry> entries;
    for (const auto& document : auditSnapshot.docs()) {
        entries.push_back(ws::workspaceAuditEntryFromMap(document.id(), document.data()));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.timestamp > b.timestamp; });
    for (const ws::WorkspaceAuditEntry& entry : entries) {
        opened += !(openNewestFirst(keys, entry.encryptedAction)).isEmpty();
    }
    co_return opened;
}

void selectionOverDirectReads(benchmark::State& state) {
    Rig rig;
    BehindWorkspace workspace(rig);
    ws::WorkspaceNotifier& notifier = rig.notifier();
    bool complete = false;
    Clock::time_point completeAt;
    // The callback captures locals by reference, so the subscription is declared after them and is
    // destroyed before they are.
    const auto watching = rig.client.scope->listen(
        ws::workspaceProvider,
        [&](const auto*, const qv::framework::state::AsyncValue<ws::WorkspaceState>& next) {
            const ws::WorkspaceState* current = next.valueOrNull();
            // The flag makes this fire once a run: later states may be complete too, but only the
            // first sets the time.
            if (!complete && current != nullptr && workspace.completeIn(*current)) {
                complete = true;
                // Taken inside the callback, so neither the rest of selectWorkspace nor the event
                // loop's waiting below is charged to the selection.
                completeAt = Clock::now();
            }
        });
    // Name and description, 500 proofs, 100 folders, one member and 501 audit entries: 1,104. The
    // direct side must reach exactly this, so that it does no less than completeIn asks of the
    // selection.
    const std::size_t items = 2 + kProofs + kFolders + 1 + kAuditEntries + 1;
    Clock::duration ours{};
    Clock::duration reference{};
    for (auto _ : state) {
        workspace.fallBehind();
        // Cleared before the clock starts, otherwise the wait below would end at once on the
        // previous run's time.
        complete = false;
        const auto start = Clock::now();
        runToEnd(notifier.selectWorkspace(workspace.id));
        // The selection's task and the first complete state can come in either order, so the loop
        // waits on the state itself.
        while (!complete) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        ours += completeAt - start;
        // The selection's polls end here, so none runs beside the direct reads.
        notifier.cancelWorkspaceSubscriptions();
        // Puts the membership back a second time, so the direct side also starts with 20 rotations
        // to read. It runs before the reference clock, so the write is not counted.
        workspace.fallBehind();
        const auto referenceStart = Clock::now();
        if (runToEnd(directSelection(rig, workspace.id)) != items) {
            state.SkipWithError("an item did not open directly");
            return;
        }
        reference += Clock::now() - referenceStart;
    }
    reportPair(state, {"selection_ms", ours}, {"direct_ms", reference}, "over_direct");
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any benchmark runs, since the tasks and the listener above depend on its
    // event loop.
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("ListOverDerivationAndReads", listOverDerivationAndReads)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SelectionOverDirectReads", selectionOverDirectReads)
        ->Unit(benchmark::kMillisecond);
    // Takes the library's own flags out of the arguments, so a filter given on the command line
    // applies to both registered benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
