/*
 * Tests the notifier that hashes a chosen file, compares the hash with an expected one, decrypts
 * the file as an archive and saves the result, together with the helpers for hashing and size
 * texts. Answers of the file dialogs are queued in selector before a call, awaitTask runs the call
 * to its end, and the test then reads state(). The steps build on each other: decryption works on
 * the imported bytes and saving on the decrypted ones. New input withdraws the results that rested
 * on the old one.
 */
#include "errors/error_text_form.h"
#include "hash_verifier_rig.h"
#include "platform/platform_exception.h"
#include "verification/services/format_file_size.h"
#include "verification/services/hashed_file.h"
#include "verification/services/sha256_hex.h"

#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis;
using quorvantis::testing::awaitTask;
using verification::DecryptPhase;
using verification::HashPhase;
using verification::HashVerifierNotifier;
using verification::HashVerifierState;

// A qint64, so that 5 * 1024 * kMiB, which is 5368709120, is computed in 64 bits.
constexpr qint64 kMiB = 1048576;

// The seed is fixed, so the same size gives the same bytes in each run and a failure can be
// repeated.
QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(29);
    for (char& byte : bytes) {
        byte = char(generator.bounded(256));
    }
    return bytes;
}

class HashVerifierNotifierTest : public quorvantis::testing::HashVerifierRig {
protected:
    // Queues the answer first, because pickAndHashFile() takes it during the call. No value stands
    // for a cancelled dialog, an empty string for a choice without a path; the two end in
    // different phases.
    void import(const std::optional<QString>& path) {
        selector.opens.push_back(path);
        awaitTask(notifier().pickAndHashFile());
    }
    // Imports an archive of the plain ZIP encrypted with password.
    void importArchive(const QString& password) {
        import(fileOf(QStringLiteral("preuve.bin"), encryptedArchive(password, plainZip())));
    }
};

// What the system's own sha256sum says of each file, and the published digests of the short inputs.
TEST_F(HashVerifierNotifierTest, Sha256HexAndTheChunkedReadAgreeWithSha256sum) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* published;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one byte", QByteArray("a"), "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"},
        {"1 MiB", randomBytes(kMiB), nullptr},
        // Longer than one read chunk and not a multiple of it.
        {"9 MiB + 7", randomBytes(9 * kMiB + 7), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fileOf(QStringLiteral("input.bin"), c.bytes);
        QProcess sha256sum;
        sha256sum.start(QStringLiteral("sha256sum"), {path});
        ASSERT_TRUE(sha256sum.waitForFinished(30000));
        // sha256sum prints 64 hexadecimal digits and then the file name. If the tool fails, this
        // output is empty and the size check stops the test.
        const QString reference = QString::fromLatin1(sha256sum.readAllStandardOutput().left(64));
        ASSERT_EQ(reference.size(), 64);
        if (c.published != nullptr) {
            EXPECT_EQ(reference, QString::fromLatin1(c.published));
        }
        EXPECT_EQ(verification::sha256Hex(c.bytes), reference);
        // read() hashes in chunks and also returns the whole content, so both are checked: with 9
        // MiB + 7, which is 9437191 bytes, the short last chunk has to reach the hash and the
        // bytes alike.
        const verification::HashedFile read = verification::HashedFile::read(path, QStringLiteral("{e}"));
        EXPECT_EQ(read.hash, reference);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST_F(HashVerifierNotifierTest, FileSizesUseTheUnitsAndTheNumberFormOfTheLanguage) {
    struct Case {
        const char* language;
        qint64 bytes;
        const char* text;
    };
    // The unit is chosen from the byte count before rounding: whole bytes below 1024, KB with one
    // decimal below 1048576, then MB with two. So 1536 / 1024 gives 1.5 KB, and 1048575 stays in
    // KB. There is no step above MB: 5 GiB reads 5,120.00 MB. Separators, digits and unit names
    // follow the language.
    const Case cases[] = {
        {"en", 0, "0 B"},
        {"en", 1023, "1,023 B"},
        {"en", 1024, "1.0 KB"},
        {"en", 1536, "1.5 KB"},
        {"en", 1048575, "1,024.0 KB"}, // the rounding does not move the value to the next unit
        {"en", 1048576, "1.00 MB"},
        {"en", 5 * 1024 * kMiB, "5,120.00 MB"},
        {"fr", 1023, "1\u202f023 o"},
        {"fr", 1536, "1,5 Ko"},
        {"fr", 5 * 1024 * kMiB, "5\u202f120,00 Mo"},
        {"ru", 1536, "1,5 КБ"},
        {"ar", 1048576, "١٫٠٠ م.ب"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.bytes));
        localisation.setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(verification::formatFileSize(localisation, c.bytes).toStdString(), c.text);
    }
    localisation.setLanguage(QStringLiteral("fr"));
}

