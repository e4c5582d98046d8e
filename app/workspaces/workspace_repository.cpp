/*
 * Keeps workspaces with their members, bundles, directories, key rotations and invitations in the
 * document store. Names and metadata are encrypted under a workspace key, and that key is stored
 * wrapped: for a member under the member's own key, for an invitation under its code, for a
 * rotation under the neighbouring version's key. Creating, joining, renewing an invitation and
 * revoking a member each commit one batch, so that counts, keys and invitations change together;
 * the audit event and console line follow the commit. Key versions tie these documents to each
 * other and must move in step with the keys.
 */
#include "workspaces/workspace_repository.h"

#include "errors/app_exception.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/field_value.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/query_snapshot.h"
#include "hosted/documents/write_batch.h"
#include "localisation/localisation.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "vault/records/record_field_reader.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_field_reader.h"
#include "workspaces/models/workspace_invite.h"
#include "workspaces/workspace_ids.h"

#include <QUuid>

namespace quorvantis::workspaces {

using framework::documents::DocumentReference;
using framework::documents::DocumentSnapshot;

QString WorkspaceRepository::newUuidV4() {
    // QUuid::createUuid draws a random (version 4) UUID.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Delegates with a default Session. Where a session has no account callback, creating, joining and
// renewing an invitation throw, as they start with signedInAccount.
WorkspaceRepository::WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                                         std::shared_ptr<WorkspaceCipher> cipher, UuidGenerator newId,
                                         Clock now)
    : WorkspaceRepository(firestore, std::move(cipher), Session{}, std::move(newId), std::move(now)) {}

// The transport key and audit log are built from the cipher, id generator and clock members, so
// the class must declare those first: C++ initialises members in declaration order, whatever the
// order of this list. The cipher is dereferenced here and must not be null.
WorkspaceRepository::WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                                         std::shared_ptr<WorkspaceCipher> cipher, Session session,
                                         UuidGenerator newId, Clock now)
    : m_firestore(firestore)
    , m_cipher(std::move(cipher))
    , m_newId(std::move(newId))
    , m_now(std::move(now))
    , m_session(std::move(session))
    , m_transportKey(*m_cipher)
    , m_auditLog(m_firestore, *m_cipher, m_newId, m_now) {
    // The methods call the console without testing it, so an empty one is replaced here.
    if (!m_session.console) {
        m_session.console = shell::DiagnosticLogger::printToStdout;
    }
}

// The member, rotation and collection references below are all built on this one, so the workspace
// id passes its check before it becomes part of any of their paths.
DocumentReference WorkspaceRepository::workspaceRef(const QString& workspaceId) const {
    return m_firestore.collection(QStringLiteral("workspaces"))
        .doc(WorkspaceIds::checkedWorkspaceId(workspaceId));
}

DocumentReference WorkspaceRepository::workspaceMemberRef(const QString& workspaceId,
                                                          const QString& uid) const {
    return workspaceRef(workspaceId).collection(QStringLiteral("members")).doc(WorkspaceIds::checkedUid(uid));
}

// The document is named after the version it leads to: the rotation from 3 to 4 is stored as
// rotations/4. Two rotations from the same version therefore aim at the same document, which
// revokeAndRotate uses to let one of them fail.
DocumentReference WorkspaceRepository::rotationRef(const QString& workspaceId, qint64 version) const {
    return workspaceRef(workspaceId).collection(QStringLiteral("rotations")).doc(QString::number(version));
}

// Invitations sit in a top-level collection under the hash of their code, so a joiner who has
// nothing but the code can find the document and learn the workspace id from it.
DocumentReference WorkspaceRepository::inviteRef(const QString& inviteCodeHash) const {
    return m_firestore.collection(QStringLiteral("workspaceInvites"))
        .doc(WorkspaceIds::checkedInviteHash(inviteCodeHash));
}

// The collection id is used as given, unlike the workspace id; callers here pass fixed names.
framework::documents::CollectionReference
WorkspaceRepository::workspaceCollection(const QString& workspaceId, const QString& collectionId) const {
    return workspaceRef(workspaceId).collection(collectionId);
}

// Without a localisation the key itself becomes the text, so an exception still carries something
// that can be searched for.
QString WorkspaceRepository::tr(const char* key) const {
    return m_session.localisation != nullptr ? m_session.localisation->tr(key) : QString::fromLatin1(key);
}

