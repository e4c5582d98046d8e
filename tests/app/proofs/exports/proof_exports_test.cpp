// The exports plugged into the proof detail, driven by object name: the timestamp panel and its token
// file through the share plugin, and the capsule sheet and its save dialog.
#include "../detail/bundle_detail_fixture.h"
#include "../stand_in_anchoring.h"
#include "errors/app_exception.h"
#include "export_artifacts.h"
#include "file_dialog_driver.h"
#include "file_selector/file_selector_plugin.h"
#include "identity/services/identity_service.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "platform/share_client.h"
#include "platform/share_client_provider.h"
#include "pqc_service.h"
#include "proofs/capsule/capsule_providers.h"
#include "proofs/detail/copyable_field_row.h"
#include "proofs/exports/proof_export_actions.h"
#include "proofs/exports/timestamp_panel.h"
#include "proofs/exports/tsr_token_file.h"
#include "screenshot.h"
#include "settings/app_settings.h"
#include "share/share_plugin.h"
#include "theme/palette.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using notarisation::NotarisationRecord;
using proofs::NotarisationBundleDetail;
using proofs::TimestampPanel;

// Taken from the settings constant, so the cases follow a change of provider. It serves as part of
// a longer authority name and as the line expected when a record names no authority.
const QString kQualified = QString::fromUtf8(framework::settings::kQualifiedTimestampProviderName);
// SHA-256 of the compact JSON of the fixture's anchored proof, by sha256sum.
const QString kFixtureStampedDigest =
    QStringLiteral("b2d306f74d2865a5129ef434ece9710be97a737fae14837a8170996ae631678e");

// A file that can't be opened reads as empty, so this can be polled in waitUntil before the file
// exists. A missing file and an empty one look the same.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first entry is the program and the rest are its arguments, passed without a shell, so paths
// need no quoting. A program that doesn't start, crashes or runs past 60 seconds gives -1, which
// no caller can mistake for success. The list must not be empty.
int run(const QStringList& command) {
    QProcess process;
    process.start(command.first(), command.mid(1));
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                                          : -1;
}

// Puts real file and share plugins on the host end of the fixture's hub and their clients on the
// module, so a click in the page ends in a real file dialog. The tests answer that dialog and then
// look at the page's message and the file on disk.
class ProofExportsTest : public BundleDetailFixture {
protected:
    runner::FileSelectorPlugin filePlugin{hub.hostEnd()};
    runner::SharePlugin sharePlugin{hub.hostEnd()};
    framework::FileSelector files{module};
    framework::ShareClient share{module};
    // What the dialogs save goes here, while the folder below receives the app's own temporary
    // files, so the two can be checked apart. Both are removed with their contents when the
    // fixture is destroyed.
    QTemporaryDir saved;
    QTemporaryDir temporary;

    void SetUp() override {
        BundleDetailFixture::SetUp();
        // Qt takes its temporary folder from TMPDIR on Unix. It has to be set before an export for
        // the token folder to be found under this test's own directory.
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("TMPDIR");
        BundleDetailFixture::TearDown();
    }

