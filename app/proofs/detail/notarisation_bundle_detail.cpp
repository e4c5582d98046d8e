/*
 * Holds the state of one proof's screen and runs the work its tabs ask for. Tabs change that state
 * through updateState(), which redraws them and then emits stateChanged; billing changes enter the
 * same redraw. Saving, anchoring and deleting are coroutines that may outlive the widget, so they
 * copy what they need into locals before the first wait and ask a MountedGuard before touching the
 * widget again. Once stored data has changed they call onChanged whether or not the screen is
 * still open, and close the sheet if it is.
 */
#include "proofs/detail/notarisation_bundle_detail.h"

#include "billing/billing_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/bottom_sheet.h"
#include "navigation/modal_dialog.h"
#include "navigation/sheet_close_button.h"
#include "navigation/sheet_drag_handle.h"
#include "navigation/snack_bar.h"
#include "notarisation/notarisation_providers.h"
#include "proofs/detail/anchoring_success_dialog.h"
#include "proofs/detail/bundle_detail_providers.h"
#include "proofs/detail/delete_proof_dialog.h"
#include "proofs/detail/detail_draft_countdown.h"
#include "proofs/detail/manage_tab.h"
#include "proofs/detail/proof_tab.h"
#include "proofs/folders/move_to_folder_dialog.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "shell/widgets/locale_texts.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"
#include "workspaces/workspace_providers.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// These are button ids, not page positions. Without a decrypt tab the manage tab keeps id 2 but
// sits on page 1, so a page has to be found through its button.
enum Tab { proofTab = 0, decryptTab = 1, manageTab = 2 };

// Credits passed to the proof tab as long as the billing provider has no value or its value holds
// no billing information.
constexpr double kBalanceWithoutBilling = 10.0;

// Wraps a tab's content so that it can grow beyond the fixed tab height. The content's object name
// is built into the style sheet here, so it must be set before this call; a later rename would
// lose the white background.
QScrollArea* scrolling(QWidget* content, const QString& objectName) {
    auto* area = new QScrollArea();
    area->setObjectName(objectName);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own tone would show through the white panel.
    area->setStyleSheet(QStringLiteral("#%1, #%1 > QWidget, #%2 { background: %3; }")
                            .arg(objectName, content->objectName(), Palette::white.name()));
    area->setWidget(content);
    return area;
}

// Two cases give no uid: the authentication state has no value yet, or it has one that says nobody
// is signed in.
std::optional<QString> signedInUid(framework::state::ProviderContainer& container) {
    const auto* user = container.read(auth::authStateProvider).valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return std::nullopt;
    }
    return (*user)->uid;
}

} // namespace

