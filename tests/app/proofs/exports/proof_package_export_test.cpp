// The proof package from the detail's package button: where its archive comes from, what the ZIP holds as
// outside tools read it (Python's zipfile, unzip, openssl), and how the button reports.
#include "../detail/bundle_detail_fixture.h"
#include "../stand_in_anchoring.h"
#include "export_artifacts.h"
#include "file_dialog_driver.h"
#include "file_selector/file_selector_plugin.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "proofs/exports/download_proof_package.h"
#include "proofs/exports/proof_export_actions.h"
#include "proofs/source/proof_archive_source.h"
#include "python_runner.h"
#include "screenshot.h"
#include "theme/palette.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using notarisation::AnchoringType;
using notarisation::NotarisationRecord;

// An unreadable or missing file yields empty bytes rather than a failure, so a caller that needs
// real content has to check that the file exists first.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Characters outside the kept set are dropped before each run of whitespace becomes one
// underscore: in the first case "/" and "é" vanish, the two spaces left around the slash merge,
// and "n°12 / été" ends as "n12_t". Leading and trailing whitespace is not trimmed, which explains
// the doubled underscores, and an empty title still leaves both separators.
TEST(ProofPackageNames, TheTitleKeepsAsciiLettersDigitsDashesAndUnderscores) {
    const struct {
        const char* title;
        const char* expected;
    } cases[] = {
        {"Contrat n°12 / été 2024", "Quorvantis_Contrat_n12_t_2024_3f0a9c1d.zip"},
        {"", "Quorvantis__3f0a9c1d.zip"},
        {"°°° éé", "Quorvantis___3f0a9c1d.zip"},
        {"  bail\t\t2024 - v2_final ", "Quorvantis__bail_2024_-_v2_final__3f0a9c1d.zip"},
        {"Проект 7", "Quorvantis__7_3f0a9c1d.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        NotarisationRecord record;
        // Only the first eight characters reach the file name, so "3f0a9c1d" is the suffix in each
        // case.
        record.fileHash = QStringLiteral("3f0a9c1d5e7b2468ace013579bdf2468ace013579bdf2468ace013579bdf2468");
        record.title = QString::fromUtf8(c.title);
        EXPECT_EQ(proofs::packageFileName(record), QString::fromUtf8(c.expected));
    }
}

TEST(ProofPackageManifest, KeysInOrderWithNullsForWhatTheRecordLacks) {
    NotarisationRecord record;
    record.fileHash = QStringLiteral("ab");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    // Too large for 32 bits, so the manifest has to carry the milliseconds as a 64-bit number;
    // this one is 2026-01-01T00:00:00.123Z.
    record.timestamp = 1767225600123;
    record.title = QStringLiteral("Été");
    record.anchoringType = AnchoringType::fullArchive;
    // The creation time is given at UTC+1 with 7 ms, so the expected text shows both the
    // conversion to UTC (10:15 becomes 09:15) and the padding of the milliseconds to three digits.
    const auto manifest = proofs::proofPackageManifest(
        record, QDateTime(QDate(2026, 3, 1), QTime(10, 15, 2, 7), QTimeZone(3600)), QStringLiteral("note"));
    std::vector<std::string> keys;
    for (const auto& item : manifest.items()) {
        keys.push_back(item.key());
    }
    // Comparing vectors fixes the order as well as the set of keys. Fields never set on the
    // record, such as txid, must still appear.
    EXPECT_EQ(keys, (std::vector<std::string>{"quorvantis_version", "created_at", "fileHash", "txid",
                                              "anchoringType", "pqcAlgorithm", "publicKey", "signature",
                                              "timestamp_ms", "title", "description", "fileName",
                                              "tsaProvider", "timestampedAt", "timestampStatus",
                                              "tsSignatureB64", "tsCertificatePdfB64", "note"}));
    EXPECT_EQ(manifest["created_at"], "2026-03-01T09:15:02.007Z");
    EXPECT_EQ(manifest["anchoringType"], "fullArchive");
    EXPECT_EQ(manifest["timestamp_ms"], 1767225600123);
    // A missing value is an explicit JSON null, not an empty string or a dropped key.
    EXPECT_TRUE(manifest["txid"].is_null());
    EXPECT_TRUE(manifest["tsSignatureB64"].is_null());
    EXPECT_EQ(manifest["quorvantis_version"], "1.0");
}

// argv: ZIP path. Prints what Python's zipfile reads of the package.
constexpr char kReadPackage[] = R"PY(
import sys, json, hashlib, zipfile, collections
with zipfile.ZipFile(sys.argv[1]) as z:
    infos = z.infolist()
    manifest_bytes = z.read("manifeste_preuve.json")
    manifest = json.loads(manifest_bytes, object_pairs_hook=collections.OrderedDict)
    report = {
        "names": [i.filename for i in infos],
        "deflated": all(i.compress_type == zipfile.ZIP_DEFLATED for i in infos),
        "modes": sorted({oct((i.external_attr >> 16) & 0o777) for i in infos}),
        "manifestCompact": json.dumps(manifest, separators=(",", ":"), ensure_ascii=False).encode() == manifest_bytes,
        "manifestKeys": list(manifest.keys()),
        "archiveSha256": hashlib.sha256(z.read("archive_chiffree.bin")).hexdigest(),
        "fileHash": manifest["fileHash"],
        "title": manifest["title"],
        "token": z.read("jeton_horodatage_eidas.tsr").hex() if "jeton_horodatage_eidas.tsr" in z.namelist() else None,
        "testzip": z.testzip(),
    }
print(json.dumps(report))
)PY";