    // Adds to the base fixture's overrides instead of replacing them, so the page keeps its usual
    // services and gains the two clients, the export extensions and the capsule service.
    std::vector<framework::state::ProviderOverride> exportOverrides() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::fileSelectorProvider.overrideWithValue(&files));
        list.push_back(framework::shareClientProvider.overrideWithValue(&share));
        proofs::BundleDetailExtensions extensions;
        proofs::addProofExports(extensions);
        list.push_back(proofs::bundleDetailExtensionsProvider.overrideWithValue(std::move(extensions)));
        // The service is built by a callback that captures the fixture, so the store, the folder
        // and the uid it uses must stay alive as long as the container.
        list.push_back(proofs::pcapExportServiceProvider.overrideWith([this](framework::state::Ref&) {
            proofs::PcapExportService::Parts parts;
            parts.pqc = std::make_shared<identity::PqcService>();
            parts.identity = std::make_shared<identity::IdentityService>(*box);
            parts.store = box;
            parts.documentsFolder = documentsFolder.path();
            // Reads the fixture's uid at each call, so a test that changes it after the service is
            // built is still followed.
            parts.signedInUid = [this] {
                return std::optional<QString>(uid);
            };
            parts.clock = [] {
                return QDateTime::currentDateTimeUtc();
            };
            return std::make_shared<proofs::PcapExportService>(std::move(parts));
        }));
        return list;
    }
    // The container is made on the first call and kept for later ones, so a test can show several
    // records in turn, but overrides changed after the first call have no effect.
    NotarisationBundleDetail* show(const NotarisationRecord& record, QSize size = {600, 900}) {
        if (!scope) {
            scope = std::make_unique<framework::state::ProviderContainer>(exportOverrides());
        }
        return open(record, size);
    }
    // QAbstractButton::click does nothing on a disabled button, so that state is reported here by
    // name instead of surfacing later as a missing dialog. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }
    // Tells whether the widget exists, not whether it can be seen: findChild also returns hidden
    // widgets.
    bool present(const QString& name) { return navigator->findChild<QWidget*>(name) != nullptr; }
    // The fixture's anchored proof with a signature of whole bytes, as a capsule needs.
    static NotarisationRecord capsuleRecord() {
        // The signature is part of the stamped JSON, so kFixtureStampedDigest holds for
        // anchoredRecord and not for the record returned here.
        NotarisationRecord record = anchoredRecord();
        record.signature = QStringLiteral("5f3c9a0e11d2b7c48e6f0a1b2c3d4e5f");
        return record;
    }

    static QFileDialog* dialogNamed(const char* name) { return shownFileDialog(name); }
    // Saves under the suggested name into the test's folder, or cancels; the name suggested.
    QString answer(QFileDialog* dialog, bool save) {
        // The name is read first, because the dialog may be gone once one of its buttons has been
        // pressed. Callers check the dialog for null beforehand.
        const QString suggested = suggestedFileName(dialog);
        if (save) {
            chooseInFileDialog(dialog, saved.path(), suggested, QDialogButtonBox::Save);
        } else {
            pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
        }
        return suggested;
    }
};

