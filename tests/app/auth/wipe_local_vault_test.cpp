/*
 * Checks what wipeLocalVault removes when one user of a shared machine leaves, and what it must
 * not touch. Each test starts from the same in-memory box of entries for two users and an empty
 * temporary data home, adds files or replaces a list, runs the wipe for "uid-a", then looks at the
 * box and the folders. The record lists tie the two together: a file goes only if its name carries
 * a fingerprint that the leaving user's records name. The result has three forms: true for a
 * complete wipe, false when a list could not be read but the rest was still removed, and an
 * exception when the box refuses changes.
 */
#include "folders/app_folders.h"
#include "in_memory_secure_box_store.h"
#include "shell/store/secure_box_store.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::framework::AppFolders;
using quorvantis::shell::SecureBoxStore;
using quorvantis::testing::FailableMemoryBox;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// One character repeated 64 times, so fingerprint('a') and fingerprint('b') have the same shape
// and can't be mistaken for each other in a key or file name.
QString fingerprint(char digit) {
    return QString(64, QLatin1Char(digit));
}

// Builds the JSON text of a record list. Both %1 marks are filled by the one arg call, so id and
// fileHash are equal; an empty list gives "[]". Some tests cut off the outer brackets to place the
// records inside a longer list.
QString records(const QStringList& fingerprints) {
    QStringList entries;
    for (const QString& fp : fingerprints) {
        entries.append(
            QStringLiteral(R"({"id":"%1","title":"t","fileHash":"%1","status":"anchored"})").arg(fp));
    }
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Two users of one machine: ana ("uid-a", proofs a and b) deletes her account, bob ("uid-b", proof c)
// stays. Both left web captures (d for ana, e for bob) in the installation's shared list. The folders are
// the application's own, under a data home of the test's.
class WipeLocalVaultTest : public ::testing::Test {
protected:
    // Declared before the store, which is constructed from it; members are initialised in the
    // order of declaration.
    FailableMemoryBox box;
    SecureBoxStore store{box};
    QTemporaryDir home;
    QString support;
    QString documents;
    // By the entries in SetUp, a and b are in the list of uid-a, c is in that of uid-b, and d and
    // e are in the shared capture list only.
    const QString a = fingerprint('a'), b = fingerprint('b'), c = fingerprint('c'), d = fingerprint('d'),
                  e = fingerprint('e');

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Has to be set before the two folder calls below, so that the paths they give lie in the
        // temporary folder and not in the real data of whoever runs the tests.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        support = AppFolders::applicationSupport();
        documents = AppFolders::documents();
        // Most entries come in pairs, one per user, so that a wipe which ignores the uid shows up
        // at once. Some keys carry no uid: the plain password of b must go because b is in the
        // list of uid-a, while the plain password of c must stay.
        const QList<std::pair<QString, QString>> entries = {
            {"user_mnemonic",
             "abandon ability able about above absent absorb abstract absurd abuse access accident"},
            {"firebase_jwt", "header.payload.signature"},
            {"review_prompt_anchored_count", "3"},
            {"review_prompt_last_at", "2026-12-01T10:00:00"},
            {"local_notarisations_uid-a", records({a, b})},
            {"local_notarisations_uid-b", records({c})},
            {"local_notarisations", records({c})},
            {"local_directories_uid-a", "[]"},
            {"local_directories_uid-b", "[]"},
            {"account_activated_uid-a", "true"},
            {"account_activated_uid-b", "true"},
            {"proof_password_" + a + "_uid-a", "pw-a"},
            {"proof_password_" + b + "_uid-a", "pw-b"},
            {"proof_password_" + b, "pw-b-plain"},
            {"proof_password_" + c + "_uid-b", "pw-c"},
            {"proof_password_" + c, "pw-c-plain"},
            {"local_web_constats", records({d, e})},
            {"proof_password_" + d + "_uid-a", "pw-d"},
            {"proof_password_" + e + "_uid-b", "pw-e"},
            {"pdf_cache_key_uid-a", "a2V5LWE="},
            {"pdf_cache_key_uid-b", "a2V5LWI="},
            // Lists set aside because they could not be read; an index names another user's copy too.
            {"local_notarisations_unreadable_uid-a",
             R"(["local_notarisations_unreadable_uid-a_1765","local_notarisations_unreadable_uid-b_5"])"},
            {"local_notarisations_unreadable_uid-a_1765", "{not a list"},
            {"local_notarisations_unreadable_uid-b", R"(["local_notarisations_unreadable_uid-b_5"])"},
            {"local_notarisations_unreadable_uid-b_5", "[1]"},
            {"local_directories_unreadable_uid-a", R"(["local_directories_unreadable_uid-a_1766"])"},
            {"local_directories_unreadable_uid-a_1766", "{folders"},
            {"local_directories_unreadable_uid-b", R"(["local_directories_unreadable_uid-b_7"])"},
            {"local_directories_unreadable_uid-b_7", "[2]"},
        };
        for (const auto& [key, value] : entries) {
            box.put(key, value);
        }
    }
    // The content doesn't matter, only the name and place do. The folder must exist already, as
    // opening a file doesn't create one. A failed ASSERT here leaves just this helper, not the
    // calling test.
    void writeFile(const QString& name, const QString& folder = {}) {
        QFile file(QDir(folder.isEmpty() ? documents : folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("QRAR");
    }
    // True for folders as well as files. A link is followed, so this tells whether its target
    // exists; the link test therefore asks isSymLink() instead.
    bool exists(const QString& name) const { return QFileInfo::exists(QDir(documents).filePath(name)); }
};

TEST_F(WipeLocalVaultTest, RemovesOnlyWhatTheDeletingUserLeft) {
    // The certificates differ in language code and the last one belongs to b, so the name rule has
    // to hold for each proof of the user and for more than one language.
    const QStringList removed = {"vault_" + a + ".bin", "pdf_cache_v4_fr_" + a + ".pdf",
                                 "pdf_cache_v4_ar_" + a + ".pdf", "pdf_cache_v4_en_" + b + ".pdf"};
    const QStringList kept = {
        "vault_" + c + ".bin",                // bob's proof
        "pdf_cache_v4_fr_" + c + ".pdf",      // bob's certificate
        "pdf_cache_v4_fr_" + a + ".pdf.bak",  // more text after ".pdf"
        "pdf_cache_v3_fr_" + a + ".pdf",      // another cache version
        "vault_" + a + ".bin.bak",            // more text after ".bin"
        "old_vault_" + a + ".bin",            // text before "vault_"
        "vault_" + a + ".bi",                 // not ".bin"
        "vault_" + fingerprint('f') + ".bin", // a proof of nobody's list
    };
    for (const QString& name : removed + kept) {
        writeFile(name);
    }
    // A folder named like ana's archive b, and ana's archive name inside a subfolder.
    ASSERT_TRUE(QDir(documents).mkpath("vault_" + b + ".bin"));
    // The folder is made first because writeFile can't create it. The file inside has a matching
    // name, and its survival shows that the wipe stays at the top level.
    ASSERT_TRUE(QDir(documents).mkpath("sub"));
    writeFile("sub/vault_" + a + ".bin");

    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents)));

    for (const QString& name : removed) {
        EXPECT_FALSE(exists(name)) << name.toStdString();
    }
    for (const QString& name : kept + QStringList{"vault_" + b + ".bin", "sub/vault_" + a + ".bin"}) {
        EXPECT_TRUE(exists(name)) << name.toStdString();
    }
    // The first four keys name no user and still go with the one who leaves. The password of d
    // goes too, although d is in the shared capture list and not among the proofs of uid-a.
    const QStringList goneKeys = {"user_mnemonic",
                                  "firebase_jwt",
                                  "review_prompt_anchored_count",
                                  "review_prompt_last_at",
                                  "local_notarisations_uid-a",
                                  "local_directories_uid-a",
                                  "account_activated_uid-a",
                                  "proof_password_" + a + "_uid-a",
                                  "proof_password_" + b + "_uid-a",
                                  "proof_password_" + b,
                                  "proof_password_" + d + "_uid-a",
                                  "local_notarisations_unreadable_uid-a",
                                  "local_notarisations_unreadable_uid-a_1765",
                                  "local_directories_unreadable_uid-a",
                                  "local_directories_unreadable_uid-a_1766",
                                  "pdf_cache_key_uid-a"};
    for (const QString& key : goneKeys) {
        EXPECT_FALSE(box.get(key)) << key.toStdString();
    }
    // The index of uid-a also names local_notarisations_unreadable_uid-b_5. Of its two names only
    // the one ending in uid-a_1765 may be removed, so being listed is not enough: the key must
    // belong to the user.
    const QStringList keptKeys = {"local_notarisations_uid-b",
                                  "local_notarisations",
                                  "local_directories_uid-b",
                                  "account_activated_uid-b",
                                  "proof_password_" + c + "_uid-b",
                                  "proof_password_" + c,
                                  "local_web_constats",
                                  "proof_password_" + e + "_uid-b",
                                  "local_notarisations_unreadable_uid-b",
                                  "local_notarisations_unreadable_uid-b_5",
                                  "local_directories_unreadable_uid-b",
                                  "local_directories_unreadable_uid-b_7",
                                  "pdf_cache_key_uid-b"};
    // Asks only whether the entry is there, not whether its value is unchanged.
    for (const QString& key : keptKeys) {
        EXPECT_TRUE(box.get(key)) << key.toStdString();
    }
}