// Asks the session callback on each call and keeps nothing, so the answer follows the current
// sign-in. A missing callback and an empty answer throw the same exception. Callers ask before
// their first write.
WorkspaceRepository::Account WorkspaceRepository::signedInAccount() const {
    std::optional<Account> account =
        m_session.signedInAccount ? m_session.signedInAccount() : std::optional<Account>();
    if (!account) {
        throw framework::AppException(tr("ui.workspace_repository.workspace_utilisateur_non_connecte"));
    }
    return *account;
}

// Has to throw on every path: joinWorkspaceByCode goes on after its checks as if the refused case
// could not occur, for example by using the workspace id as a string.
void WorkspaceRepository::refuseJoin(const char* key) const {
    throw framework::AppException(tr(key));
}

namespace {

// The document converted, or none when it does not exist.
template <typename Convert>
auto readExisting(DocumentReference document, Convert convert)
    -> QCoro::Task<std::optional<decltype(convert(std::declval<const DocumentSnapshot&>()))>> {
    // The reference and the converter are taken by value and so live in the coroutine frame. The
    // callers pass temporaries and return the task without awaiting it; reference parameters would
    // dangle after the first suspension.
    const DocumentSnapshot snapshot = co_await document.get();
    if (!snapshot.exists()) {
        co_return std::nullopt;
    }
    co_return convert(snapshot);
}

} // namespace

// A plain function that returns the helper's task, so the id check runs during the call itself: an
// exception from it surfaces at the call and not at co_await. The two readers below work the same
// way.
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
    // QCborMap::value gives an undefined value for an absent key, so a missing field and a field
    // of another type both fail isString. The caller gets none in those cases as well as for a
    // missing document.
    if (!snapshot.exists() || !wrapped.isString()) {
        co_return std::nullopt;
    }
    co_return wrapped.toString();
}

// Writes the wrapped key and its version in one update, because revokeAndRotate reads them as a
// pair and refuses to rotate when they do not match the workspace. Role, email and the other
// member fields stay as they are.
QCoro::Task<> WorkspaceRepository::updateMemberKey(QString workspaceId, QString uid, QString wrappedKey,
                                                   qint64 version) const {
    const DocumentReference document = workspaceMemberRef(workspaceId, uid);
    QCborMap fields;
    fields.insert(QStringLiteral("encryptedWmk"), wrappedKey);
    fields.insert(QStringLiteral("wmkVersion"), version);
    co_await document.update(fields);
}

// Builds the model without storing it; saveWorkspaceBundle does the write. The caller must pass
// the version that belongs to key, since the two are recorded together without a comparison.
QCoro::Task<WorkspaceBundleModel>
WorkspaceRepository::buildEncryptedWorkspaceBundle(QString bundleId, WorkspaceBundleMetadata metadata,
                                                   QByteArray key, qint64 keyVersion) const {
    WorkspaceBundleModel bundle;
    bundle.bundleId = std::move(bundleId);
    bundle.encryptedMetadata =
        co_await m_cipher->encryptWorkspaceString(workspaceBundleMetadataToJson(metadata), key);
    bundle.authorUid = metadata.authorUid;
    bundle.wmkVersion = keyVersion;
    bundle.createdAt = m_now().toMSecsSinceEpoch();
    // Copied and not read from the clock again, so that a new bundle has two equal stamps.
    bundle.updatedAt = bundle.createdAt;
    co_return bundle;
}

QCoro::Task<> WorkspaceRepository::saveWorkspaceBundle(WorkspaceBundleModel bundle, QString workspaceId,
                                                       bool isUpdate) const {
    const DocumentReference document = workspaceCollection(workspaceId, QStringLiteral("bundles"))
                                           .doc(WorkspaceIds::checkedBundleId(bundle.bundleId));
    auto batch = m_firestore.batch();
    // The flag must match the store: an update needs the document to exist and a create needs it
    // to be absent. Creating also raises bundleCount in the same batch, so saving a new bundle
    // twice fails the second time and the count goes from 4 to 5, not 6.
    if (isUpdate) {
        batch.update(document, workspaceBundleToMap(bundle));
    } else {
        batch.create(document, workspaceBundleToMap(bundle));
        // The store applies the increment to its current value, so two members adding bundles at
        // once are both counted; writing a number read earlier would lose one.
        batch.update(workspaceRef(workspaceId), {{QStringLiteral("bundleCount"),
                                                  framework::documents::FieldValue::increment(qint64(1))}});
    }
    co_await batch.commit();
    m_session.console(QStringLiteral("[WORKSPACE] Bundle ") + bundle.bundleId +
                      QStringLiteral(" sauvegardé dans ") + workspaceId + QStringLiteral(" (isUpdate: ") +
                      (isUpdate ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")"));
}

