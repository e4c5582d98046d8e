/*
 * Plays several accounts against one workspace on a test server. Actors are looked up by a short
 * name and signed up on first use, each with a store of its own, so the store that a reference is
 * built from decides who makes the request. The helpers create the workspace, let accounts join
 * it, revoke them and change roles, and they expect create to have run first. Creation and role
 * changes run to their end at once, while join and revoke hand back the task, so that a test can
 * either run it or pass it to refusalOf.
 */
#pragma once

#include "../../support/await_task.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/field_value.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/write_batch.h"
#include "hosted_plugins_fixture.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/models/workspace_invite.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"

#include <QCoroTask>
#include <map>
#include <memory>

namespace quorvantis::testing {

// Several accounts of the stand-in, each with a store client of its own over the real document plugin,
// and the documents of one workspace written as the clients write them. Base is HostedPluginsFixture or
// one of its kin.
template <typename Base> class WorkspaceDocumentsFixture : public Base {
public:
    // The helpers below address this one workspace and its first code, so a second workspace has
    // to be built by hand from a store.
    static inline const QString kWorkspace = QStringLiteral("0f8e2a36-4d1b-4c7e-9a55-3b2f6d8e1c90");
    static inline const QString kCode = QStringLiteral("K7QP-2MXZ-9HTA-4RWE");

    struct Actor {
        QString uid;
        std::unique_ptr<framework::documents::FirebaseFirestore> store;
    };

    // name acts through an account and a store of the test's own.
    void adopt(const std::string& name, QString uid,
               std::unique_ptr<framework::documents::FirebaseFirestore> store) {
        // An existing name is left as it is and the given store is dropped, so adopt has to come
        // before the first use of that name.
        m_actors.emplace(name, Actor{std::move(uid), std::move(store)});
    }
    // The returned reference stays valid while further actors are added, since a std::map does not
    // move its elements. Batches rely on this: they hold one actor's store while uidOf may sign up
    // another.
    Actor& actor(const std::string& name) {
        auto found = m_actors.find(name);
        if (found == m_actors.end()) {
            const nlohmann::json account = this->backend.signUp(name + "@example.org");
            const QString token = QString::fromStdString(account["idToken"].get<std::string>());
            // The token is copied into the provider, which ignores its argument and answers with
            // the sign-up token each time.
            Actor made{
                QString::fromStdString(account["localId"].get<std::string>()),
                std::make_unique<framework::documents::FirebaseFirestore>(
                    this->module, this->options, [token](bool) -> QCoro::Task<QString> { co_return token; })};
            found = m_actors.emplace(name, std::move(made)).first;
        }
        return found->second;
    }
    framework::documents::FirebaseFirestore& as(const std::string& name) { return *actor(name).store; }
    QString uidOf(const std::string& name) { return actor(name).uid; }

    static framework::documents::DocumentReference
    workspaceOf(framework::documents::FirebaseFirestore& store) {
        return store.collection(QStringLiteral("workspaces")).doc(kWorkspace);
    }
    // For example, members and a uid give workspaces/<kWorkspace>/members/<uid>, requested as the
    // account that owns the store.
    static framework::documents::DocumentReference under(framework::documents::FirebaseFirestore& store,
                                                         const QString& collection, const QString& id) {
        return workspaceOf(store).collection(collection).doc(id);
    }
    // Invites lie outside the workspace, at the top level, and their id is the hash of the code,
    // not the code itself.
    static framework::documents::DocumentReference inviteOf(framework::documents::FirebaseFirestore& store,
                                                            const QString& code) {
        return store.collection(QStringLiteral("workspaceInvites")).doc(workspaces::hashInviteCode(code));
    }

    // Signs the account up if the name is new. The address has to match the one that actor()
    // registers.
    workspaces::WorkspaceMember memberOf(const std::string& name, workspaces::WorkspaceRole role) {
        workspaces::WorkspaceMember member;
        member.uid = uidOf(name);
        member.email = QString::fromStdString(name + "@example.org");
        member.role = role;
        member.encryptedWmk = QStringLiteral("d3JhcA==");
        member.joinedAt = QDateTime::currentDateTimeUtc();
        return member;
    }

    // The creation batch: the workspace with its invite fields, the owner's membership, the invite.
    void create(const std::string& owner, QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(7)) {
        auto& store = as(owner);
        workspaces::WorkspaceModel workspace;
        workspace.id = kWorkspace;
        workspace.encryptedName = QStringLiteral("bm9t");
        workspace.ownerId = uidOf(owner);
        workspace.createdAt = QDateTime::currentDateTimeUtc();
        // The same hash is the id of the invite document written below, which ties the workspace
        // to its invite.
        workspace.inviteCodeHash = workspaces::hashInviteCode(kCode);
        workspace.inviteCodeExpiry = expiry;
        workspace.transportEncryptedWmk = QStringLiteral("dHJhbnNwb3J0");
        QCborMap data = workspaces::workspaceToMap(workspace);
        // Added to the map by hand, next to the fields that come from the model. A rotating
        // revocation clears it together with the other three invite fields.
        data.insert(QStringLiteral("inviteJoinHash"), workspaces::computeInviteJoinHash(kCode));
        auto batch = store.batch();
        batch.set(workspaceOf(store), data);
        batch.set(under(store, QStringLiteral("members"), uidOf(owner)),
                  workspaces::workspaceMemberToMap(memberOf(owner, workspaces::WorkspaceRole::owner)));
        // Expiry and transport wrap repeat the workspace's values, and the version starts at 1,
        // the number from which revoke rotates.
        batch.set(inviteOf(store, kCode),
                  workspaces::workspaceInviteToMap(uidOf(owner), expiry, QStringLiteral("dHJhbnNwb3J0"), 1,
                                                   kWorkspace));
        runTask(batch.commit());
    }

    // The join batch of name with the code, as the given role.
    QCoro::Task<> join(const std::string& name, const QString& code,
                       workspaces::WorkspaceRole role = workspaces::WorkspaceRole::member) {
        auto& store = as(name);
        QCborMap member = workspaces::workspaceMemberToMap(memberOf(name, role));
        // The token is derived from the code given by the caller, so a wrong code still makes a
        // well-formed batch and the decision is left to the server.
        member.insert(QStringLiteral("joinToken"), workspaces::computeJoinToken(code));
        auto batch = store.batch();
        batch.set(under(store, QStringLiteral("members"), uidOf(name)), member);
        // The increment is applied by the server to the stored count, so no read is needed, and it
        // shares the batch with the new membership: both take effect or neither does.
        batch.update(workspaceOf(store), {{QStringLiteral("memberCount"),
                                           framework::documents::FieldValue::increment(qint64(1))}});
        return batch.commit();
    }

    // The revocation batch of the owner: the membership deleted, the key version raised with its rotation,
    // the invite withdrawn; without the rotation, only the membership's deletion and the count.
    QCoro::Task<> revoke(const std::string& owner, const std::string& name, bool rotating = true) {
        auto& store = as(owner);
        auto batch = store.batch();
        batch.remove(under(store, QStringLiteral("members"), uidOf(name)));
        // Collected first and handed to the batch once, further down, so the rotation can add its
        // fields to the same workspace update. With rotation the batch holds five writes, without
        // it two.
        QCborMap changes{
            {QStringLiteral("memberCount"), framework::documents::FieldValue::increment(qint64(-1))}};
        if (rotating) {
            batch.remove(inviteOf(store, kCode));
            // The versions are fixed at 1 and 2, so a rotation fits a workspace that has not been
            // rotated yet.
            changes.insert(QStringLiteral("wmkVersion"), 2);
            for (const char* field :
                 {"inviteCodeHash", "inviteJoinHash", "inviteCodeExpiry", "transportEncryptedWmk"}) {
                // The fields are set to null, not removed, so they stay present in the document.
                changes.insert(QLatin1String(field), QCborValue(nullptr));
            }
        }
        batch.update(workspaceOf(store), changes);
        if (rotating) {
            // Only the owner's copy of the key is replaced here; the copies of the remaining
            // members are left as they were.
            batch.update(under(store, QStringLiteral("members"), uidOf(owner)),
                         {{QStringLiteral("encryptedWmk"), QStringLiteral("bmV3")},
                          {QStringLiteral("wmkVersion"), 2}});
            // The rotation's id is the version it leads to, and it carries the same wrap as the
            // owner's membership.
            batch.set(under(store, QStringLiteral("rotations"), QStringLiteral("2")),
                      {{QStringLiteral("fromVersion"), 1},
                       {QStringLiteral("toVersion"), 2},
                       {QStringLiteral("encryptedWmk"), QStringLiteral("bmV3")}});
        }
        return batch.commit();
    }

    // The owner gives a member of the workspace another role.
    void setRole(const std::string& owner, const std::string& name, const char* role) {
        // The role is sent as the stored text, such as ADMIN, without passing through the enum.
        runTask(under(as(owner), QStringLiteral("members"), uidOf(name))
                    .update({{QStringLiteral("role"), role}}));
    }

    // The stored fields of a document, nothing when it does not exist.
    std::optional<nlohmann::json> stored(const QString& relative) {
        // Asks the server's documents directly and not through an actor's store, so the answer
        // does not depend on what some account may read. Values keep their typed form, as in
        // {"integerValue": "5"}.
        return this->backend.server->documents().fieldsOf(
            backend::ResourcePath::fromRelative(relative.toStdString()));
    }

    backend::BackendServer& server() { return *this->backend.server; }

    // Takes over the task and reduces its failure to the error code. Being a template, it serves
    // reads that return a value as well as writes that return none.
    template <typename T> QString refusalOf(QCoro::Task<T> task) {
        return this->failureOf(std::move(task)).code();
    }

private:
    std::map<std::string, Actor> m_actors;
};

using WorkspaceRulesFixture = WorkspaceDocumentsFixture<HostedPluginsFixture>;

} // namespace quorvantis::testing