TEST_F(HashVerifierNotifierTest, SuggestedSaveNamesDropOneLowerCaseBinOnly) {
    // The ending is matched by exact case and removed once: preuve.bin.bin loses its last .bin and
    // becomes preuve.bin_decrypted.zip. Other endings stay in front of the suffix.
    const std::pair<const char*, const char*> cases[] = {
        {"preuve.bin", "preuve_decrypted.zip"},         {"preuve.BIN", "preuve.BIN_decrypted.zip"},
        {"preuve.bin.bin", "preuve.bin_decrypted.zip"}, {"rapport.pdf", "rapport.pdf_decrypted.zip"},
        {"archive", "archive_decrypted.zip"},
    };
    for (const auto& [base, suggested] : cases) {
        SCOPED_TRACE(base);
        EXPECT_EQ(HashVerifierNotifier::suggestedSaveName(QString::fromLatin1(base)),
                  QString::fromLatin1(suggested));
    }
}

TEST_F(HashVerifierNotifierTest, CopyKeepsWhatIsNotGivenAndOnlyTheFlagsClear) {
    const HashVerifierState full =
        HashVerifierState::initial().copyWith({.hashPhase = HashPhase::done,
                                               .fileName = QStringLiteral("a.bin"),
                                               .hashMatches = true,
                                               .decryptedBytes = QByteArray("zip"),
                                               .savedPath = QStringLiteral("/tmp/a.zip")});
    EXPECT_EQ(full.copyWith({}), full);
    // An empty optional counts as not given, so passing one cannot empty a field; that takes a
    // clear flag.
    EXPECT_EQ(full.copyWith({.fileName = std::nullopt}).fileName, QStringLiteral("a.bin"));
    // A clear flag wins over a value in the same call: hashMatches is passed as false and still
    // ends empty.
    const HashVerifierState cleared = full.copyWith({.hashMatches = false,
                                                     .clearHashMatches = true,
                                                     .clearDecryptedBytes = true,
                                                     .clearSavedPath = true});
    EXPECT_EQ(cleared.hashMatches, std::nullopt);
    EXPECT_EQ(cleared.decryptedBytes, std::nullopt);
    EXPECT_EQ(cleared.savedPath, std::nullopt);
    EXPECT_EQ(cleared.fileName, QStringLiteral("a.bin"));
    EXPECT_EQ(cleared.hashPhase, HashPhase::done);
}

