/*
 * Checks how a client joins a workspace by invite code, looking both at the joiner's state and at
 * the documents left in the store. An owner creates a workspace and gets its code, the invite may
 * then be altered directly in the store, and another client, or the owner itself, calls
 * joinWorkspace. A refused join must leave the member count alone, and a successful one must leave
 * a membership, a raised count and a listed, readable workspace. The remaining tests cover joins
 * that overlap, a store that fails midway and an account with a second factor.
 */
#include "../../support/qt_printers.h"
#include "workspace_clients.h"
#include "workspaces/invites/transport_key.h"
#include "workspaces/workspace_providers.h"
#include "workspaces/workspace_repository.h"

#include <limits>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceJoin : public quorvantis::testing::WorkspaceClients {
public:
    // The invite's fields rewritten past the rules.
    void rewriteInvite(const QString& code, const std::function<void(nlohmann::json&)>& change) {
        // Invite documents are named by the hash of the code, so the code has to be given as
        // create() returned it.
        const QString path = "workspaceInvites/" + ws::hashInviteCode(code);
        // The invite must already exist, since the optional is dereferenced unchecked. The change
        // works on a copy of the stored fields, so a row only mentions the field it alters.
        nlohmann::json fields = *stored(path);
        change(fields);
        putDocument(path, fields);
    }
};