// Runs the package button against the fixture's backend, with a real Qt file dialog behind the
// file selector. Tests prepare the cache and the two origins first, then call show(), click the
// button and read the outcome from the snack bar or the saved file.
class ProofPackageExportTest : public BundleDetailFixture {
protected:
    runner::FileSelectorPlugin filePlugin{hub.hostEnd()};
    framework::FileSelector files{module};
    // Target of the saves. GoogleTest builds a new fixture for each test, so one test's packages
    // are not seen by another.
    QTemporaryDir saved;
    // The stand-in's ledger gateway; a port nothing listens on stands for a stopped one.
    QString gatewayOrigin = origin + QStringLiteral("/ledger");
    QString vaultOrigin = origin;

    std::vector<framework::state::ProviderOverride> packageOverrides() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::fileSelectorProvider.overrideWithValue(&files));
        proofs::BundleDetailExtensions extensions;
        proofs::addProofExports(extensions);
        list.push_back(proofs::bundleDetailExtensionsProvider.overrideWithValue(std::move(extensions)));
        // The lambda reads the origins through this when it runs, not when the list is built. A
        // test that wants other origins must still assign them before show().
        list.push_back(proofs::proofArchiveSourceProvider.overrideWith([this](framework::state::Ref&) {
            return std::make_shared<const proofs::ProofArchiveSource>(
                proofs::ProofArchiveSource::Parts{documentsFolder.path(), vaultOrigin, gatewayOrigin});
        }));
        return list;
    }
    // The first call builds the container and later calls in the same test reuse it, so a test can
    // open several records in turn over one set of overrides.
    proofs::NotarisationBundleDetail* show(const NotarisationRecord& record, QSize size = {600, 900}) {
        if (!scope) {
            scope = std::make_unique<framework::state::ProviderContainer>(packageOverrides());
        }
        return open(record, size);
    }
    // Puts the archive where the proof source looks for a local copy, under a name built from the
    // file hash. If the file can't be opened, the ASSERT leaves only this helper; the failure is
    // recorded and the test goes on.
    void cache(const StandInProof& proof) {
        QFile file(documentsFolder.filePath(QStringLiteral("vault_") + proof.record.fileHash + ".bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(proof.archive);
    }
    QAbstractButton* packageButton() {
        return find<QAbstractButton>(QStringLiteral("bundleDetailPackageButton"));
    }
    static QFileDialog* saveDialog() { return shownFileDialog(runner::FileSelectorPlugin::kDialogName); }
    // Runs the package button to its dialog; saves under the suggested name or cancels. The path saved.
    QString exportPackage(bool save, QString* suggested = nullptr) {
        packageButton()->click();
        QFileDialog* dialog = saveDialog();
        // ASSERT macros need a function returning void, so a missing dialog is recorded here and
        // the null check below returns by hand.
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) {
            return {};
        }
        EXPECT_EQ(dialog->windowTitle(),
                  localisation.tr("ui.notarisation_bundle_detail.enregistrer_le_package_de_preuve"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("ZIP (*.zip)")});
        // Read before a button is pressed, while the dialog is still open with the name the app
        // proposed.
        const QString name = suggestedFileName(dialog);
        if (suggested != nullptr) {
            *suggested = name;
        }
        if (!save) {
            pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
            return {};
        }
        chooseInFileDialog(dialog, saved.path(), name, QDialogButtonBox::Save);
        // This path is put together from the folder and the name, not reported by the app, so it
        // doesn't prove that anything was written.
        return QDir(saved.path()).filePath(name);
    }
    // The message carries the failure's text form, as an exception's reads.
    QString failureText(const QString& error) {
        return localisation.tr("ui.notarisation_bundle_detail.echec_du_telechargement",
                               {{QStringLiteral("e"), QStringLiteral("Exception: ") + error}});
    }
};