// The application-support folder around the documents folder holds the log and the settings, beside files
// of any name: the archives' name rule stops at the documents folder.
TEST_F(WipeLocalVaultTest, NothingOutsideTheDocumentsFolderIsDeleted) {
    // The first name is also written to the documents folder below, so the two files differ in
    // place alone: one must go, the other must stay.
    const QStringList outside = {"vault_" + a + ".bin", "quorvantis_diagnostics.log"};
    for (const QString& name : outside) {
        writeFile(name, support);
    }
    writeFile("vault_" + a + ".bin");
    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents)));
    EXPECT_FALSE(exists("vault_" + a + ".bin"));
    for (const QString& name : outside) {
        EXPECT_TRUE(QFileInfo::exists(QDir(support).filePath(name))) << name.toStdString();
    }
}

TEST_F(WipeLocalVaultTest, ALinkNamedLikeAnArchiveIsNotFollowed) {
    writeFile("vault_" + c + ".bin");
    // Both links bear names that would be deleted if they were plain files, and both point to an
    // archive of uid-b. Following either one would destroy another user's proof.
    ASSERT_TRUE(QFile::link(QDir(documents).filePath("vault_" + c + ".bin"),
                            QDir(documents).filePath("pdf_cache_v4_fr_" + a + ".pdf")));
    ASSERT_TRUE(QFile::link(QDir(documents).filePath("vault_" + c + ".bin"),
                            QDir(documents).filePath("vault_" + a + ".bin")));
    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents)));
    EXPECT_TRUE(exists("vault_" + c + ".bin"));
    // The links themselves stay too. isSymLink() looks at the link and not at its target, so it
    // would notice a link replaced by a file.
    EXPECT_TRUE(QFileInfo(QDir(documents).filePath("vault_" + a + ".bin")).isSymLink());
    EXPECT_TRUE(QFileInfo(QDir(documents).filePath("pdf_cache_v4_fr_" + a + ".pdf")).isSymLink());
}