// Each row gets its own owner, workspace and invite, so a rewritten invite or a raised member
// count cannot reach the next row.
TEST_F(WorkspaceJoin, EachCodeAndInviteAsTheChecksTakeThem) {
    const struct Case {
        const char* name;
        // Given the test, the workspace's code and the workspace id: the code to type, after any change.
        std::function<QString(WorkspaceJoin&, const QString&, const QString&)> prepare;
        // Empty: the join succeeds.
        QString error;
        // The key version expected in the membership after a successful join. Rows that leave it
        // out expect 1.
        qint64 version = 1;
        // "A" makes the owner try its own code; any other value gives a separate joining client.
        const char* joiner = "B";
    } cases[] = {
        {"the code as shown", [](WorkspaceJoin&, const QString& code, const QString&) { return code; }, {}},
        {"lower case without dashes",
         [](WorkspaceJoin&, const QString& code, const QString&) {
             // Has to lead to the same invite as the code with its capitals and dashes; the join
             // token is later compared with the one of the code as shown.
             return code.toLower().remove(QLatin1Char('-'));
         },
         {}},
        {"no expiry",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             // A missing expiry means that the invite does not expire, not that it is invalid.
             test.rewriteInvite(code, [](nlohmann::json& invite) { invite.erase("expiry"); });
             return code;
         },
         {}},
        {"expired by one second",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             test.rewriteInvite(code, [](nlohmann::json& invite) {
                 // One second in the past is enough and cannot become valid again, because the
                 // join runs later than this line.
                 invite["expiry"] = timestamp(QDateTime::currentDateTimeUtc().addSecs(-1));
             });
             return code;
         },
         QStringLiteral("Exception: Ce code d'invitation a expiré")},
        {"the owner's own code", [](WorkspaceJoin&, const QString& code, const QString&) { return code; },
         QStringLiteral("Exception: Vous êtes déjà membre de ce workspace"), 1, "A"},
        {"an invite without a key version",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             // The join still succeeds, and the membership then records version 1, the default of
             // the row.
             test.rewriteInvite(code, [](nlohmann::json& invite) { invite.erase("wmkVersion"); });
             return code;
         },
         {}},
        {"an invite at version 4",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             // A value other than 1 shows that the membership copies the invite's version instead
             // of writing a constant.
             test.rewriteInvite(code, [](nlohmann::json& invite) { invite["wmkVersion"] = integer(4); });
             return code;
         },
         {},
         4},
        {"an invite without a transport key",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             test.rewriteInvite(code, [](nlohmann::json& invite) { invite.erase("transportEncryptedWmk"); });
             return code;
         },
         QStringLiteral("Exception: Aucune clé de transport disponible pour cette invitation")},
        {"a wrap under another code",
         [](WorkspaceJoin& test, const QString& code, const QString& id) {
             const ws::WorkspaceCipher cipher;
             // A well-formed wrap for the right workspace id, but made with another code. The
             // field is present, so the join gets past the check for a missing transport key and
             // fails on decryption instead.
             const QString other = awaitTask(ws::TransportKey(cipher).wrapForInvite(
                 ws::WorkspaceCipher::generateWorkspaceKey(), QStringLiteral("AAAA-BBBB-CCCC-DDDD"), id));
             test.rewriteInvite(
                 code, [&](nlohmann::json& invite) { invite["transportEncryptedWmk"] = text(other); });
             return code;
         },
         QStringLiteral("WorkspaceDecryptionException")},
        {"an invite naming a path",
         [](WorkspaceJoin& test, const QString& code, const QString&) {
             test.rewriteInvite(code, [](nlohmann::json& invite) {
                 // The id contains path separators and a parent step, so it must not be used to
                 // build a document path. The joiner sees the same message as for an unknown code.
                 invite["workspaceId"] = text(QStringLiteral("x/../y"));
             });
             return code;
         },
         QStringLiteral("Exception: Code d'invitation invalide ou expiré")},
        {"no invite",
         [](WorkspaceJoin&, const QString&, const QString&) { return QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ"); },
         QStringLiteral("Exception: Code d'invitation invalide ou expiré")},
    };
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The index is raised here and used again below, so the first row has "owner1", "joiner1"
        // and "Espace 1".
        WorkspaceClient& owner = client("owner" + std::to_string(++index));
        owner.setPhrase(kPhrases.at("A"));
        const QString shown = create(owner, QStringLiteral("Espace ") + QString::number(index));
        const QString id = workspaceOfCode(shown);
        // A reference to the owner itself in the "A" case, so comparing addresses later tells
        // whether joiner and owner are the same client.
        WorkspaceClient& joiner =
            std::string(row.joiner) == "A" ? owner : client("joiner" + std::to_string(index));
        if (&joiner != &owner) {
            joiner.setPhrase(kPhrases.at("B"));
        }
        const QString typed = row.prepare(*this, shown, id);
        const std::optional<QString> joined = awaitTask(joiner.notifier().joinWorkspace(typed));
        // Read before the branches, since a refusal expects it absent and a success looks into it.
        const auto membership = stored("workspaces/" + id + "/members/" + joiner.uid);
        if (!row.error.isEmpty()) {
            EXPECT_EQ(joined, std::nullopt);
            EXPECT_TRUE(joiner.sawError(row.error));
            EXPECT_TRUE(joiner.logged("[WORKSPACE_PROVIDER] Erreur joinWorkspace: " + row.error));
            // Only the owner is counted: a refused join must not have raised the number.
            EXPECT_EQ(stored("workspaces/" + id)->at("memberCount"), integer(1));
            // The owner's own membership exists from the creation, so its absence can only be
            // expected of a separate joiner.
            if (&joiner != &owner) {
                EXPECT_FALSE(membership.has_value());
            }
            continue;
        }
        EXPECT_EQ(joined, id);
        EXPECT_EQ(joiner.state().error, std::nullopt);
        ASSERT_TRUE(membership.has_value());
        EXPECT_EQ((*membership)["role"], text(QStringLiteral("MEMBER")));
        EXPECT_EQ((*membership)["wmkVersion"], integer(row.version));
        // Computed from the code as shown, also in the row that typed it in lower case without
        // dashes.
        EXPECT_EQ((*membership)["joinToken"], text(ws::computeJoinToken(shown)));
        EXPECT_EQ(stored("workspaces/" + id)->at("memberCount"), integer(2));
        // Listed once, by name, at once and again once the list follows it.
        const std::vector<ws::WorkspaceModel> listed = joiner.state().workspaces;
        EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                                [&](const ws::WorkspaceModel& workspace) { return workspace.id == id; }),
                  1);
        EXPECT_EQ(joiner.listed(id)->decryptedName, QStringLiteral("Espace ") + QString::number(index));
        const auto audit = documentsIn("workspaces/" + id + "/auditLog");
        EXPECT_EQ(audit.size(), 2u);
    }
    // The invite naming a path sent nothing there.
    EXPECT_EQ(requestsTo(documentsPath(QStringLiteral("x/../y"))), 0);
    EXPECT_EQ(requestsTo(documentsPath(QStringLiteral("y"))), 0);
}

