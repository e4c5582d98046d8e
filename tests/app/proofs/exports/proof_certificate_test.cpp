// The certificate button end to end against the stand-in: where the archive comes from, the console and
// pauses of each phase, the sealed cache, the encrypted copy in the cloud record as an outside reader
// decrypts it, and how the PDF reaches the user.
#include "../anchored_archive_fixture.h"
#include "../detail/bundle_detail_fixture.h"
#include "../stand_in_anchoring.h"
#include "file_dialog_driver.h"
#include "file_selector/file_selector_plugin.h"
#include "hosted/documents/document_reference.h"
#include "identity/services/encode_zip.h"
#include "pdf_checks.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "platform/platform_exception.h"
#include "platform/url_launcher.h"
#include "platform/url_launcher_provider.h"
#include "proofs/detail/error_details_dialog.h"
#include "proofs/exports/decrypt_progress_dialog.h"
#include "proofs/exports/proof_certificate.h"
#include "proofs/exports/proof_certificate_service.h"
#include "proofs/exports/proof_export_actions.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/load_pdf_context.h"
#include "proofs/pdf/pdf_context.h"
#include "proofs/pdf/pdf_language.h"
#include "python_runner.h"
#include "screenshot.h"
#include "theme/palette.h"
#include "url_launcher/url_launcher_plugin.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using notarisation::NotarisationRecord;
using proofs::LogLevel;
using namespace std::chrono_literals;

