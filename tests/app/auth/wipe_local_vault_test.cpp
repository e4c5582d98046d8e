#include "in_memory_secure_box_store.h"
#include "shell/store/secure_box_store.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::shell::SecureBoxStore;
using quorvantis::testing::FailableMemoryBox;
using quorvantis::testing::runTask;

namespace {

QString fingerprint(char digit) {
    return QString(64, QLatin1Char(digit));
}

QString records(const QStringList& fingerprints) {
    QStringList entries;
    for (const QString& fp : fingerprints) {
        entries.append(
            QStringLiteral(R"({"id":"%1","title":"t","fileHash":"%1","status":"anchored"})").arg(fp));
    }
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Two users of one machine: ana ("uid-a", proofs a and b) deletes her account, bob ("uid-b", proof c)
// stays. Both left web captures (d for ana, e for bob) in the installation's shared list.
class WipeLocalVaultTest : public ::testing::Test {
protected:
    FailableMemoryBox box;
    SecureBoxStore store{box};
    QTemporaryDir documents;
    const QString a = fingerprint('a'), b = fingerprint('b'), c = fingerprint('c'), d = fingerprint('d'),
                  e = fingerprint('e');

    void SetUp() override {
        ASSERT_TRUE(documents.isValid());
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
        };
        for (const auto& [key, value] : entries) {
            box.put(key, value);
        }
    }
    void writeFile(const QString& name) {
        QFile file(QDir(documents.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("QRAR");
    }
    bool exists(const QString& name) const {
        return QFileInfo::exists(QDir(documents.path()).filePath(name));
    }
};

TEST_F(WipeLocalVaultTest, RemovesOnlyWhatTheDeletingUserLeft) {
    const QStringList removed = {"vault_" + a + ".bin"};
    const QStringList kept = {
        "vault_" + c + ".bin",                // bob's proof
        "vault_" + a + ".bin.bak",            // more text after ".bin"
        "old_vault_" + a + ".bin",            // text before "vault_"
        "vault_" + a + ".bi",                 // not ".bin"
        "vault_" + fingerprint('f') + ".bin", // a proof of nobody's list
    };
    for (const QString& name : removed + kept) {
        writeFile(name);
    }
    // A folder named like ana's archive b, and ana's archive name inside a subfolder.
    ASSERT_TRUE(QDir(documents.path()).mkpath("vault_" + b + ".bin"));
    ASSERT_TRUE(QDir(documents.path()).mkpath("sub"));
    writeFile("sub/vault_" + a + ".bin");

    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents.path())));

    for (const QString& name : removed) {
        EXPECT_FALSE(exists(name)) << name.toStdString();
    }
    for (const QString& name : kept + QStringList{"vault_" + b + ".bin", "sub/vault_" + a + ".bin"}) {
        EXPECT_TRUE(exists(name)) << name.toStdString();
    }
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
                                  "proof_password_" + d + "_uid-a"};
    for (const QString& key : goneKeys) {
        EXPECT_FALSE(box.get(key)) << key.toStdString();
    }
    const QStringList keptKeys = {"local_notarisations_uid-b",
                                  "local_notarisations",
                                  "local_directories_uid-b",
                                  "account_activated_uid-b",
                                  "proof_password_" + c + "_uid-b",
                                  "proof_password_" + c,
                                  "local_web_constats",
                                  "proof_password_" + e + "_uid-b"};
    for (const QString& key : keptKeys) {
        EXPECT_TRUE(box.get(key)) << key.toStdString();
    }
}

TEST_F(WipeLocalVaultTest, ALinkNamedLikeAnArchiveIsNotFollowed) {
    writeFile("vault_" + c + ".bin");
    ASSERT_TRUE(QFile::link(QDir(documents.path()).filePath("vault_" + c + ".bin"),
                            QDir(documents.path()).filePath("vault_" + a + ".bin")));
    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents.path())));
    EXPECT_TRUE(exists("vault_" + c + ".bin"));
    EXPECT_TRUE(QFileInfo(QDir(documents.path()).filePath("vault_" + a + ".bin")).isSymLink());
}

TEST_F(WipeLocalVaultTest, AnUnreadableRecordListStillRemovesTheKnownEntriesButSaysSo) {
    box.put("local_notarisations_uid-a", "{not a list");
    writeFile("vault_" + a + ".bin");
    EXPECT_FALSE(runTask(store.wipeLocalVault("uid-a", documents.path())));
    EXPECT_FALSE(box.get("local_notarisations_uid-a"));
    EXPECT_FALSE(box.get("user_mnemonic"));
    EXPECT_TRUE(exists("vault_" + a + ".bin")); // its record is unknown now
    EXPECT_TRUE(box.get("local_notarisations_uid-b"));
}

TEST_F(WipeLocalVaultTest, ABoxThatCannotBeChangedReachesTheCaller) {
    box.failWrites = true;
    EXPECT_THROW(runTask(store.wipeLocalVault("uid-a", documents.path())), std::runtime_error);
}

TEST_F(WipeLocalVaultTest, AMissingDocumentsFolderIsNoFailure) {
    EXPECT_TRUE(runTask(store.wipeLocalVault("uid-a", documents.path() + "/absent")));
    EXPECT_FALSE(box.get("local_notarisations_uid-a"));
}

} // namespace