TEST_F(WorkspaceJoin, TwoJoinersAtOnceBothCount) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    // Both joins are started before either is awaited, so they can overlap. The count must end at
    // 3, the owner plus two; if one update overwrote the other it would stop at 2.
    auto joinB = B().notifier().joinWorkspace(code);
    auto joinC = C().notifier().joinWorkspace(code);
    EXPECT_EQ(awaitTask(std::move(joinB)), id);
    EXPECT_EQ(awaitTask(std::move(joinC)), id);
    EXPECT_EQ(stored("workspaces/" + id)->at("memberCount"), integer(3));
}

// The workspace cannot be read again after the membership was committed: the join stands.
TEST_F(WorkspaceJoin, AFailingRereadStillJoins) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    WorkspaceClient& joiner = B();
    // Counts the reads of the injected clock, which serves as a hook into the middle of the join.
    int clockCalls = 0;
    auto repository = joiner.repositoryWith(
        ws::WorkspaceRepository::newUuidV4,
        // The membership's date is read after the checks' reads and before the commit: from then on until
        // the join returns, the workspace's documents are out of reach for every request, so neither the
        // plugin's read-back of the update nor the re-read can fill the cache, whatever A's list polls.
        [&] {
            // Compared with exactly 2, so the fault is added once and later clock reads leave it
            // alone. Its very large count keeps it active until clearFaults().
            if (++clockCalls == 2) {
                addFault({{"path", documentsPath("workspaces/" + id)},
                          {"status", 503},
                          {"count", std::numeric_limits<int>::max()}});
            }
            return QDateTime::currentDateTimeUtc();
        });
    // The client is stopped and started again so that it runs with the repository built above in
    // place of its usual one.
    joiner.stop();
    joiner.start({ws::workspaceRepositoryProvider.overrideWithValue(repository)});
    EXPECT_EQ(awaitTask(joiner.notifier().joinWorkspace(code)), id);
    // Lifted only after the join has returned. The checks below need the workspace's documents
    // within reach again, and so does the list that has to recover the name.
    clearFaults();
    EXPECT_TRUE(
        joiner.loggedStartingWith(QStringLiteral("[WORKSPACE] Relecture du workspace rejoint impossible: ")));
    EXPECT_TRUE(stored("workspaces/" + id + "/members/" + joiner.uid).has_value());
    const auto listed = awaitListed(joiner, id);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->decryptedName, QStringLiteral("Cabinet Martin"));
}

// Accounts made in the client have an SMS second factor: the driver's sign-in passes it and joins.
TEST_F(WorkspaceJoin, AnAccountWithASecondFactorSignsInAndJoins) {
    const QString code = create(A());
    // The account must exist before signIn() is called. Its phone number is what gives it the SMS
    // factor.
    ASSERT_EQ(backend
                  .post("/control/users", {{"email", "dana@example.org"},
                                           {"password", "secret-123"},
                                           {"phoneNumber", "+33622222222"}})
                  .status,
              201);
    // Built here instead of through client(), so the test itself sets the phrase, starts the
    // client and stops it.
    WorkspaceClient dana(origin, kPollInterval);
    const QString uid = dana.signIn(QStringLiteral("dana@example.org"), QStringLiteral("secret-123"));
    EXPECT_EQ(uid, QString::fromStdString(backend.server->users().byEmail("dana@example.org")->uid));
    dana.setPhrase(kPhrases.at("D"));
    dana.start();
    const auto id = awaitTask(dana.notifier().joinWorkspace(code));
    // On failure the message carries the client's own error, since a refused join gives only an
    // empty optional.
    ASSERT_EQ(id, workspaceOfCode(code)) << dana.state().error.value_or(QString()).toStdString();
    EXPECT_TRUE(awaitListed(dana, *id).has_value());
    dana.stop();
}

} // namespace QV_UNIT_ID
} // namespace
