#include "../../support/qt_printers.h"
#include "hosted/documents/document_reference.h"
#include "identity/services/identity_binding_service.h"
#include "identity_binding_fixture.h"
#include "settings/app_settings.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace identity = quorvantis::identity;
namespace documents = quorvantis::framework::documents;
using identity::IdentityBindingService;
using identity::IdentityBindingStatus;
using identity::IdentityCheckRepository;
using nlohmann::json;
using quorvantis::testing::IdentityDocuments;
using quorvantis::testing::kBoundPhrase;
using quorvantis::testing::kOtherPhrase;
using quorvantis::testing::memberKeyOf;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// Turns a status into text so that a failed EXPECT_STREQ shows words instead of an enumerator's
// number.
const char* nameOf(IdentityBindingStatus status) {
    switch (status) {
    case IdentityBindingStatus::unknown:
        return "unknown";
    case IdentityBindingStatus::matches:
        return "matches";
    case IdentityBindingStatus::mismatch:
        return "mismatch";
    case IdentityBindingStatus::unbound:
        return "unbound";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

// Alice signed in through the authentication plugin, her store client, and the service over both.
class IdentityBindingFixture : public quorvantis::testing::HostedPluginsFixture {
public: // the cases of the table arrange the account through it
    // Must run before any case uses uid, since document paths and checks are built from it. Bob is
    // created on the backend directly instead of through auth, so Alice stays the signed-in user.
    void SetUp() override {
        runTask(auth.initialize());
        uid = runTask(auth.createUserWithEmailAndPassword("alice@example.org", "pass-1234")).uid;
        bob = QString::fromStdString(backend.signUp("bob@example.org")["localId"].get<std::string>());
    }

    // Goes through the whole service, so it may also write the identity document, as the table's
    // written cases show. Callers that need the earlier state must read it first.
    IdentityBindingStatus check(const QString& phrase) {
        return runTask(service.checkIdentityBinding(uid, memberKeyOf(phrase)));
    }
    // Computes the expected check for Alice without touching the store, which lets a case plant a
    // right or wrong check before the service runs.
    QString checkOf(const QString& phrase) const {
        return IdentityBindingService::computeIdentityCheck(memberKeyOf(phrase), uid);
    }
    // The document holds version 1, the check of phrase and a store time of the last minute.
    void expectBoundTo(const QString& phrase) {
        // An ASSERT leaves only this helper, not the calling test, but it does prevent the
        // dereferences below from running on an empty optional.
        const std::optional<json> fields = documentsOf.identityOf(uid);
        ASSERT_TRUE(fields.has_value()) << "no identity document";
        EXPECT_EQ((*fields)["version"], IdentityDocuments::integer(1));
        const std::string written = (*fields)["check"].value("stringValue", std::string());
        // 44 characters is what padded Base64 makes of 32 bytes: eleven groups of four.
        EXPECT_EQ(written.size(), 44u);
        EXPECT_EQ(QString::fromStdString(written), checkOf(phrase));
        const QDateTime updated = QDateTime::fromString(
            QString::fromStdString((*fields)["updatedAt"].value("timestampValue", std::string())),
            Qt::ISODateWithMs);
        ASSERT_TRUE(updated.isValid()) << fields->dump();
        // The absolute difference tolerates a clock slightly ahead or behind, up to 60 seconds
        // either way.
        EXPECT_LE(std::abs(updated.secsTo(QDateTime::currentDateTimeUtc())), 60);
    }

    QString uid;
    QString bob;
    // Members are built in declaration order and before SetUp runs. The store therefore has to
    // stay above the service that uses it, and it receives signedInUserOf(auth) at a point when
    // nobody has signed in yet.
    IdentityDocuments documentsOf{backend.server->documents()};
    documents::FirebaseFirestore store{module, options, documents::FirebaseFirestore::signedInUserOf(auth)};
    IdentityBindingService service{IdentityCheckRepository(store), identity::MetadataCryptoService(),
                                   std::make_shared<quorvantis::workspaces::WorkspaceCipher>()};
};

// What the account holds before the check, what the check says of the bound phrase, and what happens
// to the identity document.
enum class Document { kept, written, absent };
// One row of the table. The name becomes the suffix of the generated test name, so it must be
// unique and hold only letters, digits and underscores.
struct BindingCase {
    const char* name;
    // Takes the fixture as an argument because the table is built before any fixture object
    // exists; a row cannot capture uid or the store.
    std::function<void(IdentityBindingFixture&)> arrange;
    IdentityBindingStatus expected;
    Document document;
};

// Adds the row parameter to the fixture, so each row gets a fresh account and backend client
// instead of inheriting documents from the row before.
class IdentityBindingTable : public IdentityBindingFixture,
                             public ::testing::WithParamInterface<BindingCase> {};

TEST_P(IdentityBindingTable, JudgesTheStoredPhraseAgainstTheAccount) {
    const BindingCase& c = GetParam();
    c.arrange(*this);
    // Taken after arranging and before checking, so that a kept document is compared whole,
    // including fields the service does not judge.
    const std::optional<json> before = documentsOf.identityOf(uid);
    ::testing::internal::CaptureStdout();
    const IdentityBindingStatus status = check(kBoundPhrase);
    ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(nameOf(status), nameOf(c.expected));
    // The verdict alone is not enough: a check that judged correctly but wrote a binding on a
    // mismatch, or failed to write one on a match, is caught here.
    switch (c.document) {
    case Document::kept:
        EXPECT_EQ(documentsOf.identityOf(uid), before);
        break;
    case Document::written:
        expectBoundTo(kBoundPhrase);
        break;
    case Document::absent:
        EXPECT_FALSE(documentsOf.identityOf(uid).has_value());
        break;
    }
}

using F = IdentityBindingFixture;
using D = IdentityDocuments;
// The rows go from accounts with an identity document, where that document alone settles the
// verdict, to accounts without one, where backups and memberships are tried. Without a document, a
// match writes the binding, while mismatch and unbound leave it absent.
INSTANTIATE_TEST_SUITE_P(
    Accounts, IdentityBindingTable,
    ::testing::Values(
        BindingCase{"version_2",
                    [](F& f) {
                        // The check itself is right, so unknown can only come from the version: a
                        // version other than 1 is not judged.
                        f.documentsOf.identity(
                            f.uid, {{"version", D::integer(2)}, {"check", D::text(f.checkOf(kBoundPhrase))}});
                    },
                    IdentityBindingStatus::unknown, Document::kept},
        BindingCase{"version_1_empty_check",
                    [](F& f) {
                        // An empty check under version 1 is a mismatch, not an unbound account, so
                        // the service must not go on and overwrite the document.
                        f.documentsOf.identity(f.uid, {{"version", D::integer(1)}, {"check", D::text("")}});
                    },
                    IdentityBindingStatus::mismatch, Document::kept},
        BindingCase{"version_1_without_check",
                    [](F& f) {
                        // A missing check field is judged like an empty one.
                        f.documentsOf.identity(f.uid, {{"version", D::integer(1)}});
                    },
                    IdentityBindingStatus::mismatch, Document::kept},
        BindingCase{"right_check",
                    [](F& f) {
                        f.documentsOf.identity(
                            f.uid, {{"version", D::integer(1)}, {"check", D::text(f.checkOf(kBoundPhrase))}});
                    },
                    IdentityBindingStatus::matches, Document::kept},
        BindingCase{"right_check_with_a_fractional_version",
                    [](F& f) {
                        // 1.75 has to count as version 1. Rounding would give 2, which is unknown
                        // according to the version_2 row, so the fraction is dropped.
                        f.documentsOf.identity(f.uid, {{"version", {{"doubleValue", 1.75}}},
                                                       {"check", D::text(f.checkOf(kBoundPhrase))}});
                    },
                    IdentityBindingStatus::matches, Document::kept},
        BindingCase{"right_check_without_version",
                    [](F& f) {
                        // A missing version is not assumed to be 1, even though the check would
                        // match.
                        f.documentsOf.identity(f.uid, {{"check", D::text(f.checkOf(kBoundPhrase))}});
                    },
                    IdentityBindingStatus::unknown, Document::kept},
        BindingCase{"version_as_text",
                    [](F& f) {
                        // The text "1" is not converted to a number, so the version is treated as
                        // unsupported.
                        f.documentsOf.identity(
                            f.uid, {{"version", D::text("1")}, {"check", D::text(f.checkOf(kBoundPhrase))}});
                    },
                    IdentityBindingStatus::unknown, Document::kept},
        BindingCase{"check_of_another_phrase",
                    [](F& f) {
                        f.documentsOf.identity(
                            f.uid, {{"version", D::integer(1)}, {"check", D::text(f.checkOf(kOtherPhrase))}});
                    },
                    IdentityBindingStatus::mismatch, Document::kept},
        BindingCase{"no_document_second_backup_opens",
                    [](F& f) {
                        // A backup that does not open must not end the search: b1 fails, b2 opens,
                        // and one success is enough to match and to write the document.
                        f.documentsOf.bundleUnder(f.uid, "b1", kOtherPhrase);
                        f.documentsOf.bundleUnder(f.uid, "b2", kBoundPhrase);
                    },
                    IdentityBindingStatus::matches, Document::written},
        BindingCase{"no_document_backups_of_another_phrase",
                    [](F& f) { f.documentsOf.bundleUnder(f.uid, "b1", kOtherPhrase); },
                    IdentityBindingStatus::mismatch, Document::absent},
        BindingCase{"memberships_only_one_unwraps",
                    [](F& f) {
                        // Same rule for memberships: w1 fails to unwrap, w2 succeeds, and the
                        // account is bound.
                        f.documentsOf.membershipUnder("w1", f.uid, kOtherPhrase);
                        f.documentsOf.membershipUnder("w2", f.uid, kBoundPhrase);
                    },
                    IdentityBindingStatus::matches, Document::written},
        BindingCase{"memberships_only_none_unwraps",
                    [](F& f) {
                        f.documentsOf.membershipUnder("w1", f.uid, kOtherPhrase);
                        // A wrap that is not even well formed counts as one that does not open. It
                        // must not turn the verdict into unknown.
                        f.documentsOf.membership("w2", f.uid, true, QStringLiteral("pas une enveloppe"));
                    },
                    IdentityBindingStatus::mismatch, Document::absent},
        BindingCase{"backup_of_another_phrase_and_a_membership_that_unwraps",
                    [](F& f) {
                        // Failed backups do not settle the matter while a membership can still
                        // unwrap, so mismatch may be returned only after both kinds have been
                        // tried.
                        f.documentsOf.bundleUnder(f.uid, "b1", kOtherPhrase);
                        f.documentsOf.membershipUnder("w1", f.uid, kBoundPhrase);
                    },
                    IdentityBindingStatus::matches, Document::written},
        BindingCase{"empty_texts_are_ignored",
                    [](F& f) {
                        // Covers an empty wrap, a backup with no encryptedMetadata field and a
                        // backup with an empty one. None is evidence against the phrase, so the
                        // result is unbound, not mismatch.
                        f.documentsOf.membership("w1", f.uid, true, QString());
                        f.documentsOf.put("users/" + f.uid.toStdString() + "/bundles/b1",
                                          {{"bundleId", D::text("b1")}});
                        f.documentsOf.bundle(f.uid, "b2", QString());
                    },
                    IdentityBindingStatus::unbound, Document::absent},
        BindingCase{"a_sixth_backup_plays_no_part",
                    [](F& f) {
                        // Backups b1 to b5 use up the limit of five. Only b6 would open, so
                        // reading one more would turn the expected mismatch into a match.
                        for (int i = 1; i <= 5; ++i) {
                            f.documentsOf.bundleUnder(f.uid, "b" + std::to_string(i), kOtherPhrase);
                        }
                        f.documentsOf.bundleUnder(f.uid, "b6", kBoundPhrase);
                    },
                    IdentityBindingStatus::mismatch, Document::absent},
        BindingCase{"a_sixth_membership_plays_no_part",
                    [](F& f) {
                        // The limit of five holds for memberships too: w6 is the only one that
                        // would unwrap, and it is not reached.
                        for (int i = 1; i <= 5; ++i) {
                            f.documentsOf.membershipUnder("w" + std::to_string(i), f.uid, kOtherPhrase);
                        }
                        f.documentsOf.membershipUnder("w6", f.uid, kBoundPhrase);
                    },
                    IdentityBindingStatus::mismatch, Document::absent},
        BindingCase{"unapproved_and_other_users_memberships_play_no_part",
                    [](F& f) {
                        // Each document here would open under the phrase, so a missing filter on
                        // approval or on the user would show as matches. Being skipped, they leave
                        // no evidence at all, hence unbound.
                        f.documentsOf.membershipUnder("w1", f.uid, kBoundPhrase, false);
                        f.documentsOf.membershipUnder("w2", f.bob, kBoundPhrase);
                        f.documentsOf.bundleUnder(f.bob, "b1", kBoundPhrase);
                    },
                    IdentityBindingStatus::unbound, Document::absent},
        BindingCase{"no_data", [](F&) {}, IdentityBindingStatus::unbound, Document::absent}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// Compares against a stored vector, so the expected value does not come from the code under test.
// The table rows cannot show this, since they plant checks made by the same function.
TEST_F(IdentityBindingFixture, TheCheckIsTheOpensslHmacOfTheLabelAndTheUserId) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/identity/identity_check.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject vector = QJsonDocument::fromJson(file.readAll()).object();
    // Compared separately so that a changed label is reported as such, and not just as a differing
    // check. Changing it would make stored checks stop matching.
    EXPECT_EQ(vector.value(QStringLiteral("label")).toString(),
              QString::fromLatin1(quorvantis::framework::settings::kIdentityCheckLabel));
    const QString computed = IdentityBindingService::computeIdentityCheck(
        QByteArray::fromHex(vector.value(QStringLiteral("memberKeyHex")).toString().toLatin1()),
        vector.value(QStringLiteral("uid")).toString());
    EXPECT_EQ(computed, vector.value(QStringLiteral("check")).toString());
    EXPECT_EQ(computed.size(), 44);
}

// Asks only whether data exists, not whether a phrase opens it. That is why plain words can stand
// in for a wrap and for encrypted metadata, and why an identity document of version 7 still
// counts.
TEST_F(IdentityBindingFixture, TellsWhetherTheAccountAlreadyHasAnIdentity) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool prior;
    } cases[] = {
        {"nothing", [] {}, false},
        {"only empty texts",
         [&] {
             // Documents that exist but hold empty texts are not prior data, in line with the
             // unbound verdict of the table.
             documentsOf.bundle(uid, "b1", QString());
             documentsOf.membership("w1", uid, true, QString());
         },
         false},
        {"a membership with a wrap",
         [&] { documentsOf.membership("w1", uid, true, QStringLiteral("enveloppe")); }, true},
        {"a backup with metadata", [&] { documentsOf.bundle(uid, "b2", QStringLiteral("métadonnées")); },
         true},
        {"an identity document of another version",
         [&] {
             documentsOf.identity(uid, {{"version", D::integer(7)}});
         },
         true},
    };
    // Each case adds to the account, so the answers only ever go from false to true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The optional keeps a definite false apart from no answer, which is what an unreachable
        // store gives.
        EXPECT_EQ(runTask(service.hasPriorIdentityData(uid)), std::optional<bool>(c.prior));
    }
}