QCoro::Task<WorkspaceDirectoryModel>
WorkspaceRepository::buildEncryptedWorkspaceDirectory(QStringList bundleIds, QString colorHex, QString id,
                                                      QString name, std::optional<QString> parentId,
                                                      QByteArray key) const {
    WorkspaceDirectoryMetadata metadata;
    metadata.name = std::move(name);
    metadata.colorHex = std::move(colorHex);
    metadata.bundleIds = std::move(bundleIds);
    WorkspaceDirectoryModel directory;
    directory.id = std::move(id);
    directory.parentId = std::move(parentId);
    // Name, colour and bundle ids are encrypted together as one JSON text. parentId stays outside
    // in clear, because deleteWorkspaceDirectoryDocuments has to query for it.
    directory.encryptedMetadata = co_await m_cipher->encryptWorkspaceString(
        QString::fromStdString(directoryMetadataToMap(metadata).dump()), key);
    directory.updatedAt = m_now().toMSecsSinceEpoch();
    co_return directory;
}

QCoro::Task<> WorkspaceRepository::saveWorkspaceDirectory(WorkspaceDirectoryModel directory,
                                                          QString workspaceId) const {
    // Called for the check alone, its result being dropped: the parent id is stored as a field and
    // would otherwise skip the check that the folder's own id gets below.
    if (directory.parentId) {
        WorkspaceIds::checkedFolderId(*directory.parentId);
    }
    // set replaces the whole document, so the same call stores a new directory and a changed one.
    co_await workspaceCollection(workspaceId, QStringLiteral("directories"))
        .doc(WorkspaceIds::checkedFolderId(directory.id))
        .set(workspaceDirectoryToMap(directory));
    m_session.console(QStringLiteral("[WORKSPACE] Dossier ") + directory.id +
                      QStringLiteral(" sauvegardé dans ") + workspaceId);
}

// Stores the given bundles, detaches the direct child folders, deletes the folder and then logs
// it. The writes are spread over as many batches as they need, so the whole is not atomic; their
// order is what keeps an interrupted run repeatable.
QCoro::Task<>
WorkspaceRepository::deleteWorkspaceDirectoryDocuments(QString actorUid, QString directoryId,
                                                       std::vector<WorkspaceBundleModel> movedProofs,
                                                       QByteArray workspaceKey, QString workspaceId) const {
    constexpr qsizetype kMaxWrites = 500;
    const framework::documents::CollectionReference directories =
        workspaceCollection(workspaceId, QStringLiteral("directories"));
    const DocumentReference folder = directories.doc(WorkspaceIds::checkedFolderId(directoryId));
    const framework::documents::CollectionReference bundles =
        workspaceCollection(workspaceId, QStringLiteral("bundles"));
    // Finds direct children only. They end up with a null parentId, while folders further down
    // keep their parents and so move along with them.
    const framework::documents::QuerySnapshot children =
        co_await directories.where(QStringLiteral("parentId"), QStringLiteral("=="), directoryId).get();

    std::vector<framework::documents::WriteBatch> pages{m_firestore.batch()};
    // Hands out the batch to write to and opens a new one when the last is full. The reference
    // holds only until the next call, as push_back may move the batches, so each use below is
    // finished within its own statement. With 700 bundles, 20 children and the folder, 721 writes
    // fill one batch of 500 and one of 221.
    const auto page = [&]() -> framework::documents::WriteBatch& {
        if (pages.back().size() == kMaxWrites) {
            pages.push_back(m_firestore.batch());
        }
        return pages.back();
    };
    for (const WorkspaceBundleModel& proof : movedProofs) {
        page().update(bundles.doc(WorkspaceIds::checkedBundleId(proof.bundleId)),
                      workspaceBundleToMap(proof));
    }
    for (const DocumentSnapshot& child : children.docs()) {
        page().update(directories.doc(WorkspaceIds::checkedFolderId(child.id())),
                      {{QStringLiteral("parentId"), QCborValue(QCborValue::Null)}});
    }
    // Added last, and so part of the last batch. If an earlier commit throws, the folder is still
    // there and the deletion can be run again.
    page().remove(folder);
    // Committed one after another in the order they were filled; running them side by side could
    // remove the folder before its contents were moved.
    for (const framework::documents::WriteBatch& batch : pages) {
        co_await batch.commit();
    }
    WorkspaceAuditEvent event{WorkspaceAuditEventType::directoryDeleted, {}};
    event.params.emplace_back(QStringLiteral("directory"), directoryId);
    co_await m_auditLog.logWorkspaceEvent(actorUid, std::move(event), workspaceKey, workspaceId);
}

