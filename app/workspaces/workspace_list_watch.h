#pragma once

#include "hosted/documents/snapshot_subscription.h"
#include "workspaces/models/workspace_model.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::framework::documents {
class DocumentSnapshot;
class FirebaseFirestore;
class QuerySnapshot;
} // namespace quorvantis::framework::documents

namespace quorvantis::workspaces {

// The workspaces of one user's approved memberships, followed live: the collection group members with
// uid = the user and isApproved = true, and each workspace document it names. Every change of a document
// gives the whole list again, newest first, then once more with the bundle count the store counts, and a
// stored count that differs is written back. A workspace whose membership or document goes leaves the
// next list, which is given at once. Destroying the watch ends every subscription and answer on the way.
class WorkspaceListWatch {
public:
    using OnList = std::function<void(std::vector<WorkspaceModel> workspaces)>;
    // Errors of the membership query; the watch goes on.
    using OnError = std::function<void(const QString& error)>;
    using Console = std::function<void(const QString& line)>;

    WorkspaceListWatch(framework::documents::FirebaseFirestore& firestore, QString uid, OnList onList,
                       OnError onError, Console console);
    ~WorkspaceListWatch();
    WorkspaceListWatch(const WorkspaceListWatch&) = delete;
    WorkspaceListWatch& operator=(const WorkspaceListWatch&) = delete;

private:
    struct Followed {
        framework::documents::SnapshotSubscription subscription;
        std::optional<WorkspaceModel> model;
    };

    void onMemberships(const framework::documents::QuerySnapshot& snapshot);
    void onWorkspace(const QString& id, const framework::documents::DocumentSnapshot& snapshot);
    void follow(const QString& id);
    void emitList() const;
    static QCoro::Task<> countBundles(WorkspaceListWatch* watch, std::shared_ptr<const bool> alive,
                                      QString id, qint64 storedCount);

    framework::documents::FirebaseFirestore& m_firestore;
    QString m_uid;
    OnList m_onList;
    OnError m_onError;
    Console m_console;
    framework::documents::SnapshotSubscription m_memberships;
    QHash<QString, std::shared_ptr<Followed>> m_followed;
    // Dropped with the watch, so answers still on their way find nothing to change.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quorvantis::workspaces