// An outage must not look like a verdict: calling it unbound or mismatch would mislead the caller.
// The planted check is the right one, so an answer taken from the cache would show as matches.
TEST_F(IdentityBindingFixture, AnUnreachableStoreGivesNoVerdict) {
    // A copy of the document in the plugin's cache, which the binding must not take for an answer.
    documentsOf.identity(uid, {{"version", D::integer(1)}, {"check", D::text(checkOf(kBoundPhrase))}});
    // This read through the client is what fills the cache; planting the document in the backend
    // does not.
    ASSERT_TRUE(runTask(store.doc(QStringLiteral("users/") + uid + QStringLiteral("/identity/current")).get())
                    .exists());
    struct Case {
        const char* name;
        std::function<void()> breakStore;
    } cases[] = {
        {"the store answers 503",
         [&] {
             // The prefix covers all store requests, reads as well as commits.
             quorvantis::testing::answerStoreRequests(*backend.server, quorvantis::testing::kStoreRequests,
                                                      503);
         }},
        {"the stand-in is stopped",
         [&] {
             backend.server->stop();
         }},
    };
    // The order matters: breakages add up and nothing restarts the server, so the stopped server
    // has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakStore();
        ::testing::internal::CaptureStdout();
        EXPECT_STREQ(nameOf(check(kBoundPhrase)), "unknown");
        // No value, as opposed to false, tells the caller that the question could not be answered.
        EXPECT_EQ(runTask(service.hasPriorIdentityData(uid)), std::nullopt);
        const std::string console = ::testing::internal::GetCapturedStdout();
        // rfind with position 0 tests for a prefix: the message has to open the captured output,
        // while the reason after it is left free.
        EXPECT_EQ(console.rfind("[IDENTITY] Vérification impossible : ", 0), 0u) << console;
    }
}