TEST_F(ProofExportsTest, TimestampPanelShowsTheAuthorityTheTimeAndTheButtonsOfItsRecord) {
    // The first fields shape the record and the others say what the panel must show for it. The
    // expected provider line is separate from the provider because a record without one still
    // shows a name.
    struct Case {
        const char* name;
        std::optional<QString> provider;
        std::optional<QString> timestampedAt;
        bool withCertificate;
        bool withToken;
        bool qualified;
        QString providerLine;
        QString date; // empty: no date line
    };
    // In the first case the qualified name is only part of the authority's name, which is enough,
    // and 10:15:30+01:00 becomes 09:15 UTC. In the second, 23:59:59 is cut to 23:59, not rounded
    // into the next year. In the third, an unnamed authority shows the qualified provider's name
    // but keeps the standard badge, and a time that can't be parsed is shown as written.
    const Case cases[] = {
        {"qualified name contained", QStringLiteral("TSA ") + kQualified + QStringLiteral(" (FR)"),
         QStringLiteral("2025-03-01T10:15:30+01:00"), true, true, true,
         QStringLiteral("TSA ") + kQualified + QStringLiteral(" (FR)"),
         QStringLiteral("01/03/2025 09:15 UTC")},
        {"another authority", QStringLiteral("Horodateur standard"), QStringLiteral("2026-12-31T23:59:59Z"),
         false, true, false, QStringLiteral("Horodateur standard"), QStringLiteral("31/12/2026 23:59 UTC")},
        {"no authority named", std::nullopt, QStringLiteral("hier soir"), false, false, false, kQualified,
         QStringLiteral("hier soir")},
        {"no time", QStringLiteral("Horodateur standard"), std::nullopt, false, false, false,
         QStringLiteral("Horodateur standard"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so a certificate or token set by one does not reach the
        // next. The cases without them rely on the fixture's record carrying neither.
        NotarisationRecord record = anchoredRecord();
        record.timestampStatus = QStringLiteral("ok");
        record.tsaProvider = c.provider;
        record.timestampedAt = c.timestampedAt;
        if (c.withCertificate) {
            record.tsCertificatePdfB64 = QStringLiteral("JVBERi0=");
        }
        if (c.withToken) {
            // Enough for the export below to reach its dialog; nothing in this test verifies the
            // token.
            record.tsSignatureB64 = QStringLiteral("MIIB");
        }
        ASSERT_NE(show(record), nullptr);
        auto* panel = find<TimestampPanel>(QStringLiteral("timestampPanel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(find<QLabel>(QStringLiteral("timestampPanelBadge"))->text(),
                  localisation.tr(c.qualified ? "ui.notarisation_bundle_detail.horodatage_qualifie_eidas"
                                              : "ui.notarisation_bundle_detail.horodatage_rfc_3161"));
        EXPECT_EQ(find<QLabel>(QStringLiteral("timestampPanelLegal"))->text(),
                  localisation.tr(c.qualified
                                      ? "ui.notarisation_bundle_detail.horodatage_qualifie_rfc_3161_articles"
                                      : "ui.notarisation_bundle_detail.horodatage_rfc_3161_standard_non"));
        EXPECT_EQ(find<QLabel>(QStringLiteral("timestampPanelProvider"))->text(), c.providerLine);
        // Looked up directly because the line may rightly be absent. Absence then counts as the
        // empty text that the last case expects.
        auto* date = navigator->findChild<QLabel*>(QStringLiteral("timestampPanelDate"));
        EXPECT_EQ(date == nullptr ? QString() : date->text(), c.date);
        // Each button follows its own field and not the authority's rank: the second case has a
        // token but no certificate.
        EXPECT_EQ(present(QStringLiteral("timestampPanelExportToken")), c.withToken);
        EXPECT_EQ(present(QStringLiteral("timestampPanelCertificate")), c.withCertificate);
        if (c.withCertificate) {
            EXPECT_EQ(find<QAbstractButton>(QStringLiteral("timestampPanelCertificate"))->text(),
                      localisation.tr(c.qualified ? "ui.notarisation_bundle_detail.voir_certificat_eidas_pdf"
                                                  : "ui.notarisation_bundle_detail.voir_certificat_tsa_pdf"));
        }
        // What the token stamps: the digest of the fixture's compact JSON, not the fingerprint.
        auto* stamped = find<proofs::CopyableFieldRow>(QStringLiteral("timestampPanelStampedDigest"));
        ASSERT_NE(stamped, nullptr);
        // The same value in all four cases, since the authority, the time, the certificate and the
        // token are not among the stamped fields.
        EXPECT_EQ(stamped->shownValue(), kFixtureStampedDigest);
        // The label must list the fields in the order in which they are hashed, so a reader can
        // rebuild the JSON. The next test builds it in that same order.
        EXPECT_TRUE(
            find<QLabel>(QStringLiteral("timestampPanelStampedDigestLabel"))
                ->text()
                .contains(QStringLiteral(R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})")));
        // A standard authority's timestamp is called eIDAS nowhere in the panel.
        QStringList texts;
        // Gathers every label and button at any depth, so a text added to the panel later is
        // covered too. The check works both ways: a qualified panel must contain the word and a
        // standard one must not.
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        EXPECT_EQ(texts.join(u'\n').contains(QStringLiteral("eIDAS")), c.qualified)
            << texts.join(u'\n').toStdString();
        if (c.withToken) {
            click(QStringLiteral("timestampPanelExportToken"));
            QFileDialog* dialog = dialogNamed(runner::SharePlugin::kDialogName);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(),
                      localisation.tr(
                          c.qualified ? "ui.notarisation_bundle_detail.jeton_d_horodatage_eidas_quorvantis"
                                      : "ui.notarisation_bundle_detail.jeton_d_horodatage_quorvantis"));
            // Cancelled so that the next case starts with no dialog open.
            answer(dialog, false);
        }
    }
    // This record holds a token, yet no panel appears: the status decides, not the presence of a
    // token.
    NotarisationRecord pending = anchoredRecord();
    pending.timestampStatus = QStringLiteral("pending");
    pending.tsSignatureB64 = QStringLiteral("MIIB");
    ASSERT_NE(show(pending), nullptr);
    EXPECT_FALSE(present(QStringLiteral("timestampPanel")));
}

TEST_F(ProofExportsTest, TheTokenFileIsTheDecodedTokenAndVerifiesWithTheAuthoritysRoot) {
    const StandInProof proof =
        anchorAtStandIn(backend, QByteArray("files/bail.pdf"), QStringLiteral("pass-bail"));
    ASSERT_EQ(proof.record.timestampStatus, QStringLiteral("ok"));
    // Decoded here independently of the app, to be compared byte for byte with the saved file.
    const QByteArray token = QByteArray::fromBase64(proof.record.tsSignatureB64->toLatin1());
    ASSERT_NE(show(proof.record, {1280, 720}), nullptr);
    const std::pair<QSize, const char*> frames[] = {{{1280, 720}, "desktop"}, {{600, 900}, "sheet"}};
    for (const auto& [size, frame] : frames) {
        navigator->resize(size);
        // Lets the new size reach the layout before the page is scrolled; otherwise the panel's
        // position would still be that of the previous frame.
        QCoreApplication::processEvents();
        auto* page = find<QScrollArea>(QStringLiteral("bundleDetailPageProof"));
        page->ensureWidgetVisible(find<QWidget>(QStringLiteral("timestampPanel")));
        saveScreenshot(*navigator, QStringLiteral("timestamp_panel_%1").arg(QString::fromLatin1(frame)));
    }
    // The second round exports the same token again, which shows that a file left in the private
    // folder by the first one does not block it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Both rounds end in the same text, so the text can't tell a new message from the old one.
        // The QPointer turns null if the old message is destroyed, which also covers a new one
        // created at the same address.
        const QPointer<const framework::SnackBar> previous = framework::SnackBar::current(*navigator);
        click(QStringLiteral("timestampPanelExportToken"));
        QFileDialog* dialog = dialogNamed(runner::SharePlugin::kDialogName);
        ASSERT_NE(dialog, nullptr);
        // The stand-in's authority is not qualified.
        EXPECT_EQ(dialog->windowTitle(),
                  localisation.tr("ui.notarisation_bundle_detail.jeton_d_horodatage_quorvantis"));
        EXPECT_EQ(answer(dialog, true),
                  QStringLiteral("quorvantis_") + proof.record.fileHash.left(8) + ".tsr");
        const QString savedPath =
            QDir(saved.path()).filePath(proofs::TsrTokenFile::fileName(proof.record.fileHash));
        // Waits for the full content and not just for the file, which may exist before all its
        // bytes are written.
        ASSERT_TRUE(waitUntil([&] { return readAll(savedPath) == token; }));
        ASSERT_TRUE(waitUntil([&] {
            const framework::SnackBar* shown = framework::SnackBar::current(*navigator);
            return shown != nullptr && (previous.isNull() || shown != previous.data());
        }));
        EXPECT_EQ(snackText(), localisation.tr("ui.notarisation_bundle_detail.jeton_tsr_enregistre"));
        EXPECT_TRUE(snackIn(framework::Palette::successGreen));
        // Without this the second round would find the first round's file and pass at once, and
        // the dialog could ask about overwriting.
        QFile::remove(savedPath);
    }
    // Dismissed: no new message.
    const QPointer<const framework::SnackBar> before = framework::SnackBar::current(*navigator);
    click(QStringLiteral("timestampPanelExportToken"));
    QFileDialog* dismissed = dialogNamed(runner::SharePlugin::kDialogName);
    ASSERT_NE(dismissed, nullptr);
    answer(dismissed, false);
    // The condition is never true, so this just lets 200 ms pass for a late message to show up.
    // Its result is of no use.
    waitUntil([] { return false; }, 200);
    const framework::SnackBar* after = framework::SnackBar::current(*navigator);
    // The earlier message may have expired or still be there; a different one, or one where there
    // was none, is a failure.
    EXPECT_TRUE(after == nullptr || (before != nullptr && after == before.data()));
    // One file in the private folder, replaced by the second export.
    const QDir tokens(temporary.filePath(QStringLiteral("quorvantis-tokens-%1").arg(geteuid())));
    EXPECT_EQ(tokens.entryList(QDir::Files),
              QStringList{proofs::TsrTokenFile::fileName(proof.record.fileHash)});
    // lstat looks at the entry itself, so a link in the folder's place would not pass on its
    // target's mode. The mask drops the file type bits and leaves 0700: access for the owner
    // alone.
    struct stat info = {};
    ASSERT_EQ(lstat(QFile::encodeName(tokens.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The token and the root are kept as files because openssl reads both from disk at the end of
    // the test.
    keepExportArtifact(proofs::TsrTokenFile::fileName(proof.record.fileHash), token);
    const QByteArray root =
        QByteArray::fromStdString(backend.get("/control/timestamp-authority/root.pem").raw);
    keepExportArtifact(QStringLiteral("stand_in_root.pem"), root);
    // Written out by hand, without spaces and with the keys in fixed order, so the digest does not
    // depend on the app's own serialisation. One different byte would give another digest and the
    // token would not verify.
    const QString json =
        QStringLiteral(R"({"fileHash":"%1","pqcAlgorithm":"%2","publicKey":"%3","signature":"%4","v":1})")
            .arg(proof.record.fileHash, proof.record.pqcAlgorithm, proof.record.publicKey,
                 proof.record.signature);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(json.toUtf8(), QCryptographicHash::Sha256).toHex());
    // The panel prints and copies the digest the token verifies against.
    EXPECT_EQ(find<proofs::CopyableFieldRow>(QStringLiteral("timestampPanelStampedDigest"))->shownValue(),
              digest);
    // A known text goes in first, so a digest already on the clipboard can't make the copy button
    // seem to work.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    click(QStringLiteral("timestampPanelStampedDigestCopy"));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == digest; }));
    // Comes after the other checks, so they have all run even where openssl is absent and the test
    // is reported as skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    EXPECT_EQ(run({"openssl", "ts", "-verify", "-in",
                   exportArtifactPath(proofs::TsrTokenFile::fileName(proof.record.fileHash)), "-CAfile",
                   exportArtifactPath(QStringLiteral("stand_in_root.pem")), "-digest", digest}),
              0);
}

TEST_F(ProofExportsTest, ATokenThatDoesNotDecodeEndsInTheErrorMessage) {
    NotarisationRecord record = anchoredRecord();
    record.timestampStatus = QStringLiteral("ok");
    // Spaces and an exclamation mark lie outside the base64 alphabet. QByteArray::fromBase64 skips
    // such characters by default, so the expected error requires strict decoding.
    record.tsSignatureB64 = QStringLiteral("pas un jeton !");
    ASSERT_NE(show(record), nullptr);
    click(QStringLiteral("timestampPanelExportToken"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(),
              localisation.tr("ui.notarisation_bundle_detail.erreur_export_tsr",
                              {{QStringLiteral("e"), QStringLiteral("Exception: Texte base64 invalide.")}}));
}

// Calls the writer directly with its own temporary folder, so neither the page nor TMPDIR is
// involved. The same folder goes through three states in turn: private with a link inside, open to
// others, and replaced by a link.
TEST(TsrTokenFile, APlantedLinkIsReplacedAndAForeignFolderRefused) {
    QTemporaryDir temporary;
    // Must match the name the writer forms. With another name the planted link would never be met
    // and the first checks would pass without testing anything.
    const QString folder = temporary.filePath(QStringLiteral("quorvantis-tokens-%1").arg(geteuid()));
    const QString victim = temporary.filePath(QStringLiteral("victime.txt"));
    {
        // The inner block closes the file, which flushes the text to disk before it is read back.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("intact");
    }
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(QDir().mkpath(folder));
    // mkpath leaves the mode to the umask, and a folder open to others is refused further down, so
    // the private mode is set explicitly.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Stands where the token file belongs. A plain write would follow it and change the victim's
    // content.
    ASSERT_TRUE(QFile::link(victim, folder + u'/' + proofs::TsrTokenFile::fileName(hash)));
    const QString path = proofs::TsrTokenFile::write(hash, "jeton", temporary.path());
    EXPECT_EQ(readAll(path), QByteArray("jeton"));
    // Reading follows links, so the content alone would not prove that the link was replaced by a
    // regular file.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readAll(victim), QByteArray("intact"));

    // A folder others may enter, or a link in its place, is not used.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::WriteOther | QFile::ExeOther));
    EXPECT_THROW(proofs::TsrTokenFile::write(hash, "jeton", temporary.path()), framework::AppException);
    QTemporaryDir other;
    // The name has to be free, since QFile::link fails when the link's path already exists.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(other.path(), folder));
    EXPECT_THROW(proofs::TsrTokenFile::write(hash, "jeton", temporary.path()), framework::AppException);
    // The refusal must come before any writing: a token here would mean that the link had been
    // followed.
    EXPECT_TRUE(QDir(other.path()).isEmpty());
}

TEST_F(ProofExportsTest, TheCapsuleSheetAsksFirstAndTheCapsuleIsSavedAsPcapc) {
    ASSERT_NE(show(capsuleRecord(), {1280, 720}), nullptr);
    click(QStringLiteral("bundleDetailCapsuleButton"));
    ASSERT_TRUE(waitUntil([&] { return present(QStringLiteral("capsuleExportSheet")); }));
    auto* telemetry = find<QCheckBox>(QStringLiteral("capsuleExportTelemetry"));
    // This record carries no hardware seal, so telemetry can't be chosen and the hint says so. The
    // next test shows the other state.
    EXPECT_FALSE(telemetry->isEnabled());
    EXPECT_FALSE(telemetry->isChecked());
    EXPECT_EQ(find<QLabel>(QStringLiteral("capsuleExportTelemetryHint"))->text(),
              localisation.tr("pcap_export.telemetry_unavailable"));
    saveScreenshot(*navigator, QStringLiteral("capsule_sheet_desktop"));
    navigator->resize(600, 900);
    saveScreenshot(*navigator, QStringLiteral("capsule_sheet_sheet"));

    // Dismissed: nothing is exported and the button is free again.
    tapOutside();
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleFileDialog(runner::FileSelectorPlugin::kDialogName), nullptr);
    ASSERT_TRUE(find<QAbstractButton>(QStringLiteral("bundleDetailCapsuleButton"))->isEnabled());

    click(QStringLiteral("bundleDetailCapsuleButton"));
    // Waits for visibility, because a widget of the sheet just dismissed may still exist for a
    // moment.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(QStringLiteral("capsuleExportButton"))->isVisible(); }));
    click(QStringLiteral("capsuleExportButton"));
    QFileDialog* dialog = dialogNamed(runner::FileSelectorPlugin::kDialogName);
    ASSERT_NE(dialog, nullptr);
    // The button stays disabled while the save dialog is open, so a second export can't start
    // alongside the first.
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("bundleDetailCapsuleButton"))->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), localisation.tr("pcap_export.title"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PCAPC (*.pcapc)")});
    // The capsule's name takes twelve characters of the hash, where the token file's name takes
    // eight.
    EXPECT_EQ(answer(dialog, true), QStringLiteral("preuve_") + kHash.left(12) + QStringLiteral(".pcapc"));
    const QString path = QDir(saved.path()).filePath(QStringLiteral("preuve_") + kHash.left(12) + ".pcapc");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    // Only the first 13 bytes are compared. The service runs on the real clock, so the rest is not
    // expected to be the same in each run.
    EXPECT_TRUE(readAll(path).startsWith(QByteArray::fromHex("d9d9f7d284581ca20138310376")));
    // The button is freed once the export has ended, so waiting for it comes before reading the
    // message.
    ASSERT_TRUE(waitUntil(
        [&] { return find<QAbstractButton>(QStringLiteral("bundleDetailCapsuleButton"))->isEnabled(); }));
    EXPECT_EQ(snackText(), localisation.tr("pcap_export.saved"));
    EXPECT_TRUE(snackIn(framework::Palette::successGreen));
}