NotarisationBundleDetail::NotarisationBundleDetail(framework::state::ProviderContainer& container,
                                                   notarisation::NotarisationRecord record,
                                                   std::vector<notarisation::LocalDirectory> folders,
                                                   std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_record(std::move(record))
    , m_folders(std::move(folders))
    , m_onChanged(std::move(onChanged))
    , m_extensions(container.read(bundleDetailExtensionsProvider))
    , m_passphrase(new framework::TextController(this))
    , m_title(new framework::TextController(this))
    , m_description(new framework::TextController(this))
    , m_tabs(new QButtonGroup(this))
    , m_tabView(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("notarisationBundleDetail"));
    // The edit form starts from the record's values. m_record is const, so later edits live in the
    // controllers and in m_state until a save writes them.
    m_title->setText(m_record.title);
    m_description->setText(m_record.description);
    // Starting from the present folder matters because the save stores this selection as it
    // stands: left empty, a save that only changes the title would move the proof to the root.
    m_state.selectedFolderId = m_record.directoryId;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(6);
    column->addWidget(
        new framework::SheetDragHandle(QStringLiteral("bundleDetailDragHandle"),
                                       m_localisation.tr("ui.move_to_folder_dialog.glisser_pour_fermer")));
    column->addSpacing(6);
    auto* title = new framework::PlainLabel(m_record.title);
    title->setObjectName(QStringLiteral("bundleDetailTitle"));
    QFont bold = framework::TextStyles::title();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(title, 1);
    titleRow->addWidget(
        new framework::SheetCloseButton(QStringLiteral("bundleDetailClose"),
                                        m_localisation.tr("ui.notarisation_bundle_detail.fermer")),
        0, Qt::AlignTop);
    column->addLayout(titleRow);
    auto* date = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_bundle_detail.notarise_le",
                          {{QStringLiteral("dateStr"),
                            shell::formatLongDateTime(QDateTime::fromMSecsSinceEpoch(m_record.timestamp),
                                                      m_localisation.language())}}));
    date->setObjectName(QStringLiteral("bundleDetailDate"));
    date->setFont(framework::TextStyles::caption());
    date->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(date);
    column->addSpacing(6);

    auto* bar = new QFrame();
    bar->setObjectName(QStringLiteral("bundleDetailTabBar"));
    bar->setStyleSheet(
        QStringLiteral(
            "#bundleDetailTabBar { background: %1; border-radius: 10px; }"
            " #bundleDetailTabBar QPushButton { border: none; border-radius: 8px; padding: 7px 10px;"
            " background: transparent; color: %2; }"
            " #bundleDetailTabBar QPushButton:checked { background: %3; color: %4; font-weight: bold; }")
            .arg(Palette::paper.name(), Palette::mutedText.name(), Palette::white.name(),
                 Palette::ink.name()));
    auto* segments = new QHBoxLayout(bar);
    segments->setContentsMargins(3, 3, 3, 3);
    segments->setSpacing(3);
    m_tabView->setObjectName(QStringLiteral("bundleDetailTabView"));
    // A fixed height keeps the sheet from changing size when the user switches between a short and
    // a long tab.
    m_tabView->setFixedHeight(tabViewHeight);
    // Adds the button and its page together and notes the page's index on the button, which is
    // what selectTab() later uses to find the page.
    const auto addTab = [&](Tab tab, const char* labelKey, const QString& name, QWidget* content) {
        auto* segment = new QPushButton(m_localisation.tr(labelKey));
        segment->setObjectName(QStringLiteral("bundleDetailTab") + name);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segments->addWidget(segment, 1);
        m_tabs->addButton(segment, tab);
        segment->setProperty(
            "page", m_tabView->addWidget(scrolling(content, QStringLiteral("bundleDetailPage") + name)));
    };
    m_proofTab = new ProofTab(*this, m_extensions);
    addTab(proofTab, "ui.notarisation_bundle_detail.preuve", QStringLiteral("Proof"), m_proofTab);
    // The decrypt tab exists only if an extension supplies it. The factory receives this object
    // while it is still being built: the controllers and the proof tab exist by then, the manage
    // tab does not.
    if (m_extensions.decryptTab) {
        addTab(decryptTab, "ui.notarisation_bundle_detail.dechiffrer", QStringLiteral("Decrypt"),
               m_extensions.decryptTab(*this));
    }
    m_manageTab = new ManageTab(*this);
    addTab(manageTab, "ui.notarisation_bundle_detail.gestion", QStringLiteral("Manage"), m_manageTab);
    // idClicked reports clicks but not setChecked(), so selectTab() can check a button without
    // calling itself again.
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { selectTab(id); });
    column->addWidget(bar);
    column->addWidget(m_tabView);
    // A sheet taller than its fixed-height content keeps the room below, not between the header lines.
    column->addStretch(1);
    selectTab(proofTab);

    // Each change of the billing information redraws the credits.
    m_ref.watch(billing::billingInfoProvider, [this](const auto&) { redraw(); });
}

// Gives the Tab id of the checked button, not the page index, or -1 if no button is checked.
int NotarisationBundleDetail::currentTab() const {
    return m_tabs->checkedId();
}

// Takes a Tab id. An id without a button is ignored, so asking for the decrypt tab when it was not
// added leaves the current tab in place. Otherwise, with no decrypt tab, id 2 checks the manage
// button, whose page property is 1, and page 1 is shown.
void NotarisationBundleDetail::selectTab(int index) {
    QAbstractButton* segment = m_tabs->button(index);
    if (segment == nullptr) {
        return;
    }
    segment->setChecked(true);
    m_tabView->setCurrentIndex(segment->property("page").toInt());
}

// The change runs at once and the redraw follows before this returns, so callers may pass lambdas
// that capture locals by reference. They must not hold on to the reference they are given.
void NotarisationBundleDetail::updateState(const std::function<void(BundleDetailState&)>& change) {
    change(m_state);
    redraw();
}

// Needs both tabs, so nothing may trigger it before the constructor has created them. The signal
// comes last, so listeners find the built-in tabs already up to date.
void NotarisationBundleDetail::redraw() {
    const std::optional<billing::BillingInfo>* info =
        m_container.read(billing::billingInfoProvider).valueOrNull();
    const double balance =
        info != nullptr && info->has_value() ? (*info)->profile.credits : kBalanceWithoutBilling;
    m_proofTab->render(balance);
    m_manageTab->render();
    emit stateChanged();
}

// The clock provider yields a function, called anew each time, so the countdown is as of this call
// and not of when the screen opened.
QString NotarisationBundleDetail::draftCountdown() const {
    return detailDraftCountdown(m_localisation, m_record, m_container.read(detailClockProvider)());
}

void NotarisationBundleDetail::close() {
    framework::BottomSheet::closeEnclosing(*this);
}