TEST_F(HashVerifierNotifierTest, AnImportGivesNameSizeFingerprintAndBytesAndACancelKeepsThem) {
    const QByteArray content = randomBytes(3000);
    import(fileOf(QStringLiteral("contrat signé.pdf"), content));
    EXPECT_EQ(state().hashPhase, HashPhase::done);
    EXPECT_EQ(state().fileName, QStringLiteral("contrat signé.pdf"));
    EXPECT_EQ(state().fileSize, 3000);
    EXPECT_EQ(state().computedHash, verification::sha256Hex(content));
    EXPECT_EQ(state().fileBytes, content);

    const QString other = verification::sha256Hex(QByteArray("abc"));
    notifier().setExpectedHash(other);
    notifier().compareExpectedHash();
    ASSERT_EQ(state().hashMatches, false);
    import(std::nullopt);
    // Cancelling returns the phase to idle but keeps the file and the expected text, so idle does
    // not mean that no file is loaded. The earlier verdict is dropped.
    EXPECT_EQ(state().hashPhase, HashPhase::idle);
    EXPECT_EQ(state().fileName, QStringLiteral("contrat signé.pdf"));
    EXPECT_EQ(state().fileBytes, content);
    EXPECT_EQ(state().expectedHash, other);
    EXPECT_EQ(state().hashMatches, std::nullopt);

    notifier().reset();
    EXPECT_EQ(state(), HashVerifierState::initial());
}

TEST_F(HashVerifierNotifierTest, NoPathAndAnUnreadableFileEndInTheErrorPhaseWithTheEarlierFileKept) {
    import(fileOf(QStringLiteral("a.txt"), "a"));
    import(QString());
    EXPECT_EQ(state().hashPhase, HashPhase::error);
    EXPECT_EQ(state().hashError, tr("ui.hash_verifier_provider.impossible_de_lire_le_chemin"));

    import(folder.filePath(QStringLiteral("parti.txt")));
    EXPECT_EQ(state().hashPhase, HashPhase::error);
    ASSERT_TRUE(state().hashError.has_value());
    // Removing {e} leaves the fixed start of the message, which works only while {e} stands at the
    // end of the text. The size check below shows that a reason was filled in.
    const QString expectedStart =
        QStringLiteral("Exception: ") +
        tr("ui.hash_verifier_provider.lecture_du_fichier_impossible").remove(QStringLiteral("{e}"));
    EXPECT_TRUE(state().hashError->startsWith(expectedStart)) << state().hashError->toStdString();
    EXPECT_GT(state().hashError->size(), expectedStart.size());
    EXPECT_EQ(state().fileName, QStringLiteral("a.txt"));
    EXPECT_EQ(state().computedHash, verification::sha256Hex("a"));
}