TEST_F(ProofPackageExportTest,
       ThePackageHoldsTheAnchoredArchiveTheTokenAndTheManifestAsOutsideToolsReadThem) {
    // Python is required, unlike unzip and openssl below, whose checks are skipped when the tool
    // isn't installed.
    const auto python = PythonRunner::find({});
    ASSERT_TRUE(python);
    const StandInProof proof = anchorAtStandIn(backend, QByteArray("files/contrat.pdf"),
                                               QStringLiteral("pass-bail"), "/anchor-full");
    cache(proof);
    // Kept for the openssl check at the end, which needs the authority's root to build the token's
    // chain.
    const QByteArray root =
        QByteArray::fromStdString(backend.get("/control/timestamp-authority/root.pem").raw);
    // The cache serves a full-archive proof with nothing else to ask.
    gatewayOrigin = vaultOrigin = QStringLiteral("http://127.0.0.1:9");
    // The container is created here, after both origins were pointed at the dead port, so a
    // success can only come from the cached file.
    ASSERT_NE(show(proof.record, {1280, 720}), nullptr);
    find<QScrollArea>(QStringLiteral("bundleDetailPageProof"))->ensureWidgetVisible(packageButton());
    saveScreenshot(*navigator, QStringLiteral("package_button_desktop"));
    QString suggested;
    const QString path = exportPackage(true, &suggested);
    EXPECT_EQ(suggested,
              QStringLiteral("Quorvantis_Contrat_n12_t_2024_") + proof.record.fileHash.left(8) + ".zip");
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }, 30000));
    EXPECT_EQ(snackText(),
              localisation.tr("ui.notarisation_bundle_detail.package_de_preuve_enregistre_contient"));
    EXPECT_TRUE(snackIn(framework::Palette::successGreen));
    EXPECT_TRUE(packageButton()->isEnabled());

    // The script needs the file on disk, and readAll would turn a missing one into empty bytes
    // without complaint.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    keepExportArtifact(QStringLiteral("proof_package.zip"), readAll(path));
    const auto result = python->run(QString::fromLatin1(kReadPackage), {path});
    // A package without the archive or the manifest makes the script raise and exit nonzero. Only
    // a missing token is reported inside the JSON, as null.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    // The list follows the ZIP's central directory, so the order of the entries is checked too.
    EXPECT_EQ(report.value("names").toVariant().toStringList(),
              (QStringList{"archive_chiffree.bin", "jeton_horodatage_eidas.tsr", "manifeste_preuve.json"}));
    EXPECT_TRUE(report.value("deflated").toBool());
    // The script gathers the modes into a set, so a single value means that all entries share it.
    EXPECT_EQ(report.value("modes").toVariant().toStringList(), QStringList{"0o644"});
    // The script serialises the parsed manifest again without spaces and compares bytes. That also
    // requires "é" to be stored as UTF-8, not as an escape.
    EXPECT_TRUE(report.value("manifestCompact").toBool());
    EXPECT_EQ(report.value("manifestKeys").toVariant().toStringList().size(), 18);
    EXPECT_EQ(report.value("archiveSha256").toString(), proof.record.fileHash);
    EXPECT_EQ(report.value("fileHash").toString(), proof.record.fileHash);
    // The manifest keeps the title untouched; the character filter applies only to the file name.
    EXPECT_EQ(report.value("title").toString(), QStringLiteral("Contrat n°12 / été 2024"));
    // The entry holds the decoded token bytes, not the record's Base64 text; both sides are
    // compared as lowercase hex.
    EXPECT_EQ(report.value("token").toString(),
              QString::fromLatin1(QByteArray::fromBase64(proof.record.tsSignatureB64->toLatin1()).toHex()));
    // testzip returns None when every entry's CRC matches, otherwise the name of the first bad
    // entry.
    EXPECT_TRUE(report.value("testzip").isNull());

    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        QTemporaryDir dir;
        QFile token(dir.filePath("jeton.tsr"));
        ASSERT_TRUE(token.open(QIODevice::WriteOnly));
        token.write(QByteArray::fromBase64(proof.record.tsSignatureB64->toLatin1()));
        // Closing flushes Qt's write buffer, so openssl, a separate process, sees the whole file.
        token.close();
        QFile rootFile(dir.filePath("root.pem"));
        ASSERT_TRUE(rootFile.open(QIODevice::WriteOnly));
        rootFile.write(root);
        rootFile.close();
        // The token covers the SHA-256 of this text, not of the archive itself. Key order, the
        // lack of spaces and the unquoted 1 must match what was timestamped byte for byte, or the
        // digest changes and verification fails.
        const QString json =
            QStringLiteral(R"({"fileHash":"%1","pqcAlgorithm":"%2","publicKey":"%3","signature":"%4","v":1})")
                .arg(proof.record.fileHash, proof.record.pqcAlgorithm, proof.record.publicKey,
                     proof.record.signature);
        QProcess verify;
        verify.start(QStringLiteral("openssl"),
                     {"ts", "-verify", "-in", token.fileName(), "-CAfile", rootFile.fileName(), "-digest",
                      QString::fromLatin1(
                          QCryptographicHash::hash(json.toUtf8(), QCryptographicHash::Sha256).toHex())});
        ASSERT_TRUE(verify.waitForFinished(60000));
        EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
    }
}

