/*
 * Keeps a live list of the workspaces in which a user is an approved member. A listener on the
 * membership documents yields the ids, follow opens a listener for each workspace document,
 * onWorkspace parses what arrives into m_followed, and emitList sends the parsed models on, latest
 * createdAt first. After a parsed snapshot countBundles counts the bundles and corrects a stored
 * count that differs. That coroutine can outlast the watch, so it shares m_alive, which the
 * destructor sets to false.
 */
#include "workspaces/workspace_list_watch.h"

#include "hosted/documents/aggregate_query.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/query.h"
#include "tasks/start_detached.h"
#include "workspaces/stream_error_text.h"
#include "workspaces/workspace_ids.h"

#include <QSet>
#include <algorithm>

namespace quorvantis::workspaces {

using framework::documents::DocumentSnapshot;
using framework::documents::QuerySnapshot;

namespace {

// The workspace a membership document sits in: its parent's parent.
std::optional<QString> workspaceIdOf(const DocumentSnapshot& membership) {
    const QStringList segments = membership.path().split(QLatin1Char('/'));
    // A path such as workspaces/W/members/U has four segments: the second from the end must be
    // members, and the third from the end, W, is the id.
    if (segments.size() < 4 || segments[segments.size() - 2] != QLatin1String("members")) {
        return std::nullopt;
    }
    return segments[segments.size() - 3];
}

} // namespace

WorkspaceListWatch::WorkspaceListWatch(framework::documents::FirebaseFirestore& firestore, QString uid,
                                       OnList onList, OnError onError, Console console)
    : m_firestore(firestore)
    , m_uid(std::move(uid))
    , m_onList(std::move(onList))
    , m_onError(std::move(onError))
    , m_console(std::move(console)) {
    m_memberships = m_firestore.collectionGroup(QStringLiteral("members"))
                        .where(QStringLiteral("uid"), QStringLiteral("=="), m_uid)
                        .where(QStringLiteral("isApproved"), QStringLiteral("=="), true)
                        .snapshots()
                        .listen([this](const QuerySnapshot& snapshot) { onMemberships(snapshot); },
                                [this](const QString& code, const QString& message) {
                                    m_onError(streamErrorText(code, message));
                                });
}

// The flag is cleared first, so a count still waiting will not touch the destroyed watch. The
// listeners' callbacks capture this, so they are cancelled here as well.
WorkspaceListWatch::~WorkspaceListWatch() {
    *m_alive = false;
    m_memberships.cancel();
    for (const auto& followed : std::as_const(m_followed)) {
        followed->subscription.cancel();
    }
}

void WorkspaceListWatch::onMemberships(const QuerySnapshot& snapshot) {
    QSet<QString> ids;
    for (const DocumentSnapshot& membership : snapshot.docs()) {
        // An id that cannot name a document is nobody's workspace.
        if (const std::optional<QString> id = workspaceIdOf(membership); id && WorkspaceIds::isUuidV4(*id)) {
            ids.insert(*id);
        }
    }
    bool dropped = false;
    for (auto followed = m_followed.begin(); followed != m_followed.end();) {
        if (ids.contains(followed.key())) {
            ++followed;
            continue;
        }
        followed.value()->subscription.cancel();
        // Only a workspace that had a model was in the last list, so only its removal calls for a
        // new one.
        dropped = dropped || followed.value()->model.has_value();
        followed = m_followed.erase(followed);
    }
    for (const DocumentSnapshot& membership : snapshot.docs()) {
        const std::optional<QString> id = workspaceIdOf(membership);
        if (id && ids.contains(*id) && !m_followed.contains(*id)) {
            follow(*id);
        }
    }
    // With no memberships no workspace document will arrive to trigger a list, so the empty one is
    // sent from here. Added workspaces appear later, when onWorkspace has parsed their documents.
    if (ids.isEmpty() || dropped) {
        emitList();
    }
}

void WorkspaceListWatch::follow(const QString& id) {
    auto followed = std::make_shared<Followed>();
    // Inserted before listening starts, because onWorkspace ignores a snapshot whose id has no
    // entry.
    m_followed.insert(id, followed);
    followed->subscription =
        m_firestore.collection(QStringLiteral("workspaces"))
            .doc(id)
            .snapshots()
            .listen([this, id](const DocumentSnapshot& snapshot) { onWorkspace(id, snapshot); },
                    [this, id](const QString& code, const QString& message) {
                        m_console(QStringLiteral("[WORKSPACE] Erreur stream workspace doc ") + id +
                                  QStringLiteral(": ") + streamErrorText(code, message));
                    });
}

void WorkspaceListWatch::onWorkspace(const QString& id, const DocumentSnapshot& snapshot) {
    const auto followed = m_followed.value(id);
    if (!followed) {
        return;
    }
    // A missing or empty document takes the workspace out of the list, but its entry and listener
    // stay, so a later snapshot can bring it back.
    if (!snapshot.exists() || snapshot.data().isEmpty()) {
        followed->model.reset();
        emitList();
        return;
    }
    try {
        followed->model = workspaceFromMap(id, snapshot.data());
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE] Erreur stream workspace doc ") + id + QStringLiteral(": ") +
                  QString::fromUtf8(error.what()));
        // The last model that parsed stays in place, and no new list is sent.
        return;
    }
    // The list goes out first with the stored count, so it does not wait for the query.
    // countBundles sends it again with the counted number.
    emitList();
    framework::startDetached(countBundles(this, m_alive, id, followed->model->bundleCount));
}