// A file that is missing or cannot be opened gives an empty array, the same as an empty file. The
// tests use this: comparing with QByteArray() also holds when the file was never written, and a
// poll can call it before the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size, colour and quality settle the bytes, so a second call with the same arguments gives
// the same JPEG. The photo test compares an extracted entry with a fresh call in this way.
QByteArray jpeg(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Three photos as the new-notarisation screen packs them, the second not decodable, and the metadata that
// lists them.
QByteArray photoArchive() {
    // The adjacent raw strings join into one JSON text. It lists three photos, including the one
    // that does not decode, and only the first has a location.
    const char* metadata =
        R"({"title":"Constat de chantier","photos":[)"
        R"({"fileName":"IMG_1.jpg","capturedAt":"2026-02-28T09:00:00Z","location":)"
        R"({"latitude":48.8566,"longitude":2.3522,"altitude":35,"accuracy":4.2,"isMocked":false}},)"
        R"({"fileName":"IMG_2.jpg","capturedAt":"2026-02-28T09:01:00Z"},)"
        R"({"fileName":"IMG_3.jpg","capturedAt":"2026-02-28T09:02:00Z"}]})";
    // The photos sit under files/, a prefix the run drops: the console and the detail name them
    // photos/IMG_1.jpg and so on. metadata.json at the root keeps its name. IMG_2.jpg starts with
    // the JPEG signature bytes but has text behind them, so it is only refused when it is decoded.
    return identity::encodeZip(
        {{QStringLiteral("files/photos/IMG_1.jpg"), jpeg(640, 480, Qt::darkGreen)},
         {QStringLiteral("files/photos/IMG_2.jpg"), QByteArray("\xFF\xD8\xFF pas une photo")},
         {QStringLiteral("files/photos/IMG_3.jpg"), jpeg(480, 640, Qt::darkBlue)},
         {QStringLiteral("metadata.json"), QByteArray(metadata)}},
        QDateTime(QDate(2026, 2, 28), QTime(9, 5), QTimeZone::utc()));
}

TEST(CertificateFileName, TheRecordNameLosesZipAndEverythingButItsBaseName) {
    // One .zip suffix goes and .pdf is added, so notes.txt keeps its own extension and becomes
    // notes.txt.pdf. Slashes and backslashes both count as folder separators on this platform too,
    // and control characters are dropped without a replacement: a, newline, b, tab, c gives abc.
    const struct {
        const char* fileName;
        const char* expected;
    } cases[] = {
        {"contrat.zip", "Quorvantis_Preuve_contrat.pdf"},
        {"notes.txt", "Quorvantis_Preuve_notes.txt.pdf"},
        {"../x", "Quorvantis_Preuve_x.pdf"},
        {"..\\..\\Windows\\x.zip", "Quorvantis_Preuve_x.pdf"},
        {"a\nb\tc.zip", "Quorvantis_Preuve_abc.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        NotarisationRecord record;
        record.fileName = QString::fromUtf8(c.fileName);
        EXPECT_EQ(proofs::certificateFileName(record), QString::fromUtf8(c.expected));
    }
}

// The desktop as a test sets it: whether it opens files, and what it was asked to open.
class RecordingLauncher : public framework::UrlLauncher {
public:
    using framework::UrlLauncher::UrlLauncher;
    // Reads the switch at the time of the call, so a test can turn opening off between two details
    // without making another launcher.
    QCoro::Task<bool> canLaunch(QString) override { co_return opens; }
    // The URL is recorded before the answer is given, so an entry in launched proves that launch
    // was called, not that it reported success.
    QCoro::Task<bool> launch(QString url) override {
        launched.append(url);
        co_return opens;
    }
    bool opens = true;
    QStringList launched;
};

// Saving fails with a platform error, as opposed to the empty result saveFile could return. The
// last test uses it to push the certificate past the save dialog to the documents folder.
class FailingFileSelector : public framework::FileSelector {
public:
    using framework::FileSelector::FileSelector;
    // The co_return after the throw is never reached, but it makes the function a coroutine: the
    // exception is then kept in the task and comes out where the caller awaits it, not at the call
    // itself.
    QCoro::Task<std::optional<QString>> saveFile(framework::SaveFileRequest) override {
        throw framework::PlatformException(QStringLiteral("write_failed"), QStringLiteral("disque plein"));
        co_return std::nullopt;
    }
};

// A gateway that takes the connection and never answers.
class SilentGateway {
public:
    // Listening without a port number lets the system choose a free one, which origin() then reads
    // back. The server is also the connection's context object, so the lambda goes with it.
    SilentGateway() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // One signal may find several connections waiting, so the queue is drained each time.
            // Nothing is read from or written to the sockets, which leaves the client waiting
            // until its own timeout.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                held.push_back(socket);
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

private:
    QTcpServer server;
    // Plain pointers that own nothing: QTcpServer is the parent of the sockets it hands out and
    // deletes them when it is destroyed.
    std::vector<QTcpSocket*> held;
};

// Runs the real certificate service inside the bundle detail, with the clock, pauses, launcher,
// file dialog and gateway in the test's hands. The usual order is to set the fields, call show(),
// press(), then runToEnd(), and after that wait for the launcher or the failure dialog. show()
// makes a new provider container, and that is when most of the fields are read.
class ProofCertificateTest : public BundleDetailFixture {
protected:
    // A control character marks the free part of an expected row. expectRows splits on it, so it
    // must not occur in the console texts themselves.
    static constexpr char kWildcard = '\x01';

    // Receives the copy handed to the viewer. It is kept apart from documentsFolder, which holds
    // the archive and certificate caches, so a test can tell the two files apart by their path.
    QTemporaryDir temporary;
    RecordingLauncher recordingLauncher{module};
    // Listens on the host end of the channel while the selector below asks through the module, so
    // a save request brings up a real QFileDialog that the test can drive.
    runner::FileSelectorPlugin filePlugin{hub.hostEnd()};
    framework::FileSelector files{module};
    // A pointer, so that a test can swap in another launcher. The provider reads it when a
    // container first builds it, so the swap has to come before show(). The same holds for
    // fileSelector.
    framework::UrlLauncher* launcher = &recordingLauncher;
    framework::FileSelector* fileSelector = &files;
    // This and gatewayTimeout are copied into the service when it is built, so a change after
    // show() does not reach the detail already on screen.
    QString gatewayOrigin = origin + QStringLiteral("/ledger");
    std::chrono::milliseconds gatewayTimeout{15000};
    // Starts at the service's own limit. Unlike the gateway fields it is read through a function,
    // so it can still change in the middle of a run.
    qsizetype maxCloudCopyLength = proofs::ProofCertificateService::kMaxCloudCopyLength;
    // "<phase> <progress> <line>" as the run added them, and every pause asked for.
    QStringList lines;
    // Durations in milliseconds, in the order they were asked for. A test that runs several cases
    // clears the list between them.
    std::vector<qint64> pauses;
    // Called from inside a pause, after its duration has been added to pauses. The run stands
    // still until the function returns, so a test can inspect the dialog or change a limit at a
    // known step.
    std::function<void()> onPause;
    // The last phase and progress signalled, which are put in front of each console line as it
    // arrives. They keep the previous run's values until the next run signals its own.
    int phase = 0;
    double progress = 0;
    // Counts the closed signals of all runs since the test last set it to zero. Tests either reset
    // it before a run or give runToEnd() the running total.
    int runsEnded = 0;

    // Builds the list anew for each show(). The lambdas capture the fixture, so the providers see
    // the fields as they are when the container builds them.
    std::vector<framework::state::ProviderOverride> certificateOverrides() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(
            framework::urlLauncherProvider.overrideWith([this](framework::state::Ref&) { return launcher; }));
        list.push_back(framework::fileSelectorProvider.overrideWith(
            [this](framework::state::Ref&) { return fileSelector; }));
        proofs::BundleDetailExtensions extensions;
        proofs::addProofCertificate(extensions);
        proofs::addProofExports(extensions);
        list.push_back(proofs::bundleDetailExtensionsProvider.overrideWithValue(std::move(extensions)));
        list.push_back(proofs::proofCertificateServiceProvider.overrideWith([this](framework::state::Ref&) {
            proofs::ProofCertificateService::Parts parts;
            // The source searches the same documents folder that the service is given below. That
            // is why an archive put there by cacheArchive() is found, and why a downloaded one is
            // there for the next run.
            parts.source = std::make_shared<const proofs::ProofArchiveSource>(
                proofs::ProofArchiveSource::Parts{documentsFolder.path(), origin, gatewayOrigin});
            parts.store = box;
            parts.metadataCrypto = crypto;
            parts.documents = &documentStore;
            // Evaluated on each call, so the answer follows signedIn at that moment. An empty
            // optional means that nobody is signed in.
            parts.signedInUid = [this]() -> std::optional<QString> {
                return signedIn ? std::optional<QString>(uid) : std::nullopt;
            };
            parts.documentsFolder = documentsFolder.path();
            parts.temporaryFolder = temporary.path();
            parts.assetFolder = QStringLiteral(QV_BUILD_DIR "/bundle/data/assets");
            // A fixed moment with a fixed offset of 3600 seconds, 10:15:02 at UTC+1, so the
            // certificate does not depend on the machine's clock or time zone.
            parts.clock = [] {
                return QDateTime(QDate(2026, 3, 1), QTime(10, 15, 2), QTimeZone(3600));
            };
            // Notes the duration asked for but sleeps for zero milliseconds. The sleep is still
            // awaited, so control goes back to the event loop between steps and the dialogs get
            // their events, while a run does not spend the real pauses.
            parts.pause = [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
                pauses.push_back(duration.count());
                // Most tests set no hook, and calling an empty std::function would throw.
                if (onPause) {
                    onPause();
                }
                co_await QCoro::sleepFor(0ms);
            };
            parts.console = captureLog();
            // The signals are connected when the run is handed over, before its first line, so the
            // rows of phase 1 are recorded too. The connections have no context object and last as
            // long as the run, which the fixture must outlive.
            parts.onRunStarted = [this](proofs::CertificateProgress& run) {
                QObject::connect(&run, &proofs::CertificateProgress::phaseChanged,
                                 [this](int value) { phase = value; });
                QObject::connect(&run, &proofs::CertificateProgress::progressChanged,
                                 [this](double value) { progress = value; });
                QObject::connect(&run, &proofs::CertificateProgress::logLineAdded,
                                 [this](const QString& line) {
                                     // Gives rows such as "2 0.35 " followed by the line. The
                                     // number format must stay the one row() uses, since
                                     // expectRows compares the two texts.
                                     lines.append(QStringLiteral("%1 %2 ").arg(phase).arg(progress) + line);
                                 });
                QObject::connect(&run, &proofs::CertificateProgress::closed, [this] { ++runsEnded; });
            };
            parts.gatewayTimeout = gatewayTimeout;
            parts.hostedAuth = &auth;
            parts.backendAccess = &backendAccess;
            // A function rather than a value, because the cloud copy test learns the length it
            // wants as the limit only during the run.
            parts.maxCloudCopyLength = [this] {
                return maxCloudCopyLength;
            };
            return std::make_shared<const proofs::ProofCertificateService>(std::move(parts));
        }));
        return list;
    }
    // In the fixture's French unless another localisation is given.
    proofs::NotarisationBundleDetail* show(const NotarisationRecord& record, QSize size = {600, 900},
                                           const framework::Localisation* language = nullptr) {
        // A new container means a new certificate service, so the gateway, timeout, launcher and
        // file selector set before this call take effect here.
        std::vector<framework::state::ProviderOverride> list = certificateOverrides();
        if (language != nullptr) {
            // Only the pointer is handed over, so the caller must keep the localisation alive for
            // as long as the detail uses it.
            list.push_back(framework::localisationProvider.overrideWithValue(language));
        }
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        return open(record, size);
    }
    // Looked up by name on every call, so after another show() the tests reach the new detail's
    // button and not one they kept.
    QAbstractButton* certificateButton() {
        return find<QAbstractButton>(QStringLiteral("bundleDetailCertificateButton"));
    }
    // A dialog that was closed can still exist as a child of the navigator, so finding it is not
    // enough: it must also be visible.
    bool passwordAsked() {
        const auto* dialog = navigator->findChild<QWidget*>(QStringLiteral("certificateKeyDialog"));
        return dialog != nullptr && dialog->isVisible();
    }
    // Every password dialog made so far, shown or closed.
    qsizetype passwordDialogs() {
        // Dialogs of earlier cases may still be counted, so callers compare the number before and
        // after a click and do not rely on the absolute value.
        return navigator->findChildren<QWidget*>(QStringLiteral("certificateKeyDialog")).size();
    }
    // Presses the button and, when the password is asked, types it and confirms.
    void press(const QString& password = QString::fromUtf8(kReportPassword)) {
        // The prompt comes up asynchronously after the click. If none appears within two seconds
        // the function simply returns, which is no failure here; a test that cares about the
        // prompt compares passwordDialogs().
        certificateButton()->click();
        if (waitUntil([this] { return passwordAsked(); }, 2000)) {
            auto* field = find<QLineEdit>(QStringLiteral("certificateKeyDialogField"));
            field->setText(password);
            find<QAbstractButton>(QStringLiteral("certificateKeyDialogAccept"))->click();
        }
    }
    // Returns on the closed signal of the run. Opening the PDF or showing the failure dialog may
    // come later, so tests wait for those separately. The limit of 60 seconds leaves room for the
    // key derivation, which is really carried out.
    bool runToEnd(int runs = 1) {
        return waitUntil([&] { return runsEnded >= runs; }, 60000);
    }

    // One expected console row; kWildcard stands for any text (an error's own words).
    QString row(int atPhase, double atProgress, LogLevel level, const char* key,
                std::initializer_list<framework::Localisation::NamedArgument> named = {}) const {
        // Uses the same prefix format as the recorder in certificateOverrides(), so phase 2 at
        // 0.35 gives "2 0.35 " in both. The text comes from the fixture's localisation, which ties
        // the rows to the interface's language.
        return QStringLiteral("%1 %2 ").arg(atPhase).arg(atProgress) +
               proofs::joinLogLine(level, localisation.tr(QStringLiteral("ui.notarisation_bundle_detail.") +
                                                              QLatin1String(key),
                                                          named));
    }
    static void expectRows(const QStringList& actual, const QStringList& expected) {
        // A failed ASSERT leaves only this helper and not the calling test. It also keeps the loop
        // from reading past the shorter list, and prints the whole console so that the extra or
        // missing row can be found.
        ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'\n').toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Each fixed piece is escaped and the pieces are joined with ".*", so "a", wildcard,
            // "b" becomes a.*b. Rows start with their phase number, so the first piece is not
            // empty, which the isEmpty test relies on to leave out the leading ".*".
            QString pattern;
            for (const QString& part : expected[i].split(QChar(kWildcard))) {
                pattern +=
                    (pattern.isEmpty() ? QString() : QStringLiteral(".*")) + QRegularExpression::escape(part);
            }
            // The anchors make the pattern cover the whole row, and the dot also matches line
            // breaks because an error's own words may hold some.
            EXPECT_TRUE(
                QRegularExpression(u'^' + pattern + u'$', QRegularExpression::DotMatchesEverythingOption)
                    .match(actual[i])
                    .hasMatch())
                << "row " << i << "\n  actual:   " << actual[i].toStdString()
                << "\n  expected: " << expected[i].toStdString();
        }
    }

    QStringList openingRows(bool keyHeld = false) const {
        // Phase 1 only announces the key. The derivation rows come in phase 3, in
        // decryptionRows(), since the salt is read from the archive, which has to be fetched
        // first.
        return {row(1, 0.15, LogLevel::step, "argon2id_initialisation_des_parametres_d"),
                keyHeld ? row(1, 0.15, LogLevel::info, "argon2id_recuperation_de_la_cle")
                        : row(1, 0.15, LogLevel::step, "argon2id_derivation_differee_sel_propre"),
                row(2, 0.35, LogLevel::info, "connexion_aux_noeuds_de_stockage")};
    }
    QStringList gatewayRows(const QString& txid) const {
        // The rows up to the moment an answer is awaited, shared by a good answer, a 404 and a
        // timeout. The URL is built from the current gatewayOrigin, so a case must set that field
        // before it calls this.
        return {row(2, 0.35, LogLevel::info, "resolution_de_l_id_de", {{QStringLiteral("txid"), txid}}),
                row(2, 0.35, LogLevel::info, "requete_http_get_vers",
                    {{QStringLiteral("url"), gatewayOrigin + QStringLiteral("/raw/") + txid}}),
                row(2, 0.35, LogLevel::info, "telechargement_en_cours_des_blocs")};
    }
    // Decryption and ZIP analysis of the archive's entries (report.zip's unless given).
    QStringList decryptionRows(bool derive = true,
                               const QStringList& entries = {QStringLiteral("report.pdf"),
                                                             QStringLiteral("metadata.json")}) const {
        // Phase 3 takes the key and opens the archive, phase 4 lists what is in it. A wrong
        // password therefore stops among the first of these rows, before anything of phase 4.
        QStringList rows{row(3, 0.5, LogLevel::step, "aes_256_gcm_initialisation_du")};
        if (derive) {
            rows << row(3, 0.5, LogLevel::step, "argon2id_derivation_par_etirement_du")
                 << row(3, 0.5, LogLevel::success, "argon2id_cle_secrete_de_256");
        }
        rows << row(3, 0.5, LogLevel::info, "aes_256_gcm_dechiffrement_du")
             << row(3, 0.5, LogLevel::success, "aes_256_gcm_integrite_validee")
             << row(4, 0.65, LogLevel::info, "zipdecoder_analyse_de_l_entete");
        // Each entry gives a row in archive order, and metadata.json a second one for the parsing
        // of its JSON. For report.pdf and metadata.json that makes three rows.
        for (const QString& entry : entries) {
            rows << row(4, 0.65, LogLevel::info, "zipdecoder_extraction_de",
                        {{QStringLiteral("cleanName"), entry}});
            if (entry == QStringLiteral("metadata.json")) {
                rows << row(4, 0.65, LogLevel::info, "zipdecoder_parsing_des_metadonnees_json");
            }
        }
        // The figure counts the entries, metadata.json included: 2 for report.zip and 4 for the
        // archive with three photos. The proof files the detail adds afterwards are not in it.
        return rows << row(4, 0.65, LogLevel::info, "zipdecoder_composants_extraits",
                           {{QStringLiteral("length"), QString::number(entries.size())}});
    }
    QStringList closingRows(bool cloud) const {
        // The order matters to the tests: the sealed PDF is in the local cache before the cloud
        // copy is made, which is what lets a test measure it in between. The last row still
        // belongs to phase 6 but carries progress 1.
        QStringList rows{row(5, 0.8, LogLevel::info, "pdf_generator_creation_du_canevas"),
                         row(5, 0.8, LogLevel::info, "pdf_generator_assemblage_du_rapport"),
                         row(5, 0.8, LogLevel::info, "pdf_generator_serialisation_et_ecriture"),
                         row(6, 0.95, LogLevel::info, "local_cache_ecriture_du_fichier"),
                         row(6, 0.95, LogLevel::success, "local_cache_fichier_cache_cree")};
        if (cloud) {
            rows << row(6, 0.95, LogLevel::info, "cloud_zk_chiffrement_du_document")
                 << row(6, 0.95, LogLevel::info, "cloud_zk_envoi_de_l")
                 << row(6, 0.95, LogLevel::success, "cloud_zk_sauvegarde_synchronisee_avec");
        }
        return rows << row(6, 1, LogLevel::success, "processus_complete_a_100_affichage");
    }
    static std::vector<qint64> closingPauses(bool cloud) {
        // The three cloud rows add a single pause, so the tail is 250, 200, 250, 200, 400 with the
        // cloud copy. The two pauses of 250 are the only ones of that length in a run.
        std::vector<qint64> tail{250, 200, 250};
        if (cloud) {
            tail.push_back(200);
        }
        tail.push_back(400);
        return tail;
    }
    static std::vector<qint64> concat(std::initializer_list<std::vector<qint64>> parts) {
        std::vector<qint64> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    // The name must be the one the archive source looks for. The file holds the archive as it was
    // anchored, still encrypted, so it can be compared byte for byte with proof.archive.
    QString cachePath(const QString& fileHash) const {
        return documentsFolder.filePath(QStringLiteral("vault_") + fileHash + QStringLiteral(".bin"));
    }
    // The certificate in the interface's language, French here (not the process locale's).
    QString certificateCache(const QString& fileHash) const {
        // The name depends on the fingerprint and on the language, so a proof has one cached
        // certificate per language, and removing this file leaves those of other languages in
        // place.
        return documentsFolder.filePath(proofs::pdfCacheFileName(fileHash, QStringLiteral("fr")));
    }
    QCborMap cloudRecord(const QString& fileHash) {
        return runTask(
                   documentStore.doc(QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + fileHash)
                       .get())
            .data();
    }
    // The PDF the desktop was asked to open.
    QByteArray openedPdf() {
        // Reads the file behind the latest URL. The check for an empty list comes first because
        // back() must not be called on one; without a launch the result is an empty array.
        return recordingLauncher.launched.isEmpty()
                   ? QByteArray()
                   : readAll(QUrl(recordingLauncher.launched.back()).toLocalFile());
    }
    StandInProof fullArchiveProof() {
        // Every call anchors again. Two proofs of the same ZIP thus have separate records and
        // transactions, which the case of a gateway answering with another proof needs.
        return anchorAtStandIn(backend, archiveZipFixture("report.zip"), QString::fromUtf8(kReportPassword),
                               "/anchor-full");
    }
    // The failure dialog of the last run, which says why there is no certificate; closed once read.
    QString closeErrorDialog() {
        auto* dialog = navigator->findChild<proofs::ErrorDetailsDialog*>();
        if (dialog == nullptr) {
            return {};
        }
        // The text is taken before the sheet is closed, as the dialog is destroyed with it. The
        // wait that follows keeps the next case from finding this dialog and taking it for its
        // own. Without a dialog the result is empty, so a contains() check on it fails.
        const QString details = dialog->detailsText();
        framework::BottomSheet::closeEnclosing(*dialog);
        waitUntil([this] { return navigator->findChild<proofs::ErrorDetailsDialog*>() == nullptr; });
        return details;
    }
    void cacheArchive(const StandInProof& proof) {
        // The file is flushed and closed when the function returns, so the run started afterwards
        // reads it complete. An existing archive is overwritten.
        QFile file(cachePath(proof.record.fileHash));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(proof.archive);
    }
};

