/*
 * Checks what a metadata backup writes to the document store, what it keeps from an earlier one,
 * and when it must leave the stored document alone. Most tests run a backup through the fixture,
 * then read the document back from the server and either decrypt it with a key derived from the
 * same phrase or compare it with a copy taken before. The log line is checked as well, because a
 * plain false does not tell a skipped backup from a failed one. The last test decrypts the result
 * with separate Python code.
 */
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "hosted/documents/document_snapshot.h"
#include "hosted/documents/get_options.h"
#include "hosted/documents/set_options.h"
#include "notarisation_backend_fixture.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QCborMap>

namespace documents = quorvantis::framework::documents;
using namespace quorvantis::notarisation;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;
using quorvantis::vault::BundleMetadata;
using quorvantis::vault::EncryptedMetadataModel;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

const QString kHash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// A complete anchored record that tests copy and alter. The accents and quotation marks in the
// title make encoding mistakes show up in the comparisons.
NotarisationRecord anchoredRecord() {
    NotarisationRecord record;
    record.id = record.fileHash = kHash;
    record.title = QStringLiteral("Contrat « été »");
    record.description = QStringLiteral("Deux pages");
    record.fileName = QStringLiteral("contrat.pdf");
    record.fileSize = 4096;
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = NotarisationStatus::anchored;
    record.timestamp = 1765800000123;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    return record;
}

class NotarisationBackupTest : public quorvantis::testing::NotarisationBackendFixture {
protected:
    // Derives the key from the phrase seeded in the box unless told otherwise; passing another
    // phrase gives a key that the repository cannot match, which stands for another identity.
    QByteArray metadataKey(const QString& phrase = QString::fromLatin1(kPhrase)) {
        return runTask(crypto->deriveMnemonicKey(phrase));
    }
    // Asks for the server's copy explicitly, so a locally cached document cannot hide what was
    // really written.
    documents::DocumentSnapshot stored() {
        return runTask(bundleDocument(kHash).get(documents::GetOptions{documents::Source::server}));
    }
    // Json is the ordered variant, so the keys keep the order in which the backup wrote them and a
    // test can check that order.
    Json decryptedStored() {
        const auto model = EncryptedMetadataModel::fromMap(stored().data());
        return Json::parse(
            runTask(crypto->decryptMetadataString(model.encryptedMetadata, metadataKey())).toStdString());
    }
    // Puts a backup as another writer would: tags and a cloud folder, plus a field of its own.
    void writeEarlierBackup(const QByteArray& key) {
        // The old title and password are there to be replaced, the tags and folder to be kept. The
        // update time of 5 is far from the fixture's clock, so a later backup that failed to
        // refresh it would be noticed.
        BundleMetadata earlier;
        earlier.title = QStringLiteral("Ancien titre");
        earlier.tags = {QStringLiteral("juridique"), QStringLiteral("2026")};
        earlier.directoryId = QStringLiteral("folder-7");
        earlier.filePassword = QStringLiteral("ancien mot de passe");
        QCborMap fields =
            EncryptedMetadataModel{kHash, runTask(crypto->encryptMetadataString(earlier.toJson(), key)), 5}
                .toMap();
        // This field is added to the map directly, outside what the model produces, so it survives
        // only if a backup leaves unknown fields in place.
        fields.insert(QStringLiteral("encryptedPdfBackup"), QStringLiteral("certificate-copy"));
        runTask(bundleDocument(kHash).set(fields));
    }
};

TEST_F(NotarisationBackupTest, AFirstBackupWritesTheThreeFieldsWithEverythingEncrypted) {
    EXPECT_TRUE(backUp(anchoredRecord(), std::nullopt));
    EXPECT_TRUE(logged("[NOTARISATION] Zero-Trust metadata backup succeeded for: " + kHash));

    const auto document = stored();
    ASSERT_TRUE(document.exists());
    QStringList fields;
    for (auto it = document.data().constBegin(); it != document.data().constEnd(); ++it) {
        fields.append(it.key().toString());
    }
    // Sorted so that the check depends on which fields exist and not on the order the map returns
    // them in.
    fields.sort();
    EXPECT_EQ(fields, (QStringList{"bundleId", "encryptedMetadata", "updatedAt"}));
    const auto model = EncryptedMetadataModel::fromMap(document.data());
    EXPECT_EQ(model.bundleId, kHash);
    EXPECT_EQ(model.updatedAt, now);
    // The title is put in clear text in the record, so finding part of it here would mean it had
    // not been encrypted.
    EXPECT_FALSE(model.encryptedMetadata.contains(QStringLiteral("Contrat")));

    const Json metadata = decryptedStored();
    std::vector<std::string> keys;
    for (const auto& [key, value] : metadata.items()) {
        keys.push_back(key);
    }
    // No password was given, so there must be no password key at all, whereas the missing folder
    // is still written as null and the missing tags as an empty list.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"title", "description", "tags", "directoryId", "notarisationMap"}));
    EXPECT_EQ(metadata["tags"], Json::array());
    EXPECT_TRUE(metadata["directoryId"].is_null());
    EXPECT_EQ(metadata["notarisationMap"], anchoredRecord().toMap());
}

