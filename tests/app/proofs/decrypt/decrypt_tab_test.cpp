/*
 * Drives the decrypt tab of a proof's detail through its widgets, from typing the password to
 * previewing PDFs and extracting to a folder. The fixture builds a provider scope with the tab, a
 * scripted folder dialog and a recorded log; a test then anchors a record, opens the detail,
 * clicks widgets found by object name and waits, because decryption, page drawing and extraction
 * end after the click returns. An archive is opened either by a real decryption or by
 * openDecrypted, which writes the opened state directly. Outcomes are read from the detail's
 * state, the snack bar, the log and the files on disk.
 */
#include "../anchored_archive_fixture.h"
#include "../detail/bundle_detail_fixture.h"
#include "held_workers.h"
#include "identity/services/archive_service.h"
#include "pdf_checks.h"
#include "platform/file_selector_provider.h"
#include "platform/printing_client_provider.h"
#include "printing_rig.h"
#include "proofs/decrypt/archive_decryption.h"
#include "proofs/decrypt/decrypt_tab.h"
#include "proofs/detail/pdf_preview_sheet.h"
#include "proofs/detail/tsa_certificate_sheet.h"
#include "screenshot.h"
#include "scripted_file_selector.h"
#include "theme/palette.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using notarisation::AnchoringType;
using notarisation::NotarisationRecord;
using proofs::DecryptTab;

// The password that opens reportArchive(). It is passed on as UTF-8.
constexpr const char* kPassword = kReportPassword;

// Every page label of a preview has its pixels once the printing plugin has drawn them all.
bool allPagesDrawn(const QWidget& sheet) {
    // The pattern is anchored at both ends and asks for digits, so pdfPagePreviewPage0 counts as a
    // page while another control such as pdfPagePreviewPrint does not.
    const auto labels =
        sheet.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^pdfPagePreviewPage\\d+$")));
    // No labels counts as not drawn: all_of is true for an empty range, so a wait would otherwise
    // end before the sheet has made its first page.
    return !labels.isEmpty() && std::all_of(labels.begin(), labels.end(),
                                            [](const QLabel* label) { return !label->pixmap().isNull(); });
}

// The proof detail with the decrypt tab plugged in, over the stand-in, with a scripted folder dialog and
// the real printing plugin.
class DecryptTabTest : public WithAnchoredArchives<BundleDetailFixture> {
protected:
    // tabOverrides hands out the address of the rig's client, so the rig is a member that lasts
    // for the whole test rather than a local of SetUp.
    PrintingRig printing;
    // Answers come from its folders queue, where nullopt stands for a cancelled dialog, and the
    // title of each request is kept in folderTitles. A test fills the queue before it clicks.
    std::unique_ptr<ScriptedFileSelector> selector = std::make_unique<ScriptedFileSelector>(module);

    // The base goes first, because tabOverrides starts from its overrides and reads its auth,
    // backend access and origin. The scope is built last, from the finished list.
    void SetUp() override {
        WithAnchoredArchives<BundleDetailFixture>::SetUp();
        scope = std::make_unique<framework::state::ProviderContainer>(tabOverrides());
    }

