/*
 * Exercises the encrypted key-value box on real files in temporary folders, then the thin store on
 * top of it. Many tests close a box and open it again with the same folder, name and key, so that
 * what they read comes from disk and not from memory. Others go round the class: they search the
 * raw bytes, change file permissions, edit the SQLite table directly or kill a separate writing
 * process. The cases together show that a key and a file have to match and that a value belongs to
 * its own entry.
 */
#include "errors/app_exception.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using quorvantis::framework::AppException;
using quorvantis::shell::LocalBox;

namespace {
namespace QV_UNIT_ID {

const QByteArray kKey(32, '\x11');
const QString kName = QStringLiteral("quorvantis_secure_vault");

// Returns the message of the refusal, or "opened" if there was none, so a box that opens against
// expectation shows up as a plain text mismatch.
std::string openFailure(const QString& folder, QByteArrayView key) {
    try {
        LocalBox::open(folder, kName, key);
    } catch (const AppException& error) {
        return error.what();
    }
    return "opened";
}

// Joins the contents of the files in the folder, whatever their names, so that a log beside the
// database is searched too.
QByteArray allBytesOf(const QString& folder) {
    QByteArray bytes;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            bytes += file.readAll();
        }
    }
    return bytes;
}

TEST(LocalBox, KeepsWhatWasWrittenAcrossReopening) {
    QTemporaryDir dir;
    {
        // The inner block closes this box before the second one is opened on the same file.
        auto box = LocalBox::open(dir.path(), kName, kKey);
        EXPECT_EQ(box->get("never_written"), std::nullopt);
        box->put("user_mnemonic", "abandon ability able");
        // An empty value must stay distinct from a missing one: get returns "" for the first and
        // nullopt for the second.
        box->put("empty", "");
        box->put("review_prompt_anchored_count", "1");
        box->put("review_prompt_anchored_count", "2");
        box->put("gone", "x");
        box->remove("gone");
        box->remove("never_written");
    }
    auto box = LocalBox::open(dir.path(), kName, kKey);
    EXPECT_EQ(box->get("user_mnemonic"), "abandon ability able");
    EXPECT_EQ(box->get("empty"), "");
    EXPECT_EQ(box->get("review_prompt_anchored_count"), "2");
    EXPECT_EQ(box->get("gone"), std::nullopt);
    box->clear();
    EXPECT_EQ(box->get("user_mnemonic"), std::nullopt);
}

TEST(LocalBox, RemovesSeveralKeysTogetherAndKeepsTheRest) {
    QTemporaryDir dir;
    {
        auto box = LocalBox::open(dir.path(), kName, kKey);
        for (const char* key : {"a", "b", "c", "kept"}) {
            box->put(key, "valeur");
        }
        // The unknown key stands before "c" on purpose: it must neither raise an error nor end the
        // removal early.
        box->removeAll({"a", "b", "never_written", "c"});
        EXPECT_EQ(box->get("a"), std::nullopt);
        // An empty list has to be accepted and remove nothing; "kept" is read after reopening.
        box->removeAll({});
    }
    auto box = LocalBox::open(dir.path(), kName, kKey);
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_EQ(box->get(key), std::nullopt) << key;
    }
    EXPECT_EQ(box->get("kept"), "valeur");
    // The box is usable for single writes after a grouped removal.
    box->put("a", "again");
    EXPECT_EQ(box->get("a"), "again");
}

TEST(LocalBox, RefusesKeysThatAreNotThirtyTwoBytesOrNotThisBoxs) {
    QTemporaryDir dir;
    for (const int length : {0, 31, 33}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(openFailure(dir.path(), QByteArray(length, '\x11')),
                  "The encryption key has to be a 32 byte (256 bit) array.");
    }
    // The box has to exist before the wrong key is tried, because in an empty folder a key of 32
    // bytes would simply make a new box.
    LocalBox::open(dir.path(), kName, kKey)->put("k", "v");
    const std::string wrongKey = openFailure(dir.path(), QByteArray(32, '\x22'));
    EXPECT_NE(wrongKey.find("ne s'ouvre pas avec cette clé"), std::string::npos) << wrongKey;
}

TEST(LocalBox, StoresNeitherKeysNorValuesInTheClear) {
    QTemporaryDir dir;
    auto box = LocalBox::open(dir.path(), kName, kKey);
    // Both the entry's name and its value contain a searchable word, since names could give away
    // as much as values.
    box->put("proof_password_secretkeyname", "motdepassesecret");
    // Read while the box is still open, so a write that has so far reached just the log is
    // covered.
    const QByteArray bytes = allBytesOf(dir.path());
    EXPECT_FALSE(bytes.contains("secretkeyname"));
    EXPECT_FALSE(bytes.contains("motdepassesecret"));
}