void WorkspaceListWatch::emitList() const {
    std::vector<WorkspaceModel> list;
    for (const auto& followed : m_followed) {
        if (followed->model) {
            list.push_back(*followed->model);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const WorkspaceModel& a, const WorkspaceModel& b) {
        return a.createdAt > b.createdAt;
    });
    m_onList(std::move(list));
}

// Static, with alive passed beside watch, because the watch may be destroyed during a co_await.
// After one, alive has to be read before watch is used.
QCoro::Task<> WorkspaceListWatch::countBundles(WorkspaceListWatch* watch, std::shared_ptr<const bool> alive,
                                               QString id, qint64 storedCount) {
    framework::documents::FirebaseFirestore& firestore = watch->m_firestore;
    const auto workspace = firestore.collection(QStringLiteral("workspaces")).doc(id);
    const auto counting = workspace.collection(QStringLiteral("bundles")).count();
    qint64 count = 0;
    try {
        count = (co_await counting.get()).count;
    } catch (const std::exception& error) {
        if (*alive) {
            watch->m_console(QStringLiteral("[WORKSPACE] Failed to query aggregate count for ") + id +
                             QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        co_return;
    }
    if (!*alive) {
        co_return;
    }
    // Looked up again, since the workspace may have been dropped or its document deleted while the
    // count was under way.
    const auto followed = watch->m_followed.value(id);
    if (!followed || !followed->model) {
        co_return;
    }
    followed->model = followed->model->copyWith(count);
    watch->emitList();
    // With 5 stored and 7 counted, the list already shows 7 and the document is set to 7 below.
    // The snapshot this causes starts another count, which ends here if it still finds 7.
    if (storedCount == count) {
        co_return;
    }
    // Copied because the update below suspends and the watch may be gone when it fails. From here
    // on only locals are used.
    const Console console = watch->m_console;
    console(QStringLiteral("[WORKSPACE] Self-healing counter for ") + id + QStringLiteral(": ") +
            QString::number(storedCount) + QStringLiteral(" -> ") + QString::number(count) +
            QStringLiteral(". Syncing with Firestore..."));
    QCborMap healed;
    healed.insert(QStringLiteral("bundleCount"), count);
    try {
        co_await workspace.update(std::move(healed));
    } catch (const std::exception& error) {
        console(QStringLiteral("[WORKSPACE] Self-healing Firestore update failed for ") + id +
                QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

} // namespace quorvantis::workspaces