    // Builds a fresh list on each call, so a test can append an override of its own and build
    // another scope from it, as the wrong-password test does for the language.
    std::vector<framework::state::ProviderOverride> tabOverrides() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        proofs::BundleDetailExtensions extensions;
        extensions.decryptTab = DecryptTab::factory();
        list.push_back(proofs::bundleDetailExtensionsProvider.overrideWithValue(extensions));
        list.push_back(framework::fileSelectorProvider.overrideWithValue(selector.get()));
        list.push_back(framework::printingClientProvider.overrideWithValue(&printing.client));
        // The parts borrow auth and backendAccess by address and the callback captures the
        // fixture, so no decryption obtained here may outlive the test.
        list.push_back(proofs::archiveDecryptionProvider.overrideWith([this](framework::state::Ref&) {
            proofs::ArchiveDecryption::Parts parts;
            parts.source = makeSource();
            parts.hostedAuth = &auth;
            parts.backendAccess = &backendAccess;
            parts.backendOrigin = origin;
            // Sends the console to the fixture's log capture, which is what lets the tests assert
            // that a line was not logged or that the password is in none of them.
            parts.console = captureLog();
            return std::make_shared<const proofs::ArchiveDecryption>(std::move(parts));
        }));
        return list;
    }

    // Returns null when the detail does not open. The failure is recorded here without stopping
    // the test, since a helper that returns a value cannot use ASSERT; the caller must check the
    // pointer before going on.
    proofs::NotarisationBundleDetail* openDecryptTab(const NotarisationRecord& record,
                                                     QSize size = {1280, 720}) {
        proofs::NotarisationBundleDetail* detail = open(record, size);
        EXPECT_NE(detail, nullptr);
        if (detail != nullptr) {
            find<QAbstractButton>(QStringLiteral("bundleDetailTabDecrypt"))->click();
        }
        return detail;
    }
    // Replaces the whole text in one step rather than sending keys, so a second call does not
    // append to the first password.
    void type(const QString& password) {
        find<QLineEdit>(QStringLiteral("bundleDecryptPassword"))->setText(password);
    }
    void clickDecrypt() { find<QAbstractButton>(QStringLiteral("bundleDecryptButton"))->click(); }
    // Counts what the server received for this record's hash, so zero shows that no download was
    // even attempted.
    std::size_t vaultRequests(const NotarisationRecord& record) const {
        return backend.server->requests().to("/vault/download/" + record.fileHash.toStdString()).size();
    }
    QString tr(const char* key,
               std::initializer_list<framework::Localisation::NamedArgument> named = {}) const {
        return localisation.tr(key, named);
    }
    // The decrypt tab of a proof whose archive is open with the one file "notes.txt", and a folder dialog
    // that answers folder each time it is asked.
    proofs::NotarisationBundleDetail* openDecrypted(const QByteArray& bytes, const QString& folder) {
        proofs::NotarisationBundleDetail* detail = openDecryptTab(anchoredRecord());
        if (detail != nullptr) {
            // Writes the state a finished decryption would leave, without password or download.
            // The three fields belong together: the names give the order of the list, the hash
            // gives the bytes under the same names, and the flag switches the tab from form to
            // list.
            detail->updateState([&bytes](proofs::BundleDetailState& state) {
                state.decryptedFileNames = {QStringLiteral("notes.txt")};
                state.decryptedFiles = {{QStringLiteral("notes.txt"), bytes}};
                state.isDecrypted = true;
            });
        }
        // Two answers although one extraction is expected: a wrongly started second one would also
        // get its folder and so show up in folderTitles.
        selector->folders = {folder, folder};
        return detail;
    }
    void clickExtract() { find<QAbstractButton>(QStringLiteral("bundleDecryptExtract"))->click(); }
};