TEST_F(ProofCertificateTest, EachArchiveSourceGivesItsConsoleAndPauses) {
    const StandInProof proof = fullArchiveProof();
    // Same ZIP and password, anchored a second time. Its transaction leads to a well-formed
    // archive that belongs to another proof.
    const StandInProof other = fullArchiveProof();
    SilentGateway silent;
    const QString unknownTxid = kTxid;
    enum class Source { cache, gateway, gatewayOfAnotherProof, notFound, stall };
    const struct {
        const char* name;
        Source source;
    } cases[] = {{"cache", Source::cache},
                 {"gateway 200", Source::gateway},
                 {"gateway answers another proof", Source::gatewayOfAnotherProof},
                 {"gateway 404", Source::notFound},
                 {"stalled gateway", Source::stall}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An archive or a certificate left by the previous case would be used before the source
        // under test, so both caches are removed.
        QFile::remove(cachePath(proof.record.fileHash));
        QFile::remove(certificateCache(proof.record.fileHash));
        lines.clear();
        pauses.clear();
        // Back to zero so that runToEnd() waits for this case's run and does not return at once on
        // the count of an earlier one.
        runsEnded = 0;
        recordingLauncher.launched.clear();
        gatewayOrigin = origin + QStringLiteral("/ledger");
        gatewayTimeout = 15000ms;
        // A copy, because some cases change the transaction id while the proof's fingerprint and
        // archive stay the reference.
        NotarisationRecord record = proof.record;
        QStringList expected = openingRows();
        std::vector<qint64> expectedPauses;
        bool decrypts = true;
        switch (c.source) {
        case Source::cache:
            cacheArchive(proof);
            // Nothing in this test serves that port, so a run that went to the gateway and not to
            // the cache would fail instead of passing unnoticed.
            gatewayOrigin = QStringLiteral("http://127.0.0.1:9");
            expected << row(2, 0.35, LogLevel::info, "mode_local_archive_chiffree_trouvee")
                     << row(2, 0.35, LogLevel::success, "mode_local_archive_lue_avec",
                            {{QStringLiteral("length"), QString::number(proof.archive.size())}});
            expectedPauses = {300, 300, 300, 300};
            break;
        case Source::gateway:
            expected << gatewayRows(*record.txid)
                     << row(2, 0.35, LogLevel::success, "reponse_recue_200_ok_extraction")
                     << row(2, 0.35, LogLevel::info, "decodage_base64_du_coffre_chiffre")
                     << row(2, 0.35, LogLevel::info, "decodage_termine_octets",
                            {{QStringLiteral("length"), QString::number(proof.archive.size())}})
                     << row(2, 0.35, LogLevel::info, "zipdecoder_archive_chiffree_mise_en");
            // The first three pauses are common to every source. The following ones belong to the
            // fetch, and a complete download asks for four of them.
            expectedPauses = {300, 300, 300, 400, 400, 400, 400};
            break;
        case Source::gatewayOfAnotherProof:
            // Only the transaction is swapped, the fingerprint stays. The download and the base64
            // decoding therefore succeed, with the other archive's length in the console, and the
            // archive is refused only after that.
            record.txid = other.record.txid;
            decrypts = false;
            expected << gatewayRows(*record.txid)
                     << row(2, 0.35, LogLevel::success, "reponse_recue_200_ok_extraction")
                     << row(2, 0.35, LogLevel::info, "decodage_base64_du_coffre_chiffre")
                     << row(2, 0.35, LogLevel::info, "decodage_termine_octets",
                            {{QStringLiteral("length"), QString::number(other.archive.size())}})
                     << row(2, 0.35, LogLevel::error, "echec_reseau_bascule_locale",
                            {{QStringLiteral("e"), QString(QChar(kWildcard))}});
            expectedPauses = {300, 300, 300, 400, 400, 400, 400, 800};
            break;
        case Source::notFound:
            record.txid = unknownTxid;
            decrypts = false;
            expected << gatewayRows(unknownTxid)
                     << row(2, 0.35, LogLevel::error, "erreur_http_tentative_locale",
                            {{QStringLiteral("statusCode"), QStringLiteral("404")}});
            // An HTTP error is told apart from a failed exchange: it has its own row with the
            // status code and a pause of 600, where a timeout or a wrong archive asks for 800.
            expectedPauses = {300, 300, 300, 400, 400, 600};
            break;
        case Source::stall:
            // Has to be set before gatewayRows() is called below, since the expected URL is built
            // from it.
            gatewayOrigin = silent.origin();
            // Short, so that the case does not wait out the default of 15 seconds against a
            // gateway that never answers.
            gatewayTimeout = 300ms;
            decrypts = false;
            expected << gatewayRows(*record.txid)
                     << row(2, 0.35, LogLevel::error, "echec_reseau_bascule_locale",
                            {{QStringLiteral("e"), QString(QChar(kWildcard))}});
            expectedPauses = {300, 300, 300, 400, 400, 800};
            break;
        }
        // Without the archive there is no certificate: the run ends where the sources gave out.
        if (decrypts) {
            expected << decryptionRows() << closingRows(true);
            // The middle part is decryption and ZIP analysis, with one 150 for each of the two
            // entries. The cache case comes to 4 + 6 + 5 = 15 pauses, the gateway case to 7 + 6 +
            // 5 = 18.
            expectedPauses = concat({expectedPauses, {300, 400, 300, 150, 150, 300}, closingPauses(true)});
        }

        proofs::NotarisationBundleDetail* detail = show(record);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(certificateButton()->text(),
                  localisation.tr("ui.notarisation_bundle_detail.generer_certificat_pdf"));
        press();
        ASSERT_TRUE(runToEnd());
        if (decrypts) {
            // The run closes before the viewer is asked to open the PDF, so each outcome needs its
            // own wait before anything is checked.
            ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
        } else {
            ASSERT_TRUE(
                waitUntil([&] { return navigator->findChild<proofs::ErrorDetailsDialog*>() != nullptr; }));
        }
        expectRows(lines, expected);
        EXPECT_EQ(pauses, expectedPauses);
        // Only the proof's own archive is kept, and a run that decrypted nothing asks the password again.
        EXPECT_EQ(readAll(cachePath(proof.record.fileHash)), decrypts ? proof.archive : QByteArray());
        EXPECT_EQ(detail->state().isDecrypted, decrypts);
        EXPECT_EQ(detail->state().archiveKey.has_value(), decrypts);
        // The archive's two entries come first, then the two proof files the detail adds itself.
        // The console counted 2 for the same archive.
        EXPECT_EQ(detail->state().decryptedFileNames,
                  decrypts ? QStringList({"report.pdf", "metadata.json", "jeton_horodatage_eidas.tsr",
                                          "certificat_tsa_eidas.pdf"})
                           : QStringList());
        if (!decrypts) {
            EXPECT_TRUE(recordingLauncher.launched.isEmpty());
            // A failed run must leave no certificate behind, or the button would offer to view one
            // the next time.
            EXPECT_FALSE(QFile::exists(certificateCache(proof.record.fileHash)));
            EXPECT_EQ(certificateButton()->text(),
                      localisation.tr("ui.notarisation_bundle_detail.generer_certificat_pdf"));
            EXPECT_TRUE(closeErrorDialog().contains(
                localisation.tr("ui.notarisation_bundle_detail.certificat_sans_archive")));
            continue;
        }
        EXPECT_TRUE(openedPdf().startsWith("%PDF-"));
        // The record is named contrat.pdf.zip: only .zip is taken off and .pdf is added, hence the
        // double extension.
        EXPECT_EQ(QUrl(recordingLauncher.launched.back()).fileName(),
                  QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf"));
        EXPECT_EQ(certificateButton()->text(),
                  localisation.tr("ui.notarisation_bundle_detail.voir_le_certificat_pdf"));
        // The cache holds the PDF sealed, not in the clear.
        const QByteArray sealed = readAll(certificateCache(proof.record.fileHash));
        // Checked first because a missing file reads as empty and would pass the next check
        // without proving anything.
        EXPECT_FALSE(sealed.isEmpty());
        EXPECT_FALSE(sealed.contains("%PDF"));
    }
}

// The archive comes from the first source that has it: what the tab decrypted, the cache file, the cloud
// vault (proof-only) or the ledger (full archive); without one there is no certificate at all.
TEST_F(ProofCertificateTest, TheArchiveComesFromTheFirstSourceThatHasItOrThereIsNoCertificate) {
    // The proof-only anchoring is made as the signed-in user, so that its archive goes to that
    // user's vault and not to the ledger.
    const std::string idToken = runTask(auth.idToken(false)).toStdString();
    const StandInProof full = fullArchiveProof();
    const StandInProof proofOnly = anchorAtStandIn(backend, archiveZipFixture("report.zip"),
                                                   QString::fromUtf8(kReportPassword), "/anchor", idToken);
    const QString unreachable = QStringLiteral("http://127.0.0.1:9");
    enum class Source { tab, cache, vault, ledger, none, storedPassword };
    const struct {
        const char* name;
        Source source;
        // The archive's entries the certificate lists.
        QStringList entries;
    } cases[] = {
        {"decrypted in the tab first", Source::tab, {"a.txt", "metadata.json"}},
        {"cache only", Source::cache, {"report.pdf", "metadata.json"}},
        {"vault only: proof-only, no cache", Source::vault, {"report.pdf", "metadata.json"}},
        {"ledger: full archive, no cache", Source::ledger, {"report.pdf", "metadata.json"}},
        {"none", Source::none, {}},
        {"the stored password, without a prompt", Source::storedPassword, {"report.pdf", "metadata.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the vault case needs the proof-only anchoring; the other cases share the full one.
        const StandInProof& proof = c.source == Source::vault ? proofOnly : full;
        NotarisationRecord record = proof.record;
        QFile::remove(cachePath(record.fileHash));
        QFile::remove(certificateCache(record.fileHash));
        // Replaces whatever password an earlier case or run stored for this proof and user, so the
        // prompt depends on this case alone. The stored password case writes its own value further
        // down, after this line.
        box->seed(notarisation::NotarisationRepository::passwordKey(record.fileHash, uid), QString());
        lines.clear();
        runsEnded = 0;
        recordingLauncher.launched.clear();
        // For the cases not about the ledger the gateway points to a port nobody serves here, so
        // the archive can only have come from the source the case names.
        gatewayOrigin = c.source == Source::ledger ? origin + QStringLiteral("/ledger") : unreachable;
        if (c.source == Source::cache || c.source == Source::storedPassword) {
            cacheArchive(proof);
        }
        if (c.source == Source::none) {
            // A transaction the gateway does not know, asked at a gateway that does answer. Every
            // source is tried and comes back empty, which is different from a network failure.
            record.txid = kTxid;
            gatewayOrigin = origin + QStringLiteral("/ledger");
        }
        if (c.source == Source::storedPassword) {
            box->seed(notarisation::NotarisationRepository::passwordKey(record.fileHash, uid),
                      QString::fromUtf8(kReportPassword));
        }
        proofs::NotarisationBundleDetail* detail = show(record);
        ASSERT_NE(detail, nullptr);
        // What the tab shows before the run: its own decryption, or a list an earlier one left.
        const QStringList tabList = c.source == Source::tab
                                        ? QStringList{"a.txt", "metadata.json", "jeton_horodatage_eidas.tsr"}
                                        : QStringList{"avant.txt"};
        // The state is set directly, after show() and before the click. The name avant.txt belongs
        // to no archive here, so it would betray a certificate that printed the detail's old list
        // instead of what the run read.
        detail->updateState([&](proofs::BundleDetailState& state) {
            state.decryptedFileNames = tabList;
            if (c.source == Source::tab) {
                // Marks the token file as added by the detail. It is among the decrypted files all
                // the same, so the run has to leave it out: three files in the tab, but the
                // console counts 2 and the certificate lists two.
                state.proofFileNames = {"jeton_horodatage_eidas.tsr"};
                state.decryptedFiles = {
                    {"a.txt", "A"}, {"metadata.json", "{}"}, {"jeton_horodatage_eidas.tsr", "T"}};
                // Any 32 bytes will do, the size of an AES-256 key: the entries are already
                // decrypted in this case, so the key does not have to match the anchored archive.
                state.archiveKey = QByteArray(32, '\x07');
                state.isDecrypted = true;
            }
        });
        const qsizetype dialogsBefore = passwordDialogs();
        // No prompt is expected here, and press() would spend its two seconds waiting for one.
        if (c.source == Source::tab || c.source == Source::storedPassword) {
            certificateButton()->click();
        } else {
            press();
        }
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(passwordDialogs() - dialogsBefore,
                  c.source == Source::tab || c.source == Source::storedPassword ? 0 : 1);
        // A failed run leaves the detail as it found it: the old list is still there, nothing
        // counts as decrypted and neither cache file exists.
        if (c.source == Source::none) {
            ASSERT_TRUE(
                waitUntil([&] { return navigator->findChild<proofs::ErrorDetailsDialog*>() != nullptr; }));
            EXPECT_TRUE(closeErrorDialog().contains(
                localisation.tr("ui.notarisation_bundle_detail.certificat_sans_archive")));
            EXPECT_FALSE(QFile::exists(certificateCache(record.fileHash)));
            EXPECT_FALSE(QFile::exists(cachePath(record.fileHash)));
            EXPECT_EQ(detail->state().decryptedFileNames, tabList);
            EXPECT_FALSE(detail->state().isDecrypted);
            EXPECT_FALSE(detail->state().certificateCached);
            EXPECT_TRUE(recordingLauncher.launched.isEmpty());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
        EXPECT_TRUE(detail->state().certificateCached);
        if (c.source == Source::tab) {
            EXPECT_TRUE(lines.join(u'\n').contains(localisation.tr(
                "ui.notarisation_bundle_detail.archive_deja_dechiffree", {{QStringLiteral("length"), "2"}})));
        } else {
            // The archive a remote source gave is kept for the next run.
            EXPECT_EQ(readAll(cachePath(record.fileHash)), proof.archive);
        }
        // The case number goes into the file name, so each case's PDF keeps a name of its own, for
        // example certificate_source_2.pdf for the vault.
        const QString text = readPdf(openedPdf(), QStringLiteral(QV_BUILD_DIR "/test-artifacts/certificate"),
                                     QStringLiteral("certificate_source_%1.pdf").arg(int(c.source)))
                                 .text;
        for (const QString& entry : c.entries) {
            EXPECT_TRUE(text.contains(entry)) << entry.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("jeton_horodatage_eidas.tsr")));
        EXPECT_FALSE(text.contains(QStringLiteral("avant.txt")));
    }
}

// The certificate as a sceptical reader checks it with poppler and openssl: the legal note prints the
// digest the token stamps (the compact JSON of the proof's four values, not the archive's fingerprint),
// the archive tree lists the archive's entries and nothing the detail adds, and an authority that is not
// qualified is not called eIDAS. Spanish, Portuguese and Russian certificates are made too.
TEST_F(ProofCertificateTest, TheCertificateSaysWhatTheTokenStampsAndListsOnlyTheArchive) {
    // The check rests on outside tools, so without them the test is skipped and not failed.
    // pdftotext is what the text of the PDF is read with.
    for (const char* tool : {"openssl", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    const StandInProof proof = fullArchiveProof();
    // The token is dereferenced just below, so its absence has to stop the test here.
    ASSERT_TRUE(proof.record.tsSignatureB64.has_value());
    QTemporaryDir outside;
    const QString token = outside.filePath(QStringLiteral("token.tsr"));
    const QString root = outside.filePath(QStringLiteral("root.pem"));
    // Writes the token and the authority's root certificate as files for openssl. Each QFile
    // closes at the end of its round, so both are complete before openssl reads them.
    for (const auto& [path, bytes] :
         {std::pair{token, QByteArray::fromBase64(proof.record.tsSignatureB64->toLatin1())},
          std::pair{root,
                    QByteArray::fromStdString(backend.get("/control/timestamp-authority/root.pem").raw)}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The oracle: the stamped text written out by hand.
    const QString stamped = QString::fromLatin1(
        QCryptographicHash::hash(
            QStringLiteral(R"({"fileHash":"%1","pqcAlgorithm":"%2","publicKey":"%3","signature":"%4","v":1})")
                .arg(proof.record.fileHash, proof.record.pqcAlgorithm, proof.record.publicKey,
                     proof.record.signature)
                .toUtf8(),
            QCryptographicHash::Sha256)
            .toHex());
    // True only when openssl started, ended within 30 seconds and returned 0. A tool that hangs or
    // does not start counts as a refusal.
    const auto verifies = [&](const QString& digest) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"ts", "-verify", "-digest", digest, "-in", token, "-CAfile", root});
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    };
    // Also shows that the helper can say no, without which its later yes would prove little.
    ASSERT_FALSE(verifies(proof.record.fileHash)) << "the token does not stamp the bare fingerprint";
    const proofs::PdfContext context = runTask(
        proofs::loadPdfContext(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets"), QStringLiteral("fr")));
    // The later check that the word eIDAS is missing only makes sense for an authority that is not
    // qualified, so this is settled before the runs.
    ASSERT_FALSE(
        proofs::prepareCertificateData({}, QDateTime::currentDateTime(), context, std::nullopt, proof.record)
            .qualified);
    const struct {
        const char* language;
        bool read;
    } cases[] = {{"fr", true}, {"en", true}, {"ar", true}, {"es", false}, {"pt", false}, {"ru", false}};
    QTemporaryDir settings;
    // Holds pointers, so the localisations stay at the same address while the vector grows; the
    // details on screen refer to them.
    std::vector<std::unique_ptr<framework::Localisation>> languages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        // Each outlives its detail, which the next case's replaces.
        framework::Localisation& chosen = *languages.emplace_back(
            std::make_unique<framework::Localisation>(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                      settings.filePath(language + QStringLiteral(".json"))));
        chosen.initialise();
        chosen.setLanguage(language);
        // The certificates of earlier cases may stay: the cache name contains the language, so
        // each language still makes a full run.
        cacheArchive(proof);
        runsEnded = 0;
        recordingLauncher.launched.clear();
        ASSERT_NE(show(proof.record, {600, 900}, &chosen), nullptr);
        press();
        ASSERT_TRUE(runToEnd());
        ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
        const QByteArray pdf = openedPdf();
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(QFile::exists(
            documentsFolder.filePath(proofs::pdfCacheFileName(proof.record.fileHash, language))));
        if (!c.read) {
            continue;
        }
        const QString text = readPdf(pdf, QStringLiteral(QV_BUILD_DIR "/test-artifacts/certificate"),
                                     QStringLiteral("certificate_texts_%1.pdf").arg(language))
                                 .text;
        // The note prints an openssl command. Between -digest and the 64 hex digits the pattern
        // allows anything that is not a hex digit, such as blanks, line breaks or the direction
        // marks of the Arabic text.
        static const QRegularExpression printedDigest(QStringLiteral("-digest[^0-9a-f]*([0-9a-f]{64})"));
        const QRegularExpressionMatch printed = printedDigest.match(text);
        ASSERT_TRUE(printed.hasMatch()) << text.toStdString();
        // Two separate proofs: the printed digest equals the one computed by hand, and openssl
        // accepts the token for exactly the digits a reader would copy from the page.
        EXPECT_EQ(printed.captured(1), stamped);
        EXPECT_TRUE(verifies(printed.captured(1)));
        // What is stamped, as far as poppler keeps it in order in an Arabic paragraph.
        EXPECT_TRUE(text.contains(QStringLiteral(R"(fileHash":"…","pqcAlgorithm":"…","publicKey":"…",)"
                                                 R"("signature":"…","v":1})")))
            << "the note says what is stamped";
        // The tree: the lines after the archive's name up to its end line, as a reader sees them (poppler
        // gives Arabic in presentation forms between direction marks).
        const auto shown = [](QString line) {
            // These are the invisible Unicode characters that control writing direction. They
            // would break a plain text comparison.
            static const QRegularExpression marks(
                QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
            // Compatibility normalisation turns the Arabic presentation forms back into the
            // ordinary letters the translation uses.
            return line.remove(marks).normalized(QString::NormalizationForm_KC).trimmed();
        };
        // The end line is taken from the translation of the language under test and goes through
        // the same normalisation as the page's lines, otherwise the Arabic one would not be
        // recognised.
        const QString end = shown(proofs::pdfTr(
            runTask(proofs::loadPdfContext(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets"), language)),
            QStringLiteral("proof.archive_end")));
        const QStringList textLines = text.split(u'\n');
        const auto start = std::find_if(textLines.begin(), textLines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("contrat.pdf.zip"));
        });
        ASSERT_NE(start, textLines.end());
        QStringList listed;
        // Stops at the end line or at the end of the text. If the end line were missing, the rest
        // of the document would be collected and the count of 2 below would fail.
        for (auto line = start + 1; line != textLines.end() && !shown(*line).contains(end); ++line) {
            listed << shown(*line);
        }
        ASSERT_EQ(listed.size(), 2) << listed.join(u'\n').toStdString();
        EXPECT_TRUE(listed[0].contains(QStringLiteral("report.pdf"))) << listed[0].toStdString();
        EXPECT_TRUE(listed[1].contains(QStringLiteral("metadata.json"))) << listed[1].toStdString();
        for (const char* absent : {"jeton_horodatage_eidas.tsr", "certificat_tsa_eidas.pdf", "eIDAS"}) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(absent), Qt::CaseInsensitive)) << absent;
        }
    }
}

TEST_F(ProofCertificateTest, AWrongPasswordEndsInPhaseThreeAndLeavesCacheAndCloudRecordAlone) {
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    // Taken after anchoring and before the run, so the comparison at the end covers any change the
    // failed run might make to the record.
    const QCborMap before = cloudRecord(proof.record.fileHash);
    ASSERT_NE(show(proof.record), nullptr);
    press(QStringLiteral("mauvais mot de passe"));
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(waitUntil([&] { return navigator->findChild<proofs::ErrorDetailsDialog*>() != nullptr; }));
    ASSERT_GE(lines.size(), 3);
    // The prefix shows where the run stopped: phase 3 at progress 0.5, with no row of the ZIP
    // analysis behind it.
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("3 0.5 ")));
    // The key is derived from any password; the decryption is what refuses it.
    EXPECT_TRUE(
        lines.back().endsWith(localisation.tr("ui.notarisation_bundle_detail.aes_256_gcm_dechiffrement_du")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(certificateCache(proof.record.fileHash)));
    EXPECT_EQ(cloudRecord(proof.record.fileHash), before);
    EXPECT_TRUE(recordingLauncher.launched.isEmpty());
    EXPECT_EQ(linesStartingWith(QStringLiteral("Error generating PDF: ")), 1);
    EXPECT_EQ(navigator->findChild<proofs::DecryptProgressDialog*>(), nullptr);
}

// argv: archive, password, encrypted copy; prints the SHA-256 of the PDF the copy holds.
constexpr char kDecryptCopy[] = R"PY(
import sys, base64, hashlib, struct
sys.path.insert(0, sys.argv[4])
from archive_reference import argon2id
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
data = open(sys.argv[1], "rb").read()
n = data[12]
memory_kib, = struct.unpack(">I", data[6:10])
key = argon2id(sys.argv[2], data[13:13 + n], data[10], memory_kib, data[11])
sealed = base64.b64decode(open(sys.argv[3], "rb").read(), validate=True)
plain = AESGCM(key).decrypt(sealed[:12], sealed[28:] + sealed[12:28], None)
print(hashlib.sha256(plain).hexdigest())
)PY";