TEST_F(ProofPackageExportTest, EachSourceFailsWithItsOwnMessageAndNothingIsOffered) {
    // Anchored without an ID token, so the archive belongs to no signed-in user's vault and the
    // first case gets its 404.
    const StandInProof proofOnly = anchorAtStandIn(backend, QByteArray("files/a.pdf"), QStringLiteral("p1"));
    struct Case {
        const char* name;
        // Deferred so that side effects, such as writing a cache file or signing out, happen in
        // the case's own turn rather than while the table is built.
        std::function<NotarisationRecord()> arrange;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"proof-only, not in this user's vault", [&] { return proofOnly.record; },
         [&] {
             return localisation.tr("ui.notarisation_bundle_detail.telechargement_echoue",
                                    {{QStringLiteral("statusCode"), QStringLiteral("404")}});
         }},
        {"full archive, unknown to the gateway",
         [&] {
             NotarisationRecord record = proofOnly.record;
             // Switching the type moves the request from the vault to the gateway; both answer 404
             // here, and only the message tells them apart.
             record.anchoringType = AnchoringType::fullArchive;
             // Well-formed as an Arweave transaction ID, 43 characters of the base64url alphabet,
             // so the failure comes from the lookup.
             record.txid = QStringLiteral("Zyxwvutsrqponmlkjihgfedcba9876543210_-ZYXWV");
             return record;
         },
         [&] {
             return localisation.tr("ui.notarisation_bundle_detail.arweave_inaccessible_reessayez_plus_tard",
                                    {{QStringLiteral("statusCode"), QStringLiteral("404")}});
         }},
        {"cached bytes of another archive",
         [&] {
             QFile file(
                 documentsFolder.filePath(QStringLiteral("vault_") + proofOnly.record.fileHash + ".bin"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // One extra byte changes the SHA-256. The expected message shows that a bad cached
             // copy ends the export instead of falling back to the vault, which would report 404.
             file.write(proofOnly.archive + QByteArray("x"));
             return proofOnly.record;
         },
         [&] {
             return localisation.tr("ui.notarisation_bundle_detail.archive_ne_correspond_pas_a_l_empreinte");
         }},
        {"proof-only, signed out",
         [&] {
             // Signing out lasts for the rest of the test, so this case must stay last; the first
             // one needs a signed-in user to reach the 404.
             runTask(auth.signOut());
             return proofOnly.record;
         },
         [&] {
             return localisation.tr("ui.notarisation_bundle_detail.utilisateur_non_authentifie");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotarisationRecord record = c.arrange();
        ASSERT_NE(show(record), nullptr);
        packageButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }, 30000));
        EXPECT_EQ(snackText(), failureText(c.message()));
        EXPECT_TRUE(snackIn(framework::Palette::draftRed));
        EXPECT_TRUE(packageButton()->isEnabled());
        // Without this the next case's wait would end at once on the old message.
        framework::SnackBar::current(*navigator)->dismiss();
        // Clears the corrupted copy so that it can't serve the following case. In the other cases
        // there is no file and the false result is ignored.
        QFile::remove(
            documentsFolder.filePath(QStringLiteral("vault_") + proofOnly.record.fileHash + ".bin"));
    }
}

