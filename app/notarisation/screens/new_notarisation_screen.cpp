/*
 * Keeps the state of one new notarisation and runs it from the picked files to the success dialog.
 * The two layouts hold no state: they call back into the screen, which changes m_state and calls
 * redraw() to draw both. A run is a coroutine that checks the form, copies its input, announces
 * the steps, has the repository create the record, then reloads the lists and notifies. The page
 * can be destroyed during a co_await, so the code after one works on locals and asks the guard
 * before it touches the page.
 */
#include "notarisation/screens/new_notarisation_screen.h"

#include "billing/billing_info.h"
#include "billing/billing_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/screens/new_notarisation_desktop_layout.h"
#include "notarisation/screens/new_notarisation_layout_inputs.h"
#include "notarisation/screens/new_notarisation_mobile_layout.h"
#include "notarisation/screens/notarisation_cost_summary.h"
#include "notarisation/screens/notarisation_success_dialog.h"
#include "notarisation/screens/picked_files.h"
#include "notarisation/widgets/console_line_stream.h"
#include "platform/file_selector_provider.h"
#include "settings/app_settings.h"
#include "shell/notifications/notification_providers.h"
#include "shell/root/responsive_layout.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/after_first_frame.h"
#include "widgets/text_controller.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvantis::notarisation {

namespace {

// 30 MiB, or 31,457,280 bytes, per credit; a double, so that the division keeps the fraction that
// is rounded up later.
constexpr double kBytesPerCreditBlock = 1048576.0 * 30.0;

const framework::SnackBar::Options kErrorSnack{std::chrono::milliseconds(4000), framework::Palette::draftRed,
                                               framework::Palette::white};

using AnchoringOutcome = shell::NotificationService::AnchoringOutcome;

// Starts the anchoring notification without waiting, when the service came up at start-up.
void notifyAnchoring(framework::state::ProviderContainer& container, AnchoringOutcome outcome,
                     const QString& title) {
    if (shell::NotificationService* service = container.read(shell::notificationServiceProvider)) {
        framework::startDetached(service->notifyAnchoringResult(outcome, title));
    }
}

QSet<QString> fingerprintsOf(const std::vector<NotarisationRecord>& records) {
    QSet<QString> fingerprints;
    for (const NotarisationRecord& record : records) {
        fingerprints.insert(record.fileHash);
    }
    return fingerprints;
}

// A failed run kept a draft when the store holds one it did not hold before: every run seals with a
// fresh salt, so its fingerprint is new.
bool keptADraft(const QSet<QString>& before, const std::vector<NotarisationRecord>& after) {
    // Both conditions are needed: a draft from an earlier run is in the set already, and a new
    // record that is no draft means nothing was kept as one. With a and b before, a new draft c
    // gives true; with a and b alone the answer is false, even if both are drafts.
    return std::any_of(after.begin(), after.end(), [&before](const NotarisationRecord& record) {
        return record.isDraft() && !before.contains(record.fileHash);
    });
}

} // namespace

