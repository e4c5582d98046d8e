#include "workspaces/workspace_repository.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "workspaces/workspace_ids.h"

#include <QUuid>

namespace quorvantis::workspaces {

using framework::documents::DocumentReference;
using framework::documents::DocumentSnapshot;

QString WorkspaceRepository::newUuidV4() {
    // QUuid::createUuid draws a random (version 4) UUID.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

WorkspaceRepository::WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                                         std::shared_ptr<WorkspaceCipher> cipher, UuidGenerator newId,
                                         Clock now)
    : m_firestore(firestore)
    , m_cipher(std::move(cipher))
    , m_newId(std::move(newId))
    , m_now(std::move(now))
    , m_auditLog(m_firestore, *m_cipher, m_newId, m_now) {}

DocumentReference WorkspaceRepository::workspaceRef(const QString& workspaceId) const {
    return m_firestore.collection(QStringLiteral("workspaces"))
        .doc(WorkspaceIds::checkedWorkspaceId(workspaceId));
}

DocumentReference WorkspaceRepository::workspaceMemberRef(const QString& workspaceId,
                                                          const QString& uid) const {
    return workspaceRef(workspaceId).collection(QStringLiteral("members")).doc(WorkspaceIds::checkedUid(uid));
}

DocumentReference WorkspaceRepository::rotationRef(const QString& workspaceId, qint64 version) const {
    return workspaceRef(workspaceId).collection(QStringLiteral("rotations")).doc(QString::number(version));
}

namespace {

// The document converted, or none when it does not exist.
template <typename Convert>
auto readExisting(DocumentReference document, Convert convert)
    -> QCoro::Task<std::optional<decltype(convert(std::declval<const DocumentSnapshot&>()))>> {
    const DocumentSnapshot snapshot = co_await document.get();
    if (!snapshot.exists()) {
        co_return std::nullopt;
    }
    co_return convert(snapshot);
}

} // namespace

QCoro::Task<std::optional<WorkspaceModel>> WorkspaceRepository::getWorkspace(QString workspaceId) const {
    return readExisting(workspaceRef(workspaceId), [](const DocumentSnapshot& snapshot) {
        return workspaceFromMap(snapshot.id(), snapshot.data());
    });
}

QCoro::Task<std::optional<WorkspaceMember>> WorkspaceRepository::getWorkspaceMember(QString workspaceId,
                                                                                    QString uid) const {
    return readExisting(workspaceMemberRef(workspaceId, uid), [](const DocumentSnapshot& snapshot) {
        return workspaceMemberFromMap(snapshot.data());
    });
}

QCoro::Task<std::optional<WorkspaceRotation>> WorkspaceRepository::readRotation(QString workspaceId,
                                                                                qint64 version) const {
    return readExisting(rotationRef(workspaceId, version), [](const DocumentSnapshot& snapshot) {
        return workspaceRotationFromMap(snapshot.data());
    });
}

QCoro::Task<std::optional<QString>> WorkspaceRepository::readRotationKey(QString workspaceId,
                                                                         qint64 version) const {
    const DocumentReference document = rotationRef(workspaceId, version);
    const DocumentSnapshot snapshot = co_await document.get();
    const QCborValue wrapped = snapshot.data().value(QLatin1String("encryptedWmk"));
    if (!snapshot.exists() || !wrapped.isString()) {
        co_return std::nullopt;
    }
    co_return wrapped.toString();
}

QCoro::Task<> WorkspaceRepository::updateMemberKey(QString workspaceId, QString uid, QString wrappedKey,
                                                   qint64 version) const {
    const DocumentReference document = workspaceMemberRef(workspaceId, uid);
    QCborMap fields;
    fields.insert(QStringLiteral("encryptedWmk"), wrappedKey);
    fields.insert(QStringLiteral("wmkVersion"), version);
    co_await document.update(fields);
}

} // namespace quorvantis::workspaces