TEST_F(HashVerifierNotifierTest, TheComparisonTrimsAndIgnoresCaseAndTellsWhatIsNoFingerprint) {
    const QByteArray content("fichier à vérifier");
    import(fileOf(QStringLiteral("f.txt"), content));
    const QString hash = verification::sha256Hex(content);
    const QString other = verification::sha256Hex(QByteArray("un autre fichier"));
    struct Case {
        const char* name;
        QString expected;
        std::optional<bool> result;
        bool noFingerprint;
    };
    // An empty result means that no verdict was given, and noFingerprint tells why: true for text
    // that is not 64 hexadecimal digits once trimmed, false for an empty field. Spaces alone count
    // as text and are reported, though trimming leaves nothing. The hash between tabs and line
    // breaks trims to its 64 digits and matches.
    const Case cases[] = {
        {"same", hash, true, false},
        {"upper case", hash.toUpper(), true, false},
        {"tabs and line breaks around", "\t " + hash + "\r\n", true, false},
        {"another file's fingerprint", other, false, false},
        {"a space inside", hash.left(32) + " " + hash.mid(32), std::nullopt, true},
        {"algorithm prefix", "sha256:" + hash, std::nullopt, true},
        {"pairs separated", hash.left(2) + ":" + hash.mid(2), std::nullopt, true},
        {"one character short", hash.left(63), std::nullopt, true},
        {"not hexadecimal", QString(64, QLatin1Char('g')), std::nullopt, true},
        {"spaces only", QStringLiteral("   "), std::nullopt, true},
        {"empty", QString(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier().setExpectedHash(c.expected);
        // Setting a text clears the verdict and the flag of the previous case before any
        // comparison, so an old answer does not stand beside a new text.
        EXPECT_EQ(state().hashMatches, std::nullopt);
        EXPECT_FALSE(state().expectedIsNoFingerprint);
        notifier().compareExpectedHash();
        EXPECT_EQ(state().hashMatches, c.result);
        EXPECT_EQ(state().expectedIsNoFingerprint, c.noFingerprint);
        // The text is kept as typed; trimming and ignoring case serve the comparison only.
        EXPECT_EQ(state().expectedHash, c.expected);
    }
    notifier().setExpectedHash(hash);
    notifier().compareExpectedHash();
    notifier().setExpectedHash(hash + "0");
    EXPECT_EQ(state().hashMatches, std::nullopt);
    // A fingerprint compared after a text that was none answers alone.
    notifier().compareExpectedHash();
    EXPECT_TRUE(state().expectedIsNoFingerprint);
    notifier().setExpectedHash(other);
    notifier().compareExpectedHash();
    EXPECT_EQ(state().hashMatches, false);
    EXPECT_FALSE(state().expectedIsNoFingerprint);
}

TEST_F(HashVerifierNotifierTest, TypedPasswordsAreTriedAsTypedThenTrimmed) {
    struct Case {
        const char* name;
        const char* archivePassword;
        const char* typed;
        DecryptPhase phase;
    };
    // " padded " opens at the first try, while "  correct horse " fails as typed and opens once
    // trimmed. Trimming first would lock out passwords that have spaces at their edges. A field
    // with nothing but spaces starts no attempt, so the phase stays idle and there is no error.
    const Case cases[] = {
        {"right", "correct horse", "correct horse", DecryptPhase::done},
        {"wrong", "correct horse", "wrong horse", DecryptPhase::error},
        {"edge spaces around a trimmed password", "correct horse", "  correct horse ", DecryptPhase::done},
        {"edge spaces that belong to the password", " padded ", " padded ", DecryptPhase::done},
        {"blank field", "correct horse", "   ", DecryptPhase::idle},
        {"empty field", "correct horse", "", DecryptPhase::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case imports again: the blank row follows one that ended in done, yet expects idle
        // and no decrypted bytes.
        importArchive(QString::fromUtf8(c.archivePassword));
        awaitTask(notifier().decryptWithTypedPassword(QString::fromUtf8(c.typed)));
        EXPECT_EQ(state().decryptPhase, c.phase);
        if (c.phase == DecryptPhase::done) {
            EXPECT_EQ(state().decryptedBytes, plainZip());
        } else {
            EXPECT_EQ(state().decryptedBytes, std::nullopt);
        }
        if (c.phase == DecryptPhase::error) {
            EXPECT_EQ(state().decryptError, tr("ui.hash_verifier_provider.mot_de_passe_incorrect_ou"));
        }
    }
}

TEST_F(HashVerifierNotifierTest, APasswordPassedAsItIsIsUsedExactly) {
    importArchive(QStringLiteral("secret"));
    // An empty password starts no attempt. The space in " secret" is not trimmed here, unlike in
    // decryptWithTypedPassword(). After that failure the imported bytes are still held, so the
    // right password works without a new import.
    awaitTask(notifier().decryptWithPassword(QString()));
    EXPECT_EQ(state().decryptPhase, DecryptPhase::idle);
    awaitTask(notifier().decryptWithPassword(QStringLiteral(" secret")));
    EXPECT_EQ(state().decryptPhase, DecryptPhase::error);
    awaitTask(notifier().decryptWithPassword(QStringLiteral("secret")));
    EXPECT_EQ(state().decryptPhase, DecryptPhase::done);

    EXPECT_EQ(verification::formatFileSize(localisation, 0), QStringLiteral("0 o"));
}

// Bytes long enough to read as a legacy archive fail its tag like a wrong password; bytes that fit no
// archive format say so.
TEST_F(HashVerifierNotifierTest, AFileThatIsNoArchiveSaysWhyInTheChosenLanguage) {
    QByteArray badSalt = encryptedArchive(QStringLiteral("secret"), plainZip());
    // The password is right and the rest of the archive intact, so this one header byte alone
    // causes the refusal, reported as a wrong format and not as a wrong password.
    badSalt[12] = 8;
    // Two messages are possible. The four bytes QRAR cannot hold a nonce and a tag, so they are
    // refused by their form. Longer bytes without a v2 header are tried as a legacy archive, and a
    // failed tag cannot tell a wrong password from a foreign file, so that message names both.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"empty", QByteArray(), "This file is not an encrypted archive in the expected format."},
        {"shorter than a nonce and a tag", QByteArray("QRAR"),
         "This file is not an encrypted archive in the expected format."},
        {"v2 header with a salt too short", badSalt,
         "This file is not an encrypted archive in the expected format."},
        {"read as a legacy archive", QByteArray("PK\x03\x04 pas une archive chiffrée"),
         "Wrong password, or the file is not an encrypted archive."},
        {"v2 with another password", encryptedArchive(QStringLiteral("autre"), plainZip()),
         "Wrong password, or the file is not an encrypted archive."},
    };
    localisation.setLanguage(QStringLiteral("en"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        import(fileOf(QStringLiteral("autre.bin"), c.bytes));
        awaitTask(notifier().decryptWithPassword(QStringLiteral("secret")));
        EXPECT_EQ(state().decryptPhase, DecryptPhase::error);
        EXPECT_EQ(state().decryptError, QString::fromUtf8(c.expected));
    }
    localisation.setLanguage(QStringLiteral("fr"));
}

TEST_F(HashVerifierNotifierTest, SavingOffersTheNameAndKeepsThePathACancelOrAFailureChangesNothing) {
    // With nothing decrypted the call gives no path and does not even open the dialog.
    EXPECT_EQ(awaitTask(notifier().saveDecryptedArchive(QStringLiteral("preuve.bin"))), std::nullopt);
    EXPECT_TRUE(selector.saved.empty());

    importArchive(QStringLiteral("secret"));
    awaitTask(notifier().decryptWithPassword(QStringLiteral("secret")));
    const QString target = folder.filePath(QStringLiteral("choisi.zip"));
    selector.saves.push_back(target);
    EXPECT_EQ(awaitTask(notifier().saveDecryptedArchive(QStringLiteral("preuve.bin"))), target);
    ASSERT_EQ(selector.saved.size(), 1u);
    EXPECT_EQ(selector.saved[0].title, tr("ui.hash_verifier_provider.enregistrer_l_archive_dechiffree"));
    EXPECT_EQ(selector.saved[0].suggestedName, QStringLiteral("preuve_decrypted.zip"));
    EXPECT_EQ(selector.saved[0].extensions, QStringList{QStringLiteral("zip")});
    EXPECT_EQ(selector.saved[0].bytes, plainZip());
    EXPECT_EQ(state().savedPath, target);

    // Compared as a whole below, so a cancelled or failed save must leave the path of the earlier
    // save in place too.
    const HashVerifierState saved = state();
    selector.saves.push_back(std::nullopt);
    EXPECT_EQ(awaitTask(notifier().saveDecryptedArchive(QStringLiteral("preuve.bin"))), std::nullopt);
    EXPECT_EQ(state(), saved);
    selector.saveFailure = QStringLiteral("disque plein");
    // A failed save reaches the caller as an exception; it does not become an error in the state.
    EXPECT_THROW(awaitTask(notifier().saveDecryptedArchive(QStringLiteral("preuve.bin"))),
                 framework::PlatformException);
    EXPECT_EQ(state(), saved);

    // A new decryption forgets the saved path.
    awaitTask(notifier().decryptWithPassword(QStringLiteral("secret")));
    // The path belonged to the earlier result, so it is dropped even though the same archive was
    // decrypted again.
    EXPECT_EQ(state().savedPath, std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