NewNotarisationScreen::NewNotarisationScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_title(new framework::TextController(this))
    , m_description(new framework::TextController(this))
    , m_password(new framework::TextController(this))
    , m_consoleLines(new ConsoleLineStream(this))
    , m_ref(container) {
    setObjectName(QStringLiteral("newNotarisationScreen"));
    // Both layouts get the same controllers and the same console stream, so text typed in one is
    // there in the other when the width changes.
    NewNotarisationLayoutInputs inputs;
    inputs.titleController = m_title;
    inputs.descriptionController = m_description;
    inputs.passwordController = m_password;
    inputs.consoleLines = m_consoleLines;
    inputs.onPickFiles = [this] {
        return pickNotarisationFiles();
    };
    inputs.onRemoveFile = [this](int index) {
        removePickedFile(index);
    };
    inputs.onStart = [this](bool saveAsDraft) {
        return startNotarisation(saveAsDraft);
    };
    inputs.onAnchoringTypeChanged = [this](AnchoringType type) {
        setAnchoringType(type);
    };
    m_mobile = new NewNotarisationMobileLayout(container, inputs);
    m_desktop = new NewNotarisationDesktopLayout(container, inputs);
    m_responsive = new shell::ResponsiveLayout(m_mobile, m_desktop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
    // Set up after the layouts, because the callback redraws through both of them.
    m_ref.watch(billing::billingInfoProvider, [this](const auto& value) {
        const auto* info = value.valueOrNull();
        // A private copy, which outlives the value given to the callback. It is null both while
        // the provider has no value and when its value is an empty optional, and the summary is
        // then made without billing.
        m_billing =
            info != nullptr && info->has_value() ? std::make_unique<billing::BillingInfo>(**info) : nullptr;
        redraw();
    });
    // Fresh credits and quota for the layouts once the page is on screen.
    new framework::AfterFirstFrame(*this, [&container] {
        // Captures the container and not the page, so the refresh does not depend on the page
        // staying open; its result arrives through the watch above.
        framework::startDetached(container.notifier(billing::billingInfoProvider).refreshBillingInfo());
    });
}

NewNotarisationScreen::~NewNotarisationScreen() = default;

// Has to follow a change of m_state, which draws nothing by itself. One summary serves both
// layouts, so they show the same figures, and the hidden one is up to date when the width brings
// it forward.
void NewNotarisationScreen::redraw() {
    const NotarisationCostSummary summary =
        NotarisationCostSummary::of(m_billing.get(), m_state.pickedFiles, m_state.anchoringType,
                                    [this](double rate) { return notarisationCost(rate); });
    m_desktop->render(m_state, summary);
    m_mobile->render(m_state, summary);
}

bool NewNotarisationScreen::validateForm() {
    // Both layouts show the messages, so that crossing the desktop width keeps them.
    const bool desktopValid = m_desktop->validateForm();
    const bool mobileValid = m_mobile->validateForm();
    // Joined only here: with both calls inside the && a desktop failure would skip the mobile
    // validation.
    return desktopValid && mobileValid;
}

QCoro::Task<> NewNotarisationScreen::pickNotarisationFiles() {
    framework::MountedGuard guard(this);
    // Taken before the wait, so that the handler below does not read it through a page that may be
    // gone.
    const framework::Localisation& localisation = m_localisation;
    try {
        const QStringList chosen = co_await m_container.read(framework::fileSelectorProvider)->openFiles();
        // No choice leaves the earlier selection as it is.
        if (!guard.mounted() || chosen.isEmpty()) {
            co_return;
        }
        QStringList kept;
        for (const QString& path : chosen) {
            // A path whose length cannot be read is left out without a message: of three chosen
            // files with one unreadable, two are added to the selection.
            if (picked_files::currentLength(path).has_value()) {
                kept.append(path);
            }
        }
        m_state.pickedFiles = picked_files::addPickedFiles(m_state.pickedFiles, kept);
        redraw();
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            framework::SnackBar::showOn(
                *this,
                localisation.tr("ui.new_notarisation_screen.error_picking_files",
                                {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                kErrorSnack);
        }
    }
}

void NewNotarisationScreen::removePickedFile(int index) {
    // Indices shift on removal: once file 0 of three is gone, the old file 1 is file 0 and index 2
    // is out of range.
    if (index < 0 || index >= m_state.pickedFiles.size()) {
        return;
    }
    m_state.pickedFiles.removeAt(index);
    redraw();
}

// The cost depends on the total size alone; the rate that the summary passes in is not used. No
// file costs 0, and any selection costs at least 1, even one of zero bytes. 10 MiB and exactly 30
// MiB cost 1, while 31 MiB is 1.03 blocks and costs 2.
double NewNotarisationScreen::notarisationCost(double) const {
    if (m_state.pickedFiles.isEmpty()) {
        return 0;
    }
    const qint64 total = std::max<qint64>(0, picked_files::totalBytes(m_state.pickedFiles));
    return std::max(1.0, std::ceil(double(total) / kBytesPerCreditBlock));
}

void NewNotarisationScreen::setAnchoringType(AnchoringType anchoringType) {
    m_state.anchoringType = anchoringType;
    redraw();
}

// The end of the key is the provider's short name in lower case, so a change of that setting needs
// a translation under the new key.
QString NewNotarisationScreen::timestampLineKey() {
    return QStringLiteral("ui.new_notarisation_screen.tsa_horodatage_rfc_3161_") +
           QString::fromLatin1(framework::settings::kQualifiedTimestampProviderShortName).toLower();
}

// A single file keeps its own name; several share an archive name made from the given time, so
// 5000 gives archive_5000.zip.
QString NewNotarisationScreen::notarisationFileName(const QStringList& pickedFiles, qint64 nowMs) {
    return pickedFiles.size() == 1 ? picked_files::baseFileName(pickedFiles.front())
                                   : QStringLiteral("archive_%1.zip").arg(nowMs);
}

// Touches the page and its stream, so a run that has already waited calls it through its guarded
// step lambda.
void NewNotarisationScreen::announceStep(const char* labelKey, double progress, const QString& line) {
    m_state.currentStep = m_localisation.tr(labelKey);
    m_state.progress = progress;
    redraw();
    m_consoleLines->send(line);
}

void NewNotarisationScreen::showError(const QString& message) {
    framework::SnackBar::showOn(*this, message, kErrorSnack);
}

QCoro::Task<> NewNotarisationScreen::startNotarisation(bool saveAsDraft) {
    // The form is validated first, so its messages appear even when no file is picked. The last
    // test refuses a second start during a run.
    if (!validateForm() || m_state.pickedFiles.isEmpty() || m_state.isProcessing) {
        co_return;
    }
    // Set before the first co_await, so no other start can get past the check above while this one
    // is suspended.
    m_state.isProcessing = true;
    announceStep(framework::translationKey("notarisation.new.generating_zip"), 0.1,
                 m_localisation.tr("ui.new_notarisation_screen.zip_creation_du_bundle_archive"));

    // What the run needs once the page may be gone.
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& localisation = m_localisation;
    const framework::MountedGuard guard(this);
    const std::shared_ptr<NotarisationRepository> repository = container.read(notarisationRepositoryProvider);
    // A copy of the form as it is now: edits made during the waits do not reach this run.
    NotarisationInput input;
    input.files = m_state.pickedFiles;
    input.title = m_title->text();
    input.description = m_description->text();
    input.anchoringType = m_state.anchoringType;
    input.password = m_password->text();
    input.saveAsDraft = saveAsDraft;
    // The fallback is for the notification only; the title in the input stays empty.
    const QString notificationTitle = input.title.isEmpty() ? QStringLiteral("Preuve") : input.title;
    // Must be read before the repository creates anything, or a draft kept by this run would count
    // as an old one.
    const QSet<QString> storedBefore = fingerprintsOf(repository->loadNotarisations());
    // The captured locals live in the coroutine frame and stay valid across the waits. Once the
    // page is gone a step does nothing and the run goes on.
    const auto step = [&](const char* labelKey, double progress, const QString& line) {
        if (guard.mounted()) {
            announceStep(labelKey, progress, line);
        }
    };

    // Stays empty when anything in the try block throws, and that decides between the two endings
    // below.
    std::optional<NotarisationRecord> record;
    QString failure;
    try {
        const std::optional<QString> phrase =
            container.read(identity::identityServiceProvider)->readUserMnemonic();
        if (!phrase.has_value() || phrase->isEmpty()) {
            // Caught below, so a missing phrase ends like a failure of the repository, with the
            // same console line, reload, notification and message.
            throw framework::AppException(
                localisation.tr("ui.new_notarisation_screen.phrase_de_recuperation_manquante_veuille"));
        }
        input.recoveryPhrase = *phrase;
        // The delay, not the work, paces the announcements: createNotarisation starts only after
        // all four waits. With 500 ms the run reaches it after about 2 seconds.
        const std::chrono::milliseconds delay(stepDelayMs);
        co_await QCoro::sleepFor(delay);
        step(framework::translationKey("notarisation.new.deriving_key"), 0.3,
             localisation.tr("ui.new_notarisation_screen.crypto_derivation_de_cle_argon2id"));
        co_await QCoro::sleepFor(delay);
        step(framework::translationKey("notarisation.new.encrypting"), 0.5,
             localisation.tr("ui.new_notarisation_screen.crypto_chiffrement_aes_256_gcm"));
        co_await QCoro::sleepFor(delay);
        step(framework::translationKey("notarisation.new.signing"), 0.7,
             QStringLiteral("[PQC] Signature ML-DSA-87..."));
        co_await QCoro::sleepFor(delay);
        if (saveAsDraft) {
            step(framework::translationKey("ui.new_notarisation_screen.generation_du_brouillon"), 0.9,
                 localisation.tr("ui.new_notarisation_screen.draft_generation_du_brouillon_local"));
        } else {
            step(framework::translationKey("notarisation.new.anchoring"), 0.9,
                 localisation.tr("ui.new_notarisation_screen.arweave_ancrage_sur_la_blockchain"));
            // A console line only: the step label and the progress of 0.9 stay.
            if (guard.mounted()) {
                m_consoleLines->send(localisation.tr(timestampLineKey()));
            }
        }
        input.fileName = notarisationFileName(input.files, QDateTime::currentMSecsSinceEpoch());
        record = co_await repository->createNotarisation(input);
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }

    if (!record.has_value()) {
        if (guard.mounted()) {
            m_consoleLines->send(QStringLiteral("[ERREUR] ") + failure);
        }
        // The lists show the draft the pipeline kept of a failed anchoring.
        container.notifier(localNotarisationsProvider).reloadNotarisations();
        // After the reload, because the comparison reads the provider's list and would otherwise
        // miss a draft kept by this run.
        notifyAnchoring(container,
                        keptADraft(storedBefore, container.read(localNotarisationsProvider))
                            ? AnchoringOutcome::failedDraftKept
                            : AnchoringOutcome::failedNothingKept,
                        notificationTitle);
        if (guard.mounted()) {
            // Allows another try with the files and texts still in place; the next run overwrites
            // the old step and progress.
            m_state.isProcessing = false;
            redraw();
            showError(localisation.tr("ui.new_notarisation_screen.erreur_de_notarisation",
                                      {{QStringLiteral("e"), failure}}));
        }
        co_return;
    }
    if (guard.mounted()) {
        m_state.progress = 1.0;
        redraw();
        // A requested draft is no anchoring: it has its own line and no notification that claims one.
        m_consoleLines->send(localisation.tr(
            saveAsDraft
                ? framework::translationKey("ui.new_notarisation_screen.ok_brouillon_local_enregistre")
                : framework::translationKey("ui.new_notarisation_screen.ok_ancrage_termine_avec_succes")));
    }
    // The reload and the notification come before the mounted check because they are due even when
    // the user has left the page.
    container.notifier(localNotarisationsProvider).reloadNotarisations();
    if (!saveAsDraft) {
        notifyAnchoring(container, AnchoringOutcome::anchored, notificationTitle);
    }
    if (!guard.mounted()) {
        co_return;
    }
    // isProcessing stays true after a success, so no second run can start from this page behind
    // the dialog.
    m_state.succeeded = true;
    redraw();
    co_await showSuccess(*record, int(input.files.size()));
}

// The record is taken by value and so lives in the coroutine frame while the dialog is open.
QCoro::Task<> NewNotarisationScreen::showSuccess(NotarisationRecord record, int documentCount) {
    // Fetched before the dialog, since m_container is out of reach once the page is gone.
    const std::shared_ptr<ReviewPromptService> review = m_container.read(reviewPromptServiceProvider);
    const framework::MountedGuard guard(this);
    auto* dialog = new NotarisationSuccessDialog(m_localisation, record, documentCount, this);
    co_await framework::showModalDialog(dialog);
    if (guard.mounted()) {
        if (auto* navigator = framework::Navigator::of(this)) {
            navigator->pop(QVariant(true));
        }
    }
    // Asks the record itself, so a draft is not registered. This runs even without the page, and
    // uses only locals because the pop above may have ended it.
    if (!record.isDraft()) {
        co_await review->registerAnchoringForReview();
    }
}

} // namespace quorvantis::notarisation

#include "moc_new_notarisation_screen.cpp"