TEST_F(WipeLocalVaultTest, AnUnreadableRecordListStillRemovesTheKnownEntriesButSaysSo) {
    // Replaces the good list from SetUp, so the wipe can no longer learn that a and b belong to
    // this user.
    box.put("local_notarisations_uid-a", "{not a list");
    writeFile("vault_" + a + ".bin");
    // False reports that something may be left behind. The entries whose keys are known without
    // the list are removed all the same, the broken list included.
    EXPECT_FALSE(runTask(store.wipeLocalVault("uid-a", documents)));
    EXPECT_FALSE(box.get("local_notarisations_uid-a"));
    EXPECT_FALSE(box.get("user_mnemonic"));
    EXPECT_TRUE(exists("vault_" + a + ".bin")); // its record is unknown now
    EXPECT_TRUE(box.get("local_notarisations_uid-b"));
}

TEST_F(WipeLocalVaultTest, ACaptureListNestedTooDeepStaysAsItIsButSaysSo) {
    // Copying the other captures of this list once overflowed the stack.
    const QString deep = QLatin1Char('[') + records({d}).mid(1).chopped(1) + QLatin1Char(',') +
                         QString(100000, u'[') + QString(100001, u']');
    // The text is balanced: one outer bracket and 100000 inner ones are opened, then 100001
    // closed. It is refused for its depth, not for a syntax error.
    box.put("local_web_constats", deep);
    EXPECT_FALSE(runTask(store.wipeLocalVault("uid-a", documents)));
    // The list must be left character for character, since other users' captures may be in it,
    // while the entries checked below are still wiped.
    EXPECT_EQ(box.get("local_web_constats"), deep);
    EXPECT_FALSE(box.get("local_notarisations_uid-a"));
    EXPECT_FALSE(box.get("user_mnemonic"));
    EXPECT_TRUE(box.get("local_notarisations_uid-b"));
}

