/*
 * Shows the password form of a proof's detail, opens the archive and then replaces the form with
 * the list of its files, for preview and extraction. The detail holds the state: decryptAndBrowse
 * writes to it through updateState, stateChanged triggers render, and render draws the form or the
 * list from what it finds there. The three actions run as detached coroutines, so the two that go
 * on working after a wait first check, through a MountedGuard, that the tab still exists.
 */
#include "proofs/decrypt/decrypt_tab.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "notarisation/models/anchoring_type.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "platform/printing_client_provider.h"
#include "proofs/decrypt/archive_decryption.h"
#include "proofs/decrypt/archive_decryption_failure.h"
#include "proofs/decrypt/safe_extraction.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/detail/pdf_preview_sheet.h"
#include "tasks/mounted_guard.h"
#include "tasks/run_in_worker.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"
#include "widgets/progress_button.h"
#include "widgets/text_controller.h"
#include "widgets/text_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::proofs {

using framework::Palette;

namespace {

constexpr QColor kCardBackground{0xEA, 0xF5, 0xEA};

} // namespace

// The detail and the file selector are kept by reference, not owned, so both must outlive their
// use by the tab. m_form starts without a parent and gets one when it is added to m_column.
DecryptTab::DecryptTab(NotarisationBundleDetail& detail, std::shared_ptr<const ArchiveDecryption> decryption,
                       framework::FileSelector& fileSelector, QWidget* parent)
    : QWidget(parent)
    , m_detail(detail)
    , m_decryption(std::move(decryption))
    , m_fileSelector(fileSelector)
    , m_form(new QWidget)
    , m_password(new framework::TextField(QStringLiteral("bundleDecryptPassword"),
                                          detail.localisation().tr("notarisation.hub.decrypt_hint"), true))
    , m_decrypt(new framework::ProgressButton(QStringLiteral("bundleDecryptButton"),
                                              detail.localisation().tr("notarisation.hub.decrypt_button")))
    , m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("bundleDecryptTab"));
    m_column->setContentsMargins(2, 4, 2, 8);
    m_column->setSpacing(8);

    auto* title =
        new framework::PlainLabel(detail.record().anchoringType == notarisation::AnchoringType::fullArchive
                                      ? detail.localisation().tr("notarisation.hub.decrypt_title_arweave")
                                      : detail.localisation().tr("notarisation.hub.decrypt_title_vault"));
    title->setObjectName(QStringLiteral("bundleDecryptTitle"));
    QFont bold = framework::TextStyles::label();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    m_column->addWidget(title);
    auto* description = new framework::PlainLabel(detail.localisation().tr("notarisation.hub.decrypt_desc"));
    description->setObjectName(QStringLiteral("bundleDecryptDescription"));
    description->setFont(framework::TextStyles::caption());
    description->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    description->setWordWrap(true);
    m_column->addWidget(description);

    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 4, 0, 0);
    form->setSpacing(10);
    QLineEdit* edit = m_password->edit();
    // Asks input methods not to predict, capitalise or remember what is typed: a capital added on
    // its own would change the password, and with it the derived key.
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                              Qt::ImhNoAutoUppercase);
    // The detail's passphrase field is tied to this edit; decryptAndBrowse reads the password from
    // that field, not from the widget.
    detail.passphraseField().attach(*edit);
    edit->setProperty("focusTone", QStringLiteral("gold"));
    connect(edit, &QLineEdit::returnPressed, this, [this] { framework::startDetached(decryptAndBrowse()); });
    form->addWidget(m_password);
    connect(m_decrypt, &QPushButton::clicked, this, [this] { framework::startDetached(decryptAndBrowse()); });
    form->addWidget(m_decrypt);
    m_column->addWidget(m_form);
    m_column->addStretch(1);

    connect(&detail, &NotarisationBundleDetail::stateChanged, this, &DecryptTab::render);
    // Draws the state as it is now, since the detail may already be decrypted when the tab is
    // built and no signal would tell.
    render();
}

BundleDetailExtensions::Factory DecryptTab::factory() {
    return [](NotarisationBundleDetail& detail) -> QWidget* {
        return new DecryptTab(detail, detail.container().read(archiveDecryptionProvider),
                              *detail.container().read(framework::fileSelectorProvider));
    };
}

