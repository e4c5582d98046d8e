/*
 * Tests the access rules of the workspace documents as pairs: a request that must pass and a close
 * variant that must be refused with permission-denied. Each pair is a row of one table, and a
 * single parameterised test runs its optional arrangement and then the two halves, in the order
 * that the row asks for. SetUp gives each row a fresh workspace with four members, so rows do not
 * depend on one another, but the two halves of a row share their state. The writers on the fixture
 * take the acting account apart from the account named in the data, which lets a row forge one of
 * them.
 */
#include "../../support/qt_printers.h"
#include "identity/services/identity_check_repository.h"
#include "workspace_rules_fixture.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/models/workspace_bundle_model.h"

#include <functional>

namespace documents = quorvantis::framework::documents;
namespace ws = quorvantis::workspaces;
using quorvantis::testing::runTask;
using quorvantis::testing::WorkspaceRulesFixture;

namespace {
namespace QV_UNIT_ID {

// Serves both as a wrong code for joining and as the new code of a renewal.
constexpr char kOtherCode[] = "AAAA-BBBB-CCCC-DDDD";
const QString kBundle = QStringLiteral("3f0a9c1d5e7b2468ace013579bdf2468ace013579bdf2468ace013579bdf2468");

// The owner olivia, the admin adam, the member mia and the viewer victor; sam belongs to nothing.
class WorkspaceRulesTest : public WorkspaceRulesFixture {
public:
    // The accounts join as plain members and get their roles afterwards, because joining directly
    // as an admin is refused, as a row below shows. The count then stands at 4: the owner from the
    // creation and three joins.
    void SetUp() override {
        runTask(auth.initialize());
        create("olivia");
        for (const char* name : {"adam", "mia", "victor"}) {
            runTask(join(name, kCode));
        }
        setRole("olivia", "adam", "ADMIN");
        setRole("olivia", "victor", "VIEWER");
    }