QCoro::Task<bool> WorkspaceRepository::directoryExists(QString workspaceId, QString directoryId) const {
    const DocumentSnapshot snapshot = co_await workspaceCollection(workspaceId, QStringLiteral("directories"))
                                          .doc(WorkspaceIds::checkedFolderId(directoryId))
                                          .get();
    co_return snapshot.exists();
}

// Makes a new workspace key and wraps it twice: under the creator's member key for the owner
// document, and under the invite code for the first invitation. Workspace, owner and invitation
// are then written in one batch, so none of them exists without the others.
QCoro::Task<WorkspaceModel> WorkspaceRepository::createWorkspaceDocuments(QString name,
                                                                          std::optional<QString> description,
                                                                          QString code, QDateTime expiry,
                                                                          QByteArray memberKey) const {
    const Account account = signedInAccount();
    const QString id = m_newId();
    const QByteArray masterKey = WorkspaceCipher::generateWorkspaceKey();

    WorkspaceModel workspace;
    workspace.id = id;
    workspace.encryptedName = co_await m_cipher->encryptWorkspaceString(name, masterKey);
    // An empty description is left unset like a missing one; revokeAndRotate skips both in the
    // same way.
    if (description && !description->isEmpty()) {
        workspace.encryptedDescription = co_await m_cipher->encryptWorkspaceString(*description, masterKey);
    }
    const QString encryptedWmk = co_await m_cipher->wrapWorkspaceKey(masterKey, memberKey);
    // The workspace id goes into the wrap, so it has to be drawn before this step, and
    // joinWorkspaceByCode must pass the same id to unwrap.
    const QString transportEncryptedWmk = co_await m_transportKey.wrapForInvite(masterKey, code, id);
    const QString inviteCodeHash = hashInviteCode(code);
    workspace.ownerId = account.uid;
    workspace.createdAt = m_now();
    workspace.inviteCodeHash = inviteCodeHash;
    workspace.inviteCodeExpiry = expiry;
    workspace.transportEncryptedWmk = transportEncryptedWmk;
    // Keys start at version 1. The workspace, the owner and the invitation below all carry this
    // number and must agree: a member copy with another version is refused by revokeAndRotate.
    workspace.wmkVersion = 1;
    workspace.memberCount = 1;
    workspace.bundleCount = 0;

    WorkspaceMember owner;
    owner.uid = account.uid;
    owner.email = account.email;
    owner.displayName = account.displayName;
    owner.role = WorkspaceRole::owner;
    owner.encryptedWmk = encryptedWmk;
    owner.wmkVersion = 1;
    owner.joinedAt = m_now();
    owner.isApproved = true;

    QCborMap document = workspaceToMap(workspace);
    // Added to the map beside the model's own fields. It belongs with the invite hash, expiry and
    // transport wrap: regenerateInviteCode replaces the four together and revokeAndRotate sets
    // them to null together.
    document.insert(QStringLiteral("inviteJoinHash"), computeInviteJoinHash(code));
    auto batch = m_firestore.batch();
    batch.set(workspaceRef(id), document);
    batch.set(workspaceMemberRef(id, account.uid), workspaceMemberToMap(owner));
    batch.set(inviteRef(inviteCodeHash),
              workspaceInviteToMap(account.uid, expiry, transportEncryptedWmk, 1, id));
    co_await batch.commit();

    WorkspaceAuditEvent created{WorkspaceAuditEventType::workspaceCreated, {{QStringLiteral("name"), name}}};
    co_await m_auditLog.logWorkspaceEvent(account.uid, std::move(created), masterKey, id);
    // The clear name stays off the console.
    m_session.console(QStringLiteral("[WORKSPACE] Workspace créé avec ID: ") + id);
    co_return workspace;
}