// Walks one archive through the form, the empty password, the decryption, the list, the preview
// and the extraction. The stages build on each other: the state left by one is the input of the
// next, so their order cannot be changed freely.
TEST_F(DecryptTabTest, AProofOnlyArchiveOpensListsItsFilesPreviewsItsPdfsAndIsExtracted) {
    const NotarisationRecord record = anchor(reportArchive(), AnchoringType::proofOnly);
    proofs::NotarisationBundleDetail* detail = openDecryptTab(record);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("bundleDecryptTitle"))->text(),
              tr("notarisation.hub.decrypt_title_vault"));
    QLineEdit* field = find<QLineEdit>(QStringLiteral("bundleDecryptPassword"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Its focus border is the gold one, not the interface's primary colour.
    field->window()->activateWindow();
    // A widget has keyboard focus only in an active window, and activation is granted by the
    // window system after the request, hence the wait before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    const QImage focused = field->grab().toImage();
    // One pixel in from the left edge at half height lies on the border, away from the corners and
    // the text. For a grab 48 pixels high that is the point (1, 24).
    EXPECT_EQ(focused.pixelColor(1, focused.height() / 2), framework::Palette::gold);
    saveScreenshot(*navigator, QStringLiteral("decrypt_form"));

    // Nothing at all without a password.
    clickDecrypt();
    // Runs whatever the click may have queued, so that the checks for nothing having happened do
    // not pass merely because it was still waiting.
    QApplication::processEvents();
    EXPECT_EQ(vaultRequests(record), 0u);
    EXPECT_FALSE(detail->state().isDecrypting);
    EXPECT_EQ(snackText(), QString());
    EXPECT_FALSE(loggedStartingWith(QStringLiteral("[VAULT DEBUG]")));

    type(QString::fromUtf8(kPassword));
    clickDecrypt();
    // Checked before any event is processed: the click itself must set the flag and disable the
    // button, which leaves no gap for a second decryption to start.
    EXPECT_TRUE(detail->state().isDecrypting);
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("bundleDecryptButton"))->isEnabled());
    // The limit is a minute because the whole decryption runs here. On a timeout the snack bar's
    // text is printed, which may name the cause.
    ASSERT_TRUE(waitUntil([&] { return detail->state().isDecrypted; }, 60000)) << snackText().toStdString();
    EXPECT_FALSE(detail->state().isDecrypting);
    EXPECT_EQ(detail->state().archiveKey->size(), 32);
    ASSERT_TRUE(detail->state().decryptedMetadata);
    const QStringList archiveNames{QStringLiteral("report.pdf"), QStringLiteral("metadata.json")};
    QStringList proofNames;
    // The record decides which proof files to expect, as its token and certificate are both
    // optional. The token is appended before the certificate because the lists are compared in
    // order.
    if (record.tsSignatureB64) {
        proofNames.append(QStringLiteral("jeton_horodatage_eidas.tsr"));
    }
    if (record.tsCertificatePdfB64) {
        proofNames.append(QStringLiteral("certificat_tsa_eidas.pdf"));
    }
    // The archive's own files come first. With a token and a certificate the indices 0 and 1 are
    // the archive's and 2 and 3 the proof's, which is the boundary that the tag check in the loop
    // uses.
    const QStringList names = archiveNames + proofNames;
    EXPECT_EQ(detail->state().decryptedFileNames, names);
    EXPECT_EQ(detail->state().proofFileNames, proofNames);
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // Compares the full text, since the label may show a shortened one when the row is narrow.
        EXPECT_EQ(find<framework::ElidedLabel>(QStringLiteral("bundleDecryptFile%1").arg(i))->fullText(),
                  names[i]);
        // The proof's own files are marked as not the archive's.
        auto* tag = navigator->findChild<QLabel*>(QStringLiteral("bundleDecryptProofFile%1").arg(i));
        EXPECT_EQ(tag != nullptr, i >= archiveNames.size());
        if (tag != nullptr) {
            EXPECT_EQ(tag->text(), tr("ui.notarisation_bundle_detail.fichier_de_la_preuve"));
        }
        // A preview button must exist for a PDF and be absent for the rest. With both proof files
        // that means rows 0 and 3, but not metadata.json or the token.
        EXPECT_EQ(navigator->findChild<QAbstractButton*>(QStringLiteral("bundleDecryptPreview%1").arg(i)) !=
                      nullptr,
                  names[i].endsWith(QStringLiteral(".pdf")));
    }
    // The button still exists and is only hidden, so find succeeds. isVisibleTo asks about the
    // widgets up to the navigator, whatever the state of the window itself.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("bundleDecryptButton"))->isVisibleTo(navigator.get()))
        << "no way back";
    saveScreenshot(*navigator, QStringLiteral("decrypt_list"));
    saveScreenshot(*navigator, QStringLiteral("decrypt_list"), QSize(600, 900));
    // Back to the wide layout after the narrow screenshot, so that the next steps do not depend on
    // it.
    navigator->resize(1280, 720);

    // The report's preview: every page, the first one drawn.
    find<QAbstractButton>(QStringLiteral("bundleDecryptPreview0"))->click();
    QApplication::processEvents();
    auto* sheet = navigator->findChild<proofs::PdfPreviewSheet*>(QStringLiteral("pdfPreviewSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<framework::ElidedLabel*>(QStringLiteral("pdfPreviewSheetTitle"))->fullText(),
              QStringLiteral("report.pdf"));
    // The count comes from pdfinfo on the decrypted bytes, independently of the plugin under test.
    // Pages are numbered from 0, so two pages mean that labels 0 and 1 exist and label 2 does not.
    const int pages = pdfinfoPages(detail->state().decryptedFiles.value(QStringLiteral("report.pdf")));
    EXPECT_EQ(pages, 2);
    ASSERT_TRUE(waitUntil([&] { return allPagesDrawn(*sheet); }));
    auto* first = sheet->findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage0"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage%1").arg(pages - 1)), nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage%1").arg(pages)), nullptr);
    // More than one pixel in a hundred must be dark; a page that was rendered but left white would
    // have a pixmap and still fail here.
    EXPECT_GT(darkShare(first->pixmap().toImage()), 0.01) << "the first page is not blank";
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("pdfPagePreviewPrint")), nullptr)
        << "no print control";
    saveScreenshot(*navigator, QStringLiteral("decrypt_preview_sheet"), QSize(600, 900));
    sheet->findChild<QAbstractButton*>(QStringLiteral("pdfPreviewSheetClose"))->click();
    // The sheet may be deleted or just hidden when it closes, and both count. It is looked up
    // again each time because the pointer from before the click may dangle by now.
    EXPECT_TRUE(waitUntil([&] {
        return navigator->findChild<proofs::PdfPreviewSheet*>(QStringLiteral("pdfPreviewSheet")) == nullptr ||
               !navigator->findChild<proofs::PdfPreviewSheet*>(QStringLiteral("pdfPreviewSheet"))
                    ->isVisible();
    }));
    navigator->resize(1280, 720);

    // A cancelled folder dialog writes and shows nothing; a chosen one gets every file.
    selector->folders.push_back(std::nullopt);
    find<QAbstractButton>(QStringLiteral("bundleDecryptExtract"))->click();
    // An empty queue proves that the dialog was asked. Only after that do the missing message and
    // the processed events say anything about the cancellation.
    ASSERT_TRUE(waitUntil([&] { return selector->folders.empty(); }));
    QApplication::processEvents();
    EXPECT_EQ(snackText(), QString());
    EXPECT_EQ(selector->folderTitles.back(),
              tr("ui.notarisation_bundle_detail.choisir_le_dossier_d_extraction"));
    QTemporaryDir target;
    // The trailing slash is deliberate input: the files must still land directly in the folder,
    // where they are looked for below without it.
    selector->folders.push_back(target.path() + QStringLiteral("/"));
    find<QAbstractButton>(QStringLiteral("bundleDecryptExtract"))->click();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    // Without proof files the message has one total, such as 2. With both it has two counts, 2
    // from the archive and 2 from the proof.
    EXPECT_EQ(snackText(), proofNames.isEmpty()
                               ? tr("ui.notarisation_bundle_detail.extraction_reussie_fichier_s_enregistre",
                                    {{QStringLiteral("savedCount"), QString::number(names.size())}})
                               : tr("ui.notarisation_bundle_detail.extraction_reussie_archive_et_preuve",
                                    {{QStringLiteral("archiveCount"), QString::number(archiveNames.size())},
                                     {QStringLiteral("proofCount"), QString::number(proofNames.size())}}));
    EXPECT_TRUE(snackIn(framework::Palette::successGreen));
    for (const QString& name : names) {
        QFile written(QDir(target.path()).filePath(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(written.readAll(), detail->state().decryptedFiles.value(name)) << name.toStdString();
    }
}

// The snack bar says the cause in the interface's language, without the failure's own text.
TEST_F(DecryptTabTest, AWrongPasswordKeepsTheFormThePasswordAndTheEarlierList) {
    const struct {
        const char* language;
        const char* expected;
    } languages[] = {
        {"fr", "Mot de passe ou clé incorrect : l'archive ne s'ouvre pas avec ce mot de passe."},
        {"en", "Wrong password or key: the archive does not open with this password."},
    };
    const NotarisationRecord record = anchor(reportArchive(), AnchoringType::fullArchive);
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        // A settings file for each pass, so the language chosen in one does not carry over to the
        // next. Declared before chosen, the folder is removed after it.
        QTemporaryDir settings;
        framework::Localisation chosen(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                       settings.filePath(QStringLiteral("language.json")));
        chosen.initialise();
        chosen.setLanguage(QString::fromLatin1(language.language));
        std::vector<framework::state::ProviderOverride> list = tabOverrides();
        list.push_back(framework::localisationProvider.overrideWithValue(&chosen));
        // The new scope holds the address of chosen, a local of this pass, and therefore has to be
        // gone before the pass ends.
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        proofs::NotarisationBundleDetail* detail = openDecryptTab(record);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(find<QLabel>(QStringLiteral("bundleDecryptTitle"))->text(),
                  chosen.tr("notarisation.hub.decrypt_title_arweave"));
        // What the certificate may have listed before.
        detail->updateState([](proofs::BundleDetailState& state) {
            state.decryptedFileNames = {QStringLiteral("rapport.pdf")};
        });
        type(QStringLiteral("pas le bon"));
        clickDecrypt();
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }, 60000));
        EXPECT_EQ(snackText(), QString::fromUtf8(language.expected));
        EXPECT_TRUE(snackIn(framework::Palette::draftRed));
        for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
            saveScreenshot(*navigator,
                           QStringLiteral("decrypt_wrong_password_") + QLatin1String(language.language),
                           size);
        }
        EXPECT_FALSE(detail->state().isDecrypting);
        EXPECT_FALSE(detail->state().isDecrypted);
        EXPECT_EQ(detail->state().decryptedFileNames, QStringList{QStringLiteral("rapport.pdf")});
        // A failed attempt must leave no key behind, while the typed password and the earlier list
        // stay so the user can correct and retry.
        EXPECT_EQ(detail->state().archiveKey, std::nullopt);
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("bundleDecryptPassword"))->text(),
                  QStringLiteral("pas le bon"));
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("bundleDecryptButton"))->isEnabled());
        // Neither the failure nor its details may carry the typed password into the log.
        for (const QString& line : logLines) {
            EXPECT_FALSE(line.contains(QStringLiteral("pas le bon")));
        }
        // The next language's detail over a scope of its own; this language's texts go with this one.
        navigator.reset();
        // Runs the deletions deferred by the detail while the scope and chosen still exist. The
        // scope can go only after that, and before chosen does at the end of the pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
    }
}