TEST_F(ProofExportsTest, ACapsuleThatCannotBeBuiltShowsTheErrorAndFreesTheButton) {
    NotarisationRecord sealed = capsuleRecord();
    // The seal's public JSON is what makes the telemetry box available. Its envelope digest is
    // filler of the right length, 64 hex digits.
    sealed.hardwareSealPublicJson =
        QStringLiteral(R"({"pcap":"0.2","envelopeSha256":"%1"})").arg(QString(64, u'a'));
    ASSERT_NE(show(sealed), nullptr);
    click(QStringLiteral("bundleDetailCapsuleButton"));
    ASSERT_TRUE(waitUntil([&] { return present(QStringLiteral("capsuleExportSheet")); }));
    auto* telemetry = find<QCheckBox>(QStringLiteral("capsuleExportTelemetry"));
    ASSERT_TRUE(telemetry->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("capsuleExportTelemetryHint"))->text(),
              localisation.tr("pcap_export.telemetry_desc"));
    // Ticking the box makes the export need the telemetry, which is what makes it fail; the
    // capsule test above leaves it unticked and succeeds.
    telemetry->setChecked(true);
    click(QStringLiteral("capsuleExportButton"));
    // No cached archive holds the telemetry.
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("pcap_export.error"));
    EXPECT_TRUE(snackIn(framework::Palette::draftRed));
    // Checked without a further wait, so the button must already be free when the error message
    // appears.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("bundleDetailCapsuleButton"))->isEnabled());
    // The capsule is built before a place to save it is asked for, so a failed build opens no
    // dialog.
    EXPECT_EQ(visibleFileDialog(runner::FileSelectorPlugin::kDialogName), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