// Finds the invitation by the hash of the code, unwraps the workspace key with the code, wraps it
// again under the joiner's own key and stores the membership. All refusals come before the batch,
// so a refused join writes nothing.
QCoro::Task<JoinedWorkspace> WorkspaceRepository::joinWorkspaceByCode(QString code,
                                                                      QByteArray memberKey) const {
    using vault::RecordFieldReader;
    const Account account = signedInAccount();
    const DocumentSnapshot invite = co_await inviteRef(hashInviteCode(code)).get();
    const QCborValue workspaceIdValue = invite.data().value(QLatin1String("workspaceId"));
    // An id that is no UUID would name some other document: the code is as good as unknown.
    if (!invite.exists() || invite.data().isEmpty() || !workspaceIdValue.isString() ||
        !WorkspaceIds::isUuidV4(workspaceIdValue.toString())) {
        refuseJoin("ui.workspace_repository.code_d_invitation_invalide_ou");
    }
    const QString workspaceId = workspaceIdValue.toString();
    const std::optional<QDateTime> expiry = WorkspaceFieldReader::optionalDate(invite.data(), "expiry");
    // The comparison is strict: a code expiring at 12:00:00.000 still works at that instant and is
    // refused a millisecond later. An invitation from which no expiry is read does not lapse.
    if (expiry && m_now() > *expiry) {
        refuseJoin("ui.workspace_repository.ce_code_d_invitation_a");
    }
    // The batch below uses set, which would replace an existing member document: an owner entering
    // their own code would become a plain member, and memberCount would rise for somebody already
    // counted.
    if ((co_await workspaceMemberRef(workspaceId, account.uid).get()).exists()) {
        refuseJoin("ui.workspace_repository.vous_etes_deja_membre_de");
    }
    const QCborValue transportEncryptedWmk = invite.data().value(QLatin1String("transportEncryptedWmk"));
    if (!transportEncryptedWmk.isString()) {
        refuseJoin("ui.workspace_repository.aucune_cle_de_transport_disponible");
    }
    const QByteArray masterKey =
        co_await m_transportKey.unwrapFromInvite(transportEncryptedWmk.toString(), code, workspaceId);
    // Taken from the invitation and not from the workspace, because it must describe the key that
    // was just unwrapped. Without the field it falls back to 1, the version a workspace starts
    // with.
    const qint64 version = RecordFieldReader::integer(invite.data(), "wmkVersion", 1);

    WorkspaceMember member;
    member.uid = account.uid;
    member.email = account.email;
    member.displayName = account.displayName;
    member.role = WorkspaceRole::member;
    member.encryptedWmk = co_await m_cipher->wrapWorkspaceKey(masterKey, memberKey);
    member.wmkVersion = version;
    member.joinedAt = m_now();
    member.isApproved = true;
    QCborMap membership = workspaceMemberToMap(member);
    membership.insert(QStringLiteral("joinToken"), computeJoinToken(code));
    auto batch = m_firestore.batch();
    batch.set(workspaceMemberRef(workspaceId, account.uid), membership);
    // In the same batch as the membership, so the count follows the member documents. The update
    // needs an existing workspace; if it has been deleted meanwhile, the membership is not written
    // either.
    batch.update(workspaceRef(workspaceId),
                 {{QStringLiteral("memberCount"), framework::documents::FieldValue::increment(qint64(1))}});
    co_await batch.commit();

    std::optional<WorkspaceModel> stored = co_await rereadJoined(workspaceId);
    JoinedWorkspace joined{workspaceId, std::move(stored)};
    WorkspaceAuditEvent event{WorkspaceAuditEventType::memberJoined,
                              {{QStringLiteral("email"), account.email}}};
    co_await m_auditLog.logWorkspaceEvent(account.uid, std::move(event), masterKey, workspaceId);
    m_session.console(QStringLiteral("[WORKSPACE] ") + account.uid + QStringLiteral(" a rejoint workspace ") +
                      workspaceId);
    co_return joined;
}