void NotarisationBundleDetail::showMessage(const QString& text, bool success) {
    framework::SnackBar::showOn(host(), text,
                                {std::chrono::milliseconds(4000),
                                 success ? Palette::successGreen : Palette::draftRed, Palette::white});
}

void NotarisationBundleDetail::showFailure(const std::exception& error) {
    showMessage(m_localisation.tr("ui.notarisation_bundle_detail.erreur",
                                  {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                false);
}

// Stores the edits first and then, if a workspace was chosen, shares the stored version there. A
// failed share does not undo the save: the user sees the error, the sheet stays open, and the
// opener has already been told to reload.
QCoro::Task<> NotarisationBundleDetail::saveBundleEdits() {
    if (m_state.isSaving) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    // From here on the work uses these locals. The references are bound to objects outside the
    // widget and the callback is a copy, so storing and sharing can finish after the screen has
    // been destroyed. Copying the workspace id also keeps a choice made during the save from
    // affecting it.
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& localisation = m_localisation;
    const std::function<void()> onChanged = m_onChanged;
    const std::optional<QString> workspaceId = m_state.selectedWorkspaceId;
    notarisation::NotarisationRecord updated = m_record.copyWith(
        {.title = m_title->text().trimmed(), .description = m_description->text().trimmed()});
    // Set here, since a copy cannot clear the folder when the root is chosen.
    updated.directoryId = m_state.selectedFolderId;
    // Set before the first wait, so that a second click already finds the flag and returns at the
    // top.
    updateState([](BundleDetailState& state) { state.isSaving = true; });
    try {
        co_await container.read(notarisation::notarisationRepositoryProvider)->saveNotarisation(updated);
        // Called before the share, so that the opener learns of the stored edits even when sharing
        // throws.
        onChanged();
        if (workspaceId) {
            const std::optional<vault::BundleMetadata> metadata =
                container.read(cloudProofMetadataProvider)(updated.fileHash);
            // The password in the cloud metadata wins. If it is missing or empty and someone is
            // signed in, the local secure box is asked under a key made from file hash and uid.
            // With neither source the share goes out without a password.
            std::optional<QString> password = metadata ? metadata->filePassword : std::nullopt;
            const std::optional<QString> uid = signedInUid(container);
            if ((!password || password->isEmpty()) && uid) {
                password = container.read(shell::secureBoxStoreProvider)
                               ->readBoxString(
                                   notarisation::NotarisationRepository::passwordKey(updated.fileHash, uid));
            }
            workspaces::WorkspaceNotifier::ProofShare share;
            share.fileHash = updated.fileHash;
            share.description = updated.description;
            share.filePassword = password;
            share.recordMap = updated.toMap();
            share.tags = metadata ? metadata->tags : QStringList();
            share.title = updated.title;
            share.workspaceId = *workspaceId;
            // A refusal comes back as false, not as an exception. Throwing here sends it through
            // the same catch as the other failures and skips the success message.
            if (!co_await container.notifier(workspaces::workspaceProvider)
                     .shareProofToWorkspace(std::move(share))) {
                throw framework::AppException(
                    localisation.tr("ui.notarisation_bundle_detail.erreur_lors_du_partage_e2ee"));
            }
        }
        // The message comes before the close because its host is found through this widget's
        // window.
        if (guard.mounted()) {
            showMessage(
                localisation.tr(workspaceId
                                    ? "ui.notarisation_bundle_detail.changements_enregistres_et_preuve_partag"
                                    : "ui.notarisation_bundle_detail.changements_enregistres_avec_succes"),
                true);
            close();
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showFailure(error);
        }
    }
    // Reached after success and after a handled failure alike, so the buttons do not stay locked
    // if the sheet is still there.
    if (guard.mounted()) {
        updateState([](BundleDetailState& state) { state.isSaving = false; });
    }
}

// Anchors a draft and then replaces this sheet with a success dialog. It does nothing for a record
// that is no draft or while an anchoring is already running.
QCoro::Task<> NotarisationBundleDetail::anchorNow() {
    if (m_state.isAnchoring || !m_record.isDraft()) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    const framework::Localisation& localisation = m_localisation;
    const std::function<void()> onChanged = m_onChanged;
    // Taken now because the dialog opens after this sheet has closed, when the widget may no
    // longer exist to ask. The QPointer turns null if the window itself is destroyed meanwhile.
    const QPointer<QWidget> window = &host();
    const std::shared_ptr<notarisation::NotarisationRepository> repository =
        m_container.read(notarisation::notarisationRepositoryProvider);
    updateState([](BundleDetailState& state) { state.isAnchoring = true; });
    std::optional<notarisation::NotarisationRecord> anchored;
    try {
        anchored = co_await repository->anchorDraft(m_record);
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showMessage(localisation.tr("ui.notarisation_bundle_detail.erreur_d_ancrage",
                                        {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                        false);
            updateState([](BundleDetailState& state) { state.isAnchoring = false; });
        }
        co_return;
    }
    // The draft is anchored even if the user has left, so the opener is told before the check that
    // ends the work for a closed screen.
    onChanged();
    if (!guard.mounted()) {
        co_return;
    }
    updateState([](BundleDetailState& state) { state.isAnchoring = false; });
    close();
    if (window) {
        // anchored is set here, since the failure path has returned. Only locals are used, as
        // close() may have ended the widget's life.
        co_await framework::showModalDialog(new AnchoringSuccessDialog(localisation, *anchored, window));
    }
}

// Asks first, then removes the cloud backup and the local record in that order. Only a failure of
// the local removal stops the work; a failed backup removal is logged and changes the final
// message.
QCoro::Task<> NotarisationBundleDetail::deleteFromVault() {
    if (m_state.isSaving) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& localisation = m_localisation;
    const std::function<void()> onChanged = m_onChanged;
    const QString fileHash = m_record.fileHash;
    const std::optional<bool> answer = co_await DeleteProofDialog::ask(host(), localisation);
    // Comparing with true covers both a "no" and a dialog dismissed without an answer. If the
    // screen was closed while the question was open, nothing is deleted.
    if (answer != true || !guard.mounted()) {
        co_return;
    }
    // The cloud backup goes first: while it exists, the vault's restore brings a proof missing here back.
    bool cloudCopyKept = false;
    try {
        co_await container.read(cloudBackupRemovalProvider)->removeBackup(fileHash);
    } catch (const std::exception& error) {
        // Remembered so that the user is told a cloud copy remains, although the proof is gone
        // from this device.
        cloudCopyKept = true;
        shell::DiagnosticLogger::printToStdout(
            QStringLiteral("[NOTARISATION] Failed to delete cloud backup: ") +
            framework::errorTextForm(error));
    }
    try {
        co_await container.read(notarisation::notarisationRepositoryProvider)->deleteNotarisation(fileHash);
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showFailure(error);
        }
        // The record could not be deleted, so onChanged is not called and the sheet stays open for
        // another try.
        co_return;
    }
    onChanged();
    if (guard.mounted()) {
        // Passing false only selects the red background; the deletion has succeeded at this point.
        showMessage(localisation.tr(
                        cloudCopyKept ? "ui.notarisation_bundle_detail.preuve_supprimee_copie_cloud_conservee"
                                      : "ui.notarisation_bundle_detail.preuve_supprimee_du_coffre_fort"),
                    false);
        close();
    }
}

// Takes its strings by value so that they live in the coroutine's own frame. The callers below are
// plain functions that pass temporaries, and references to those would dangle once the coroutine
// is suspended.
QCoro::Task<> NotarisationBundleDetail::copy(QString value, QString message) {
    co_await shell::copyToClipboard(*this, std::move(value), std::move(message));
}

QCoro::Task<> NotarisationBundleDetail::copySignature() {
    return copy(m_record.signature, m_localisation.tr("ui.notarisation_bundle_detail.signature_pqc_copiee"));
}

QCoro::Task<> NotarisationBundleDetail::copyAddendumTxid() {
    // A record without this id yields an empty string, so copy() still runs and no exception is
    // thrown for the missing value.
    return copy(m_record.timestampAddendumTxid.value_or(QString()),
                m_localisation.tr("timestamp_catch_up.addendum_label"));
}

QCoro::Task<> NotarisationBundleDetail::copyTxid() {
    return copy(m_record.txid.value_or(QString()),
                m_localisation.tr("ui.notarisation_bundle_detail.txid_de_transaction_copie"));
}

QCoro::Task<> NotarisationBundleDetail::copyFileHash() {
    return copy(m_record.fileHash,
                m_localisation.tr("ui.notarisation_bundle_detail.empreinte_sha_256_copiee"));
}

QCoro::Task<> NotarisationBundleDetail::chooseFolder() {
    const framework::MountedGuard guard(this);
    const std::optional<MoveToFolderAnswer> answer =
        co_await MoveToFolderDialog::open(host(), m_localisation, m_folders, m_state.selectedFolderId);
    // There are two levels of "nothing" here. No answer means the sheet was dismissed and the
    // selection stays; an answer whose single entry is empty means the root was chosen and clears
    // the folder; an entry with an id selects that folder.
    if (!answer || answer->size() != 1 || !guard.mounted()) {
        co_return;
    }
    const std::optional<QString> chosen = answer->front();
    updateState([&](BundleDetailState& state) { state.selectedFolderId = chosen; });
}

} // namespace quorvantis::proofs

#include "moc_notarisation_bundle_detail.cpp"