// Looks at the name's ending only, in either case: "Plan.PDF" counts, "plan.pdf.txt" does not.
bool DecryptTab::isPdfName(const QString& name) {
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

void DecryptTab::render() {
    const BundleDetailState& state = m_detail.state();
    // Runs at every stateChanged. The button follows isDecrypting both ways, so it can be pressed
    // again after a failed attempt.
    m_decrypt->setLoading(state.isDecrypting);
    m_decrypt->setEnabled(!state.isDecrypting);
    if (!state.isDecrypted) {
        return;
    }
    // From here on the tab shows files; nothing below shows the form again.
    m_form->hide();
    // The list is rebuilt from the current state instead of being updated. The old one is deleted
    // later, because the change may come from a click on one of its own buttons, which must
    // survive until its handler returns.
    if (m_list != nullptr) {
        m_column->removeWidget(m_list);
        m_list->deleteLater();
    }
    m_list = fileList();
    // Counts from the form, which keeps its place in the layout while hidden: title 0, description
    // 1, form 2, so the list goes in at 3 and pushes the stretch down to 4.
    m_column->insertWidget(m_column->indexOf(m_form) + 1, m_list);
}

QWidget* DecryptTab::fileList() {
    const BundleDetailState& state = m_detail.state();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("bundleDecryptList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("bundleDecryptCard"));
    card->setStyleSheet(
        QStringLiteral("#bundleDecryptCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(kCardBackground.name(), Palette::anchoredBorder.name()));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(6);
    auto* done = new framework::PlainLabel(
        QStringLiteral("✓  ") +
        m_detail.localisation().tr("ui.notarisation_bundle_detail.archive_dechiffree_avec_succes"));
    done->setObjectName(QStringLiteral("bundleDecryptSuccess"));
    done->setWordWrap(true);
    done->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Palette::anchoredGreen.name()));
    rows->addWidget(done);
    // Follows the order of decryptedFileNames. The index ends the object names of a row, so the
    // first has bundleDecryptFile0 and, for a PDF, bundleDecryptPreview0.
    for (qsizetype i = 0; i < state.decryptedFileNames.size(); ++i) {
        const QString& name = state.decryptedFileNames[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* icon = new framework::PlainLabel(QStringLiteral("🗎"));
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
        row->addWidget(icon);
        auto* label = new framework::ElidedLabel(name);
        label->setObjectName(QStringLiteral("bundleDecryptFile%1").arg(i));
        auto* named = new QVBoxLayout;
        named->setSpacing(0);
        named->addWidget(label);
        // Under the name, so that a narrow sheet still shows it whole.
        if (state.proofFileNames.contains(name)) {
            auto* tag = new framework::PlainLabel(
                m_detail.localisation().tr("ui.notarisation_bundle_detail.fichier_de_la_preuve"));
            tag->setObjectName(QStringLiteral("bundleDecryptProofFile%1").arg(i));
            tag->setFont(framework::TextStyles::caption());
            tag->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
            named->addWidget(tag);
        }
        row->addLayout(named, 1);
        if (isPdfName(name)) {
            auto* preview =
                new QPushButton(QStringLiteral("👁 ") +
                                m_detail.localisation().tr("ui.notarisation_bundle_detail.previsualiser"));
            preview->setObjectName(QStringLiteral("bundleDecryptPreview%1").arg(i));
            preview->setFlat(true);
            preview->setCursor(Qt::PointingHandCursor);
            preview->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }")
                    .arg(Palette::successGreen.name()));
            // The name is captured by value, as the loop's reference into the state need not last
            // until a click.
            connect(preview, &QPushButton::clicked, this,
                    [this, name] { framework::startDetached(previewFile(name)); });
            row->addWidget(preview);
        }
        rows->addLayout(row);
    }
    column->addWidget(card);

    auto* extract =
        new QPushButton(QStringLiteral("⤓  ") +
                        m_detail.localisation().tr("ui.notarisation_bundle_detail.extraire_les_fichiers"));
    extract->setObjectName(QStringLiteral("bundleDecryptExtract"));
    extract->setCursor(Qt::PointingHandCursor);
    extract->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                       " padding: 12px; font-weight: bold; }")
            .arg(Palette::successGreen.name(), Palette::white.name()));
    connect(extract, &QPushButton::clicked, this,
            [this] { framework::startDetached(extractDecryptedFiles()); });
    column->addWidget(extract);
    return list;
}

QCoro::Task<> DecryptTab::decryptAndBrowse() {
    const QString password = m_detail.passphraseField().text();
    if (password.isEmpty() || m_detail.state().isDecrypting) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    // Locals for use after the wait, when the tab may be gone: the shared_ptr keeps the decryption
    // alive meanwhile, and the detail is touched again only once the guard has answered.
    NotarisationBundleDetail& detail = m_detail;
    const std::shared_ptr<const ArchiveDecryption> decryption = m_decryption;
    // Set before the first suspension, so that a second Return or click already finds it and stops
    // at the check above.
    detail.updateState([](BundleDetailState& state) { state.isDecrypting = true; });
    std::optional<ArchiveDecryption::Result> result;
    std::optional<ArchiveDecryptionFailure> failure;
    try {
        result = co_await decryption->decrypt(detail.record(), password);
    } catch (const std::exception& error) {
        failure = ArchiveDecryptionFailure::of(error);
    }
    // With the tab gone, the result is dropped along with its key and files.
    if (!guard.mounted()) {
        co_return;
    }
    if (failure) {
        // Clearing the flag makes the button usable again; isDecrypted stays false, so the form
        // remains and the password can be corrected.
        detail.updateState([](BundleDetailState& state) { state.isDecrypting = false; });
        detail.showMessage(failure->text(detail.localisation()), false);
        co_return;
    }
    // One update carries the names, the files, the key and both flags, so a listener does not see
    // isDecrypted true before the files are in place. The contents are moved out of result, which
    // is not read again.
    detail.updateState([&result](BundleDetailState& state) {
        state.decryptedFileNames = std::move(result->archive.names);
        state.proofFileNames = std::move(result->archive.proofFileNames);
        state.decryptedFiles = std::move(result->archive.files);
        state.decryptedMetadata = std::move(result->archive.metadata);
        state.archiveKey = std::move(result->key);
        state.isDecrypted = true;
        state.isDecrypting = false;
    });
}