TEST(LocalBox, ItsFilesAreReadableByTheUserOnlyOldBoxesIncluded) {
    QTemporaryDir dir;
    const QString path = LocalBox::filePathFor(dir.path(), kName);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Covers the group and other bits alone; masking with it and expecting 0 leaves the owner's
    // rights out of the check.
    const QFileDevice::Permissions everyone = QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
    {
        auto box = LocalBox::open(dir.path(), kName, kKey);
        box->put("k", "v");
        // The write-ahead log and its index exist while the box is open.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ((QFile::permissions(QDir(dir.path()).filePath(name)) & everyone).toInt(), 0);
        }
        // Proves that the loop above met more than the database file itself.
        EXPECT_GE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
    // Gives the file the wider rights an older box may have; opening it again has to take them
    // away and keep the contents.
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(LocalBox::open(dir.path(), kName, kKey)->get("k"), "v");
    EXPECT_EQ((QFile::permissions(path) & everyone).toInt(), 0);
}

TEST(LocalBox, AValueMovedToAnotherEntryIsDetected) {
    QTemporaryDir dir;
    // Both boxes live for one statement only, so they are closed before SQLite opens the file
    // directly.
    LocalBox::open(dir.path(), kName, kKey)->put("a", "valeur de a");
    LocalBox::open(dir.path(), kName, kKey)->put("b", "valeur de b");
    // Copy a's sealed value over b's row, as someone editing the file could.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(LocalBox::filePathFor(dir.path(), kName).toUtf8().constData(), &db), SQLITE_OK);
    // Puts one row's sealed value into both rows. The row it came from is unchanged, and the other
    // now holds a value sealed for a different entry.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE box_entries SET value = (SELECT value FROM box_entries LIMIT 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto box = LocalBox::open(dir.path(), kName, kKey);
    int refused = 0;
    for (const char* key : {"a", "b"}) {
        try {
            box->get(key);
        } catch (const AppException&) {
            ++refused;
        }
    }
    // One refusal is expected whichever row LIMIT 1 picked. None would mean that values can change
    // places, and two that the untouched entry was lost as well.
    EXPECT_EQ(refused, 1);
}

TEST(LocalBox, EveryCompletedWriteSurvivesAKilledWriter) {
    QTemporaryDir dir;
    QProcess writer;
    writer.start(QStringLiteral(QV_LOCAL_BOX_WRITER), {dir.path()});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray reported;
    // Waits for 200 reported writes but gives up after five seconds of silence, so a stuck writer
    // fails the count below instead of hanging the test.
    while (reported.count('\n') < 200 && writer.waitForReadyRead(5000)) {
        reported += writer.readAllStandardOutput();
    }
    // Ends the process without letting it close its box, so what is read later was already stored
    // when the line was printed.
    writer.kill();
    writer.waitForFinished();
    // Lines still in the pipe were reported before the kill as well, so those writes are checked
    // too.
    reported += writer.readAllStandardOutput();
    const QList<QByteArray> done = reported.split('\n');
    ASSERT_GE(done.size(), 200);

    auto box = LocalBox::open(dir.path(), kName, kKey);
    for (const QByteArray& line : done) {
        // Splitting after a final line break leaves an empty last piece, which names no entry.
        if (!line.isEmpty()) {
            EXPECT_EQ(box->get(QString::fromUtf8("entry_" + line)), QString::fromUtf8("value_" + line));
        }
    }
}

TEST(SecureBoxStore, ReadsWritesAndDeletesThroughTheBox) {
    QTemporaryDir dir;
    auto box = LocalBox::open(dir.path(), kName, kKey);
    // The store works on the box it is given, so the box is declared first and outlives it.
    quorvantis::shell::SecureBoxStore store(*box);
    auto write = store.writeBoxString("firebase_jwt", "token");
    // The task must be finished as soon as the call returns, without an event loop running, so the
    // read that follows already sees the value.
    EXPECT_TRUE(write.isReady());
    EXPECT_EQ(store.readBoxString("firebase_jwt"), "token");
    auto remove = store.deleteBoxKey("firebase_jwt");
    EXPECT_TRUE(remove.isReady());
    EXPECT_EQ(store.readBoxString("firebase_jwt"), std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