// Judging and writing are separate steps. When the backup has proved the phrase, a refused write
// is only reported on the console, and the account stays without a binding.
TEST_F(IdentityBindingFixture, ARefusedBindingWriteLeavesTheVerdictStanding) {
    documentsOf.bundleUnder(uid, "b1", kBoundPhrase);
    // Only the commit path fails, so the reads needed for the verdict still go through. The backup
    // is planted beforehand, straight into the store.
    quorvantis::testing::answerStoreRequests(*backend.server, quorvantis::testing::kStoreCommits, 403);
    ::testing::internal::CaptureStdout();
    EXPECT_STREQ(nameOf(check(kBoundPhrase)), "matches");
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[IDENTITY] Liaison du compte antérieur reportée : "), std::string::npos)
        << console;
    // Reads the backend's store directly, so a copy held by the client cannot hide that nothing
    // was written.
    EXPECT_FALSE(documentsOf.identityOf(uid).has_value());
}

// Writes a binding explicitly, without any backup or membership to support it, so the verdicts
// here rest on the identity document alone.
TEST_F(IdentityBindingFixture, AWrittenBindingReadsAsMatchesForItsPhraseOnly) {
    runTask(service.writeIdentityCheck(uid, memberKeyOf(kOtherPhrase)));
    expectBoundTo(kOtherPhrase);
    EXPECT_STREQ(nameOf(check(kOtherPhrase)), "matches");
    EXPECT_STREQ(nameOf(check(kBoundPhrase)), "mismatch");
    // The second write replaces the first, and both verdicts swap. This also shows that a check
    // reads the current document and not the one it saw before.
    runTask(service.writeIdentityCheck(uid, memberKeyOf(kBoundPhrase)));
    EXPECT_STREQ(nameOf(check(kOtherPhrase)), "mismatch");
    EXPECT_STREQ(nameOf(check(kBoundPhrase)), "matches");
}

} // namespace QV_UNIT_ID
} // namespace