// Runs after the join has been committed, so a failed read must not look like a failed join. A
// missing document and an exception both give none, told apart by their console lines, and the
// caller still receives the workspace id.
QCoro::Task<std::optional<WorkspaceModel>> WorkspaceRepository::rereadJoined(QString workspaceId) const {
    try {
        std::optional<WorkspaceModel> workspace = co_await getWorkspace(workspaceId);
        if (!workspace) {
            m_session.console(QStringLiteral("[WORKSPACE] Workspace rejoint introuvable à la relecture: ") +
                              workspaceId);
        }
        co_return workspace;
    } catch (const std::exception& error) {
        m_session.console(QStringLiteral("[WORKSPACE] Relecture du workspace rejoint impossible: ") +
                          QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

// The caller owns the returned watch, which reports to the same console as the repository.
std::unique_ptr<WorkspaceListWatch>
WorkspaceRepository::watchMyWorkspaces(const QString& uid, WorkspaceListWatch::OnList onList,
                                       WorkspaceListWatch::OnError onError) const {
    return std::make_unique<WorkspaceListWatch>(m_firestore, WorkspaceIds::checkedUid(uid), std::move(onList),
                                                std::move(onError), m_session.console);
}

// Removes a member and moves the workspace to a new key, in one batch. The other members'
// documents are not touched: they keep their old wrap and version, and the rotation document links
// that version to the new one. The new key and its version are returned so that the caller can
// continue with them.
QCoro::Task<WorkspaceRepository::RotatedKey>
WorkspaceRepository::revokeAndRotate(QString currentUid, QByteArray memberKey, QString memberUid,
                                     QByteArray previousKey, QString workspaceId) const {
    using framework::documents::FieldValue;
    using framework::documents::Precondition;
    const QByteArray newKey = WorkspaceCipher::generateWorkspaceKey();
    const DocumentSnapshot snapshot = co_await workspaceRef(workspaceId).get();
    if (!snapshot.exists()) {
        throw framework::AppException(tr("ui.workspace_repository.workspace_introuvable"));
    }
    const WorkspaceModel workspace = workspaceFromMap(snapshot.id(), snapshot.data());
    const qint64 version = workspace.wmkVersion;
    // A key older than the workspace's would start the new version off the chain, and an empty name
    // would not show it; the revoker's own copy tells. Without that copy the batch fails by itself.
    if (const std::optional<WorkspaceMember> revoker = co_await getWorkspaceMember(workspaceId, currentUid)) {
        const QByteArray held = co_await m_cipher->unwrapWorkspaceKey(revoker->encryptedWmk, memberKey);
        // Both halves are needed: the version shows that the revoker's stored copy is current, and
        // the comparison shows that previousKey is that very key and not an older one.
        if (revoker->wmkVersion != version || held != previousKey) {
            throw framework::AppException(tr("ui.workspace_repository.cle_du_workspace_perimee"));
        }
    }
    WorkspaceRotation rotation;
    rotation.fromVersion = version;
    rotation.toVersion = version + 1;
    // The two wraps link neighbouring versions in both directions. With versions 3 and 4, the
    // first lets a holder of key 3 reach key 4, the second lets a holder of key 4 go back to key
    // 3. Bundles are not encrypted again here and keep their wmkVersion, so the way back is needed
    // to read them.
    rotation.encryptedWmk = co_await m_cipher->wrapWorkspaceKey(newKey, previousKey);
    rotation.previousEncryptedWmk = co_await m_cipher->wrapWorkspaceKey(previousKey, newKey);

    QCborMap changes;
    // Name and description are decrypted with the old key and encrypted with the new one, since
    // the workspace document will state the new version from this commit on.
    const QString name = co_await m_cipher->decryptWorkspaceString(workspace.encryptedName, previousKey);
    changes.insert(QStringLiteral("encryptedName"), co_await m_cipher->encryptWorkspaceString(name, newKey));
    if (workspace.encryptedDescription && !workspace.encryptedDescription->isEmpty()) {
        const QString description =
            co_await m_cipher->decryptWorkspaceString(*workspace.encryptedDescription, previousKey);
        changes.insert(QStringLiteral("encryptedDescription"),
                       co_await m_cipher->encryptWorkspaceString(description, newKey));
    }
    changes.insert(QStringLiteral("wmkVersion"), rotation.toVersion);
    changes.insert(QStringLiteral("memberCount"), FieldValue::increment(qint64(-1)));
    for (const char* field :
         {"inviteCodeHash", "inviteJoinHash", "inviteCodeExpiry", "transportEncryptedWmk"}) {
        // The old invitation carries the previous key, so the workspace lets go of it and stays
        // without a code until regenerateInviteCode runs. The fields become CBOR null, which fails
        // the isString tests in that method and in deleteWorkspaceTree and so counts as no
        // invitation.
        changes.insert(QLatin1String(field), QCborValue(nullptr));
    }
    const QString ownWrap = co_await m_cipher->wrapWorkspaceKey(newKey, memberKey);

    auto batch = m_firestore.batch();
    // Each delete needs its document: a member already gone would still lower the count, and an
    // invitation already replaced means a renewal overtook this revocation.
    batch.remove(workspaceMemberRef(workspaceId, memberUid), Precondition{true});
    if (workspace.inviteCodeHash) {
        batch.remove(inviteRef(*workspace.inviteCodeHash), Precondition{true});
    }
    batch.update(workspaceRef(workspaceId), changes);
    // The revoker is moved to the new version at once; otherwise their next revocation would fail
    // the version check above.
    batch.update(
        workspaceMemberRef(workspaceId, currentUid),
        {{QStringLiteral("encryptedWmk"), ownWrap}, {QStringLiteral("wmkVersion"), rotation.toVersion}});
    // Created, not set: of two rotations from one version only the first commits.
    batch.create(rotationRef(workspaceId, rotation.toVersion), workspaceRotationToMap(rotation));
    co_await batch.commit();

    WorkspaceAuditEvent revoked{WorkspaceAuditEventType::memberRevoked,
                                {{QStringLiteral("member"), memberUid},
                                 {QStringLiteral("from"), QString::number(version)},
                                 {QStringLiteral("to"), QString::number(rotation.toVersion)}}};
    co_await m_auditLog.logWorkspaceEvent(currentUid, std::move(revoked), newKey, workspaceId);
    m_session.console(QStringLiteral("[WORKSPACE] Membre ") + memberUid +
                      QStringLiteral(" révoqué. WMK pivotée de v") + QString::number(version) +
                      QStringLiteral(" à v") + QString::number(rotation.toVersion) + QStringLiteral("."));
    co_return RotatedKey{newKey, rotation.toVersion};
}

QCoro::Task<> WorkspaceRepository::changeMemberRole(QString actorUid, WorkspaceRole role, QString memberUid,
                                                    QByteArray workspaceKey, QString workspaceId) const {
    // Refused before anything is written. The owner document is set up by
    // createWorkspaceDocuments, and this method cannot add a second one.
    if (role == WorkspaceRole::owner) {
        throw framework::AppException(tr("ui.workspace_repository.role_proprietaire_non_attribuable"));
    }
    const QString stored = workspaceRoleToString(role);
    const QCborMap changes{{QStringLiteral("role"), stored}};
    // Touches the role field alone, so the member's wrapped key and version remain valid.
    co_await workspaceMemberRef(workspaceId, memberUid).update(changes);
    WorkspaceAuditEvent changed{WorkspaceAuditEventType::roleChanged,
                                {{QStringLiteral("member"), memberUid}, {QStringLiteral("role"), stored}}};
    co_await m_auditLog.logWorkspaceEvent(actorUid, std::move(changed), workspaceKey, workspaceId);
}

// Replaces the workspace's invitation with one for a new code. keyVersion must be the version of
// workspaceKey: the invitation stores it, and joinWorkspaceByCode copies it into the new member's
// document.
QCoro::Task<QString> WorkspaceRepository::regenerateInviteCode(QDateTime expiry, QByteArray workspaceKey,
                                                               qint64 keyVersion, QString workspaceId) const {
    const Account account = signedInAccount();
    const QString code = generateInviteCode();
    const QString codeHash = hashInviteCode(code);
    const QString transportWrap = co_await m_transportKey.wrapForInvite(workspaceKey, code, workspaceId);
    const DocumentSnapshot snapshot = co_await workspaceRef(workspaceId).get();
    // Read outside the batch, so another renewal may slip in before the commit; the precondition
    // on the removal below catches that.
    const QCborValue previous = snapshot.data().value(QLatin1String("inviteCodeHash"));

    auto batch = m_firestore.batch();
    batch.update(workspaceRef(workspaceId), {{QStringLiteral("inviteCodeHash"), codeHash},
                                             {QStringLiteral("inviteJoinHash"), computeInviteJoinHash(code)},
                                             {QStringLiteral("inviteCodeExpiry"), timestampValueOf(expiry)},
                                             {QStringLiteral("transportEncryptedWmk"), transportWrap}});
    // After a revocation the field is null and there is nothing to remove. Should the new hash
    // equal the old one, the removal is skipped too, as the same batch writes that very document.
    if (previous.isString() && previous.toString() != codeHash) {
        // Already gone means another renewal or a revocation came first: this one must not stand beside it.
        batch.remove(inviteRef(previous.toString()), framework::documents::Precondition{true});
    }
    batch.set(inviteRef(codeHash),
              workspaceInviteToMap(account.uid, expiry, transportWrap, keyVersion, workspaceId));
    co_await batch.commit();

    WorkspaceAuditEvent generated{WorkspaceAuditEventType::inviteCodeGenerated,
                                  {{QStringLiteral("expiry"), expiry.toUTC().toString(Qt::ISODateWithMs)}}};
    co_await m_auditLog.logWorkspaceEvent(account.uid, std::move(generated), workspaceKey, workspaceId);
    m_session.console(QStringLiteral("[WORKSPACE] Nouveau code d'invitation généré pour ") + workspaceId);
    // The clear code leaves through this return value alone: the documents hold hashes and the
    // wrapped key, and the audit event and console line do not contain it.
    co_return code;
}

// Deletes a workspace step by step, without one batch around the whole. Removing a document in
// Firestore leaves its subcollections in place, so each of them is emptied separately. No audit
// event is written, as the log is deleted too.
QCoro::Task<> WorkspaceRepository::deleteWorkspaceTree(QString uid, QString workspaceId) const {
    const DocumentSnapshot workspace = co_await workspaceRef(workspaceId).get();
    const QCborValue inviteCodeHash = workspace.data().value(QLatin1String("inviteCodeHash"));
    // The invitation goes first, so that its code stops working before the contents disappear. Its
    // hash has to be read while the workspace document still exists.
    if (inviteCodeHash.isString()) {
        co_await inviteRef(inviteCodeHash.toString()).remove();
    }
    const QStringList content = {QStringLiteral("bundles"), QStringLiteral("directories"),
                                 QStringLiteral("rotations")};
    for (const QString& collection : content) {
        co_await deleteCollectionPaged(workspaceId, collection);
    }
    co_await workspaceRef(workspaceId).remove();
    // The store lets the log go only once the workspace document is gone.
    co_await deleteCollectionPaged(workspaceId, QStringLiteral("auditLog"));
    // What members wrote while the first pass ran; nothing new lands below a deleted workspace.
    for (const QString& collection : content) {
        co_await deleteCollectionPaged(workspaceId, collection);
    }
    // Spares the caller's own member document, which is removed last: a run that breaks off before
    // that leaves uid a member.
    co_await deleteCollectionPaged(workspaceId, QStringLiteral("members"), uid);
    co_await workspaceMemberRef(workspaceId, uid).remove();
    m_session.console(QStringLiteral("[WORKSPACE] Workspace ") + workspaceId +
                      QStringLiteral(" supprimé par ") + uid);
}

// Deletes a collection page by page, except for the document named keptId. There is no cursor:
// each round reads from the start again, since the documents of the round before are gone.
QCoro::Task<> WorkspaceRepository::deleteCollectionPaged(QString workspaceId, QString collectionId,
                                                         std::optional<QString> keptId) const {
    constexpr qint64 kPage = 100;
    for (;;) {
        const framework::documents::QuerySnapshot page =
            co_await workspaceCollection(workspaceId, collectionId).limit(kPage).get();
        auto batch = m_firestore.batch();
        for (const DocumentSnapshot& document : page.docs()) {
            // An empty keptId compares unequal to any id, so without one the whole page is
            // removed.
            if (document.id() != keptId) {
                batch.remove(document.reference());
            }
        }
        // Ends the loop when nothing is left to delete. With 100 documents including the kept one,
        // the first round removes 99 and the second finds the kept one alone; going on would read
        // it forever.
        if (batch.size() == 0) {
            co_return;
        }
        co_await batch.commit();
        // A short page was the last one, which saves a further read: 250 documents take rounds of
        // 100, 100 and 50. With exactly 200, a third read finds nothing and the test above ends
        // the loop.
        if (page.size() < kPage) {
            co_return;
        }
    }
}

} // namespace quorvantis::workspaces