// Opens the sheet directly, without the decrypt tab, three times over one record: with the last
// argument false, with it true, and with a certificate that does not decode. The first two differ
// only in the title.
TEST_F(DecryptTabTest, TheAuthoritysCertificateSheetShowsTheStandInsPdfOrSaysItCannotBeRead) {
    NotarisationRecord record = anchor(reportArchive(), AnchoringType::proofOnly);
    ASSERT_TRUE(record.tsCertificatePdfB64) << "the stand-in timestamps at anchoring";
    open(record, {600, 900});
    const QByteArray pdf = identity::ArchiveService::decodeBase64(*record.tsCertificatePdfB64);
    // Started without awaiting it, since the test itself has to go on and act on the open sheet;
    // processing events then lets the sheet appear.
    framework::startDetached(
        proofs::TsaCertificateSheet::open(*navigator, localisation, printing.client, record, false));
    QApplication::processEvents();
    auto* sheet = navigator->findChild<proofs::PdfPreviewSheet*>(QStringLiteral("pdfPreviewSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<framework::ElidedLabel*>(QStringLiteral("pdfPreviewSheetTitle"))->fullText(),
              tr("ui.notarisation_bundle_detail.certificat_autorite_horodatage"));
    const int pages = pdfinfoPages(pdf);
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(waitUntil([&] { return allPagesDrawn(*sheet); }));
    EXPECT_EQ(
        sheet->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^pdfPagePreviewPage\\d+$"))).size(),
        pages);
    auto* first = sheet->findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage0"));
    ASSERT_NE(first, nullptr);
    // A tenth of the share asked of the report: one dark pixel in a thousand is enough to tell a
    // drawn page from a blank one.
    EXPECT_GT(darkShare(first->pixmap().toImage()), 0.001);
    saveScreenshot(*navigator, QStringLiteral("tsa_certificate_sheet"), QSize(600, 900));
    sheet->findChild<QAbstractButton*>(QStringLiteral("pdfPreviewSheetClose"))->click();
    QApplication::processEvents();
    // Only a qualified authority's certificate is titled eIDAS.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed sheet has to be deleted by now, or the search by the same object name could
    // return it and its old title.
    framework::startDetached(
        proofs::TsaCertificateSheet::open(*navigator, localisation, printing.client, record, true));
    QApplication::processEvents();
    sheet = navigator->findChild<proofs::PdfPreviewSheet*>(QStringLiteral("pdfPreviewSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<framework::ElidedLabel*>(QStringLiteral("pdfPreviewSheetTitle"))->fullText(),
              tr("ui.notarisation_bundle_detail.certificat_eidas_pades_t"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("pdfPreviewSheetClose"))->click();
    QApplication::processEvents();

    record.tsCertificatePdfB64 = QStringLiteral("pas du base64");
    framework::startDetached(
        proofs::TsaCertificateSheet::open(*navigator, localisation, printing.client, record, false));
    QApplication::processEvents();
    // With e left empty the translation gives the message without its detail, so the check holds
    // whatever error text follows.
    EXPECT_TRUE(snackText().startsWith(
        tr("ui.notarisation_bundle_detail.certificat_tsa_illisible", {{QStringLiteral("e"), QString()}})))
        << snackText().toStdString();
    EXPECT_TRUE(snackIn(framework::Palette::draftRed));
}

// The extraction runs on a worker: while every worker is held, the event loop turns with nothing written
// or said yet, and a second click starts no second extraction.
TEST_F(DecryptTabTest, AnExtractionWaitsForItsWorkerWhileTheEventLoopTurnsAndASecondClickStartsNothing) {
    // The line is 19 bytes in UTF-8, because é takes two, so the file has 19,000 bytes.
    const QByteArray bytes = QByteArray("Réunion du 3 mars\n").repeated(1000);
    QTemporaryDir target;
    ASSERT_NE(openDecrypted(bytes, target.path()), nullptr);
    // Painting a window hands parts of large fills to the same workers.
    navigator->hide();
    // Counts the snack bars rather than reading a text, so that any new one is noticed, whatever
    // it says.
    const auto snacks = [this] {
        return navigator->findChildren<framework::SnackBar*>().size();
    };
    const qsizetype snacksBefore = snacks();
    // Taken only now, after the detail is open and hidden, so that nothing in the preparation has
    // to wait for a held worker.
    HeldWorkers workers;
    clickExtract();
    clickExtract();
    bool turned = false;
    // A zero timer fires when the event loop next comes round. If the extraction blocked the
    // interface thread while waiting for its worker, turned would stay false and the wait would
    // fail.
    QTimer::singleShot(0, navigator.get(), [&turned] { turned = true; });
    ASSERT_TRUE(waitUntil([&] { return turned; }));
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_EQ(snacks(), snacksBefore) << "a message before the extraction's end";

    // The workers are released before the window is shown again, because painting may need them
    // too.
    workers.release();
    navigator->show();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), tr("ui.notarisation_bundle_detail.extraction_reussie_fichier_s_enregistre",
                              {{QStringLiteral("savedCount"), QStringLiteral("1")}}));
    // The number of titles is the number of dialogs: the second click must be dropped before it
    // asks for a folder, not merely before it writes.
    EXPECT_EQ(selector->folderTitles.size(), 1u) << "the second click asked for a folder";
    QFile written(QDir(target.path()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

// The worker holds the files it writes: the detail closed while the extraction waits for its worker, every
// byte still lands and the closed tab is left alone.
TEST_F(DecryptTabTest, AnExtractionOutlivesTheDetailClosedMeanwhile) {
    const QByteArray bytes = QByteArray("Réunion du 3 mars\n").repeated(1000);
    QTemporaryDir target;
    ASSERT_NE(openDecrypted(bytes, target.path()), nullptr);
    {
        // The inner scope sets the order: the worker is held, the extraction is requested, the
        // detail is destroyed along with its deferred deletions, and only the closing brace lets
        // the worker run. The write therefore starts when no widget of the tab is left.
        HeldWorkers workers;
        clickExtract();
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QString path = QDir(target.path()).filePath(QStringLiteral("notes.txt"));
    // No snack bar remains to announce the end, so the appearance of the file is the signal.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

// Only the end of the name decides, dot included: x.pdf.txt ends otherwise, and pdf alone has no
// dot.
TEST(DecryptTabNames, PdfNamesEndWithPdfInAnyCase) {
    const std::pair<const char*, bool> cases[] = {{"report.pdf", true}, {"SCAN.PDF", true},
                                                  {"a.Pdf", true},      {"x.pdf.txt", false},
                                                  {"pdf", false},       {"notes.txt", false}};
    for (const auto& [name, pdf] : cases) {
        EXPECT_EQ(DecryptTab::isPdfName(QString::fromLatin1(name)), pdf) << name;
    }
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