TEST_F(WipeLocalVaultTest, ABoxThatCannotBeChangedReachesTheCaller) {
    // Set only now, as SetUp itself has to write its entries first. The failure must come out of
    // runTask as an exception, and not as the false that stands for an unreadable list.
    box.failWrites = true;
    EXPECT_THROW(runTask(store.wipeLocalVault("uid-a", documents)), std::runtime_error);
}

TEST_F(WipeLocalVaultTest, AMissingDocumentsFolderIsNoFailure) {
    // No folder means no files to delete, so the result is still true and the box is cleaned as
    // usual.
    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents + "/absent")));
    EXPECT_FALSE(box.get("local_notarisations_uid-a"));
}

// The installation's capture list as the capture service writes it: ana's capture g with its archive and
// screenshot, bob's capture h, and the ownerless captures d and e of the fixture.
TEST_F(WipeLocalVaultTest, TheUsersOwnWebCapturesLeaveTheSharedListWithTheirFiles) {
    // Fingerprints that no list from SetUp contains, so these captures can be tied to a user only
    // by their ownerUid.
    const QString g = fingerprint('9'), h = fingerprint('8');
    const QString anaShot = QDir(documents).filePath("web_constat_screenshot_1_example_org.png");
    const QString outsideShot = QDir(support).filePath("web_constat_screenshot_2_example_org.png");
    const QString bobShot = QDir(documents).filePath("web_constat_screenshot_3_example_org.png");
    // Builds one capture record with an owner and one page per screenshot. The three values go
    // into a single arg call, which fills all marks at once, so a percent sign inside a value is
    // not taken for a mark.
    const auto capture = [](const QString& fp, const QString& owner, const QStringList& shots) {
        QStringList pages;
        for (const QString& shot : shots) {
            pages.append(QStringLiteral(R"({"url":"https://example.org","screenshotPath":"%1"})").arg(shot));
        }
        return QStringLiteral(R"({"id":"%1","fileHash":"%1","captures":[%2],"ownerUid":"%3"})")
            .arg(fp, pages.join(QLatin1Char(',')), owner);
    };
    // Without its brackets the list becomes two records joined by a comma, neither of which has an
    // ownerUid.
    const QString ownerless = records({d, e}).mid(1).chopped(1);
    // The order is g, d, e, h. The capture to be removed stands first, so its comma has to go with
    // it, and records remain both without an owner and with another one.
    box.put("local_web_constats", QLatin1Char('[') + capture(g, "uid-a", {anaShot, outsideShot}) +
                                      QLatin1Char(',') + ownerless + QLatin1Char(',') +
                                      capture(h, "uid-b", {bobShot}) + QLatin1Char(']'));
    for (const QString& name :
         {"web_constat_" + g + ".bin", "web_constat_" + h + ".bin", "web_constat_" + d + ".bin",
          QStringLiteral("web_constat_screenshot_1_example_org.png"),
          QStringLiteral("web_constat_screenshot_3_example_org.png")}) {
        writeFile(name);
    }
    // This screenshot is named in the capture of uid-a but lies in the support folder, so a path
    // in a record alone must not be enough to delete a file.
    writeFile(QStringLiteral("web_constat_screenshot_2_example_org.png"), support);

    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents)));

    EXPECT_FALSE(exists("web_constat_" + g + ".bin"));
    EXPECT_FALSE(QFileInfo::exists(anaShot));
    EXPECT_TRUE(QFileInfo::exists(outsideShot))
        << "a screenshot path outside the documents folder is not followed";
    // The archive of d stays although SetUp holds a password for d under uid-a: its record names
    // no owner, and that is what counts here.
    for (const QString& name : {"web_constat_" + h + ".bin", "web_constat_" + d + ".bin",
                                QStringLiteral("web_constat_screenshot_3_example_org.png")}) {
        EXPECT_TRUE(exists(name)) << name.toStdString();
    }
    // Compares the whole text. The remaining records d, e and h must keep their order and exact
    // wording, so writing them back with other spacing or key order would fail here.
    EXPECT_EQ(box.get("local_web_constats"), QLatin1Char('[') + ownerless + QLatin1Char(',') +
                                                 capture(h, "uid-b", {bobShot}) + QLatin1Char(']'));
}

} // namespace QV_UNIT_ID
} // namespace