    QCoro::Task<> writeAudit(const std::string& name, const std::string& actor, const QString& id) {
        // name sends the request and actor is written into the entry; a true entry has the same
        // account for both.
        const ws::WorkspaceAuditEntry entry{id, uidOf(actor), QStringLiteral("YWN0aW9u"),
                                            QDateTime::currentDateTimeUtc()};
        return under(as(name), QStringLiteral("auditLog"), id).set(ws::workspaceAuditEntryToMap(entry));
    }
    QCoro::Task<> share(const std::string& name, const std::string& author) {
        // As with the audit entries, the sender and the recorded author are separate, so one can
        // be made to differ from the other.
        const ws::WorkspaceBundleModel bundle{kBundle, QStringLiteral("bWV0YQ=="), uidOf(author), 1, 1, 1};
        return under(as(name), QStringLiteral("bundles"), kBundle).set(ws::workspaceBundleToMap(bundle));
    }
    // A new code by name: the workspace's four invite fields, the new invite, and the old one withdrawn
    // unless told otherwise.
    QCoro::Task<> renew(const std::string& name, bool withdrawing) {
        auto& store = as(name);
        const QString code = QString::fromLatin1(kOtherCode);
        const QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(1);
        auto batch = store.batch();
        // The invite map is built with filler values only to take its expiry field, so the
        // workspace stores the same time in the same encoding as the new invite. These four fields
        // and the invite documents change in one batch.
        batch.update(workspaceOf(store),
                     {{QStringLiteral("inviteCodeHash"), ws::hashInviteCode(code)},
                      {QStringLiteral("inviteJoinHash"), ws::computeInviteJoinHash(code)},
                      {QStringLiteral("inviteCodeExpiry"),
                       ws::workspaceInviteToMap("", expiry, "", 1, "").value(QStringLiteral("expiry"))},
                      {QStringLiteral("transportEncryptedWmk"), QStringLiteral("bmV3")}});
        if (withdrawing) {
            // The old invite is taken to be the one for kCode, so this fits the first renewal
            // after create.
            batch.remove(inviteOf(store, kCode));
        }
        // The invite names the renewing account, and its transport wrap repeats the one just put
        // on the workspace.
        batch.set(inviteOf(store, code),
                  ws::workspaceInviteToMap(uidOf(name), expiry, QStringLiteral("bmV3"), 1, kWorkspace));
        return batch.commit();
    }
    // Deletes the workspace document alone. In Firestore the documents beneath it remain, which is
    // what lets two rows go on to delete an audit entry or a membership afterwards.
    QCoro::Task<> deleteTree(const std::string& owner) { return workspaceOf(as(owner)).remove(); }
};

using F = WorkspaceRulesTest;

const QString kFolder = QStringLiteral("6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3");

// One row of the table. arrange may be empty; allowed runs its own request and may add checks;
// refused returns the error code of its request, which the test compares.
struct RuleCase {
    const char* name;
    std::function<void(F&)> arrange;
    std::function<void(F&)> allowed;
    std::function<QString(F&)> refused;
    // Set when the allowed half would spoil the refused one, for instance by deleting the document
    // or the workspace that the refusal is about.
    bool refusedFirst = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages in
// place of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

// Each row runs on a new fixture object, with its own SetUp and its own actors.
class WorkspaceRulesTable : public WorkspaceRulesTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(WorkspaceRulesTable, AllowsTheCaseAndRefusesTheNearestOther) {
    const RuleCase& c = GetParam();
    // An empty std::function tests as false, and calling it would throw, hence the test.
    if (c.arrange) {
        c.arrange(*this);
    }
    const auto refused = [&] {
        // The code is compared exactly, so a request that fails for another reason, such as a
        // missing document, does not pass as a refusal.
        EXPECT_EQ(c.refused(*this), QStringLiteral("permission-denied"));
    };
    if (c.refusedFirst) {
        refused();
    }
    // A refusal of the allowed half arrives as an exception and is reported here, so the second
    // half still runs.
    EXPECT_NO_THROW(c.allowed(*this));
    if (!c.refusedFirst) {
        refused();
    }
}

const auto noArrangement = std::function<void(F&)>();

// The last argument names each test after its row, so the names have to be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceRules, WorkspaceRulesTable,
    ::testing::Values(
        RuleCase{"members_read_strangers_do_not", noArrangement,
                 [](F& f) { EXPECT_TRUE(runTask(f.workspaceOf(f.as("victor")).get()).exists()); },
                 [](F& f) {
                     // sam is signed up by this very call: a valid account, but without a
                     // membership.
                     return f.refusalOf(f.workspaceOf(f.as("sam")).get());
                 }},
        RuleCase{"anyone_gets_its_own_membership_only", noArrangement,
                 [](F& f) {
                     // The document does not exist, yet the read itself is permitted: an empty
                     // answer is expected, not an error.
                     EXPECT_FALSE(runTask(f.under(f.as("sam"), "members", f.uidOf("sam")).get()).exists());
                 },
                 [](F& f) {
                     return f.refusalOf(f.under(f.as("sam"), "members", f.uidOf("olivia")).get());
                 }},
        RuleCase{"members_list_members_strangers_do_not", noArrangement,
                 [](F& f) {
                     // olivia, adam, mia and victor make 4, read here by the member with the
                     // viewer role.
                     EXPECT_EQ(runTask(f.workspaceOf(f.as("victor")).collection("members").get()).size(), 4);
                 },
                 [](F& f) {
                     return f.refusalOf(f.workspaceOf(f.as("sam")).collection("members").get());
                 }},
        RuleCase{"join_with_the_current_code_not_another", noArrangement,
                 [](F& f) {
                     runTask(f.join("jo", F::kCode));
                     // Creation counts 1, the three joins of SetUp bring it to 4 and jo makes 5.
                     // The stored form writes integers as text.
                     EXPECT_EQ(f.stored("workspaces/" + F::kWorkspace)->at("memberCount"),
                               (nlohmann::json{{"integerValue", "5"}}));
                 },
                 [](F& f) {
                     // Only the code differs from jo's join, and with it the token in the
                     // membership.
                     return f.refusalOf(f.join("sam", QString::fromLatin1(kOtherCode)));
                 }},
        RuleCase{
            "join_before_the_expiry_not_after",
            [](F& f) {
                // Shortens the expiry from seven days to 60 seconds. Only the workspace's field is
                // changed, not the one on the invite document, so the row turns on the workspace's
                // value. An empty invite map again supplies the encoding.
                const QCborValue soon =
                    ws::workspaceInviteToMap("", QDateTime::currentDateTimeUtc().addSecs(60), "", 1, "")
                        .value(QStringLiteral("expiry"));
                runTask(f.workspaceOf(f.as("adam")).update({{QStringLiteral("inviteCodeExpiry"), soon}}));
            },
            [](F& f) { runTask(f.join("jo", F::kCode)); },
            [](F& f) {
                // Moves the server's clock, not the machine's, and so has to come after jo has
                // joined.
                f.server().clock().advance(120);
                return f.refusalOf(f.join("sam", F::kCode));
            }},
        RuleCase{"join_as_member_not_as_admin", noArrangement, [](F& f) { runTask(f.join("jo", F::kCode)); },
                 [](F& f) {
                     // The code is the right one and still in date; the role alone causes the
                     // refusal.
                     return f.refusalOf(f.join("sam", F::kCode, ws::WorkspaceRole::admin));
                 }},
        RuleCase{"the_owner_sets_roles_nobody_promotes_itself", noArrangement,
                 [](F& f) { f.setRole("olivia", "mia", "ADMIN"); },
                 [](F& f) {
                     // adam is already an admin, so even that role does not let an account raise
                     // its own membership.
                     return f.refusalOf(f.under(f.as("adam"), "members", f.uidOf("adam"))
                                            .update({{QStringLiteral("role"), "OWNER"}}));
                 }},
        RuleCase{"the_owner_keeps_its_role", noArrangement,
                 [](F& f) { f.setRole("olivia", "victor", "MEMBER"); },
                 [](F& f) {
                     // The target is adam's membership: the owner may set other roles but may not
                     // hand out OWNER.
                     return f.refusalOf(f.under(f.as("olivia"), "members", f.uidOf("adam"))
                                            .update({{QStringLiteral("role"), "OWNER"}}));
                 }},
        RuleCase{"audit_entries_name_their_writer", noArrangement,
                 [](F& f) {
                     runTask(
                         f.writeAudit("mia", "mia", QStringLiteral("6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3")));
                 },
                 [](F& f) {
                     // A second id makes this the creation of a new entry, like the allowed half,
                     // and not a write over the entry that mia has just stored.
                     return f.refusalOf(f.writeAudit("mia", "olivia",
                                                     QStringLiteral("7b2f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3")));
                 }},
        RuleCase{"a_proof_names_its_depositor", noArrangement,
                 [](F& f) { runTask(f.share("victor", "victor")); },
                 [](F& f) {
                     return f.refusalOf(f.share("mia", "olivia"));
                 }},
        RuleCase{"a_renewal_withdraws_the_old_invite", noArrangement,
                 [](F& f) {
                     // The refusal is tried first, since it needs the old invite to be still in
                     // place: once this renewal has removed it, none would be left behind. adam
                     // shows that an admin may renew too.
                     runTask(f.renew("adam", true));
                     EXPECT_FALSE(f.stored("workspaceInvites/" + ws::hashInviteCode(F::kCode)).has_value());
                 },
                 [](F& f) { return f.refusalOf(f.renew("olivia", false)); }, true},
        RuleCase{"members_renew_no_invite", noArrangement, [](F& f) { runTask(f.renew("olivia", true)); },
                 [](F& f) { return f.refusalOf(f.renew("mia", true)); }, true},
        RuleCase{
            "audit_deleted_only_once_the_workspace_is_gone",
            [](F& f) {
                // The entry has to exist beforehand, so that both halves are about deleting a real
                // document.
                runTask(f.writeAudit("mia", "mia", QStringLiteral("6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3")));
            },
            [](F& f) {
                // The order is the point of the row: the same deletion by the same owner is
                // refused while the workspace exists and passes once it is gone.
                runTask(f.deleteTree("olivia"));
                runTask(f.under(f.as("olivia"), "auditLog", "6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3").remove());
            },
            [](F& f) {
                return f.refusalOf(
                    f.under(f.as("olivia"), "auditLog", "6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3").remove());
            },
            true},
        RuleCase{"invites_got_by_hash_never_listed", noArrangement,
                 [](F& f) { EXPECT_TRUE(runTask(f.inviteOf(f.as("sam"), F::kCode).get()).exists()); },
                 [](F& f) {
                     // The same account may fetch an invite whose hash it knows, but asking for
                     // the whole collection is refused.
                     return f.refusalOf(f.as("sam").collection("workspaceInvites").get());
                 }},
        RuleCase{"a_revocation_rotates_the_key", noArrangement,
                 [](F& f) {
                     runTask(f.revoke("olivia", "mia"));
                     // 4 members less mia make 3. The refused attempt before it had also asked for
                     // a decrement, so a 2 here would mean that part of that batch had been kept.
                     EXPECT_EQ(f.stored("workspaces/" + F::kWorkspace)->at("memberCount"),
                               (nlohmann::json{{"integerValue", "3"}}));
                 },
                 [](F& f) { return f.refusalOf(f.revoke("olivia", "mia", false)); }, true},
        RuleCase{"only_the_owner_revokes", noArrangement, [](F& f) { runTask(f.revoke("olivia", "victor")); },
                 [](F& f) { return f.refusalOf(f.revoke("adam", "victor")); }, true},
        RuleCase{"no_reads_once_a_membership_ends", [](F& f) { runTask(f.revoke("olivia", "mia")); },
                 [](F& f) { EXPECT_TRUE(runTask(f.workspaceOf(f.as("victor")).get()).exists()); },
                 [](F& f) {
                     // mia was revoked in the arrangement, while victor, who remains, can still
                     // read the workspace.
                     return f.refusalOf(f.workspaceOf(f.as("mia")).collection("bundles").get());
                 }},
        RuleCase{"one_updates_its_own_key_copy_only", noArrangement,
                 [](F& f) {
                     // No rotation has taken place in this row: a member may write its own wrap
                     // and version on its own membership.
                     runTask(f.under(f.as("mia"), "members", f.uidOf("mia"))
                                 .update({{QStringLiteral("encryptedWmk"), QStringLiteral("bmV3")},
                                          {QStringLiteral("wmkVersion"), 2}}));
                 },
                 [](F& f) {
                     // The same key field as above, but on the membership of another member.
                     return f.refusalOf(
                         f.under(f.as("mia"), "members", f.uidOf("victor"))
                             .update({{QStringLiteral("encryptedWmk"), QStringLiteral("bmV3")}}));
                 }},
        RuleCase{"a_member_leaves_only_once_the_workspace_is_gone", noArrangement,
                 [](F& f) {
                     // As with the audit entries, the workspace goes first; before that, mia's
                     // deletion of her own membership is refused.
                     runTask(f.deleteTree("olivia"));
                     runTask(f.under(f.as("mia"), "members", f.uidOf("mia")).remove());
                 },
                 [](F& f) { return f.refusalOf(f.under(f.as("mia"), "members", f.uidOf("mia")).remove()); },
                 true},
        RuleCase{"proofs_deleted_by_the_owner_only", [](F& f) { runTask(f.share("mia", "mia")); },
                 [](F& f) { runTask(f.under(f.as("olivia"), "bundles", kBundle).remove()); },
                 [](F& f) { return f.refusalOf(f.under(f.as("mia"), "bundles", kBundle).remove()); }, true},
        RuleCase{
            "viewers_write_folders_strangers_do_not", noArrangement,
            [](F& f) {
                // victor's viewer role does not keep him from writing folders.
                runTask(
                    f.under(f.as("victor"), "directories", kFolder).set({{QStringLiteral("id"), kFolder}}));
            },
            [](F& f) {
                return f.refusalOf(
                    f.under(f.as("sam"), "directories", kFolder).set({{QStringLiteral("id"), kFolder}}));
            }},
        RuleCase{
            "a_folder_names_itself_by_its_document_id", noArrangement,
            [](F& f) {
                runTask(
                    f.under(f.as("victor"), "directories", kFolder).set({{QStringLiteral("id"), kFolder}}));
                // Removing the folder shows that a viewer may delete one, and it leaves the path
                // free, so the refused write below is a creation as well.
                runTask(f.under(f.as("victor"), "directories", kFolder).remove());
            },
            [](F& f) {
                // The id in the data ends in c4 and the document's own in c3; one digit is enough
                // for a refusal.
                return f.refusalOf(
                    f.under(f.as("victor"), "directories", kFolder)
                        .set({{QStringLiteral("id"), "6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c4"}}));
            }},
        RuleCase{
            "the_owner_renames_an_admin_does_not", noArrangement,
            [](F& f) {
                runTask(f.workspaceOf(f.as("olivia"))
                            .update({{QStringLiteral("encryptedName"), QStringLiteral("bm91dmVhdQ==")}}));
            },
            [](F& f) {
                // adam's admin role, which lets him renew invites, does not extend to the name.
                return f.refusalOf(f.workspaceOf(f.as("adam"))
                                       .update({{QStringLiteral("encryptedName"), QStringLiteral("eA==")}}));
            }},
        RuleCase{"members_count_proofs_not_members", noArrangement,
                 [](F& f) {
                     // The proof count may be raised alone, by a viewer and without a proof in the
                     // same batch.
                     runTask(f.workspaceOf(f.as("victor"))
                                 .update({{QStringLiteral("bundleCount"),
                                           documents::FieldValue::increment(qint64(1))}}));
                 },
                 [](F& f) {
                     // A join raises this same field by one, but together with a new membership;
                     // here the increment stands alone.
                     return f.refusalOf(f.workspaceOf(f.as("mia"))
                                            .update({{QStringLiteral("memberCount"),
                                                      documents::FieldValue::increment(qint64(1))}}));
                 }},
        RuleCase{"a_new_workspace_is_its_creators", noArrangement,
                 [](F& f) {
                     // Built by hand, because the fixture's path helpers lead to kWorkspace. The
                     // workspace carries just its owner, and sam's membership as owner goes into
                     // the same batch.
                     auto& store = f.as("sam");
                     auto created =
                         store.collection("workspaces").doc("1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
                     auto batch = store.batch();
                     batch.set(created, {{QStringLiteral("ownerId"), f.uidOf("sam")}});
                     batch.set(created.collection("members").doc(f.uidOf("sam")),
                               ws::workspaceMemberToMap(f.memberOf("sam", ws::WorkspaceRole::owner)));
                     runTask(batch.commit());
                 },
                 [](F& f) {
                     auto& store = f.as("sam");
                     // A second, unused id keeps this a creation like the allowed one, so the two
                     // batches differ in the owner named: sam writes olivia's uid as ownerId while
                     // giving himself the owner's membership.
                     auto created =
                         store.collection("workspaces").doc("2c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
                     auto batch = store.batch();
                     batch.set(created, {{QStringLiteral("ownerId"), f.uidOf("olivia")}});
                     batch.set(created.collection("members").doc(f.uidOf("sam")),
                               ws::workspaceMemberToMap(f.memberOf("sam", ws::WorkspaceRole::owner)));
                     return f.refusalOf(batch.commit());
                 }}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Reads through mia's own store, so the repository's query has to pass the same rules as the
// table's requests. mia belongs to one workspace, so the list holds one wrap, the value that
// memberOf writes at joining.
TEST_F(WorkspaceRulesTest, TheMembershipProbeOfTheIdentityBindingStillAnswers) {
    const quorvantis::identity::IdentityCheckRepository repository(as("mia"));
    EXPECT_EQ(runTask(repository.readMembershipWraps(uidOf("mia"))), QStringList{QStringLiteral("d3JhcA==")});
}

} // namespace QV_UNIT_ID
} // namespace