TEST_F(ProofPackageExportTest, CorruptedVaultBytesAreRefusedAndACancelShowsNothing) {
    const std::string idToken = runTask(auth.idToken(false)).toStdString();
    // With the ID token the archive lands in this user's vault, so the download that fails in the
    // previous test succeeds here and reaches the dialog.
    const StandInProof proof =
        anchorAtStandIn(backend, QByteArray("files/b.pdf"), QStringLiteral("p2"), "/anchor", idToken);
    ASSERT_NE(show(proof.record), nullptr);
    EXPECT_TRUE(exportPackage(false).isEmpty());
    // The enabled button marks the end of the cancelled run; handling the pending events
    // afterwards gives a late message the chance to appear before its absence is checked.
    ASSERT_TRUE(waitUntil([&] { return packageButton()->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(snackText().isEmpty());
    // Nothing was written back to the cache by the download.
    EXPECT_FALSE(
        QFile::exists(documentsFolder.filePath(QStringLiteral("vault_") + proof.record.fileHash + ".bin")));

    // Set only now because the cancelled run needed a good download to reach the dialog. With
    // nothing cached, the second click downloads again and receives the one corrupted reply.
    backend.post("/control/vault/corrupt-downloads", {{"count", 1}});
    packageButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }, 30000));
    EXPECT_EQ(snackText(), failureText(localisation.tr(
                               "ui.notarisation_bundle_detail.archive_ne_correspond_pas_a_l_empreinte")));
    EXPECT_TRUE(packageButton()->isEnabled());
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