QCoro::Task<> DecryptTab::extractDecryptedFiles() {
    NotarisationBundleDetail& detail = m_detail;
    // The flag stays set while the folder is chosen and while the files are written, so a second
    // click in that time does nothing.
    if (m_extracting) {
        co_return;
    }
    if (detail.state().decryptedFiles.isEmpty()) {
        detail.showMessage(
            detail.localisation().tr("ui.notarisation_bundle_detail.aucun_fichier_dechiffre_a_extraire"),
            false);
        co_return;
    }
    const framework::MountedGuard guard(this);
    m_extracting = true;
    std::optional<SafeExtraction::Outcome> outcome;
    QString failure;
    try {
        const std::optional<QString> folder = co_await m_fileSelector.chooseFolder(
            detail.localisation().tr("ui.notarisation_bundle_detail.choisir_le_dossier_d_extraction"));
        // The tab may have closed while the folder was being chosen, so the guard is asked before
        // the state is read. Without a folder, outcome stays empty and the coroutine later ends
        // without a message.
        if (folder && guard.mounted()) {
            // Up to gigabytes to write: the worker holds its own (shared) copies of the names and the
            // files, which the detail may drop meanwhile.
            outcome = co_await framework::runInWorker(&SafeExtraction::extract, *folder,
                                                      detail.state().decryptedFileNames,
                                                      detail.state().decryptedFiles);
        }
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }
    // Comes before m_extracting is reset, since that member goes with the tab.
    if (!guard.mounted()) {
        co_return;
    }
    m_extracting = false;
    // Two kinds of failure end in one message: an exception caught above, or one the extraction
    // reports in its outcome.
    if (outcome && outcome->failure) {
        failure = *outcome->failure;
    }
    if (!failure.isEmpty()) {
        detail.showMessage(
            detail.localisation().tr("ui.notarisation_bundle_detail.erreur_lors_de_l_extraction",
                                     {{QStringLiteral("e"), failure}}),
            false);
        co_return;
    }
    // No outcome and no failure: no folder was chosen.
    if (!outcome) {
        co_return;
    }
    // Refused names are looked at first and shown as a problem even if other files were saved. The
    // next branch, reached with nothing refused, can then subtract: 5 files saved, 2 of them the
    // proof's, are announced as 3 from the archive and 2 from the proof.
    if (outcome->refusedCount > 0) {
        detail.showMessage(detail.localisation().tr(
                               "ui.notarisation_bundle_detail.extraction_noms_refuses",
                               {{QStringLiteral("savedCount"), QString::number(outcome->savedCount)},
                                {QStringLiteral("refusedCount"), QString::number(outcome->refusedCount)}}),
                           false);
    } else if (const qsizetype proofFiles = detail.state().proofFileNames.size(); proofFiles > 0) {
        // The proof's own files come last and are counted apart: the archive holds only the others.
        detail.showMessage(
            detail.localisation().tr(
                "ui.notarisation_bundle_detail.extraction_reussie_archive_et_preuve",
                {{QStringLiteral("archiveCount"), QString::number(outcome->savedCount - proofFiles)},
                 {QStringLiteral("proofCount"), QString::number(proofFiles)}}),
            true);
    } else {
        detail.showMessage(
            detail.localisation().tr("ui.notarisation_bundle_detail.extraction_reussie_fichier_s_enregistre",
                                     {{QStringLiteral("savedCount"), QString::number(outcome->savedCount)}}),
            true);
    }
}

// The name is taken by value, so it stays valid while the coroutine waits, even if the list and
// its button are rebuilt. A name without an entry in decryptedFiles ends the preview silently.
QCoro::Task<> DecryptTab::previewFile(QString name) {
    const auto found = m_detail.state().decryptedFiles.constFind(name);
    if (found == m_detail.state().decryptedFiles.constEnd()) {
        co_return;
    }
    co_await PdfPreviewSheet::open(m_detail.host(), m_detail.localisation(),
                                   *m_detail.container().read(framework::printingClientProvider), name,
                                   *found);
}

} // namespace quorvantis::proofs

#include "moc_decrypt_tab.cpp"