TEST_F(NotarisationBackupTest, ABackupKeepsTheTagsTheFolderAndOtherWritersFields) {
    writeEarlierBackup(metadataKey());
    NotarisationRecord record = anchoredRecord();
    record.title = QStringLiteral("Nouveau titre");
    EXPECT_TRUE(backUp(record, QStringLiteral("mot de passe")));

    // The title, password and record come from the new backup, while the tags and folder can only
    // come from decrypting the earlier one and merging it.
    const BundleMetadata metadata = BundleMetadata::fromMap(decryptedStored());
    EXPECT_EQ(metadata.title, QStringLiteral("Nouveau titre"));
    EXPECT_EQ(metadata.tags, (QStringList{"juridique", "2026"}));
    EXPECT_EQ(metadata.directoryId, QStringLiteral("folder-7"));
    EXPECT_EQ(metadata.filePassword, QStringLiteral("mot de passe"));
    EXPECT_EQ(metadata.notarisationMap, record.toMap());
    EXPECT_EQ(stored().get(QStringLiteral("encryptedPdfBackup")).toString(),
              QStringLiteral("certificate-copy"));
    EXPECT_EQ(EncryptedMetadataModel::fromMap(stored().data()).updatedAt, now);
}

TEST_F(NotarisationBackupTest, SkippedOrRefusedBackupsWriteNothing) {
    // An empty phrase is treated like a missing one. The real phrase is put back afterwards,
    // because the next case must get as far as the decryption.
    box->seed(QStringLiteral("user_mnemonic"), QString());
    EXPECT_FALSE(backUp(anchoredRecord(), std::nullopt));
    EXPECT_TRUE(logged("[NOTARISATION] Skipping backup: seed phrase not found in secure storage"));
    box->seed(QStringLiteral("user_mnemonic"), QString::fromLatin1(kPhrase));

    // Under another identity: the document stays exactly as it was.
    writeEarlierBackup(metadataKey(
        QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow")));
    const QCborMap before = stored().data();
    EXPECT_FALSE(backUp(anchoredRecord(), QStringLiteral("pw")));
    EXPECT_TRUE(loggedStartingWith(
        "[NOTARISATION] Existing backup not decryptable with the current identity, kept as is: "));
    EXPECT_EQ(stored().data(), before);

    // A box that cannot be read: a line and false, never an exception.
    box->failReads = true;
    EXPECT_FALSE(backUp(anchoredRecord(), std::nullopt));
    EXPECT_TRUE(logged("[NOTARISATION] Zero-Trust metadata backup failed: box read failed"));
    box->failReads = false;
    EXPECT_EQ(stored().data(), before);

    // Signing out comes last, since the document store works for the user signed in on auth. The
    // signedIn flag is still true here, so the skip cannot come from the signedInUid callback.
    runTask(auth.signOut());
    EXPECT_FALSE(backUp(anchoredRecord(), std::nullopt));
    EXPECT_TRUE(logged("[NOTARISATION] Skipping backup: user is not logged in"));
}

TEST_F(NotarisationBackupTest, ADocumentMadeAfterTheReadIsNeverWrittenOver) {
    // Made by another client before this backup writes, while the read said there was none.
    writeEarlierBackup(metadataKey(
        QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow")));
    const QCborMap before = stored().data();
    // The 404 makes the backup's read report no document, so there is nothing to decrypt and the
    // refusal has to come from the write itself. That is why the expected line is the general
    // failure and not the "not decryptable" one. The copy in before is taken first, while the path
    // still answers normally.
    addFault({{"path", "/firestore.googleapis.com/v1/projects/" + options.projectId.toStdString() +
                           "/databases/(default)/documents/users/" + uid.toStdString() + "/bundles/" +
                           kHash.toStdString()},
              {"status", 404},
              {"body", R"({"error":{"code":404,"status":"NOT_FOUND","message":"absent"}})"}});
    EXPECT_FALSE(backUp(anchoredRecord(), QStringLiteral("pw")));
    EXPECT_TRUE(loggedStartingWith("[NOTARISATION] Zero-Trust metadata backup failed: "));
    EXPECT_EQ(stored().data(), before);
}

TEST_F(NotarisationBackupTest, APurgedDraftTakesItsBackupUnlessItWasAnchoredMeanwhile) {
    // Exactly one lifetime old: with now at 1800000000000 the age equals kDraftLifetimeMs, and the
    // purge is expected to take it, so the limit itself already counts as expired.
    const qint64 expired = now - NotarisationRepository::kDraftLifetimeMs;
    NotarisationRecord draft = anchoredRecord();
    draft.txid.reset();
    draft.status = NotarisationStatus::pending;
    draft.timestamp = expired;
    NotarisationRecord other = draft;
    other.id = other.fileHash = QString(64, QLatin1Char('c'));
    ASSERT_TRUE(backUp(draft, QStringLiteral("pw")));
    ASSERT_TRUE(backUp(other, QStringLiteral("pw")));
    runTask(repository->saveNotarisation(draft));
    runTask(repository->saveNotarisation(other));
    // Anchored on another machine since: the cloud copy of the second one now holds the anchored record.
    NotarisationRecord anchoredElsewhere = other;
    // Only the transaction id is set and the status stays pending, so the id alone must be enough
    // for the cloud copy to be kept. The local record remains a draft without one.
    anchoredElsewhere.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    ASSERT_TRUE(backUp(anchoredElsewhere, QStringLiteral("pw")));

    EXPECT_TRUE(runTask(repository->purgeExpiredDrafts()));
    // Both drafts leave the local list, including the one whose cloud copy stays.
    EXPECT_TRUE(repository->loadNotarisations().empty());
    EXPECT_FALSE(stored().exists());
    EXPECT_TRUE(logged("[DRAFT CLEANUP] Deleted cloud backup: " + kHash));
    EXPECT_TRUE(runTask(bundleDocument(other.fileHash).get()).exists());
    EXPECT_TRUE(logged("[DRAFT CLEANUP] Cloud backup kept, it holds an anchored proof: " + other.fileHash));
}

TEST_F(NotarisationBackupTest, AnIndependentReaderDecryptsTheBackup) {
    const auto python = PythonRunner::find({QStringLiteral("argon2"), QStringLiteral("cryptography")});
    // A missing Python module fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    ASSERT_TRUE(python) << "python3-argon2 and python3-cryptography are needed for this check";
    EXPECT_TRUE(backUp(anchoredRecord(), QStringLiteral("mot de passe é")));
    const auto model = EncryptedMetadataModel::fromMap(stored().data());
    // The decoded data holds a 12-byte nonce, a 16-byte tag and then the ciphertext. Python's
    // AESGCM expects the tag at the end, so bytes 12 to 27 are moved behind the part that starts
    // at 28. The phrase is trimmed and lowercased before the key is derived, and the result goes
    // out as raw bytes so that no text encoding alters it.
    const QString script = QStringLiteral(R"(
import base64, sys
sys.path.insert(0, sys.argv[1])
from archive_reference import argon2id, METADATA_SALT
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
key = argon2id(sys.argv[2].strip().lower(), METADATA_SALT, 3, 4096, 1)
data = base64.b64decode(sys.argv[3], validate=True)
sys.stdout.buffer.write(AESGCM(key).decrypt(data[:12], data[28:] + data[12:28], None))
)");
    const auto result = python->run(script, {QStringLiteral(QV_SOURCE_DIR "/tests/app/identity"),
                                             QString::fromLatin1(kPhrase), model.encryptedMetadata});
    // A wrong key or layout makes decrypt raise, which ends the script with a nonzero code; its
    // error output is then shown.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    BundleMetadata expected;
    expected.title = anchoredRecord().title;
    expected.description = anchoredRecord().description;
    expected.filePassword = QStringLiteral("mot de passe é");
    expected.notarisationMap = anchoredRecord().toMap();
    // Compared byte for byte, so key order, spacing and the UTF-8 form of the accents all have to
    // match, not just the parsed values.
    EXPECT_EQ(result.out, expected.toJson().toUtf8());
}

} // namespace QV_UNIT_ID
} // namespace