TEST_F(ProofCertificateTest, TheCloudCopyIsWrittenUpToItsLimitAndDecryptsUnderTheArchiveKey) {
    // Looks for an interpreter that has both modules. Without one the test fails here, as the
    // decryption by an independent program is its point.
    const auto python = PythonRunner::find({QStringLiteral("argon2"), QStringLiteral("cryptography")});
    ASSERT_TRUE(python);
    // Pins the real limit. The rounds below replace it with a limit fitted to the PDF, so they
    // would not notice if the constant changed.
    EXPECT_EQ(proofs::ProofCertificateService::kMaxCloudCopyLength, 900000);
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    const QString path = QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + proof.record.fileHash;
    QCborMap seeded;
    seeded.insert(QStringLiteral("encryptedMetadata"), QStringLiteral("gardé"));
    // This field stands for what else the record holds. Uploading the PDF must not remove it,
    // which each round checks.
    runTask(documentStore.doc(path).set(seeded));

    // Each round sets the limit once the sealed cache tells the copy's length: base64 of the PDF's record, 28
    // bytes longer, as long as the sealed cache file.
    qsizetype expectedLength = 0;
    // The pair fixes the boundary on both sides: with the limit at length - 1 the copy is refused,
    // with the limit equal to the length it is written.
    const struct {
        const char* name;
        qsizetype belowLimit;
    } rounds[] = {{"one character over the limit", 1}, {"exactly at the limit", 0}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        // With the certificate still cached, the button would open it and no run would take place.
        QFile::remove(certificateCache(proof.record.fileHash));
        QCborMap marker;
        marker.insert(QStringLiteral("encryptedPdfBackup"), QStringLiteral("ancien"));
        // Merged into the record, so encryptedMetadata stays. The old value tells a copy that was
        // left alone from one that was replaced.
        runTask(documentStore.doc(path).set(marker, framework::documents::SetOptions{true}));
        // The length is not known before the PDF exists. The hook waits for the pause after the
        // row that reports the cache file, when the sealed file can be measured and the cloud step
        // has not yet compared anything.
        onPause = [&, below = round.belowLimit] {
            if (!lines.isEmpty() && lines.back().endsWith(localisation.tr(
                                        "ui.notarisation_bundle_detail.local_cache_fichier_cache_cree"))) {
                // Base64 turns each started group of three bytes into four characters: 100 bytes
                // give 4 * ((100 + 2) / 3) = 4 * 34 = 136.
                expectedLength = 4 * ((QFileInfo(certificateCache(proof.record.fileHash)).size() + 2) / 3);
                maxCloudCopyLength = expectedLength - below;
            }
        };
        lines.clear();
        runsEnded = 0;
        recordingLauncher.launched.clear();
        ASSERT_NE(show(proof.record), nullptr);
        press();
        ASSERT_TRUE(runToEnd());
        ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
        const QByteArray pdf = openedPdf();
        const QCborMap record = cloudRecord(proof.record.fileHash);
        EXPECT_EQ(record.value(QStringLiteral("encryptedMetadata")).toString(), QStringLiteral("gardé"));
        const QString copy = record.value(QStringLiteral("encryptedPdfBackup")).toString();
        // Still zero if the hook never met its row, in which case the limit was never adjusted and
        // the rest would prove nothing.
        ASSERT_GT(expectedLength, 0);
        if (round.belowLimit > 0) {
            EXPECT_EQ(copy, QStringLiteral("ancien"));
            EXPECT_TRUE(
                lines.contains(row(6, 0.95, LogLevel::info, "cloud_zk_pdf_trop_volumineux",
                                   {{QStringLiteral("toInt"), QString::number(expectedLength / 1024)}})))
                << lines.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(copy.size(), expectedLength);
        EXPECT_TRUE(record.value(QStringLiteral("pdfBackupUpdatedAt")).isInteger());
        QTemporaryDir work;
        const QString archiveFile = work.filePath(QStringLiteral("archive.bin"));
        const QString copyFile = work.filePath(QStringLiteral("copy.txt"));
        {
            // The block closes both files before Python opens them; until then part of the data
            // could still be in the buffers.
            QFile out(archiveFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(proof.archive);
            QFile text(copyFile);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write(copy.toLatin1());
        }
        // The script derives the key from the password and the archive's header without using the
        // application's code. The copy is 12 bytes of nonce, 16 of tag, then the ciphertext; the
        // Python library wants the tag last, so the script puts sealed[28:] before sealed[12:28].
        // The fourth argument is the folder it imports archive_reference from.
        const auto result = python->run(QString::fromLatin1(kDecryptCopy),
                                        {archiveFile, QString::fromUtf8(kReportPassword), copyFile,
                                         QStringLiteral(QV_SOURCE_DIR "/tests/app/identity")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.trimmed(), QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());
    }
}

TEST_F(ProofCertificateTest,
       AReopenedProofOpensItsCachedCertificateWithoutPasswordAndAnUnreadableOneIsMadeAgain) {
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    ASSERT_NE(show(proof.record), nullptr);
    press();
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(waitUntil([&] { return recordingLauncher.launched.size() == 1; }));
    // Kept as the reference: a reopened certificate must be these very bytes, not a newly made PDF
    // that looks alike.
    const QByteArray pdf = openedPdf();

    // Same detail, then a new one: the cache answers at once, no password, no run.
    for (int reopened = 0; reopened < 2; ++reopened) {
        SCOPED_TRACE(reopened);
        if (reopened == 1) {
            ASSERT_NE(show(proof.record), nullptr);
        }
        // The caption changes once the detail has found the cache file, which happens after show()
        // has returned. A click before that could start a run instead.
        ASSERT_TRUE(waitUntil([&] {
            return certificateButton()->text() ==
                   localisation.tr("ui.notarisation_bundle_detail.voir_le_certificat_pdf");
        }));
        const qsizetype before = recordingLauncher.launched.size();
        const qsizetype dialogs = passwordDialogs();
        certificateButton()->click();
        ASSERT_TRUE(waitUntil([&] { return recordingLauncher.launched.size() == before + 1; }));
        EXPECT_EQ(passwordDialogs(), dialogs);
        // Still the first run: opening from the cache does not start another.
        EXPECT_EQ(runsEnded, 1);
        EXPECT_EQ(openedPdf(), pdf);
    }

    // A cache file that does not unseal counts as none: the button asks the password and runs again.
    {
        // A plain PDF where a sealed one is expected. The file exists, so the button still offers
        // to view the certificate, and the failure shows only after the click.
        QFile file(certificateCache(proof.record.fileHash));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    ASSERT_NE(show(proof.record), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return certificateButton()->text() ==
               localisation.tr("ui.notarisation_bundle_detail.voir_le_certificat_pdf");
    }));
    press();
    // The counter was not reset, so the second run is awaited by its total.
    ASSERT_TRUE(runToEnd(2));
    EXPECT_EQ(linesStartingWith(QStringLiteral("Error loading cached PDF: ")), 1);
    // One opening from the first run, two from the reopened details, one from the certificate made
    // again.
    ASSERT_TRUE(waitUntil([&] { return recordingLauncher.launched.size() == 4; }));
    EXPECT_FALSE(readAll(certificateCache(proof.record.fileHash)).contains("%PDF"));
}

TEST_F(ProofCertificateTest, AnArchiveWithPhotosLogsEachPhotoAndGivesThemTheirPages) {
    const StandInProof proof =
        anchorAtStandIn(backend, photoArchive(), QString::fromUtf8(kReportPassword), "/anchor-full");
    cacheArchive(proof);
    // The order is that of the ZIP, and the names are those without the files/ prefix.
    const QStringList entries{QStringLiteral("photos/IMG_1.jpg"), QStringLiteral("photos/IMG_2.jpg"),
                              QStringLiteral("photos/IMG_3.jpg"), QStringLiteral("metadata.json")};
    QStringList closing = closingRows(true);
    // Photos are numbered from 1, and the total of 3 includes the one that fails.
    const auto photo = [this](int number) {
        return row(5, 0.8, LogLevel::info, "pdf_generator_integration_photo",
                   {{QStringLiteral("value"), QString::number(number)},
                    {QStringLiteral("length"), QStringLiteral("3")}});
    };
    // Between the report's assembly and its serialisation.
    closing = closing.mid(0, 2) +
              QStringList{photo(1), photo(2),
                          row(5, 0.8, LogLevel::error, "pdf_generator_attention_echec_photo",
                              {{QStringLiteral("value"), QStringLiteral("2")},
                               {QStringLiteral("e"), QString(QChar(kWildcard))}}),
                          photo(3)} +
              closing.mid(2);
    // The cached archive takes the gateway out of the picture, so the rows are the opening, two
    // for the cache, the decryption with four entries and the closing with the photo rows
    // inserted.
    const QStringList expected = QStringList(openingRows())
                                 << row(2, 0.35, LogLevel::info, "mode_local_archive_chiffree_trouvee")
                                 << row(2, 0.35, LogLevel::success, "mode_local_archive_lue_avec",
                                        {{QStringLiteral("length"), QString::number(proof.archive.size())}})
                                 << decryptionRows(true, entries) << closing;

    proofs::NotarisationBundleDetail* detail = show(proof.record);
    ASSERT_NE(detail, nullptr);
    press();
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
    expectRows(lines, expected);
    // Compared with report.zip, the four entries give four pauses of 150 instead of two. The photo
    // rows of phase 5 add none, so the closing pauses are unchanged.
    EXPECT_EQ(pauses,
              concat({{300, 300, 300, 300}, {300, 400, 300, 150, 150, 150, 150, 300}, closingPauses(true)}));

    // The detail keeps what the run read: names, entries and metadata, then the certificate it made.
    const proofs::BundleDetailState& state = detail->state();
    EXPECT_TRUE(state.isDecrypted);
    EXPECT_EQ(state.decryptedFileNames, QStringList(entries) << QStringLiteral("jeton_horodatage_eidas.tsr")
                                                             << QStringLiteral("certificat_tsa_eidas.pdf"));
    // The extracted bytes must equal a newly encoded image, so the photo reached the detail
    // without being re-encoded.
    EXPECT_EQ(state.decryptedFiles.value(QStringLiteral("photos/IMG_3.jpg")), jpeg(480, 640, Qt::darkBlue));
    ASSERT_TRUE(state.decryptedMetadata.has_value());
    EXPECT_EQ((*state.decryptedMetadata)["photos"].size(), 3U);
    EXPECT_EQ((*state.decryptedMetadata)["title"], "Constat de chantier");
    EXPECT_TRUE(state.certificateCached);
    EXPECT_EQ(state.cachedCertificateFile, certificateCache(proof.record.fileHash));

    // The two photos that decode are the last two pages, each at its own size.
    const QByteArray pdf = openedPdf();
    const QString artifacts = QStringLiteral(QV_BUILD_DIR "/test-artifacts/certificate");
    QDir().mkpath(artifacts);
    QFile kept(artifacts + QStringLiteral("/certificate_pipeline_fr_photos.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(pdf);
    kept.close();
    const int pages = pdfinfoPages(pdf);
    // Two photo pages and at least one page of the report itself.
    ASSERT_GE(pages, 3);
    std::vector<PdfImage> photos;
    for (const PdfImage& image : pdfImages(pdf)) {
        // Images on earlier pages are not photos of the archive and are left out. With 6 pages,
        // only those on pages 5 and 6 are kept.
        if (image.page > pages - 2) {
            photos.push_back(image);
        }
    }
    EXPECT_EQ(photos, (std::vector<PdfImage>{{pages - 1, 640, 480}, {pages, 480, 640}}));
}

TEST_F(ProofCertificateTest, TheViewersCopyGoesWhenTheApplicationQuitsAndTheCacheStays) {
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    ASSERT_NE(show(proof.record), nullptr);
    press();
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));
    // The path has to be remembered now, since the file behind it is expected to be gone later.
    const QString viewed = QUrl(recordingLauncher.launched.back()).toLocalFile();
    ASSERT_TRUE(viewed.startsWith(temporary.path() + u'/'));
    ASSERT_TRUE(readAll(viewed).startsWith("%PDF-"));

    // The application's own end: its event loop left through quit().
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(QFile::exists(viewed));
    EXPECT_FALSE(readAll(certificateCache(proof.record.fileHash)).isEmpty());
}

TEST_F(ProofCertificateTest, TheCertificateFollowsTheDetailsLanguageWhereverItsSheetSits) {
    // The process speaks Spanish, and the interface's localisation sits on a root the detail's window is
    // not under, as the application's root holds it beside the sheets on the window.
    const struct RestoredLocale {
        // Puts the previous default locale back on every way out of the test, a failed ASSERT
        // included, so that later tests do not run in Spanish.
        QLocale before;
        ~RestoredLocale() { QLocale::setDefault(before); }
    } restored;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QWidget appRoot;
    localisation.attachTo(appRoot);
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    proofs::NotarisationBundleDetail* detail = show(proof.record);
    ASSERT_NE(detail, nullptr);
    // Makes sure the setup is the one intended: a search from the detail upwards finds no
    // localisation, so a certificate that relied on it could not get the right language this way.
    EXPECT_EQ(framework::Localisation::of(detail), nullptr);
    EXPECT_EQ(localisation.language(), QStringLiteral("fr"));
    press();
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(waitUntil([&] { return !recordingLauncher.launched.isEmpty(); }));

    EXPECT_TRUE(QFile::exists(certificateCache(proof.record.fileHash)));
    // A certificate made in the process's language would be cached under this name.
    EXPECT_FALSE(QFile::exists(
        documentsFolder.filePath(proofs::pdfCacheFileName(proof.record.fileHash, QStringLiteral("es")))));
    const proofs::PdfContext french = runTask(
        proofs::loadPdfContext(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets"), QStringLiteral("fr")));
    // The title inside the PDF is checked too, because the cache name alone would not show which
    // language the text was written in.
    EXPECT_EQ(pdfinfoValue(openedPdf(), QStringLiteral("Title")),
              proofs::pdfTr(french, QStringLiteral("proof.title")));
}

TEST_F(ProofCertificateTest, TheProgressDialogShowsThePhasesAsTheRunGoes) {
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    const struct {
        QSize size;
        const char* name;
    } frames[] = {{{1280, 720}, "certificate_progress_desktop"}, {{600, 900}, "certificate_progress_narrow"}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        // The first frame's run leaves a certificate behind, and the second frame needs a run of
        // its own to have a dialog to look at.
        QFile::remove(certificateCache(proof.record.fileHash));
        runsEnded = 0;
        pauses.clear();
        lines.clear();
        // Empty until the hook has looked at the dialog. This limits it to the first pause of 250,
        // as a second one follows later in the run, and lets the test see afterwards that it was
        // reached at all.
        std::optional<QStringList> consoleAtPhase5;
        int shownPhase = 0;
        QString shownPercent;
        bool barFilled = false;
        bool consoleAtEnd = false;
        onPause = [&] {
            proofs::DecryptProgressDialog* dialog = navigator->findChild<proofs::DecryptProgressDialog*>();
            // The pause before the PDF is built (creation du canevas, 250 ms).
            if (dialog != nullptr && pauses.back() == 250 && !consoleAtPhase5) {
                // The last line was added just before this pause, so pending events are handled
                // before the dialog's contents are read.
                QCoreApplication::processEvents();
                consoleAtPhase5 = dialog->lines();
                shownPhase = dialog->phase();
                shownPercent = dialog->findChild<QLabel*>(QStringLiteral("decryptProgressPercent"))->text();
                // The pauses here take no time, so the bar's fill and the console's scroll are still
                // moving: they come to the figure and the last line once their animations end.
                const auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("decryptProgressBar"));
                const auto* console =
                    dialog->findChild<QListWidget*>(QStringLiteral("decryptProgressConsole"));
                // The run is held inside this pause while the event loop turns, so the phase stays
                // at 5 and the bar settles at 80 percent of its range.
                barFilled = waitUntil([&] { return bar->value() == bar->maximum() * 8 / 10; }, 20000);
                consoleAtEnd = waitUntil(
                    [&] {
                        return console->verticalScrollBar()->value() ==
                               console->verticalScrollBar()->maximum();
                    },
                    20000);
                // Taken only after both animations have been waited for, so the picture shows a
                // settled dialog.
                saveScreenshot(*navigator, QString::fromLatin1(frame.name));
            }
        };
        ASSERT_NE(show(proof.record, frame.size), nullptr);
        press();
        ASSERT_TRUE(runToEnd());
        // The hook refers to variables of this round of the loop and must not be called once they
        // are gone.
        onPause = nullptr;
        ASSERT_TRUE(consoleAtPhase5);
        EXPECT_EQ(shownPhase, 5);
        EXPECT_EQ(shownPercent, QStringLiteral("80%"));
        EXPECT_TRUE(barFilled);
        EXPECT_TRUE(consoleAtEnd);
        // The dialog listens from its first layout on: what it shows is the end of what the run added, never
        // the opening line of phase 1, which comes before.
        ASSERT_FALSE(consoleAtPhase5->isEmpty());
        QStringList added;
        for (const QString& line : lines) {
            // Drops the phase and the progress that the fixture put in front, so "5 0.8 text"
            // becomes "text", which is what the dialog shows. Blanks within the text are kept.
            added.append(line.section(u' ', 2));
        }
        // Finds where the dialog's console begins within the run. Position 0 would be the opening
        // line, and -1 would mean a line the run never added.
        const qsizetype at = added.indexOf(consoleAtPhase5->front());
        ASSERT_GT(at, 0);
        EXPECT_EQ(added.mid(at, consoleAtPhase5->size()), *consoleAtPhase5);
        EXPECT_EQ(consoleAtPhase5->back(),
                  proofs::joinLogLine(
                      LogLevel::info,
                      localisation.tr("ui.notarisation_bundle_detail.pdf_generator_creation_du_canevas")));
        // The dialog has to be gone before the next frame, whose hook looks it up by type and
        // could otherwise find this one.
        ASSERT_TRUE(
            waitUntil([&] { return navigator->findChild<proofs::DecryptProgressDialog*>() == nullptr; }));
    }
}

TEST_F(ProofCertificateTest, TheRealUrlLauncherOpensThePdfElseTheSaveDialogElseTheDocumentsFolder) {
    const StandInProof proof = fullArchiveProof();
    cacheArchive(proof);
    // xdg-open as the desktop's opener, recording what it is asked to open.
    QTemporaryDir bin;
    const QString recorded = bin.filePath(QStringLiteral("opened.txt"));
    {
        // The inner block closes the script before it is run, as Linux refuses to execute a file
        // that is still open for writing.
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Only %1 is a place marker for arg(); the %s is left for the shell's printf. No newline
        // is written, so the file holds exactly the URL.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(recorded).toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // Placed in front of the old path, so this xdg-open is found before any the machine has.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    runner::UrlLauncherPlugin plugin(hub.hostEnd(), QDesktopServices::openUrl);
    framework::UrlLauncher real(module);
    launcher = &real;
    ASSERT_NE(show(proof.record), nullptr);
    press();
    ASSERT_TRUE(runToEnd());
    // The opener is a separate process, hence the long wait. The shell creates the file before
    // printf fills it, so its existence alone is not enough.
    const bool opened =
        waitUntil([&] { return QFile::exists(recorded) && !readAll(recorded).isEmpty(); }, 20000);
    // Restored before the result is asserted, so a failure does not leave the changed path to
    // later tests.
    qputenv("PATH", path);
    ASSERT_TRUE(opened);
    const QString viewed = QUrl(QString::fromUtf8(readAll(recorded))).toLocalFile();
    EXPECT_TRUE(readAll(viewed).startsWith("%PDF-"));
    EXPECT_EQ(QFileInfo(viewed).fileName(), QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf"));
    // The copy lies in the clear, so the folder holding it must not be readable by the group or by
    // others.
    EXPECT_EQ(QFileInfo(QFileInfo(viewed).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // The desktop opens nothing: the save dialog gets the PDF.
    recordingLauncher.opens = false;
    launcher = &recordingLauncher;
    QTemporaryDir saved;
    ASSERT_NE(show(proof.record), nullptr);
    // The first part left a certificate in the cache, so the click leads straight to opening it,
    // with no password and no run.
    certificateButton()->click();
    QFileDialog* dialog = shownFileDialog(runner::FileSelectorPlugin::kDialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(),
              localisation.tr("ui.notarisation_bundle_detail.enregistrer_le_certificat_pdf"));
    EXPECT_EQ(suggestedFileName(dialog), QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf"));
    // A folder other than the documents folder, so the saved file cannot be confused with the
    // fallback of the last part.
    chooseInFileDialog(dialog, saved.path(), QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf"),
                       QDialogButtonBox::Save);
    ASSERT_TRUE(waitUntil([&] {
        return readAll(saved.filePath(QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf")))
            .startsWith("%PDF-");
    }));

    // Neither: the documents folder, said in green for 5 s.
    FailingFileSelector failing(module);
    // The launcher still refuses at this point, so the certificate has neither of the first two
    // ways out.
    fileSelector = &failing;
    ASSERT_NE(show(proof.record), nullptr);
    certificateButton()->click();
    const QString fallback = documentsFolder.filePath(QStringLiteral("Quorvantis_Preuve_contrat.pdf.pdf"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("ui.notarisation_bundle_detail.pdf_enregistre_dans_documents",
                                           {{QStringLiteral("path"), fallback}}));
    EXPECT_TRUE(snackIn(framework::Palette::successGreen));
    // The message alone is not enough: the file has to be at the path it names, in the clear.
    EXPECT_TRUE(readAll(fallback).startsWith("%PDF-"));
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
